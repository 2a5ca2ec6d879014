#pragma once
// 员工工资配置: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGGZPZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGGZPZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工工资配置"), parent) {}
};

extern TYGJBZL_YGGZPZ* YGJBZL_YGGZPZ;
