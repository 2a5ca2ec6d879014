#pragma once
// 客户资料选择: a customer picked for a window of another subsystem, which
// receives the chosen row in its own fields and boxes by the caller code
// (KHZLXZ_YinYongMa). Customers are found by text or by region, and can be
// added, modified or viewed on the way. Each opener makes its own instance
// (open()); the start-up instance is kept for the run.
#include "client/kit/Chooser.h"

class TKHZL_KHZLXZ : public Chooser {
    Q_OBJECT
public:
    explicit TKHZL_KHZLXZ(QWidget* parent = nullptr);

    // As every opener does: a new chooser captioned "客户资料选择" with the
    // caller code, the search box preset with search (the intake's customer
    // box; no search runs by itself), shown modally and freed. Returns the
    // dialog's result (Accepted after a choice).
    static int open(QObject* opener, const QString& code, const QString& search = QString());

    ClientDataSet* SQL_a;  // the result rows, DBGrid1

protected:
    void CL_XianShi() override;
    // The record dialog with caller code "1": when it closes, its number
    // goes into the search box and the search runs.
    void openRecord(const QString& GongNeng, const QString& number) override;
};

extern TKHZL_KHZLXZ* KHZL_KHZLXZ;
