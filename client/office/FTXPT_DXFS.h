#pragma once
// 短信发送: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TTXPT_DXFS : public ModuleWindow {
    Q_OBJECT
public:
    explicit TTXPT_DXFS(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("短信发送"), parent) {}
};

extern TTXPT_DXFS* TXPT_DXFS;
