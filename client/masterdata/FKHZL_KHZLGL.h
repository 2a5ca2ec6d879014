#pragma once
// 客户资料管理: the customers, 20 a page, searched by creation date, text
// and region; add, modify and view through the customer record, delete
// (refused while another subsystem still keeps the customer), dial the
// customer's telephone, export; and the customer's further contact persons
// in the panel 相关联系人 below the grid.
#include "client/kit/ListWindow.h"
#include "client/kit/References.h"

#include <QVector>

class TKHZL_KHZLGL : public ListWindow {
    Q_OBJECT
public:
    static constexpr int PageSize = 20;
    static const QString kContactTable;  // KHZL_KehuLianXiRenXiangXi_SJB
    static const QString kEntryTable;    // KHZL_KeHuZiDingXinXi_SJB

    // The tables of other subsystems that keep customers by their row ID
    // (as text), in the order the delete tests them; those not in the
    // database yet hold nothing.
    static const QVector<RowReference>& references();

    explicit TKHZL_KHZLGL(QWidget* parent = nullptr);
    ~TKHZL_KHZLGL() override;

    // Reloads the page on screen (a search result gives way to the page it
    // was on), the buttons and the contacts of the current customer; the
    // record and contact dialogs call it when they close.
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
