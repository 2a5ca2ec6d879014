#pragma once
// 电器附件管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWZYWPZ_DQFJGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWZYWPZ_DQFJGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电器附件管理"), parent) {}
};
