#pragma once
// 现金银行: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_XJYX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_XJYX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("现金银行"), parent) {}
};

extern TCWGL_XJYX* CWGL_XJYX;
