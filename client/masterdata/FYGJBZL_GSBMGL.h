#pragma once
// 公司部门管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_GSBMGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_GSBMGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司部门管理"), parent) {}
};

extern TYGJBZL_GSBMGL* YGJBZL_GSBMGL;
