#pragma once
// 通信平台配置: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXTWH_TXPTPZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXTWH_TXPTPZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("通信平台配置"), parent) {}
};

extern TXTWH_TXPTPZ* XTWH_TXPTPZ;
