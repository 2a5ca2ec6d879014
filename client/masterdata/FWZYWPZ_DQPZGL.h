#pragma once
// 电器品种管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWZYWPZ_DQPZGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWZYWPZ_DQPZGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电器品种管理"), parent) {}
};
