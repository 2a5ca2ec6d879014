#pragma once
// 公司事务管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TBGZX_GSSWGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_GSSWGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司事务管理"), parent) {}
};

extern TBGZX_GSSWGL* BGZX_GSSWGL;
