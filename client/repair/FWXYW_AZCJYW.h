#pragma once
// 安装拆机业务: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_AZCJYW : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_AZCJYW(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("安装拆机业务"), parent) {}

public slots:
    // Reloads the order's charge items and its totals; the charge-item
    // picker calls it when it closes (the form's own issue fills it in).
    virtual void CL_TongJiSQL_c() {}
    // Reloads the order's staff; the employee chooser calls it after it
    // assigned an employee (the form's own issue fills it in).
    virtual void CL_TongJiSQL_e() {}
};

extern TWXYW_AZCJYW* WXYW_AZCJYW;
