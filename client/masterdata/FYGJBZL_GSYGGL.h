#pragma once
// 公司员工管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_GSYGGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_GSYGGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司员工管理"), parent) {}
};

extern TYGJBZL_GSYGGL* YGJBZL_GSYGGL;
