#pragma once
// 弃机电器管理: the abandoned appliances. Opens the editor to add, modify or
// show one, shows the customer, sells one through the payment dialog (the
// income, the entry's removal and the order's new state in one
// transaction), hands one back to its customer and exports the list.
#include "client/finance/CashBook.h"
#include "client/kit/ListWindow.h"

#include <optional>

class TWXYW_QJDQGL : public ListWindow {
    Q_OBJECT
public:
    explicit TWXYW_QJDQGL(QWidget* parent = nullptr);
    ~TWXYW_QJDQGL() override;

    // The outcome of the sale's payment: "1" when the income was confirmed.
    QString YesNo;

    // Reloads the whole list.
    void CL_GengXin();
    // Completes the sale of the current entry after the payment dialog.
    void CL_ChuShou();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void reloadAfterDelete() override { CL_GengXin(); }

private:
    void openEditor(const QString& GongNeng, const QString& caption);
    void showCustomer();
    void sell();

    // The income confirmed in the payment dialog, booked by CL_ChuShou.
    std::optional<cashbook::Entry> m_sale;
};

extern TWXYW_QJDQGL* WXYW_QJDQGL;
