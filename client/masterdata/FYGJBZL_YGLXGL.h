#pragma once
// 员工联系管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGLXGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGLXGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工联系管理"), parent) {}
};

extern TYGJBZL_YGLXGL* YGJBZL_YGLXGL;
