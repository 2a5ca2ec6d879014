#pragma once
// 商家业务对账: the merchants, and below them the repair and installation
// statement rows of the current merchant for a date range with their six
// totals; 结算 books the received total as the merchant's income through
// the payment dialog and removes the rows it settled, in one transaction.
#include "client/finance/PartyLists.h"

class QTabWidget;

class TCWGL_SJYWDZ : public MerchantListWindow {
    Q_OBJECT
public:
    explicit TCWGL_SJYWDZ(QWidget* parent = nullptr);
    ~TCWGL_SJYWDZ() override;

    QTabWidget* PageControl2;
    // 维修安装业务: DateTimePicker3/4, 统计 ToolButton1, ComboBox1, 查询
    // ToolButton12, 结算 ToolButton30, 删除 ToolButton16, 导出 ToolButton19,
    // 打印 ToolButton20 (hidden); rows SQL_a, status StatusBar2.
    PartyTab* TabSheet2;
    // "1" when the last settlement was booked.
    QString YesNo;

public slots:
    void ToolButton30Click();  // 结算
    void ToolButton16Click();  // 删除
    void ToolButton19Click();  // 导出
    void ToolButton20Click();  // 打印

protected:
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

};

extern TCWGL_SJYWDZ* CWGL_SJYWDZ;
