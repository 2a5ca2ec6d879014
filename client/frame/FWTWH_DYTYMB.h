#pragma once
// 通用打印模板: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWTWH_DYTYMB : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWTWH_DYTYMB(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("通用打印模板"), parent) {}
};

extern TWTWH_DYTYMB* WTWH_DYTYMB;
