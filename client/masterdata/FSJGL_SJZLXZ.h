#pragma once
// 商家资料选择: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TSJGL_SJZLXZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TSJGL_SJZLXZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("商家资料选择"), parent) {}
};

extern TSJGL_SJZLXZ* SJGL_SJZLXZ;
