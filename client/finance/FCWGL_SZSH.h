#pragma once
// 收支审核管理: the entries booked for audit. Shows them by day, range, search
// or fixed category node with their income and expense sums, opens the
// approval dialog to view or approve one, voids one and exports the list.
#include "client/kit/ListWindow.h"

class TCWGL_SZSH : public ListWindow {
    Q_OBJECT
public:
    explicit TCWGL_SZSH(QWidget* parent = nullptr);
    ~TCWGL_SZSH() override;

    // Today's entries with their sums (at start, on 更新, after an approval).
    void CL_DaKaiSQL();

public slots:
    // The frame's filters, with the sums in the status.
    void MonthCalendar1Click();
    void SpeedButton1Click();
    void TreeView1Change();

protected:
    void CL_GongNeng(const QString& code) override;
    void CL_ChuShi() override { CL_DaKaiSQL(); }
    void CL_XianShi() override;

private:
    // "… 条审核记录，其中审核收入金额 … 元，支出金额 … 元" over the rows of where.
    QString withSums(const QString& head, const QString& where, const QVariantList& params);
    void openApproval(const QString& mode);
    void voidCurrent();
};

extern TCWGL_SZSH* CWGL_SZSH;
