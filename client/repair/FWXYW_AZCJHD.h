#pragma once
// 安装拆机回单: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWXYW_AZCJHD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_AZCJHD(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("安装拆机回单"), parent) {}
};

extern TWXYW_AZCJHD* WXYW_AZCJHD;
