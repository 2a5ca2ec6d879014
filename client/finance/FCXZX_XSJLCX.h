#pragma once
// 销售记录查询: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCXZX_XSJLCX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCXZX_XSJLCX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("销售记录查询"), parent) {}
};

extern TCXZX_XSJLCX* CXZX_XSJLCX;
