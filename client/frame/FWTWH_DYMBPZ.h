#pragma once
// 打印模板配置: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWTWH_DYMBPZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWTWH_DYMBPZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("打印模板配置"), parent) {}
};

extern TWTWH_DYMBPZ* WTWH_DYMBPZ;
