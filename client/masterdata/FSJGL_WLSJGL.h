#pragma once
// 往来商家管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TSJGL_WLSJGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TSJGL_WLSJGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("往来商家管理"), parent) {}
};

extern TSJGL_WLSJGL* SJGL_WLSJGL;
