/*
 * Lists the registered phone calls and lets the person delete one, clear them all, open the
 * details or export. Nearly all behaviour comes from ListWindow, driven by the ListConfig built
 * here; the class adds what the operation codes do. A tool button or a double click ends in
 * CL_GongNeng with a code, which must agree with the codes in the config. Details are shown in a
 * separate window that is kept and reused.
 */
#include "client/office/FBGZX_KHLDGL.h"

#include "client/kit/Frame.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QEvent>
#include <QLabel>
#include <QTableView>

TBGZX_KHLDGL* BGZX_KHLDGL = nullptr;

namespace {

ListConfig khldglConfig() {
    ListConfig s;
    s.caption = QStringLiteral("客户来电管理");
    s.table = TBGZX_KHLDXX::kTable;
    s.noun = QStringLiteral("来电信息");
    s.searchTab = QStringLiteral("来电记录查询");
    s.fuzzyCaption = QStringLiteral("来电信息模糊方式查询");
    s.exactCaption = QStringLiteral("来电信息精确方式查询");
    // The fuzzy search looks at the phone number alone, while the exact search offers eight
    // columns.
    s.fuzzyColumns = {QStringLiteral("I_LaiDianHaoMa")};
    s.exactColumns = {QStringLiteral("I_LaiDianHaoMa"),    QStringLiteral("T_LaiDianShiJian"),
                      QStringLiteral("C_YeWuShiXiang"),    QStringLiteral("C_ZhaiYao"),
                      QStringLiteral("C_ZhongYaoDengJi"),  QStringLiteral("C_ChuLiQiangKuang"),
                      QStringLiteral("C_ChuLiFangShi"),    QStringLiteral("C_CaoZuoYuan")};
    s.dateColumn = QStringLiteral("D_FaShengRiQi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条来电信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条来电记录");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条来电信息。");
    // The page size stands a second time as plain text in pageStatus below ("每页30条"); change both
    // together.
    s.pageSize = 30;
    s.pageStatus = QStringLiteral("系统提示：操作记录共有 {n} 条，合计：{pages} 页，每页30条记录。");
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("清空"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("导出"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("打印"), true).hide().withIssue(5),
    };
    // Must be the code of the 详细 operation above. eventFilter and CL_GongNeng use the same "3" as
    // a literal.
    s.detailCode = QStringLiteral("3");
    s.popup = false;
    s.columns = {
        {QStringLiteral("I_LaiDianHaoMa"), QStringLiteral("来电号码"), 110},
        {QStringLiteral("T_LaiDianShiJian"), QStringLiteral("来电时间"), 140},
        {QStringLiteral("C_YeWuShiXiang"), QStringLiteral("业务事项"), 90},
        {QStringLiteral("C_ZhaiYao"), QStringLiteral("摘要"), 180},
        {QStringLiteral("C_ZhongYaoDengJi"), QStringLiteral("重要等级"), 70},
        {QStringLiteral("C_ChuLiQiangKuang"), QStringLiteral("处理情况"), 120},
        {QStringLiteral("C_ChuLiFangShi"), QStringLiteral("处理方式"), 120},
        {QStringLiteral("D_FaShengRiQi"), QStringLiteral("发生日期"), 90},
    };
    s.exportTitle = QStringLiteral("来电记录");
    // Not the grid's columns: the export adds the operator and puts the date third.
    s.exportColumns = {
        {QStringLiteral("I_LaiDianHaoMa"), QStringLiteral("来电号码")},
        {QStringLiteral("T_LaiDianShiJian"), QStringLiteral("来电时间")},
        {QStringLiteral("D_FaShengRiQi"), QStringLiteral("发生日期")},
        {QStringLiteral("C_YeWuShiXiang"), QStringLiteral("业务事项")},
        {QStringLiteral("C_ZhaiYao"), QStringLiteral("摘要")},
        {QStringLiteral("C_ZhongYaoDengJi"), QStringLiteral("重要等级")},
        {QStringLiteral("C_ChuLiQiangKuang"), QStringLiteral("处理情况")},
        {QStringLiteral("C_ChuLiFangShi"), QStringLiteral("处理方式")},
        {QStringLiteral("C_CaoZuoYuan"), QStringLiteral("操作员")},
    };
    return s;
}

}  // namespace

TBGZX_KHLDGL::TBGZX_KHLDGL(QWidget* parent) : ListWindow(khldglConfig(), parent) {
    // Mouse events of a table view arrive at its viewport, so a filter on DBGrid1 itself would
    // miss the double clicks.
    DBGrid1->viewport()->installEventFilter(this);
}

TBGZX_KHLDGL::~TBGZX_KHLDGL() {
    // Cleared only if it still points here, so destroying another instance does not lose the
    // current one.
    if (BGZX_KHLDGL == this) BGZX_KHLDGL = nullptr;
}

// Handles only the double click on an empty or closed list, then always passes the event on. With
// rows it must stay out, or the details would be opened twice.
bool TBGZX_KHLDGL::eventFilter(QObject* watched, QEvent* e) {
    // With rows the frame's double click presses 详细; without, it goes
    // through the check all the same.
    if (watched == DBGrid1->viewport() && e->type() == QEvent::MouseButtonDblClick &&
        (!SQL->active() || SQL->recordCount() == 0))
        operationClick(QStringLiteral("3"));
    return ListWindow::eventFilter(watched, e);
}

void TBGZX_KHLDGL::CL_GongNeng(const QString& code) {
    // The phone number is read from the current row while it still exists, as the text is built
    // before the deletion.
    if (code == QLatin1String("1"))
        deleteCurrentRow({QStringLiteral("是否删除当前来电信息"),
                          QStringLiteral("删除来电信息") + current(QStringLiteral("I_LaiDianHaoMa")).trimmed(),
                          ui::Icon::Error});
    else if (code == QLatin1String("2"))
        clearCalls();
    else if (code == QLatin1String("3"))
        openDetails();
    else if (code == QLatin1String("4"))
        CL_DaoChu();
}

// Removes every row of the table, not just the page or search result on screen, which is why it
// asks first. The list is set up again afterwards so it no longer shows deleted calls.
void TBGZX_KHLDGL::clearCalls() {
    if (!ui::ask(QStringLiteral("是否清空全部来电记录"))) return;
    SQL->exec(QStringLiteral("DELETE FROM ") + config().table);
    ui::info(QStringLiteral("操作记录删除成功"));
    CL_ChuShi();
}

void TBGZX_KHLDGL::openDetails() {
    // One details window serves all calls: it is created at the first use and afterwards only gets
    // new texts. They are set before it is shown, so the previous call does not appear.
    TBGZX_KHLDXX* w = BGZX_KHLDXX ? BGZX_KHLDXX : makeLongLived(BGZX_KHLDXX, kit::mainWindow());
    w->Var_YinYong = QStringLiteral("1");
    w->Label1->setText(current(QStringLiteral("I_LaiDianHaoMa")));
    w->Label17->setText(current(QStringLiteral("T_LaiDianShiJian")) + QStringLiteral("打入电话"));
    ui::showStartupWindow(w);
}
