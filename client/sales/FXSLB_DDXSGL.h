#pragma once
// 订单销售管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXSLB_DDXSGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_DDXSGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("订单销售管理"), parent) {}
};

extern TXSLB_DDXSGL* XSLB_DDXSGL;
