/*
 * Sets up the list window for the operation log and carries out its buttons. czjlcxConfig()
 * describes table, searches, paging, buttons and columns to the ListWindow base, which hands a
 * pressed button's code to CL_GongNeng(). Deleting a row and clearing the log both count the pages
 * again afterwards, because the number of rows has changed.
 */
#include "client/frame/FYGJL_CZJLCX.h"

#include "client/frame/ModuleTable.h"
#include "client/frame/TQVDESK.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

#include <QLineEdit>

TYGJL_CZJLCX* YGJL_CZJLCX = nullptr;

namespace {

// Used by the list and by clearLog(), so both work on the same table.
const QString kLogTable = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

ListConfig czjlcxConfig() {
    ListConfig s;
    s.caption = QStringLiteral("操作记录查询");
    s.table = kLogTable;
    s.noun = QStringLiteral("操作记录");
    s.searchTab = QStringLiteral("操作记录查询");
    s.fuzzyColumns = {QStringLiteral("C_YuanGongID"), QStringLiteral("C_CaoZuoLeiBie"),
                      QStringLiteral("C_CaoZuoQingKuang"), QStringLiteral("C_ChuLiJieGuo")};
    s.dateColumn = QStringLiteral("D_DengJiRiQi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条操作记录。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共有 {n} 条操作记录");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共有 {n} 条操作记录。");
    // The page status text spells out 30 rows per page, so it has to change together with
    // PageSize.
    s.pageSize = TYGJL_CZJLCX::PageSize;
    s.pageStatus = QStringLiteral("系统提示：操作记录共有 {n} 条，合计：{pages} 页，每页30条记录。");
    // The codes are the ones CL_GongNeng() compares with, and the captions stand in the same order
    // as this module's operations in the module table. 打印 is hidden, yet its code is still
    // answered.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("清空"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("员工"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("导出"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("打印"), true).hide(),
    };
    s.columns = {
        {QStringLiteral("C_YuanGongID"), QStringLiteral("员工编号"), 110},
        {QStringLiteral("C_CaoZuoLeiBie"), QStringLiteral("操作类别"), 120},
        {QStringLiteral("C_CaoZuoQingKuang"), QStringLiteral("处理情况"), 360},
        {QStringLiteral("C_ChuLiJieGuo"), QStringLiteral("处理结果"), 90},
        {QStringLiteral("T_FaShengShiJian"), QStringLiteral("发生时间"), 150},
    };
    // The export has its own list: it adds the date and the remark, and heads C_CaoZuoQingKuang
    // differently from the grid.
    s.exportColumns = {
        {QStringLiteral("C_YuanGongID"), QStringLiteral("员工编号")},
        {QStringLiteral("C_CaoZuoLeiBie"), QStringLiteral("操作类别")},
        {QStringLiteral("C_CaoZuoQingKuang"), QStringLiteral("操作情况")},
        {QStringLiteral("C_ChuLiJieGuo"), QStringLiteral("处理结果")},
        {QStringLiteral("T_FaShengShiJian"), QStringLiteral("发生时间")},
        {QStringLiteral("D_DengJiRiQi"), QStringLiteral("登记日期")},
        {QStringLiteral("C_BeiZhu"), QStringLiteral("备注")},
    };
    s.reconnectOnActivate = true;
    s.refreshSetsToday = true;
    return s;
}

// The employee record takes the view mode and the number where it has the
// members for them; until then it is only captioned and shown.
template<class W>
auto presetView(W* w, const QString& no, int) -> decltype(w->Var_GongNeng = QString(), w->Edit1->setText(no), void()) {
    w->Var_GongNeng = QStringLiteral("0");
    w->Edit1->setText(no);
}
// The callers pass the int 0, which fits the overload above exactly. This one needs a conversion
// to long, so it is chosen only when W lacks Var_GongNeng or a fitting Edit1 and the other drops
// out.
template<class W>
void presetView(W*, const QString&, long) {}

}  // namespace

TYGJL_CZJLCX::TYGJL_CZJLCX(QWidget* parent) : ListWindow(czjlcxConfig(), parent) {}

// The module table returns a non-null YGJL_CZJLCX as the open window, so the pointer must not
// outlive it. The comparison leaves the pointer alone if it already names another window.
TYGJL_CZJLCX::~TYGJL_CZJLCX() {
    if (YGJL_CZJLCX == this) YGJL_CZJLCX = nullptr;
}

// A code that is not listed here does nothing.
void TYGJL_CZJLCX::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        deleteCurrentRow({deleteQuestion(), QString(), ui::Icon::Error});
    else if (code == QLatin1String("2"))
        clearLog();
    else if (code == QLatin1String("3"))
        openEmployee();
    else if (code == QLatin1String("4"))
        CL_DaoChu();
    else if (code == QLatin1String("5"))
        refusePrint();
}

void TYGJL_CZJLCX::reloadAfterDelete() {
    // Counted before the page is loaded, since one row fewer can be one page fewer: 31 rows need
    // two pages of 30, 30 rows need one.
    paging->recount();
    paging->loadPage();
    updateRowButtons();
}

void TYGJL_CZJLCX::clearLog() {
    if (!ui::ask(QStringLiteral("是否清空全部操作记录"))) return;
    // There is no WHERE, so the whole log goes, including rows outside the current search or page.
    SQL->exec(QStringLiteral("DELETE FROM ") + kLogTable);
    ui::info(QStringLiteral("操作记录删除成功"));
    // The whole list in the grid, the paging counted again.
    loadAll();
    paging->recount();
}

void TYGJL_CZJLCX::openEmployee() {
    const QString no = current(QStringLiteral("C_YuanGongID"));
    // One employee window is made on first use and used again later, so number and title are set
    // at each opening, before it is shown.
    if (!YGJBZL_YGXXXX) makeLongLived(YGJBZL_YGXXXX, static_cast<QWidget*>(QV));
    presetView(YGJBZL_YGXXXX, no, 0);
    YGJBZL_YGXXXX->setWindowTitle(QStringLiteral("公司员工详细"));
    ui::showStartupWindow(YGJBZL_YGXXXX);
}
