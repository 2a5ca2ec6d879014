#pragma once
// 来电监视: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TTXPT_LDJS : public ModuleWindow {
    Q_OBJECT
public:
    explicit TTXPT_LDJS(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("来电监视"), parent) {}
};

extern TTXPT_LDJS* TXPT_LDJS;
