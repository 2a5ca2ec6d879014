#pragma once
// 客户业务对账: the customers (paged, with the region tree), and below them
// the repair and installation statement rows of the current customer for a
// date range with their six totals: searched, deleted, cleared for the
// range and exported behind code 5. Nothing is booked here.
#include "client/finance/PartyLists.h"

class QTabWidget;

class TCWGL_KHYWDZ : public CustomerListWindow {
    Q_OBJECT
public:
    explicit TCWGL_KHYWDZ(QWidget* parent = nullptr);
    ~TCWGL_KHYWDZ() override;

    QTabWidget* PageControl2;
    // 维修安装业务: DateTimePicker3/4, 统计 ToolButton1, ComboBox1, 查询
    // ToolButton12, 清空 ToolButton30, 删除 ToolButton16, 导出 ToolButton19,
    // 打印 ToolButton20 (hidden); status StatusBar2.
    PartyTab* TabSheet2;

public slots:
    void ToolButton30Click();  // 清空
    void ToolButton16Click();  // 删除
    void ToolButton19Click();  // 导出

protected:
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;
};

extern TCWGL_KHYWDZ* CWGL_KHYWDZ;
