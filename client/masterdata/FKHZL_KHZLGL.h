#pragma once
// 客户资料管理: the customers, 20 a page, searched by creation date, text
// and region; add, modify and view through the customer record, delete
// (refused while another subsystem still keeps the customer), dial the
// customer's telephone, export; and the customer's further contact persons
// in the panel 相关联系人 below the grid.
#include "client/kit/ListWindow.h"

#include <QVector>

// A table of another subsystem that keeps customers by their row ID (as
// text). A customer is deleted only while no row of such a table refers to
// it; the tables are tested in this order and the first that still holds a
// row refuses with its text.
struct CustomerReference {
    QString table;
    QString column;
    QString refusal;
    // The table is part of the schema (db/*.sql). The finance and sales
    // tables come with their own issues, which set this when they add them.
    bool inSchema = false;
};

class TKHZL_KHZLGL : public ListWindow {
    Q_OBJECT
public:
    static constexpr int PageSize = 20;
    static const QString kContactTable;  // KHZL_KehuLianXiRenXiangXi_SJB
    static const QString kEntryTable;    // KHZL_KeHuZiDingXinXi_SJB

    // The tables the delete tests, in order.
    static QVector<CustomerReference>& references();

    explicit TKHZL_KHZLGL(QWidget* parent = nullptr);
    ~TKHZL_KHZLGL() override;

    // Reloads the whole customer table into the grid (unpaged), the buttons
    // and the contacts of the current customer; the record and contact
    // dialogs call it when they close.
    void CL_DaKaiSQL();
    // Reloads the contacts of the current customer.
    void CL_DaKaiSQL_a();

    // 相关联系人: the search box Edit3, 查询 ToolButton12 ... 打印 ToolButton18
    // (hidden), the rows SQL_a.
    SubList* contacts;

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;
    void CL_XianShi() override;

private:
    void deleteCustomer();
};

extern TKHZL_KHZLGL* KHZL_KHZLGL;
