#pragma once
// 客户退货管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TXSLB_KHTHGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_KHTHGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户退货管理"), parent) {}
};

extern TXSLB_KHTHGL* XSLB_KHTHGL;
