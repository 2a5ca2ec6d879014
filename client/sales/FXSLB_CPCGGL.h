#pragma once
// 产品采购管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXSLB_CPCGGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_CPCGGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("产品采购管理"), parent) {}
};

extern TXSLB_CPCGGL* XSLB_CPCGGL;
