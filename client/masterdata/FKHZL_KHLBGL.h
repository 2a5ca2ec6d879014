#pragma once
// 客户类别管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TKHZL_KHLBGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TKHZL_KHLBGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户类别管理"), parent) {}
};
