#pragma once
// 员工取件管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_YGQJGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_YGQJGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工取件管理"), parent) {}
};
