/*
 * Describes the shortage list as data and reacts to its operations. shortagesConfig supplies the
 * table, columns, search texts and operation codes to ListWindow, and CL_GongNeng receives a
 * chosen code. There a code opens the detail dialog through openNote, deletes the current row or
 * exports. The codes in the configuration and the branches in CL_GongNeng are one agreement and
 * must be changed together.
 */
#include "client/sales/FXSLB_CPDQGL.h"

#include "client/sales/FXSLB_CPDQXX.h"
#include "platform/ui/Opening.h"

TXSLB_CPDQGL* XSLB_CPDQGL = nullptr;

namespace {

ListConfig shortagesConfig() {
    ListConfig s;
    s.caption = QStringLiteral("产品短缺管理");
    s.table = TXSLB_CPDQXX::kTable;
    s.noun = QStringLiteral("短缺产品");
    s.recordName = QStringLiteral("短缺产品信息");
    s.searchTab = QStringLiteral("短缺查询");
    s.fuzzyCaption = QStringLiteral("短缺信息按模糊方式查询");
    s.exactCaption = QStringLiteral("短缺信息按精确方式查询");
    s.fuzzyColumns = {QStringLiteral("C_CPMC"), QStringLiteral("C_SM"), QStringLiteral("C_XQCD")};
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条短缺信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条短缺信息");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条短缺信息。");
    s.pageSize = 30;
    // The 30 in this text is fixed wording, unlike {n} and {pages}; a change of pageSize has to be
    // made here too.
    s.pageStatus = QStringLiteral("系统提示：短缺记录共有 {n} 条，合计：{pages} 页，每页30条记录。");
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("导出"), true),
        ListOperation::print(QStringLiteral("6"), printRefusal(PermissionGate::Refusal::FullWidth, 6)).hide(),
    };
    s.detailCode = QStringLiteral("3");
    s.columns = {
        {QStringLiteral("C_CPMC"), QStringLiteral("产品名称"), 120}, {QStringLiteral("C_GG"), QStringLiteral("规格"), 80},
        {QStringLiteral("C_DW"), QStringLiteral("单位"), 50},        {QStringLiteral("I_SL"), QStringLiteral("数量"), 50},
        {QStringLiteral("C_SM"), QStringLiteral("说明"), 160},       {QStringLiteral("C_XQCD"), QStringLiteral("需求成度"), 100},
        {QStringLiteral("D_CJRQ"), QStringLiteral("创建日期"), 90},
    };
    s.exportTitle = QStringLiteral("产品短缺信息");
    s.exportColumns = s.columns;
    // The export carries the listed columns plus the remark C_BZ, which the list itself doesn't
    // show.
    s.exportColumns.append({QStringLiteral("C_BZ"), QStringLiteral("备注"), 0});
    return s;
}

}  // namespace

TXSLB_CPDQGL::TXSLB_CPDQGL(QWidget* parent) : ListWindow(shortagesConfig(), parent) {}

TXSLB_CPDQGL::~TXSLB_CPDQGL() {
    // Cleared just when it still points here, so destroying one window can't wipe a pointer to
    // another.
    if (XSLB_CPDQGL == this) XSLB_CPDQGL = nullptr;
}

// Operation codes aren't the dialog's modes: 1 and 2 pass through unchanged, but 3 (详细) becomes
// mode "0", which locks the inputs. A code with no branch, such as 6, does nothing here.
void TXSLB_CPDQGL::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        openNote(QStringLiteral("1"), QStringLiteral("短缺产品添加"));
    else if (code == QLatin1String("2"))
        openNote(QStringLiteral("2"), QStringLiteral("短缺产品修改"));
    else if (code == QLatin1String("3"))
        openNote(QStringLiteral("0"), QStringLiteral("短缺产品详细"));
    else if (code == QLatin1String("4"))
        deleteCurrentRow({QStringLiteral("是否删除当前短缺产品信息"),
                          QStringLiteral("删除短缺产品信息") + current(QStringLiteral("C_CPMC")).trimmed(),
                          ui::Icon::Error, nullptr, QStringLiteral("删除短缺产品信息失败"),
                          QStringLiteral("删除短缺产品信息成功")});
    else if (code == QLatin1String("5"))
        CL_DaoChu();
}

void TXSLB_CPDQGL::openNote(const QString& GongNeng, const QString& caption) {
    auto* d = new TXSLB_CPDQXX(this);
    d->setWindowTitle(caption);
    d->Var_GongNeng = GongNeng;
    d->Var_YinYong = QStringLiteral("0");
    // A new note has no row to name, so ID is set just for modify and view.
    if (GongNeng != QLatin1String("1")) d->ID = current(QStringLiteral("ID"));
    ui::showModalOwned(d);
    // Runs after the modal dialog has ended, whether or not something was saved; d must not be
    // used any more by then.
    ToolButton28Click();
}
