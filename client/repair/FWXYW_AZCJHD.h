#pragma once
// 安装拆机回单: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_AZCJHD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_AZCJHD(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("安装拆机回单"), parent) {}

    // The settling merchant (its row ID) and the result flag: "1" once the
    // money step was booked; the merchant chooser sets both on a choice.
    QString I_SJID;
    QString YesNo;

public slots:
    // Reloads the order's charge items and its totals; the charge-item
    // picker calls it when it closes (the form's own issue fills it in).
    virtual void CL_TongJiSQL_c() {}
    // Reloads the order's staff; the employee chooser calls it after it
    // assigned an employee (the form's own issue fills it in).
    virtual void CL_TongJiSQL_e() {}
};

extern TWXYW_AZCJHD* WXYW_AZCJHD;
