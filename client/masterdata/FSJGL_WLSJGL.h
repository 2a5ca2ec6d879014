#pragma once
// 往来商家管理: the merchants, searched by registration date and text; add,
// modify and view through the merchant record, delete (refused while another
// subsystem still keeps the merchant; the merchant goes with its staff and
// custom entries in one transaction), dial the merchant's telephone, export;
// and the current merchant's staff contacts on the page 商家部门员工管理 below
// the grid, guarded by operation 8.
#include "client/kit/ListWindow.h"
#include "client/kit/References.h"

class TSJGL_WLSJGL : public ListWindow {
    Q_OBJECT
public:
    // The tables of other subsystems that keep merchants by their row ID (as
    // text, I_ShangJiaID), in the order the delete tests them; those not in
    // the database yet hold nothing.
    static const QVector<RowReference>& references();

    explicit TSJGL_WLSJGL(QWidget* parent = nullptr);
    ~TSJGL_WLSJGL() override;

    // Reloads every merchant, the buttons and the current merchant's staff;
    // the record dialog calls it when it closes.
    void CL_DaKaiSQL();
    // Reloads the staff contacts of the current merchant; the staff dialog
    // calls it when it closes.
    void CL_DaKaiSQL_a();

    // 商家部门员工管理: the search box ComboBox1, 查询 ToolButton12, 添加
    // ToolButton13, 修改 ToolButton14, 详细 ToolButton30, 删除 ToolButton16,
    // 导出 ToolButton19, 打印 ToolButton20 (hidden), the rows SQL_a.
    SubList* staff;

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

private:
    void deleteMerchant();
};

extern TSJGL_WLSJGL* SJGL_WLSJGL;
