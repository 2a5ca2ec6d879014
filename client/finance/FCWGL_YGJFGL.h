#pragma once
// 员工奖罚管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_YGJFGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_YGJFGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工奖罚管理"), parent) {}
};

extern TCWGL_YGJFGL* CWGL_YGJFGL;
