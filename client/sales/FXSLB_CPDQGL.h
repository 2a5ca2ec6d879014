#pragma once
// 产品短缺管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXSLB_CPDQGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_CPDQGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("产品短缺管理"), parent) {}
};

extern TXSLB_CPDQGL* XSLB_CPDQGL;
