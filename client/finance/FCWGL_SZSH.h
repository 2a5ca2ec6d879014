#pragma once
// 收支审核管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_SZSH : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_SZSH(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("收支审核管理"), parent) {}
};

extern TCWGL_SZSH* CWGL_SZSH;
