#pragma once
// 商家对账结算: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_SJDZJS : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_SJDZJS(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("商家对账结算"), parent) {}
};

extern TCWGL_SJDZJS* CWGL_SJDZJS;
