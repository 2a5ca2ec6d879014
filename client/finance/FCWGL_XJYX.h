#pragma once
// 现金银行: the company cash ledger to look through, today's entries at
// start, any day, a date range or a search over the entry texts. It changes
// nothing and has no operations of its own; the menu's module check guards
// it. It reconnects each time it becomes active.
#include "client/kit/ListWindow.h"

class TCWGL_XJYX : public ListWindow {
    Q_OBJECT
public:
    explicit TCWGL_XJYX(QWidget* parent = nullptr);
    ~TCWGL_XJYX() override;

protected:
    void CL_GongNeng(const QString&) override {}
};

extern TCWGL_XJYX* CWGL_XJYX;
