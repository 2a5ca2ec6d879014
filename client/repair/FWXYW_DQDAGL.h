#pragma once
// 电器档案管理: the appliance archives, 20 a page, with the custom entries
// and the repair history of the selected appliance (each order with its
// detail pages). Opens the archive editor, deletes an appliance that no
// order names, deletes a closed order with all its rows (one transaction),
// shows the customer and exports the list.
#include "client/kit/ListWindow.h"

class OrderDetailTabs;
class QComboBox;
class QTabWidget;
class QTableView;
class QToolButton;

class TWXYW_DQDAGL : public ListWindow {
    Q_OBJECT
public:
    explicit TWXYW_DQDAGL(QWidget* parent = nullptr);
    ~TWXYW_DQDAGL() override;

    ClientDataSet* SQL_a;  // custom entries of the selected appliance
    ClientDataSet* SQL_b;  // its orders
    QTableView* DBGrid3;   // custom entries, shown only when there are some
    QTabWidget* PageControl3;  // 电器维修历史
    QComboBox* ComboBox1;      // history search
    QToolButton* SpeedButton8; // history 查询
    QToolButton* ToolButton12; // history 详细 (hidden)
    QToolButton* ToolButton13; // history 删除
    QToolButton* ToolButton14; // history 导出 (hidden)
    QToolButton* ToolButton15; // history 打印 (hidden)
    QTableView* DBGrid2;       // history
    OrderDetailTabs* Details;  // the pages of the history's current order

    // The archive rows on screen read again, then the row display.
    void CL_DaKaiSQL();
    void CL_ChaXun_SQL_a();
    void CL_ChaXun_SQL_b();
    // The detail pages of the history's current order.
    void CL_XiangXi();

public slots:
    void SpeedButton8Click();  // history search
    void DBGrid2MouseUp();     // a history row clicked
    void DBGrid3DblClick();    // a custom entry shown

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override { showRow(); }

private:
    void showRow();
    void historyButtons();
    void deleteAppliance();
    void deleteOrder();
};

extern TWXYW_DQDAGL* WXYW_DQDAGL;
