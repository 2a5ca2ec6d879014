#pragma once
// 商家业务对账: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_SJYWDZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_SJYWDZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("商家业务对账"), parent) {}
};

extern TCWGL_SJYWDZ* CWGL_SJYWDZ;
