#pragma once
// 客户分布情况: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TJCFX_KHFBQK : public ModuleWindow {
    Q_OBJECT
public:
    explicit TJCFX_KHFBQK(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户分布情况"), parent) {}
};

extern TJCFX_KHFBQK* JCFX_KHFBQK;
