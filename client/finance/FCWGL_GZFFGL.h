#pragma once
// 工资发放管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_GZFFGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_GZFFGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("工资发放管理"), parent) {}
};

extern TCWGL_GZFFGL* CWGL_GZFFGL;
