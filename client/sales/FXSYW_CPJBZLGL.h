#pragma once
// 产品基本资料管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXSYW_CPJBZLGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSYW_CPJBZLGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("产品基本资料管理"), parent) {}
};

extern TXSYW_CPJBZLGL* XSYW_CPJBZLGL;
