#pragma once
// 客户对账结算: the customers (paged, with the region tree), and below them
// the current customer's cash settlements, loans and ordered products (sales
// by transfer waiting to be paid, with their product lines), each tab behind
// its own management code (5, 6, 7). 结算 books an ordered sale's total as
// the customer's income through the payment dialog and removes the sale,
// all in one transaction; a sale is settled once.
#include "client/finance/PartyLists.h"

class QTabWidget;
class QTableView;

class TCWGL_KHDZJS : public CustomerListWindow {
    Q_OBJECT
public:
    explicit TCWGL_KHDZJS(QWidget* parent = nullptr);
    ~TCWGL_KHDZJS() override;

    QTabWidget* PageControl2;
    PartyTab* TabSheet2;  // 现金收支情况 (SQL_a)
    PartyTab* TabSheet3;  // 现金借支情况 (SQL_b)
    PartyTab* TabSheet4;  // 订购产品情况 (SQL_c): 统计 ToolButton35, 查询 ToolButton1, 结算 ToolButton25, 删除 ToolButton9, 导出 ToolButton23
    ClientDataSet* SQL_d;  // the product lines of the current ordered sale
    QTableView* DBGrid5;
    // "1" when the last settlement was booked.
    QString YesNo;

    void reloadTabs();

public slots:
    void ToolButton25Click();  // 结算
    void ToolButton9Click();   // 删除 of an ordered sale
    void loadLines();

protected:
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

extern TCWGL_KHDZJS* CWGL_KHDZJS;
