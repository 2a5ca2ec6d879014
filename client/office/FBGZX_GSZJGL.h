#pragma once
// 公司租借管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TBGZX_GSZJGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_GSZJGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司租借管理"), parent) {}
};

extern TBGZX_GSZJGL* BGZX_GSZJGL;
