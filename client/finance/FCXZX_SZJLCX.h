#pragma once
// 收支记录查询: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCXZX_SZJLCX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCXZX_SZJLCX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("收支记录查询"), parent) {}
};

extern TCXZX_SZJLCX* CXZX_SZJLCX;
