/*
 * Shows the company affairs as a list window and answers its operations. A configuration built
 * once for the base class holds the search columns, texts, operations and tree, and the operation
 * codes named there come back to the handler here. Adding, modifying and showing open the note
 * modally and read the list again afterwards. Processing writes straight to the table by ID and
 * then patches the held row, so the note and this window both write the same state column. Voiding
 * goes through the base class and ends in a reload of the whole table.
 */
#include "client/office/FBGZX_GSSWGL.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

#include <QAction>
#include <QGroupBox>

TBGZX_GSSWGL* BGZX_GSSWGL = nullptr;

namespace {

// These names are spliced into the tree's SQL conditions and also serve as search, grid and export
// columns, so they must match the table's columns exactly.
const QString kCategory = QStringLiteral("C_ShiWuLeiBie");
const QString kLevel = QStringLiteral("C_ZhongYaoDengJi");
const QString kState = QStringLiteral("C_ChuLiQingKuang");
const QString kCreated = QStringLiteral("D_ChuangJianRiQi");

// A node listing the affairs whose column holds the node's own text.
ListTreeNode equalTo(const QString& text, const QString& column, const QString& status) {
    // The text is both the node's label and the value bound to the placeholder, so rewording a
    // label also changes what it finds. For 重要事务 on kLevel the condition is "C_ZhongYaoDengJi = ?"
    // with 重要事务 bound. The lambda holds its own copy of the text because the node outlives this
    // call.
    return {text, column + QStringLiteral(" = ?"), [text] { return QVariantList{text}; }, status, {}};
}

// A node listing the affairs created on a day counted from the day it is chosen.
ListTreeNode onDay(const QString& text, int fromToday, const QString& status) {
    // The date is worked out inside the lambda, so a window left open past midnight still counts
    // from the right day. With -1 on 1 March, addDays gives the last day of February. The text
    // made by dateText has to have the form in which the note stores the creation day.
    return {text, kCreated + QStringLiteral(" = ?"),
            [fromToday] { return QVariantList{dateText(QDate::currentDate().addDays(fromToday))}; }, status, {}};
}

// A heading has no condition and no argument function; the filters are in its children.
ListTreeNode group(const QString& text, const QVector<ListTreeNode>& children) {
    return {text, QString(), nullptr, QString(), children};
}

QVector<ListTreeNode> treeNodes() {
    ListTreeNode all{QStringLiteral("公司全部事务"), QString(), nullptr, QString(), {}};
    // The headings have the same empty condition and null function as this node, so the flag is
    // what tells it apart as the one that lists everything.
    all.all = true;
    // Shared start of the category and level status texts. The {n} stays in the text as a
    // placeholder for the count, as in "系统提示： 公司共有{n} 条通知信息".
    const QString has = QStringLiteral("系统提示： 公司共有{n} ");
    return {
        all,
        group(QStringLiteral("事务类别"),
              {equalTo(QStringLiteral("公司通知"), kCategory, has + QStringLiteral("条通知信息")),
               equalTo(QStringLiteral("产品订购"), kCategory, has + QStringLiteral("条产品订购信息")),
               equalTo(QStringLiteral("客户约定"), kCategory, has + QStringLiteral("条客户约定信息")),
               equalTo(QStringLiteral("意见反馈"), kCategory, has + QStringLiteral("条意见反馈信息")),
               equalTo(QStringLiteral("客户投拆"), kCategory, has + QStringLiteral("条客户投拆信息"))}),
        group(QStringLiteral("事务等级"),
              {equalTo(QStringLiteral("普通事务"), kLevel, has + QStringLiteral("条普通事务")),
               equalTo(QStringLiteral("重要事务"), kLevel, has + QStringLiteral("条重要事务")),
               equalTo(QStringLiteral("紧急事务"), kLevel, has + QStringLiteral("条紧急事务")),
               equalTo(QStringLiteral("私人事务"), kLevel, has + QStringLiteral("条私人事务"))}),
        group(QStringLiteral("近日事务"),
              {onDay(QStringLiteral("昨日事务"), -1, QStringLiteral("系统提示： 公司昨天共有{n} 条公司事务")),
               onDay(QStringLiteral("今日事务"), 0, QStringLiteral("系统提示： 公司今天共有{n} 条公司事务")),
               onDay(QStringLiteral("明日事务"), 1, QStringLiteral("系统提示： 公司明天共有{n} 条公司事务"))}),
        group(QStringLiteral("处理情况"),
              {equalTo(QStringLiteral("等待处理"), kState, QStringLiteral("系统提示： 公司还有{n} 条事务等待处理")),
               equalTo(QStringLiteral("处理完成"), kState, QStringLiteral("系统提示： 公司已处理完成{n} 条事务"))}),
    };
}

// Called from the constructor, when the program is already running. It reads kTable, a static of
// another source file, so calling it from a static initializer could find that string not yet
// built.
ListConfig affairsConfig() {
    ListConfig s;
    s.caption = QStringLiteral("公司事务管理");
    s.table = TBGZX_GSSWSJ::kTable;
    s.noun = QStringLiteral("公司事务");
    s.searchTab = QStringLiteral("事务查询");
    s.fuzzyCaption = QStringLiteral("公司事务按模糊方式查询");
    s.exactCaption = QStringLiteral("公司事务按精确方式查询");
    s.fuzzyColumns = {kCategory,
                      kLevel,
                      QStringLiteral("C_ShiWuBianBao"),
                      QStringLiteral("C_ShiWuMingCheng"),
                      QStringLiteral("C_shiWuFangShi"),
                      QStringLiteral("C_ShiYou"),
                      QStringLiteral("C_ZhaiYao"),
                      QStringLiteral("T_FaShengShiJian"),
                      QStringLiteral("T_TiXingShiJian"),
                      QStringLiteral("C_CaoZuoYuan"),
                      kState};
    // The exact search starts as a copy of the eleven fuzzy columns and loses the free-text
    // reason, which leaves ten. A column added to the fuzzy list therefore joins the exact one
    // too.
    s.exactColumns = s.fuzzyColumns;
    s.exactColumns.removeAll(QStringLiteral("C_ShiYou"));
    // Day and range lists go by the creation day, which is written once when the affair is added.
    // T_FaShengShiJian would not do, since each save and the processing overwrite it.
    s.dateColumn = kCreated;
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条事务信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条公司事务");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条公司事务。");
    // The page status below spells out 30 as plain text, so the two must be changed together.
    s.pageSize = 30;
    s.pageStatus = QStringLiteral("系统提示：操作记录共有 {n} 条，合计：{pages} 页，每页30条记录。");
    // The codes are the ones CL_GongNeng compares. Code 7 is made by ListOperation::print and has
    // no branch there.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true, QStringLiteral("ToolButton2")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("处理"), true, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("作废"), true, QStringLiteral("ToolButton9")),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::print(QStringLiteral("7"), QString()),
    };
    // The same code as the 详细 operation above; renumbering that one means changing this too.
    s.detailCode = QStringLiteral("3");
    s.columns = {
        {kLevel, QStringLiteral("重要等级"), 70},
        {kCategory, QStringLiteral("事务类别"), 70},
        {QStringLiteral("C_ShiWuMingCheng"), QStringLiteral("事务名称"), 100},
        {QStringLiteral("C_shiWuFangShi"), QStringLiteral("事务方式"), 100},
        {QStringLiteral("C_ShiYou"), QStringLiteral("事由"), 140},
        {QStringLiteral("T_FaShengShiJian"), QStringLiteral("发生时间"), 140},
        {QStringLiteral("C_ZhaiYao"), QStringLiteral("摘要"), 160},
        {kState, QStringLiteral("处理情况"), 70},
    };
    // The export differs from the grid: it adds the two dates, the operator and the creation day
    // and leaves out T_FaShengShiJian. The irregular spellings, such as T_JieShuShhiJian, are the
    // column names the note writes and must stay as they are.
    s.exportColumns = {
        {kCategory, QStringLiteral("事务类别")},
        {kLevel, QStringLiteral("重要等级")},
        {QStringLiteral("C_ShiWuMingCheng"), QStringLiteral("事务名称")},
        {QStringLiteral("C_shiWuFangShi"), QStringLiteral("事务方式")},
        {QStringLiteral("C_ShiYou"), QStringLiteral("事由")},
        {QStringLiteral("C_ZhaiYao"), QStringLiteral("摘要")},
        {QStringLiteral("T_KaiShiShiJian"), QStringLiteral("开始时间")},
        {QStringLiteral("T_JieShuShhiJian"), QStringLiteral("结束时间")},
        {kState, QStringLiteral("处理情况")},
        {QStringLiteral("C_CaoZuoYuan"), QStringLiteral("操作员")},
        {kCreated, QStringLiteral("创建日期")},
    };
    s.treeTab = QStringLiteral("公司事务");
    s.treeNodes = treeNodes();
    return s;
}

}  // namespace

TBGZX_GSSWGL::TBGZX_GSSWGL(QWidget* parent) : ListWindow(affairsConfig(), parent) {
    GroupBox2->setTitle(QStringLiteral("查询方式选择 "));
    // Popup texts that differ from the tool button captions, matched to them by operation code.
    // They are decoded as UTF-8, so the source file has to stay in that encoding.
    const QPair<const char*, const char*> items[] = {{"1", "事务添加"}, {"2", "事务修改"}, {"3", "事务详细 "},
                                                     {"4", "事务处理"}, {"5", "事务作废"}, {"6", "事务导出"},
                                                     {"7", "事务打印"}};
    // A code without a popup item gives null and is passed over.
    for (const auto& [code, text] : items)
        if (QAction* a = popupItem(QLatin1String(code))) a->setText(QString::fromUtf8(text));
}

TBGZX_GSSWGL::~TBGZX_GSSWGL() {
    // The global is cleared only when it points to this window, so destroying another instance
    // does not lose the one in use.
    if (BGZX_GSSWGL == this) BGZX_GSSWGL = nullptr;
}

// List codes and note modes differ: 1 and 2 are passed on unchanged, but 3 (show) becomes mode
// "0". A code without a branch does nothing.
void TBGZX_GSSWGL::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        openNote(QStringLiteral("1"));
    else if (code == QLatin1String("2"))
        openNote(QStringLiteral("2"));
    else if (code == QLatin1String("3"))
        openNote(QStringLiteral("0"));
    else if (code == QLatin1String("4"))
        process();
    else if (code == QLatin1String("5"))
        deleteCurrentRow({QStringLiteral("是否作废当前事务"),
                          QStringLiteral("作废公司事务") + current(QStringLiteral("C_shiWuFangShi")).trimmed(),
                          ui::Icon::Error, nullptr, QStringLiteral("作废公司事务失败"),
                          QStringLiteral("作废公司事务成功"), QStringLiteral("作废成功")});
    else if (code == QLatin1String("6"))
        CL_DaoChu();
}

// The note keeps its own caption; closed in any way, the list is read again.
void TBGZX_GSSWGL::openNote(const QString& GongNeng) {
    auto* d = new TBGZX_GSSWSJ(this);
    // The mode, the opener and the ID must be set before the dialog is shown, as they decide what
    // it loads and how it behaves.
    d->Var_GongNeng = GongNeng;
    d->Var_YinYong = QStringLiteral("1");
    // A new affair has no row yet, so the ID is left unset when adding.
    if (GongNeng != QLatin1String("1")) d->ID = current(QStringLiteral("ID"));
    ui::showModalOwned(d);
    ToolButton28Click();
}

void TBGZX_GSSWGL::process() {
    if (!ui::ask(QStringLiteral("是否处理当前事务"))) return;
    // The ID, the way and the time are taken before the transaction starts. One time text serves
    // both the table and the held row, so the two cannot differ by a second.
    const QVariant id = SQL->fieldByName(QStringLiteral("ID")).value();
    const QString way = current(QStringLiteral("C_shiWuFangShi")).trimmed();
    const QString now = nowText();
    // One statement on the row by its ID (a row voided meanwhile changes
    // nothing), stored with its log row.
    bool stored = false;
    inTransaction([&] {
        ClientDataSet* q = Tdata->GOSQL;
        q->close();
        // The affair's time is replaced by the time of processing. The creation day is not
        // touched, so the affair stays in the same day and range lists.
        q->exec(QStringLiteral("UPDATE ") + config().table
                    + QStringLiteral(" SET C_ChuLiQingKuang = ?, T_FaShengShiJian = ? WHERE ID = ?"),
                {QStringLiteral("处理完成"), now, id});
        // Only a single changed row counts as stored. With none the flag stays false, no log row
        // is written and the warning below is shown.
        stored = q->rowsAffected() == 1;
        if (stored) CL_CaoZuoJiLu(windowTitle(), QStringLiteral("处理公司事务") + way, QStringLiteral("修改成功"));
    });
    if (!stored) {
        ui::warn(QStringLiteral("公司事务处理失败"));
        return;
    }
    // The list is not read again: the row shows its new state.
    SQL->edit();
    // The same two values the update has just stored, so the held row agrees with the table and
    // keeps its place in the list.
    SQL->fieldByName(QStringLiteral("C_ChuLiQingKuang")).setAsString(QStringLiteral("处理完成"));
    SQL->fieldByName(QStringLiteral("T_FaShengShiJian")).setAsString(now);
    SQL->post();
    ui::info(QStringLiteral("公司事务处理成功"));
}

void TBGZX_GSSWGL::reloadAfterDelete() {
    // The load comes first because the count in the status text is taken from the rows it brings
    // in. A search or tree node chosen before the voiding is given up.
    loadAll();
    setStatus(statusText(QStringLiteral("系统提示：系统共有 {n} 条事务信息。"), {{"n", SQL->recordCount()}}));
}
