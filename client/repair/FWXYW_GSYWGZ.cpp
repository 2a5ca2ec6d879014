/*
 * Lists the follow-ups of the company's orders and lets the user handle the current one in a pane
 * beside the list. followUpConfig() describes the table, searches, columns and operations to
 * ListWindow, which sends each chosen operation back as a code to CL_GongNeng(). showHandling()
 * copies the current row into the pane after each load and row change; handle() goes the other
 * way, storing the pane in the table and then in the row on screen. Adding, modifying and viewing
 * go through a separate editor, after which the whole list is read again.
 */
#include "client/repair/FWXYW_GSYWGZ.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TWXYW_GSYWGZ* WXYW_GSYWGZ = nullptr;

namespace {

// A free function because its result is an argument of the base constructor, when no member of the
// window exists yet.
ListConfig followUpConfig() {
    ListConfig s;
    s.caption = QStringLiteral("公司业务跟踪");
    s.table = TWXYW_YWGZXX::kTable;
    s.noun = QStringLiteral("业务跟踪");
    s.fuzzyCaption = QStringLiteral("跟踪业务按模糊方式查询");
    s.exactCaption = QStringLiteral("跟踪业务按精确方式查询");
    s.fuzzyColumns = {QStringLiteral("I_YWBH"), QStringLiteral("C_YWLB"), QStringLiteral("C_DQLB"),
                      QStringLiteral("C_DQPZ"), QStringLiteral("C_KHXM"), QStringLiteral("C_LXFS"),
                      QStringLiteral("C_XXDZ"), QStringLiteral("C_GZSY"), QStringLiteral("C_GZFS"),
                      QStringLiteral("D_JHRQ"), QStringLiteral("C_HFQK"), QStringLiteral("C_WCQK"),
                      QStringLiteral("T_FSSJ")};
    s.exactColumns = s.fuzzyColumns;
    // Position 11 lies between C_HFQK (10) and C_WCQK (11 until now), giving 14 columns in the
    // order of the export. The index is fixed: a column added to or removed from the front of
    // fuzzyColumns shifts it.
    s.exactColumns.insert(11, QStringLiteral("C_KHYJ"));
    s.dateColumn = QStringLiteral("D_CJRQ");
    // The last two texts are the very states that handle() writes to C_WCQK; a change of wording
    // there must be made here too, or the preset search no longer finds those rows.
    s.searchTexts = {QStringLiteral("等待回访"), QStringLiteral("处理完成"), QStringLiteral("再次跟踪")};
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条业务跟踪。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条公司业务跟踪");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条公司业务跟踪。");
    // The codes are the ones CL_GongNeng() tests, so both places change together. Operation 4 is
    // hidden here because the button in the pane starts it.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("处理"), true).hide(),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true),
        ListOperation::print(QStringLiteral("7"), printRefusal(PermissionGate::Refusal::FullWidth, 7)).hide(),
    };
    // 打印 is allowed by the flag of 导出.
    s.positions = {{QStringLiteral("7"), 6}};
    // An operation code, not an editor mode: CL_GongNeng() turns "3" into mode "0".
    s.detailCode = QStringLiteral("3");
    s.columns = {gridColumn("C_YWLB", "业务类别", 90),  gridColumn("I_YWBH", "业务编号", 130),
                 gridColumn("C_KHXM", "客户姓名", 70),  gridColumn("C_LXFS", "联系方式", 100),
                 gridColumn("C_XXDZ", "详细地址", 140), gridColumn("C_GZFS", "跟踪方式", 90),
                 gridColumn("D_JHRQ", "计划日期", 80),  gridColumn("C_WCQK", "完成情况", 70),
                 gridColumn("T_FSSJ", "发生时间", 130), gridColumn("D_CJRQ", "创建日期", 80)};
    // The export carries five columns that the grid leaves out: appliance category and kind,
    // reason, outcome of the visit and customer opinion.
    s.exportColumns = {
        gridColumn("C_YWLB", "业务类别"), gridColumn("I_YWBH", "业务编号"), gridColumn("C_DQLB", "电器类别"),
        gridColumn("C_DQPZ", "电器品种"), gridColumn("C_KHXM", "客户姓名"), gridColumn("C_LXFS", "联系方式"),
        gridColumn("C_XXDZ", "详细地址"), gridColumn("C_GZSY", "跟踪事由"), gridColumn("C_GZFS", "跟踪方式"),
        gridColumn("D_JHRQ", "计划日期"), gridColumn("C_HFQK", "回访情况"), gridColumn("C_KHYJ", "客户意见"),
        gridColumn("C_WCQK", "完成情况"), gridColumn("T_FSSJ", "发生时间"), gridColumn("D_CJRQ", "创建日期")};
    return s;
}

}  // namespace

TWXYW_GSYWGZ::TWXYW_GSYWGZ(QWidget* parent) : ListWindow(followUpConfig(), parent) {
    GroupBox2->setTitle(QStringLiteral("查询方式选择 "));
    GroupBox3 = new QGroupBox(QStringLiteral("业务处理"), this);
    ComboBox1 = ui::typableBox(GroupBox3, TWXYW_YWGZXX::ways());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Memo1 = new QPlainTextEdit(GroupBox3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(GroupBox3);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    CheckBox1 = new QCheckBox(QStringLiteral("再次跟踪"), GroupBox3);
    BitBtn1 = ui::dialogButton(GroupBox3, QStringLiteral("处理"));
    auto* g = new QGridLayout(GroupBox3);
    g->addWidget(new QLabel(QStringLiteral("跟踪方式"), GroupBox3), 0, 0);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("回访情况"), GroupBox3), 1, 0, Qt::AlignTop);
    g->addWidget(Memo1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("客户意见"), GroupBox3), 2, 0, Qt::AlignTop);
    g->addWidget(Memo2, 2, 1);
    g->addWidget(CheckBox1, 3, 0);
    g->addWidget(BitBtn1, 3, 1, Qt::AlignRight);
    setRightPane(GroupBox3);
    addRowWidget(BitBtn1);
    // Sends the click in as operation "4", the same way as an operation of the list, and it
    // reaches handle() through CL_GongNeng(). A direct call of handle() would go around
    // operationClick().
    connect(BitBtn1, &QPushButton::clicked, this, [this] { operationClick(QStringLiteral("4")); });
}

// Clears the global pointer only if it names this window, so the end of one instance does not
// unregister another.
TWXYW_GSYWGZ::~TWXYW_GSYWGZ() {
    if (WXYW_GSYWGZ == this) WXYW_GSYWGZ = nullptr;
}

void TWXYW_GSYWGZ::CL_DaKaiSQL() { loadAll(); }

// The origin of the load makes no difference here: the pane and the count are renewed alike. With
// 12 rows the status names 12 follow-ups.
void TWXYW_GSYWGZ::rowsLoaded(Origin) {
    showHandling();
    setStatus(statusText(QStringLiteral("系统提示：系统共有 {n} 条业务跟踪。"), {{"n", SQL->recordCount()}}));
}

void TWXYW_GSYWGZ::CL_HangGenSui() { showHandling(); }

// Replaces the three texts of the pane, including anything typed but not yet handled, so moving to
// another row drops it. With no rows they are emptied, which keeps a former row's text from
// staying on show. The check box is left as it is.
void TWXYW_GSYWGZ::showHandling() {
    const bool rows = SQL->active() && SQL->recordCount() > 0;
    ComboBox1->setEditText(rows ? current(QStringLiteral("C_GZFS")) : QString());
    Memo1->setPlainText(rows ? current(QStringLiteral("C_HFQK")) : QString());
    Memo2->setPlainText(rows ? current(QStringLiteral("C_KHYJ")) : QString());
}

// Operation codes and editor modes are different numbers: 1 and 2 agree, but code "3" opens the
// editor in mode "0".
void TWXYW_GSYWGZ::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        openEditor(QStringLiteral("1"));
    else if (code == QLatin1String("2"))
        openEditor(QStringLiteral("2"));
    else if (code == QLatin1String("3"))
        openEditor(QStringLiteral("0"));
    else if (code == QLatin1String("4"))
        handle();
    else if (code == QLatin1String("5"))
        deleteCurrentRow({QStringLiteral("是否删除当前业务跟踪"), QStringLiteral("删除业务跟踪"), ui::Icon::Error,
                          nullptr, QStringLiteral("删除业务跟踪失败"), QStringLiteral("删除业务跟踪成功"),
                          QStringLiteral("删除成功")});
    else if (code == QLatin1String("6"))
        CL_DaoChu();
}

// Only an existing follow-up has an ID to pass; a new one gets none. The editor is freed once it
// closes, so d must not be used after that. The list is read again whether or not something was
// saved, and loadAll() takes the place of an earlier search result.
void TWXYW_GSYWGZ::openEditor(const QString& GongNeng) {
    auto* d = new TWXYW_YWGZXX(this);
    d->Var_GongNeng = GongNeng;
    d->Var_YinYong = QStringLiteral("0");
    if (GongNeng != QLatin1String("1")) d->ID = current(QStringLiteral("ID"));
    ui::showModalOwned(d);
    CL_DaKaiSQL();
}

// Stores the pane as the result of the current follow-up. The question comes first, then the check
// for a row, then the values are taken before the transaction starts. The check box decides both
// the wording of the question and the stored state.
void TWXYW_GSYWGZ::handle() {
    const bool again = CheckBox1->isChecked();
    if (!ui::ask(again ? QStringLiteral("当前业务还需要再次跟踪吗?，是否保存当前处理情况")
                       : QStringLiteral("是否保存当前处理情况")))
        return;
    const QString missing = QStringLiteral("当前业务跟踪单不存在或已处理");
    if (!SQL->active() || SQL->recordCount() == 0) {
        ui::warn(missing);
        return;
    }
    // Taken from the row now, so the UPDATE addresses this record by its key and not by its place
    // in the list.
    const QVariant id = SQL->fieldByName(QStringLiteral("ID")).value();
    const QString way = ComboBox1->currentText().trimmed();
    const QString outcome = Memo1->toPlainText().trimmed();
    const QString opinion = Memo2->toPlainText().trimmed();
    const QString state = again ? QStringLiteral("再次跟踪") : QStringLiteral("处理完成");
    // One statement on the row by its ID, stored with its log row; a row
    // deleted meanwhile changes nothing.
    bool stored = false;
    inTransaction([&] {
        ClientDataSet* q = Tdata->GOSQL;
        q->close();
        q->exec(QStringLiteral("UPDATE ") + config().table
                    + QStringLiteral(" SET C_GZFS = ?, C_HFQK = ?, C_KHYJ = ?, C_WCQK = ? WHERE ID = ?"),
                {way, outcome, opinion, state, id});
        // Exactly one changed row counts as success. If the row has been deleted, the count is 0,
        // no log entry is written and the user gets the warning below.
        stored = q->rowsAffected() == 1;
        if (stored)
            CL_CaoZuoJiLu(windowTitle(), QStringLiteral("处理业务跟踪") + current(QStringLiteral("I_YWBH")).trimmed(),
                          QStringLiteral("处理成功"));
    });
    // The messages wait until the transaction has ended, so an open message box does not hold it.
    if (!stored) {
        ui::warn(missing);
        return;
    }
    ui::info(QStringLiteral("业务跟踪处理成功"));
    // The row shows its stored state; the list is not read again.
    SQL->edit();
    // The same four values as in the UPDATE, set between edit() and post(). The cursor keeps its
    // place, and a row found by searching for "等待回访" stays listed with its new state until the
    // next load.
    SQL->fieldByName(QStringLiteral("C_GZFS")).setAsString(way);
    SQL->fieldByName(QStringLiteral("C_HFQK")).setAsString(outcome);
    SQL->fieldByName(QStringLiteral("C_KHYJ")).setAsString(opinion);
    SQL->fieldByName(QStringLiteral("C_WCQK")).setAsString(state);
    SQL->post();
}
