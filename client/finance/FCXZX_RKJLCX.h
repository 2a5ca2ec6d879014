#pragma once
// 入库记录查询: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCXZX_RKJLCX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCXZX_RKJLCX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("入库记录查询"), parent) {}
};

extern TCXZX_RKJLCX* CXZX_RKJLCX;
