#pragma once
// 商家自定详细信息: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TSJGL_SJZDXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TSJGL_SJZDXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("商家自定详细信息"), parent) {}
};

extern TSJGL_SJZDXX* SJGL_SJZDXX;
