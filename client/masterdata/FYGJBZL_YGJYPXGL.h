#pragma once
// 员工教育培训管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGJYPXGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGJYPXGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工教育培训管理"), parent) {}
};

extern TYGJBZL_YGJYPXGL* YGJBZL_YGJYPXGL;
