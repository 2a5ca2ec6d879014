#pragma once
// 客户资料选择: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TKHZL_KHZLXZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TKHZL_KHZLXZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户资料选择"), parent) {}
};

extern TKHZL_KHZLXZ* KHZL_KHZLXZ;
