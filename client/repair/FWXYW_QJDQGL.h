#pragma once
// 弃机电器管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_QJDQGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_QJDQGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("弃机电器管理"), parent) {}
};

extern TWXYW_QJDQGL* WXYW_QJDQGL;
