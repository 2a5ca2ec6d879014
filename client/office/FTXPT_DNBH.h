#pragma once
// 电脑拨号: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TTXPT_DNBH : public ModuleWindow {
    Q_OBJECT
public:
    explicit TTXPT_DNBH(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电脑拨号"), parent) {}
};

extern TTXPT_DNBH* TXPT_DNBH;
