#pragma once
// 员工联系方式管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGLXFSGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGLXFSGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工联系方式管理"), parent) {}
};

extern TYGJBZL_YGLXFSGL* YGJBZL_YGLXFSGL;
