#pragma once
// 商家详细信息: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TSJGL_SJXXXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TSJGL_SJXXXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("商家详细信息"), parent) {}
};

extern TSJGL_SJXXXX* SJGL_SJXXXX;
