#pragma once
// 公司账户管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_GSZHGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_GSZHGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司账户管理"), parent) {}
};

extern TCWGL_GSZHGL* CWGL_GSZHGL;
