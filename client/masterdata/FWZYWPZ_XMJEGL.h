#pragma once
// 项目金额管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWZYWPZ_XMJEGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWZYWPZ_XMJEGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("项目金额管理"), parent) {}
};
