#pragma once
// 公司部门信息: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TYGJBZL_GSBMXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TYGJBZL_GSBMXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司部门信息"), parent) {}
};

extern TYGJBZL_GSBMXX* YGJBZL_GSBMXX;
