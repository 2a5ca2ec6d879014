#pragma once
// 员工权限管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGQXGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGQXGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工权限管理"), parent) {}
};

extern TYGJBZL_YGQXGL* YGJBZL_YGQXGL;
