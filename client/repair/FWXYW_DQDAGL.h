#pragma once
// 电器档案管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_DQDAGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_DQDAGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电器档案管理"), parent) {}
};

extern TWXYW_DQDAGL* WXYW_DQDAGL;
