#pragma once
// 退货记录查询: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCXZX_THJLCX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCXZX_THJLCX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("退货记录查询"), parent) {}
};

extern TCXZX_THJLCX* CXZX_THJLCX;
