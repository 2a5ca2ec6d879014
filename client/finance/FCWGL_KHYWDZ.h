#pragma once
// 客户业务对账: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_KHYWDZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_KHYWDZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户业务对账"), parent) {}
};

extern TCWGL_KHYWDZ* CWGL_KHYWDZ;
