#pragma once
// 来电详细信息 (the call details): placeholder until its own window is
// written. The main window fills Label1, Label17 and Var_YinYong and runs the
// two look-ups before showing it.
#include "client/kit/ModuleWindow.h"

class QLabel;

class TBGZX_KHLDXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_KHLDXX(QWidget* parent = nullptr);

    QLabel* Label1;   // the caller's number
    QLabel* Label17;  // the call time + "打来电话"
    QString Var_YinYong;

    // The caller among the customers.
    void CL_ChaXun_SQL_a();
    // The caller's call rows.
    void CL_ChaXun_SQL();
};

extern TBGZX_KHLDXX* BGZX_KHLDXX;
