#pragma once
// 员工账务管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_YGZWGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_YGZWGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工账务管理"), parent) {}
};

extern TCWGL_YGZWGL* CWGL_YGZWGL;
