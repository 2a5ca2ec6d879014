#pragma once
// 送修业务取机: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_SXYWQJ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_SXYWQJ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("送修业务取机"), parent) {}

    // The settling merchant (its row ID) and the result flag: "1" once the
    // money step was booked; the merchant chooser sets both on a choice.
    QString I_SJID;
    QString YesNo;

    QString Var_YinYong;

public slots:
    // Reloads the order's charge items and its totals; the charge-item
    // picker calls it when it closes (the form's own issue fills it in).
    virtual void CL_TongJiSQL_c() {}
    // Reloads the order's staff; the employee chooser calls it after it
    // assigned an employee (the form's own issue fills it in).
    virtual void CL_TongJiSQL_e() {}
};

extern TWXYW_SXYWQJ* WXYW_SXYWQJ;
