#pragma once
// 公司账户管理: the company accounts, searched by creation date and text; add,
// modify and view through the account dialog, delete (refused while the
// account has money flows), dial the service hotline, export; and below the
// grid the money flows of the current account in a date range of their own
// with their totals, searched, deleted, cleared and exported behind
// operation 8 (资金流动管理).
#include "client/kit/ListWindow.h"

class TCWGL_GSZHGL : public ListWindow {
    Q_OBJECT
public:
    explicit TCWGL_GSZHGL(QWidget* parent = nullptr);
    ~TCWGL_GSZHGL() override;

    // Every account again, then the flows of the current one; the account
    // dialog runs it when it closes.
    void CL_ChuShi() override;

    // 资金流动情况: DateTimePicker3/4 with 统计 ToolButton13, the search box
    // ComboBox1 with 查询 ToolButton4, 删除 ToolButton30, 清空 ToolButton16,
    // 导出 ToolButton19, 打印 ToolButton20, PopupMenu2; the rows SQL_a.
    SubList* flows = nullptr;

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

private:
    void deleteAccount();
};

extern TCWGL_GSZHGL* CWGL_GSZHGL;
