#pragma once
// 维修安装管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_WXYWGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_WXYWGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("维修安装管理"), parent) {}
};

extern TWXYW_WXYWGL* WXYW_WXYWGL;
