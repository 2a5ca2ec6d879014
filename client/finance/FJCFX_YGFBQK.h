#pragma once
// 员工分布情况: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TJCFX_YGFBQK : public ModuleWindow {
    Q_OBJECT
public:
    explicit TJCFX_YGFBQK(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工分布情况"), parent) {}
};

extern TJCFX_YGFBQK* JCFX_YGFBQK;
