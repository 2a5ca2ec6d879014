/*
 * Shows the stored text messages as a list with a read-only detail pane beside it, and lets the
 * operator send, clear, delete and export. A configuration built here sets up the ListWindow base
 * with its columns, searches, status texts and operations; the window itself adds the pane and the
 * two deletions. Loads and row moves end in showCurrent, which copies the current row into the
 * pane. Button codes arrive in CL_GongNeng, and both deletions ask first, delete and log in one
 * transaction, then report and run CL_ChuShi on success.
 */
#include "client/office/FBGZX_DXFSGL.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/office/SmsService.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Opening.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

// Starts as null, and the destructor sets it back to null when the window it refers to goes away.
TBGZX_DXFSGL* BGZX_DXFSGL = nullptr;

namespace {

const QStringList kSearchColumns = {QStringLiteral("C_DXLB"), QStringLiteral("C_DXNR"), QStringLiteral("I_FSHM"),
                                    QStringLiteral("C_FSQK"), QStringLiteral("T_FSSJ"), QStringLiteral("C_CZYG")};

ListConfig dxfsglConfig() {
    ListConfig s;
    s.caption = QStringLiteral("短信发送管理");
    s.table = sms::kSentTable;
    s.noun = QStringLiteral("短信");
    s.fuzzyCaption = QStringLiteral("发送短信按模糊方式查询");
    s.exactCaption = QStringLiteral("发送短信按精确方式查询");
    s.fuzzyColumns = kSearchColumns;
    // Date filtering uses D_CJRQ, which neither the grid nor the pane shows; the time they show is
    // T_FSSJ.
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.todayAtStart = true;
    s.initialStatus = QStringLiteral("系统提示：{date}日共有 {n} 条短信");
    s.dayStatus = QStringLiteral("系统提示：{date}日共发送 {n} 条短信");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共发送 {n} 条公司短信。");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条发送短信。");
    // The range and text searches leave the buttons as they were; the day
    // filter sets them again (rowsLoaded).
    s.searchesKeepTools = true;
    // The codes must match the comparisons in CL_GongNeng: "3" here is 删除 and runs deleteCurrent
    // there. The hidden print entry "5" has no branch there.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("短信"), false, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("清空"), true, QStringLiteral("ToolButton2")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("删除"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::print(QStringLiteral("5"), printRefusal(PermissionGate::Refusal::FullWidth, 5)).hide(),
    };
    // A missing row and a cleared flag both get the full-width refusal.
    s.noRowRefusal = PermissionGate::Refusal::FullWidth;
    s.flagRefusal = PermissionGate::Refusal::FullWidth;
    s.columns = {
        {QStringLiteral("C_DXLB"), QStringLiteral("短信类别"), 80},
        {QStringLiteral("C_DXNR"), QStringLiteral("短信内容"), 240},
        {QStringLiteral("I_FSHM"), QStringLiteral("发送号码"), 120},
        {QStringLiteral("C_FSQK"), QStringLiteral("发送情况"), 160},
        {QStringLiteral("T_FSSJ"), QStringLiteral("发生时间"), 140},
        {QStringLiteral("C_CZYG"), QStringLiteral("操作员工"), 80},
    };
    s.exportTitle = QStringLiteral("发送短信");
    // Has one column more than the grid: D_CJRQ, the date the filter works on.
    s.exportColumns = {
        {QStringLiteral("C_DXLB"), QStringLiteral("短信类别")}, {QStringLiteral("C_DXNR"), QStringLiteral("短信内容")},
        {QStringLiteral("I_FSHM"), QStringLiteral("发送号码")}, {QStringLiteral("C_FSQK"), QStringLiteral("发送情况")},
        {QStringLiteral("T_FSSJ"), QStringLiteral("发生时间")}, {QStringLiteral("D_CJRQ"), QStringLiteral("创建日期")},
        {QStringLiteral("C_CZYG"), QStringLiteral("操作员工")},
    };
    return s;
}

}  // namespace

// The base gets its configuration before the body runs; the body only builds the detail pane.
TBGZX_DXFSGL::TBGZX_DXFSGL(QWidget* parent) : ListWindow(dxfsglConfig(), parent) {
    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    auto* page = new QWidget;
    Edit1 = new QLineEdit(page);
    Memo1 = new QPlainTextEdit(page);
    Memo2 = new QPlainTextEdit(page);
    Edit3 = new QLineEdit(page);
    Edit4 = new QLineEdit(page);
    Memo3 = new QPlainTextEdit(page);
    // The boxes only display the row; no edit in them could reach the table.
    for (QLineEdit* e : {Edit1, Edit3, Edit4}) e->setReadOnly(true);
    for (QPlainTextEdit* m : {Memo1, Memo2, Memo3}) m->setReadOnly(true);
    Memo1->setFixedHeight(50);
    Memo2->setFixedHeight(50);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("短信类别"), Edit1);
    form->addRow(QStringLiteral("发送号码"), Memo1);
    form->addRow(QStringLiteral("发送情况"), Memo2);
    form->addRow(QStringLiteral("发生时间"), Edit3);
    form->addRow(QStringLiteral("操作员工"), Edit4);
    // Added without a label, so the message text spans the full width of the form.
    form->addRow(Memo3);
    PageControl3->addTab(page, QStringLiteral("短信详细"));
    PageControl3->setFixedWidth(240);
    const QList<QPair<QObject*, const char*>> names = {{Edit1, "Edit1"}, {Memo1, "Memo1"}, {Memo2, "Memo2"},
                                                       {Edit3, "Edit3"}, {Edit4, "Edit4"}, {Memo3, "Memo3"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
    setRightPane(PageControl3);
}

TBGZX_DXFSGL::~TBGZX_DXFSGL() {
    // Cleared only while it still refers to this window, so closing an older window does not drop
    // the reference to a newer one.
    if (BGZX_DXFSGL == this) BGZX_DXFSGL = nullptr;
}

// The pane and the buttons follow the default load, the day filter and the
// person's moves in the grid; a range or text search leaves both as they were.
void TBGZX_DXFSGL::rowsLoaded(Origin origin) {
    if (origin == Origin::Search || origin == Origin::Range) return;
    // Any other origin that gets this far refreshes the pane alone.
    if (origin == Origin::Day) updateRowButtons();
    showCurrent();
}

void TBGZX_DXFSGL::CL_HangGenSui() { showCurrent(); }

// Control numbers do not follow the column order: Memo1 takes the numbers, Memo2 the sending
// result and Memo3 the message text. Trimming affects the display only, not the stored row.
void TBGZX_DXFSGL::showCurrent() {
    Edit1->setText(current(QStringLiteral("C_DXLB")).trimmed());
    Memo1->setPlainText(current(QStringLiteral("I_FSHM")).trimmed());
    Memo2->setPlainText(current(QStringLiteral("C_FSQK")).trimmed());
    Edit3->setText(current(QStringLiteral("T_FSSJ")).trimmed());
    Edit4->setText(current(QStringLiteral("C_CZYG")).trimmed());
    Memo3->setPlainText(current(QStringLiteral("C_DXNR")).trimmed());
}

// An unknown code falls through and does nothing.
void TBGZX_DXFSGL::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        ui::showModalOwned(new TTXPT_DXFS(this));
    else if (code == QLatin1String("2"))
        clearAll();
    else if (code == QLatin1String("3"))
        deleteCurrent();
    else if (code == QLatin1String("4"))
        CL_DaoChu();
}

void TBGZX_DXFSGL::clearAll() {
    if (!ui::ask(QStringLiteral("是否清空全部短信信息"))) return;
    // Set inside the transaction's lambda through the reference capture, so the outcome is known
    // after it returns.
    bool gone = false;
    // Every row of every date and the log row, or nothing.
    inTransaction([&] {
        // The condition matches every row, so the filter or search now showing in the list does
        // not limit what is deleted.
        gone = deleteRowsChecked(config().table, QStringLiteral("1 = 1"), {});
        if (gone) CL_CaoZuoJiLu(windowTitle(), QStringLiteral("清空全部短信"), QStringLiteral("清空成功"));
    });
    // Messages come after the transaction, so it is not held open while a box waits for the
    // operator. On failure no log row is written and the list stays as it is.
    if (!gone) {
        ui::warn(QStringLiteral("清空全部短信失败"));
        return;
    }
    ui::info(QStringLiteral("清空全部短信成功"));
    CL_ChuShi();
}

void TBGZX_DXFSGL::deleteCurrent() {
    // With no open data set or no rows there is nothing to delete, so it returns before asking.
    if (!SQL->active() || SQL->recordCount() == 0) return;
    if (!ui::ask(QStringLiteral("是否删除当前短信信息"))) return;
    // The key is read before the transaction starts and bound as a parameter, so the deletion is
    // limited to rows with that ID.
    const QVariant id = SQL->fieldByName(QStringLiteral("ID")).value();
    bool gone = false;
    inTransaction([&] {
        gone = deleteRowsChecked(config().table, QStringLiteral("ID = ?"), {id});
        if (gone) CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除短信信息"), QStringLiteral("作废成功"));
    });
    if (!gone) {
        ui::warn(QStringLiteral("删除短信信息失败"));
        return;
    }
    ui::info(QStringLiteral("删除短信信息成功"));
    // Reached only after a successful deletion; a refusal or a failure returns earlier and keeps
    // the list and its current row.
    CL_ChuShi();
}
