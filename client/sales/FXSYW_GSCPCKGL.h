#pragma once
// 公司仓库管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXSYW_GSCPCKGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSYW_GSCPCKGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司仓库管理"), parent) {}
};

extern TXSYW_GSCPCKGL* XSYW_GSCPCKGL;
