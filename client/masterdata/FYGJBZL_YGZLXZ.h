#pragma once
// 员工资料选择: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGZLXZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGZLXZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工资料选择"), parent) {}
};

extern TYGJBZL_YGZLXZ* YGJBZL_YGZLXZ;
