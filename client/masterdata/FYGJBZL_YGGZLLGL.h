#pragma once
// 员工工作履历管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGGZLLGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGGZLLGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工工作履历管理"), parent) {}
};

extern TYGJBZL_YGGZLLGL* YGJBZL_YGGZLLGL;
