#pragma once
// 公司事务速记: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TBGZX_GSSWSJ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_GSSWSJ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司事务速记"), parent) {}

    QString Var_GongNeng;
    QString Var_YinYong;
};
