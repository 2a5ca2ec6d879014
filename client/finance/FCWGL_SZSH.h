#pragma once
// 收支审核管理: the entries booked for audit. Shows them by day or range with
// their income and expense sums, by search or fixed category node, opens the
// approval dialog to view or approve one, voids one and exports the list.
#include "client/kit/ListWindow.h"

class TCWGL_SZSH : public ListWindow {
    Q_OBJECT
public:
    explicit TCWGL_SZSH(QWidget* parent = nullptr);
    ~TCWGL_SZSH() override;

    // Today's entries with their sums (at start, on 更新, after an approval).
    void CL_DaKaiSQL();

protected:
    void CL_GongNeng(const QString& code) override;

private:
    void openApproval(const QString& mode);
    void voidCurrent();
};

extern TCWGL_SZSH* CWGL_SZSH;
