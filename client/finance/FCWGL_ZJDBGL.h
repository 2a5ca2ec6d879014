#pragma once
// 资金调拨管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_ZJDBGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_ZJDBGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("资金调拨管理"), parent) {}
};
