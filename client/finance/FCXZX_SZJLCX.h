#pragma once
// 收支记录查询: the income/expense history to look through (today's
// entries at start, a day, a range, searches), export, delete one entry
// or clear the whole history. It writes no history row.
#include "client/kit/ListWindow.h"

class TCXZX_SZJLCX : public ListWindow {
    Q_OBJECT
public:
    explicit TCXZX_SZJLCX(QWidget* parent = nullptr);
    ~TCXZX_SZJLCX() override;

protected:
    void CL_GongNeng(const QString& code) override;

private:
    void clearHistory();
};

extern TCXZX_SZJLCX* CXZX_SZJLCX;
