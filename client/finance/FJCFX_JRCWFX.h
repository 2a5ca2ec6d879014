#pragma once
// 今日财务分析: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TJCFX_JRCWFX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TJCFX_JRCWFX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("今日财务分析"), parent) {}
};

extern TJCFX_JRCWFX* JCFX_JRCWFX;
