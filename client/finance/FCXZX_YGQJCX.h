#pragma once
// 员工取件查询: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCXZX_YGQJCX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCXZX_YGQJCX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工取件查询"), parent) {}
};

extern TCXZX_YGQJCX* CXZX_YGQJCX;
