/*
 * Sets up a ListWindow over one history table and carries out its operations. szjlcxConfig()
 * describes searches, status texts, buttons, grid and export, and the constructor hands it to the
 * base class. CL_GongNeng() then receives an operation code and deletes the current row, clears
 * the table or exports it. Both deletions report a failure to the operator, and clearing ends with
 * CL_ChuShi() only when it succeeded.
 */
#include "client/finance/FCXZX_SZJLCX.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"

TCXZX_SZJLCX* CXZX_SZJLCX = nullptr;

namespace {

const QString kHistory = QStringLiteral("CXZX_GongSiShouZhiJiLuXiangXi_SJB");

ListConfig szjlcxConfig() {
    ListConfig s;
    s.caption = QStringLiteral("收支记录查询");
    s.table = kHistory;
    s.noun = QStringLiteral("收支记录");
    s.searchTab = QStringLiteral("收支查询");
    s.fuzzyCaption = QStringLiteral("员工信息模糊方式查询");
    s.exactCaption = QStringLiteral("员工信息精确方式查询");
    s.fuzzyColumns = {QStringLiteral("C_DB"),   QStringLiteral("C_XMMC"), QStringLiteral("C_GY"),
                      QStringLiteral("T_CZSJ"), QStringLiteral("C_JSFS"), QStringLiteral("C_FPHM"),
                      QStringLiteral("C_JSR")};
    s.dateColumn = QStringLiteral("T_FSRQ");
    s.clearOnDoubleClick = false;
    s.todayAtStart = true;
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条收支记录");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共有 {n} 条收支记录。");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条收支记录。");
    s.popup = false;
    // The codes "1" to "3" must stay the ones CL_GongNeng() compares with; a code without a branch
    // there does nothing in this class.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("删除"), true, QStringLiteral("ToolButton2")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("清空"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        // Nothing is printed from this list, whatever the permission row says.
        ListOperation::print(QStringLiteral("4"), QString()).withoutCheck(),
    };
    s.columns = {
        {QStringLiteral("C_DB"), QStringLiteral("单号"), 130},
        {QStringLiteral("T_FSRQ"), QStringLiteral("发生日期"), 90},
        {QStringLiteral("C_XMMC"), QStringLiteral("项目名称"), 120},
        {QStringLiteral("C_GY"), QStringLiteral("摘要"), 160},
        {QStringLiteral("M_SRJE"), QStringLiteral("收入金额"), 90},
        {QStringLiteral("M_ZCJE"), QStringLiteral("支出金额"), 90},
        {QStringLiteral("C_JSFS"), QStringLiteral("结算方式"), 100},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期"), 90},
        {QStringLiteral("M_KPJE"), QStringLiteral("开票金额"), 90},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码"), 110},
        {QStringLiteral("C_JSR"), QStringLiteral("经手人"), 80},
        {QStringLiteral("C_BZ"), QStringLiteral("备注"), 120},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间"), 140},
    };
    // The same thirteen columns as the grid, but in an order of their own, so a column added to
    // one list has to be added to the other as well.
    s.exportColumns = {
        {QStringLiteral("C_DB"), QStringLiteral("单号")},         {QStringLiteral("T_FSRQ"), QStringLiteral("发生日期")},
        {QStringLiteral("C_XMMC"), QStringLiteral("项目名称")},   {QStringLiteral("M_SRJE"), QStringLiteral("收入金额")},
        {QStringLiteral("M_ZCJE"), QStringLiteral("支出金额")},   {QStringLiteral("C_GY"), QStringLiteral("摘要")},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间")},   {QStringLiteral("C_JSFS"), QStringLiteral("结算方式")},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期")},   {QStringLiteral("M_KPJE"), QStringLiteral("开票金额")},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码")},   {QStringLiteral("C_JSR"), QStringLiteral("经手人")},
        {QStringLiteral("C_BZ"), QStringLiteral("备注")},
    };
    return s;
}

}  // namespace

TCXZX_SZJLCX::TCXZX_SZJLCX(QWidget* parent) : ListWindow(szjlcxConfig(), parent) {}

TCXZX_SZJLCX::~TCXZX_SZJLCX() {
    // Only the window the global points to resets it; destroying another instance leaves the
    // pointer as it is.
    if (CXZX_SZJLCX == this) CXZX_SZJLCX = nullptr;
}

void TCXZX_SZJLCX::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1")) {
        RowDelete how;
        how.question = deleteQuestion();
        // The slip number is read while the row is still current, before deleteCurrentRow()
        // removes it.
        how.logAction = QStringLiteral("删除收支记录") + current(QStringLiteral("C_DB")).trimmed();
        how.failed = QStringLiteral("收支记录删除失败");
        deleteCurrentRow(how);
    } else if (code == QLatin1String("2")) {
        clearHistory();
    } else if (code == QLatin1String("3")) {
        CL_DaoChu();
    }
}

// Every entry of every date goes, not only those shown; the delete and its
// log row are stored together, and an entry left behind is told.
void TCXZX_SZJLCX::clearHistory() {
    if (!ui::ask(QStringLiteral("是否清空全部收支记录"))) return;
    // A local type that nothing else throws, so the catch below takes only this failure; any other
    // exception passes on to the caller and no success message is shown.
    struct Left {};
    bool gone = false;
    try {
        inTransaction([&] {
            // The condition 1 = 1 matches every row, whatever day, range or search the list shows.
            gone = deleteRowsChecked(kHistory, QStringLiteral("1 = 1"), {});
            // Throwing leaves the callback before the log row is written and makes inTransaction()
            // end by an exception instead of a normal return.
            if (!gone) throw Left();
            CL_CaoZuoJiLu(windowTitle(), QStringLiteral("清空收支记录"), QStringLiteral("清空成功"));
        });
    } catch (const Left&) {
    }
    if (!gone) {
        ui::error(QStringLiteral("收支记录删除失败"));
        return;
    }
    ui::info(QStringLiteral("收支记录删除成功"));
    CL_ChuShi();
}
