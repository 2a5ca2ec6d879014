#pragma once
// 发货方式管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWZYWPZ_FHFSGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWZYWPZ_FHFSGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("发货方式管理"), parent) {}
};
