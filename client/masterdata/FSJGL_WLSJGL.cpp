/*
 * Runs the merchant list with the staff contacts of the current merchant below it. Two
 * configurations describe the list and the sub-list to ListWindow, and CL_GongNeng() turns an
 * operation's code into a dialog or an action. CL_DaKaiSQL() reloads the merchants, and since each
 * load ends in rowsLoaded(), the staff follow; CL_DaKaiSQL_a() reloads the staff alone. Deleting a
 * merchant also removes its custom entries and contacts, but is refused while finance records
 * still refer to it.
 */
#include "client/masterdata/FSJGL_WLSJGL.h"

#include "client/masterdata/FSJGL_SJBMYGXX.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/masterdata/FSJGL_SJZDXX.h"
#include "client/office/BoHao.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"


TSJGL_WLSJGL* SJGL_WLSJGL = nullptr;

namespace {

const QString kModule = QStringLiteral("往来商家管理");
// Used both for the operation in wlsjglConfig() and for the sub-list in staffConfig(), which ties
// the permission flag to the staff page; the two must stay equal.
const QString kStaffCode = QStringLiteral("8");

ListConfig wlsjglConfig() {
    ListConfig s;
    s.caption = kModule;
    s.table = TSJGL_SJXXXX::kTable;
    s.noun = QStringLiteral("商家");
    s.recordName = QStringLiteral("商家资料");
    s.searchTab = QStringLiteral("往来商家查询");
    s.fuzzyCaption = QStringLiteral("往来商家按模糊方式查询");
    s.exactCaption = QStringLiteral("往来商家按精确方式查询");
    s.fuzzyColumns = TSJGL_SJXXXX::searchColumns();
    s.dateColumn = QStringLiteral("T_ChuangJianRiQi");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条商家信息");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条商家记录。");
    // The flags in the permission editor's order: 添加 修改 详细 删除 通信 导出 打印 商家员工管理.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true, QStringLiteral("ToolButton2")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true, QStringLiteral("ToolButton5")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("删除"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("通信"), true, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("打印"), true, QStringLiteral("ToolButton8")).hide(),
        ListOperation::sub(kStaffCode, QStringLiteral("商家员工管理")),
    };
    // The code of 详细 in the operations above, handled in CL_GongNeng(). It is not the dialog's
    // mode, which is "0" for viewing.
    s.detailCode = QStringLiteral("3");
    s.noRowRefusal = PermissionGate::Refusal::FullWidth;
    s.flagRefusal = PermissionGate::Refusal::FullWidth;
    s.columns = TSJGL_SJXXXX::listColumns();
    s.exportTitle = QStringLiteral("商家资料");
    s.exportColumns = TSJGL_SJXXXX::exportColumns();
    return s;
}

SubListConfig staffConfig() {
    SubListConfig s;
    s.caption = QStringLiteral("商家部门员工管理");
    s.code = kStaffCode;
    s.table = TSJGL_SJBMYGXX::kTable;
    // ownerColumn is the column in the staff table and ownerField the field of the merchant row it
    // is matched with. Both happen to have the same name.
    s.ownerColumn = QStringLiteral("C_BuMenID");
    s.ownerField = QStringLiteral("C_BuMenID");
    s.columns = {gridColumn("C_BuMenMingCheng", "部门名称", 100), gridColumn("C_LianXiRen", "联系人", 80),
                 gridColumn("C_ShouJi", "手机", 100),         gridColumn("C_DianHua", "电话", 100),
                 gridColumn("C_ChuanZhen", "传真", 100),      gridColumn("C_XinXiang", "信箱", 120),
                 gridColumn("I_QQ", "QQ", 90),                gridColumn("C_DiZhi", "地址", 200),
                 gridColumn("T_ChuangJianRiQi", "创建日期", 90), gridColumn("C_BeiZhu", "备注", 160)};
    s.searchHint = QStringLiteral("请输入相关信息");
    s.emptySearch = QStringLiteral("请输入员工信息");
    // Eight of the ten grid columns; the creation date and the note are shown but not searched.
    s.searchColumns = {QStringLiteral("C_BuMenMingCheng"), QStringLiteral("C_LianXiRen"), QStringLiteral("C_ShouJi"),
                       QStringLiteral("C_DianHua"),        QStringLiteral("C_ChuanZhen"), QStringLiteral("C_XinXiang"),
                       QStringLiteral("I_QQ"),             QStringLiteral("C_DiZhi")};
    s.notFound = QStringLiteral("没有查询到您要查询的信息");
    s.deleteQuestion = QStringLiteral("是否删除当前部门员工信息");
    s.deleted = QStringLiteral("删除部门员工信息成功");
    s.deleteFailed = QStringLiteral("删除部门员工信息失败");
    s.deleteAction = QStringLiteral("删除部门员工信息");
    s.deleteActionField = QStringLiteral("C_BuMenMingCheng");
    s.exportOwnerField = QStringLiteral("C_ShangJiaMingCheng");
    s.exportTitle = QStringLiteral("部门员工");
    // A copy of the grid columns, so it has to come after they are filled in; set earlier it would
    // be empty.
    s.exportColumns = s.columns;
    s.boxName = QStringLiteral("ComboBox1");
    s.buttonNames = {QStringLiteral("ToolButton12"), QStringLiteral("ToolButton13"), QStringLiteral("ToolButton14"),
                     QStringLiteral("ToolButton30"), QStringLiteral("ToolButton16"), QStringLiteral("ToolButton19"),
                     QStringLiteral("ToolButton20")};
    return s;
}

}  // namespace

// Tables whose rows block the deletion of a merchant, each with the column to check and the
// message to show. I_ShangJiaID is compared with the merchant's row ID, not its number. The list
// is built on the first call and lives for the run, so returning a reference is sound.
const QVector<RowReference>& TSJGL_WLSJGL::references() {
    static const QVector<RowReference> refs = {
        {QStringLiteral("CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB"), QStringLiteral("I_ShangJiaID"),
         QStringLiteral("当前商家对账结算还有数据存在，请先处理")},
        {QStringLiteral("CWGL_YeWuZhangDuiZhangXiangXi_SJB"), QStringLiteral("I_ShangJiaID"),
         QStringLiteral("当前商家公司转账还有数据存在，请先处理")},
        {QStringLiteral("CWGL_ShangJiaJinEJieHuanXiangXi_SJB"), QStringLiteral("I_ShangJiaID"),
         QStringLiteral("当前商家还有金额借款存在，请先处理")},
    };
    return refs;
}

TSJGL_WLSJGL::TSJGL_WLSJGL(QWidget* parent) : ListWindow(wlsjglConfig(), parent) {
    // The merchant's number is read when the dialog is opened, not when the window is built, so a
    // contact goes to the merchant current at that moment. Closing the dialog reloads only the
    // staff and leaves the merchant rows alone.
    staff = addSubList(staffConfig(), [this](const QString& GongNeng, const QString& id) {
        TSJGL_SJBMYGXX::open(this, GongNeng, id, current(QStringLiteral("C_BuMenID")).trimmed(),
                             [this](RecordDialog&) { CL_DaKaiSQL_a(); });
    });
}

TSJGL_WLSJGL::~TSJGL_WLSJGL() {
    // Clears the global pointer only if it points to this window, so closing one instance does not
    // drop another, and no pointer to a freed window is left behind.
    if (SJGL_WLSJGL == this) SJGL_WLSJGL = nullptr;
}

// The staff need no call of their own here, because the load leads to rowsLoaded(), which reloads
// them.
void TSJGL_WLSJGL::CL_DaKaiSQL() { loadAll(); }

void TSJGL_WLSJGL::CL_DaKaiSQL_a() { staff->reload(); }

// Every load (also the searches) shows the staff of the first merchant found.
void TSJGL_WLSJGL::rowsLoaded(Origin) { CL_DaKaiSQL_a(); }

// Does the same as a load does at its end, so that the staff shown belong to the current merchant.
void TSJGL_WLSJGL::CL_HangGenSui() { CL_DaKaiSQL_a(); }

// The operation codes differ from the dialog's modes: "1" and "2" are the same in both, but "3"
// opens mode "0". Code "8" has no branch because the staff sub-list carries it, and an unknown
// code does nothing.
void TSJGL_WLSJGL::CL_GongNeng(const QString& code) {
    // Passed with caller code "0", which is among the merchant dialog's refresh codes; with a code
    // outside that list the rows would not be reloaded on close.
    const auto refresh = [this](RecordDialog&) { CL_DaKaiSQL(); };
    const QString number = current(QStringLiteral("C_BuMenID"));
    if (code == QLatin1String("1"))
        TSJGL_SJXXXX::open(this, QStringLiteral("1"), QStringLiteral("0"), QString(), refresh);
    else if (code == QLatin1String("2"))
        TSJGL_SJXXXX::open(this, QStringLiteral("2"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("3"))
        TSJGL_SJXXXX::open(this, QStringLiteral("0"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("4"))
        deleteMerchant();
    else if (code == QLatin1String("5"))
        CL_BoHao(current(QStringLiteral("C_DianHua")));
    else if (code == QLatin1String("6"))
        CL_DaoChu();
    else if (code == QLatin1String("7"))
        refusePrint();
}

// Deletes the current merchant after a question. Finance records are looked up by the row ID while
// entries and contacts are found by the merchant's number, so both values are needed.
void TSJGL_WLSJGL::deleteMerchant() {
    // Without a row there is nothing to name in the question or to delete, so it ends silently.
    if (!SQL->active() || SQL->recordCount() == 0) return;
    // All three values are taken before the question is asked, and the step below captures copies
    // of the ID and number, so it keeps to the merchant that was confirmed even if the current row
    // changes.
    const QString id = current(QStringLiteral("ID")).trimmed();
    const QString number = current(QStringLiteral("C_BuMenID")).trimmed();
    const QString name = current(QStringLiteral("C_ShangJiaMingCheng")).trimmed();
    if (!ui::ask(QStringLiteral("是否确定删除商家《编号：") + DataSetModel::cellText(number) + QStringLiteral("    名称：")
                 + DataSetModel::cellText(name) + QStringLiteral("》的资料吗?")))
        return;
    // One transaction: the references, the merchant's custom entries and
    // staff contacts, the merchant and its log row all go, or none of them.
    const auto first = [id, number]() -> QString {
        // Checked before anything is deleted. A non-empty text is the reason for refusing and ends
        // the step; an empty one lets it go on to the dependents.
        const QString refusal = referenceRefusal(references(), id);
        if (!refusal.isEmpty()) return refusal;
        // Both tables hold the merchant's number in C_BuMenID, so one column name and one value
        // serve for both. The result is again a refusal text, handed on to deleteCurrentRow().
        return deleteDependents({TSJGL_SJZDXX::kTable, TSJGL_SJBMYGXX::kTable}, QStringLiteral("C_BuMenID"), number,
                                QStringLiteral("当前商家还有其它基本配置信息没有删除，请先处理"));
    };
    // The step above only runs inside this call, ahead of the merchant's own row. The log text
    // ends with the number, for example "删除商家资料SJ001".
    deleteCurrentRow({QString(), QStringLiteral("删除商家资料") + number, ui::Icon::Warning, first});
}
