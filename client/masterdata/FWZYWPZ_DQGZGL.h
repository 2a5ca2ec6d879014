#pragma once
// 电器故障管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWZYWPZ_DQGZGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWZYWPZ_DQGZGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电器故障管理"), parent) {}
};
