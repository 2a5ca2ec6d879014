#pragma once
// 预约维修业务: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_YYWXYW : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_YYWXYW(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("预约维修业务"), parent) {}

public slots:
    // Reloads the order's charge items and its totals; the charge-item
    // picker calls it when it closes (the form's own issue fills it in).
    virtual void CL_TongJiSQL_c() {}
    // Reloads the order's staff; the employee chooser calls it after it
    // assigned an employee (the form's own issue fills it in).
    virtual void CL_TongJiSQL_e() {}
};

extern TWXYW_YYWXYW* WXYW_YYWXYW;
