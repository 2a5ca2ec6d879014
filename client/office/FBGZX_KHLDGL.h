#pragma once
// 客户来电管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TBGZX_KHLDGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_KHLDGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户来电管理"), parent) {}
};

extern TBGZX_KHLDGL* BGZX_KHLDGL;
