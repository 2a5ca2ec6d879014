#pragma once
// 订单销售管理: the stored sales orders with the lines of the current order
// below them. A void gives every line's stock back, refunds a cash order
// through the payment dialog and removes the order, all in one transaction;
// lines of transfer-paid orders are added (line dialog, mode "1") and deleted.
#include "client/kit/ListWindow.h"

class QLineEdit;
class QPushButton;

class TXSLB_DDXSGL : public ListWindow {
    Q_OBJECT
public:
    explicit TXSLB_DDXSGL(QWidget* parent = nullptr);
    ~TXSLB_DDXSGL() override;

    ClientDataSet* SQL_a;  // the lines of the current order, DBGrid2
    QTableView* DBGrid2;
    QLineEdit* Edit3;      // line search
    QPushButton* SpeedButton8;  // 查询 of the lines
    // The sum of M_HJJE of the current order's lines (cents), for the refund.
    qint64 orderTotal() const { return m_total; }

public slots:
    // The lines of the current order, the line buttons and the status.
    void CL_DaKaiSQL_a();
    void SpeedButton8Click();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin) override { CL_DaKaiSQL_a(); }
    void CL_HangGenSui() override { CL_DaKaiSQL_a(); }

private:
    void listLines(const QString& text);
    void voidOrder();
    void contact();
    void deleteLine();

    qint64 m_total = 0;
};

extern TXSLB_DDXSGL* XSLB_DDXSGL;
