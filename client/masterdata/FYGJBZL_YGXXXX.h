#pragma once
// 员工详细信息: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_YGXXXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_YGXXXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工详细信息"), parent) {}
};

extern TYGJBZL_YGXXXX* YGJBZL_YGXXXX;
