#pragma once
// 员工居住地址管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGJZDZGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGJZDZGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工居住地址管理"), parent) {}
};

extern TYGJBZL_YGJZDZGL* YGJBZL_YGJZDZGL;
