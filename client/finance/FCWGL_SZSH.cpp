/*
 * Feeds a ListWindow with the configuration for the audit table of the cash book: its searches,
 * sums, tools, grid and export columns and the tree of fixed categories. The tools come back as
 * operation codes in CL_GongNeng, which opens the approval dialog on the current row, voids that
 * row through cashbook::CashBook or starts the export. The codes in szshConfig and the branches of
 * CL_GongNeng therefore have to be changed together. Once a void has been confirmed, the list is
 * loaded again whether or not the book accepted it.
 */
#include "client/finance/FCWGL_SZSH.h"

#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_SHXX.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

// The constructor does not fill this in; the destructor takes the window out again.
TCWGL_SZSH* CWGL_SZSH = nullptr;

namespace {

// A fixed node listing the rows whose column equals value.
ListTreeNode equalTo(const QString& text, const QString& column, const QString& value, const QString& status) {
    // The lambda holds its own copy of value, because it runs long after the argument is gone. The
    // value is bound to the question mark and does not become part of the condition text.
    return {text, column + QStringLiteral(" = ?"), [value] { return QVariantList{value}; }, status, {}};
}

// A fixed node listing the entries of a day counted from the day it is chosen.
ListTreeNode onDay(const QString& text, int fromToday, const QString& status) {
    // The date is worked out inside the lambda, so a window left open past midnight follows the
    // calendar. With fromToday = -1, a node chosen on 1 March 2023 binds 28 February 2023.
    return {text, QStringLiteral("T_FaShengRiQi = ?"),
            [fromToday] { return QVariantList{dateText(QDate::currentDate().addDays(fromToday))}; }, status, {}};
}

// 客户结算审核 lists the entries settled as 客户审核结算.
ListTreeNode settledBy(const QString& party) {
    // The label and the stored value put the same words in a different order: for 其它 the node
    // reads 其它结算审核 but looks for 其它审核结算 in C_JSFS. Making the two alike would leave the node
    // without rows.
    return equalTo(party + QStringLiteral("结算审核"), QStringLiteral("C_JSFS"), party + QStringLiteral("审核结算"),
                   QStringLiteral("系统提示： 共有{n} 条") + party + QStringLiteral("结算审核"));
}

ListConfig szshConfig() {
    ListConfig s;
    s.caption = QStringLiteral("收支审核管理");
    s.module = QStringLiteral("收支审核");
    s.table = cashbook::kAudit;
    s.noun = QStringLiteral("收支审核");
    s.searchTab = QStringLiteral("审核查询");
    s.dateGroup = QStringLiteral("查询方式");
    s.fuzzyColumns = {QStringLiteral("C_DB"),  QStringLiteral("C_XMMC"), QStringLiteral("C_SZLB"),
                      QStringLiteral("C_ZY"),  QStringLiteral("T_CZSJ"), QStringLiteral("C_JSMC"),
                      QStringLiteral("C_FPHM"), QStringLiteral("C_JSF")};
    // The exact search also covers C_JSFS, which the fuzzy list above leaves out.
    s.exactColumns = {QStringLiteral("C_DB"),   QStringLiteral("C_XMMC"), QStringLiteral("C_SZLB"),
                      QStringLiteral("C_ZY"),   QStringLiteral("T_CZSJ"), QStringLiteral("C_JSFS"),
                      QStringLiteral("C_JSMC"), QStringLiteral("C_FPHM"), QStringLiteral("C_JSF")};
    // The day nodes of the tree filter on this same column, so 今日收支审核 and the day query for today
    // go by one date.
    s.dateColumn = QStringLiteral("T_FaShengRiQi");
    // The counts by day and range come with the sums of what they list;
    // nothing listed reads 0 for both.
    s.sums = {{QStringLiteral("in"), QStringLiteral("M_ShouRuJinE"), QStringLiteral("0")},
              {QStringLiteral("out"), QStringLiteral("M_ZhiChuJinE"), QStringLiteral("0")}};
    s.todayAtStart = true;
    // {in} and {out} are the names given in s.sums above; renaming a sum means changing this text
    // and rangeStatus too.
    s.dayStatus = QStringLiteral("系统提示：{date}日共有 {n} 条审核记录，其中审核收入金额 {in} 元，支出金额 {out} 元");
    s.initialEmptyStatus = QStringLiteral("系统提示：{date}没有金额审核。您可进行条件查询审核");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条审核记录，其中审核收入金额 {in} 元，支出金额 {out} 元");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条收支审核。");
    // The first argument is the code that CL_GongNeng compares as text. Print, code 5, is hidden
    // and has no branch there.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("审核"), true, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("详细"), true, QStringLiteral("ToolButton5")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("作废"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::print(QStringLiteral("5"), printRefusal(PermissionGate::Refusal::Ascii)).hide(),
    };
    // This is the code of 详细 in the list above and has to follow it if the operations are
    // renumbered.
    s.detailCode = QStringLiteral("2");
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.flagRefusal = PermissionGate::Refusal::Ascii;
    s.columns = {
        {QStringLiteral("T_FaShengRiQi"), QStringLiteral("日期"), 90},
        {QStringLiteral("C_DB"), QStringLiteral("单号"), 130},
        {QStringLiteral("C_XMMC"), QStringLiteral("名称"), 100},
        {QStringLiteral("C_ZY"), QStringLiteral("摘要"), 140},
        {QStringLiteral("C_SZLB"), QStringLiteral("收支类别"), 90},
        {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额"), 80},
        {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额"), 80},
        {QStringLiteral("C_JSFS"), QStringLiteral("结算方式"), 100},
        {QStringLiteral("C_JSMC"), QStringLiteral("结算名称"), 100},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期"), 90},
        {QStringLiteral("M_KPJE"), QStringLiteral("开票金额"), 80},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码"), 100},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间"), 140},
    };
    s.exportTitle = QStringLiteral("收支审核");
    // The export adds 经手人 (C_JSF), which the grid does not show, and words some titles
    // differently: T_FaShengRiQi is 日期 in the grid and 发生日期 here.
    s.exportColumns = {
        {QStringLiteral("C_DB"), QStringLiteral("单号")},
        {QStringLiteral("T_FaShengRiQi"), QStringLiteral("发生日期")},
        {QStringLiteral("C_XMMC"), QStringLiteral("项目名称")},
        {QStringLiteral("C_ZY"), QStringLiteral("摘要")},
        {QStringLiteral("C_SZLB"), QStringLiteral("收支类别")},
        {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额")},
        {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额")},
        {QStringLiteral("C_JSFS"), QStringLiteral("结算方式")},
        {QStringLiteral("C_JSMC"), QStringLiteral("结算名称")},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期")},
        {QStringLiteral("M_KPJE"), QStringLiteral("开票金额")},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码")},
        {QStringLiteral("C_JSF"), QStringLiteral("经手人")},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间")},
    };
    s.treeTab = QStringLiteral("审核类别");
    // The two headings have an empty condition and no value function, so they select nothing
    // themselves and just hold their children. In C_SuoShuShouZhi a 1 marks income and a 0
    // expense.
    s.treeNodes = {
        onDay(QStringLiteral("今日收支审核"), 0, QStringLiteral("系统提示： 今天共有{n} 条收支审核")),
        onDay(QStringLiteral("昨日收支审核"), -1, QStringLiteral("系统提示： 昨日共有{n} 条收支审核")),
        {QStringLiteral("收支类别审核"), QString(), nullptr, QString(),
         {equalTo(QStringLiteral("收入类别审核"), QStringLiteral("C_SuoShuShouZhi"), QStringLiteral("1"),
                  QStringLiteral("系统提示： 共有{n} 条收入审核")),
          equalTo(QStringLiteral("支出类别审核"), QStringLiteral("C_SuoShuShouZhi"), QStringLiteral("0"),
                  QStringLiteral("系统提示： 共有{n} 条支出审核"))}},
        {QStringLiteral("结算类别审核"), QString(), nullptr, QString(),
         {settledBy(QStringLiteral("客户")), settledBy(QStringLiteral("商家")), settledBy(QStringLiteral("员工")),
          settledBy(QStringLiteral("其它"))}},
    };
    return s;
}

}  // namespace

TCWGL_SZSH::TCWGL_SZSH(QWidget* parent) : ListWindow(szshConfig(), parent) {}

TCWGL_SZSH::~TCWGL_SZSH() {
    // Cleared only while it still points here, so closing an older window does not wipe the
    // pointer to a newer one.
    if (CWGL_SZSH == this) CWGL_SZSH = nullptr;
}

// Reloading returns to the list's starting state, so a search or category chosen before a void is
// not run again.
void TCWGL_SZSH::CL_DaKaiSQL() { CL_ChuShi(); }

// Approving and viewing share one dialog and differ in the mode passed on; a code without a branch
// does nothing.
void TCWGL_SZSH::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        openApproval(QStringLiteral("1"));
    else if (code == QLatin1String("2"))
        openApproval(QStringLiteral("0"));
    else if (code == QLatin1String("3"))
        voidCurrent();
    else if (code == QLatin1String("4"))
        CL_DaoChu();
}

// Mode 1 is for approving and mode 0 for viewing. The mode and the row's ID are set before the
// dialog is shown, and the title is picked from the same mode, so the two cannot disagree. The
// list is not reloaded here.
void TCWGL_SZSH::openApproval(const QString& mode) {
    auto* d = new TCWGL_SHXX(this);
    d->Var_GongNeng = mode;
    d->ID = current(QStringLiteral("ID"));
    d->setWindowTitle(mode == QLatin1String("0") ? QStringLiteral("收支审核详细") : QStringLiteral("收支审核"));
    ui::showModalOwned(d);
}

void TCWGL_SZSH::voidCurrent() {
    // A declined question returns before the book is touched, and the list keeps its present rows.
    if (!ui::ask(QStringLiteral("是否作废当前收支审核"))) return;
    cashbook::CashBook book;
    // toLongLong gives 0 for an ID text that is no number, so the book is then asked for entry 0.
    // The outcome, its wording and its icon come back in the result.
    const cashbook::Result r = book.voidAudit(current(QStringLiteral("ID")).toLongLong(), windowTitle());
    if (!r.booked()) {
        ui::dialogs().message(QStringLiteral("您好"), r.message, r.icon);
        // Approved or voided meanwhile elsewhere: the list shows it gone.
        CL_DaKaiSQL();
        return;
    }
    ui::info(QStringLiteral("作废收支审核成功"));
    CL_DaKaiSQL();
}
