#pragma once
// 本月财务分析: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TJCFX_BYCWFX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TJCFX_BYCWFX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("本月财务分析"), parent) {}
};

extern TJCFX_BYCWFX* JCFX_BYCWFX;
