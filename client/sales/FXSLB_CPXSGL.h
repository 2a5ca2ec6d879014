#pragma once
// 产品销售管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TXSLB_CPXSGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_CPXSGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("产品销售管理"), parent) {}
};

extern TXSLB_CPXSGL* XSLB_CPXSGL;
