#pragma once
// 客户资料管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TKHZL_KHZLGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TKHZL_KHZLGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户资料管理"), parent) {}
};

extern TKHZL_KHZLGL* KHZL_KHZLGL;
