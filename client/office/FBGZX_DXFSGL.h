#pragma once
// 短信发送管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TBGZX_DXFSGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_DXFSGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("短信发送管理"), parent) {}
};

extern TBGZX_DXFSGL* BGZX_DXFSGL;
