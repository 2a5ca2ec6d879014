#pragma once
// 公司租借管理: the rentals, a page of 30 at a time, by search, day or range.
// Opens the rental editor to add, modify or show one, voids one, exports
// the list, and shows for the rental the person moves to the rent due so far.
#include "client/kit/ListWindow.h"

class TBGZX_GSZJGL : public ListWindow {
    Q_OBJECT
public:
    explicit TBGZX_GSZJGL(QWidget* parent = nullptr);
    ~TBGZX_GSZJGL() override;

    // Set by the payment dialog when it is opened with caller code "9"; not read here.
    QString YesNo;

protected:
    void CL_GongNeng(const QString& code) override;
    // The rent due of the current row, in the status.
    void CL_HangGenSui() override;

private:
    void openRental(const QString& GongNeng, const QString& caption);
};

extern TBGZX_GSZJGL* BGZX_GSZJGL;
