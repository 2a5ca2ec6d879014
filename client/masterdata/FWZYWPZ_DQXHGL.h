#pragma once
// 电器型号管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWZYWPZ_DQXHGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWZYWPZ_DQXHGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电器型号管理"), parent) {}
};
