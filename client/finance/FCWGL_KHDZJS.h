#pragma once
// 客户对账结算: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_KHDZJS : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_KHDZJS(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户对账结算"), parent) {}
};

extern TCWGL_KHDZJS* CWGL_KHDZJS;
