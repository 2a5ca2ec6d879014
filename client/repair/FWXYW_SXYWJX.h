#pragma once
// 送修业务检修: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_SXYWJX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_SXYWJX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("送修业务检修"), parent) {}

    QString Var_YinYong;

public slots:
    // Reloads the order's charge items and its totals; the charge-item
    // picker calls it when it closes (the form's own issue fills it in).
    virtual void CL_TongJiSQL_c() {}
    // Reloads the order's staff; the employee chooser calls it after it
    // assigned an employee (the form's own issue fills it in).
    virtual void CL_TongJiSQL_e() {}
};

extern TWXYW_SXYWJX* WXYW_SXYWJX;
