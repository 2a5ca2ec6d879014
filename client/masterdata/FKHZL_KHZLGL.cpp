/*
 * Runs the customer list: khzlglConfig() and contactConfig() describe the grid and the contact
 * panel to the ListWindow base, and the class adds what the buttons do. Operation codes arrive in
 * CL_GongNeng(), which opens the customer record, dials, exports or deletes. Adding or modifying a
 * customer, and the contact dialog, pass a callback that ends in CL_DaKaiSQL() and so re-reads the
 * page. Contacts depend on the current customer and are reloaded through CL_DaKaiSQL_a(). A delete
 * tests references first, then removes dependent rows, then the customer.
 */
#include "client/masterdata/FKHZL_KHZLGL.h"

#include "client/kit/Data.h"
#include "client/masterdata/FKHZL_KHQYGL.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FKHZL_XGLXRXX.h"
#include "client/office/BoHao.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"

#include <QMenu>
#include <QToolButton>

TKHZL_KHZLGL* KHZL_KHZLGL = nullptr;

// Both names are held a second time, as separate literals, in TKHZL_XGLXRXX::kTable and
// TKHZL_KHZDXX::kTable. A renamed table must be changed in both places, or the delete here and the
// dialogs would work on different tables.
const QString TKHZL_KHZLGL::kContactTable = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");
const QString TKHZL_KHZLGL::kEntryTable = QStringLiteral("KHZL_KeHuZiDingXinXi_SJB");

namespace {

const QString kModule = QStringLiteral("客户资料管理");
// Shared by the operation list and the contact panel's own configuration, which must carry the
// same code.
const QString kContactCode = QStringLiteral("8");

// The ways to reach a customer or a contact: the same columns in both
// tables, in both grids and both exports (which ignore the widths).
const QVector<GridColumn> kWays = {
    {QStringLiteral("I_DianHua"), QStringLiteral("电话"), 100}, {QStringLiteral("I_ChuanZhen"), QStringLiteral("传真"), 100},
    {QStringLiteral("I_ShouJi"), QStringLiteral("手机"), 100},  {QStringLiteral("I_QQ"), QStringLiteral("QQ"), 90},
    {QStringLiteral("I_MSN"), QStringLiteral("MSN"), 120},      {QStringLiteral("C_Email"), QStringLiteral("Email"), 140},
};

// head, then the ways, then tail.
QVector<GridColumn> withWays(const QVector<GridColumn>& head, const QVector<GridColumn>& tail) {
    // Each + builds a new vector, so kWays itself stays unchanged. For the customer grid, 4 head
    // columns, 6 ways and 3 tail columns give 13.
    return head + kWays + tail;
}

// Built on call, not as a file-level constant: TKHZL_KHXXXX::kTable is defined in another source
// file, and the order in which statics of different files are initialised is not fixed, so a
// constant here could copy a still empty name.
ListConfig khzlglConfig() {
    ListConfig s;
    s.caption = kModule;
    s.table = TKHZL_KHXXXX::kTable;
    s.noun = QStringLiteral("客户");
    s.recordName = QStringLiteral("客户资料");
    s.searchTab = QStringLiteral("客户查询");
    s.fuzzyCaption = QStringLiteral("员工信息模糊方式查询");
    s.exactCaption = QStringLiteral("员工信息精确方式查询");
    s.fuzzyColumns = TKHZL_KHXXXX::searchColumns();
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 位客户信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条位客户");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条位客户。");
    s.pageSize = TKHZL_KHZLGL::PageSize;
    // The 20 in this text is plain characters and does not follow PageSize; a new page size needs
    // a new text as well.
    s.pageStatus = QStringLiteral("系统提示：共有客户 {n} 位，合计：{pages} 页，每页20位。");
    // The codes must match the strings compared in CL_GongNeng(). They are not the record dialog's
    // modes: button 4 opens mode "0", for example.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("通信"), true),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("打印"), true).hide().withIssue(7),
        ListOperation::sub(kContactCode, QStringLiteral("联系人管理")),
    };
    s.detailCode = QStringLiteral("4");
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.flagRefusal = PermissionGate::Refusal::FullWidth;
    s.columns = withWays({{QStringLiteral("C_BianHaoID"), QStringLiteral("编号"), 130},
                          {QStringLiteral("C_KeHuLeiBie"), QStringLiteral("客户类别"), 80},
                          {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称"), 140},
                          {QStringLiteral("C_ZhulianXiRen"), QStringLiteral("主要联系人"), 90}},
                         {{QStringLiteral("C_YouZhengBianMa"), QStringLiteral("邮政编码"), 70},
                          {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("详细地址"), 200},
                          {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期"), 90}});
    s.exportTitle = QStringLiteral("客户资料");
    // Unlike the grid, the export leaves out the customer number and adds the remarks column
    // C_BeiZhu. The entries have no width because exports ignore it.
    s.exportColumns = withWays({{QStringLiteral("C_KeHuLeiBie"), QStringLiteral("客户类别")},
                                {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称")},
                                {QStringLiteral("C_ZhulianXiRen"), QStringLiteral("主要联系人")}},
                               {{QStringLiteral("C_YouZhengBianMa"), QStringLiteral("邮政编码")},
                                {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("详细地址")},
                                {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期")},
                                {QStringLiteral("C_BeiZhu"), QStringLiteral("备注")}});
    s.treeTab = QStringLiteral("客户区域");
    s.treeTable = TKHZL_KHXXXX::kRegionTable;
    s.treeKeyColumn = QStringLiteral("C_QuYuID");
    return s;
}

SubListConfig contactConfig() {
    SubListConfig s;
    s.caption = QStringLiteral("相关联系人");
    s.code = kContactCode;
    s.table = TKHZL_KHZLGL::kContactTable;
    // Contacts are tied to their customer by the customer number, not by the row ID;
    // deleteCustomer() finds them by the same column.
    s.ownerColumn = QStringLiteral("C_BianHaoID");
    s.ownerField = QStringLiteral("C_BianHaoID");
    s.columns = withWays({{QStringLiteral("C_GuanXi"), QStringLiteral("关系"), 70},
                          {QStringLiteral("C_XingMing"), QStringLiteral("姓名"), 80},
                          {QStringLiteral("C_Xingbie"), QStringLiteral("性别"), 50}},
                         {{QStringLiteral("C_DiZhi"), QStringLiteral("地址"), 200},
                          {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期"), 90}});
    s.searchHint = QStringLiteral("请输入联系人");
    s.emptySearch = QStringLiteral("请输入相关联系信息");
    s.searchColumns = {QStringLiteral("C_GuanXi"), QStringLiteral("C_XingMing")};
    // Taken from kWays, so a way added there is shown, exported and searched together. With
    // relation and name before and the address after, the search covers 2 + 6 + 1 = 9 columns.
    for (const GridColumn& way : kWays) s.searchColumns << way.field;
    s.searchColumns << QStringLiteral("C_DiZhi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条相关联系信息。");
    s.deleteQuestion = QStringLiteral("是否删除当前联系人");
    s.deleted = QStringLiteral("删除联系人成功");
    s.deleteFailed = QStringLiteral("删除联系人失败");
    s.deleteAction = QStringLiteral("删除联系人");
    s.deleteActionField = QStringLiteral("C_XingMing");
    s.exportTitle = QStringLiteral("相关联系人");
    s.exportColumns = withWays({{QStringLiteral("C_GuanXi"), QStringLiteral("关系")},
                                {QStringLiteral("C_XingMing"), QStringLiteral("姓名")},
                                {QStringLiteral("C_Xingbie"), QStringLiteral("姓别")}},
                               {{QStringLiteral("C_DiZhi"), QStringLiteral("地址")},
                                {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期")},
                                {QStringLiteral("C_BeiZhu"), QStringLiteral("备注")}});
    s.boxName = QStringLiteral("Edit3");
    // The upper bound is inclusive: seven names, from ToolButton12 to ToolButton18.
    for (int i = 12; i <= 18; ++i) s.buttonNames << QStringLiteral("ToolButton%1").arg(i);
    return s;
}

}  // namespace

// The list is built at the first call and kept, so the returned reference stays valid for the run.
// Its columns hold the customer's row ID; the customer number would not match them.
const QVector<RowReference>& TKHZL_KHZLGL::references() {
    static const QVector<RowReference> refs = {
        {QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB"), QStringLiteral("I_KeHuID"),
         QStringLiteral("当前客户现金结算还有数据存在，请先处理")},
        {QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB"), QStringLiteral("I_KeHuID"),
         QStringLiteral("当前客户还有借支金额，请先处理")},
        {QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinDan_SJB"), QStringLiteral("I_KHID"),
         QStringLiteral("当前客户还有订购产品，请先处理")},
    };
    return refs;
}

TKHZL_KHZLGL::TKHZL_KHZLGL(QWidget* parent) : ListWindow(khzlglConfig(), parent) {
    // The drop-down items of 通信 carry no action of their own.
    if (QToolButton* dial = toolButton(QStringLiteral("5"))) {
        // The button is made the menu's parent because setMenu() does not take ownership; the menu
        // is then freed with the button.
        auto* menu = new QMenu(dial);
        menu->addAction(QStringLiteral("拨打电话"));
        menu->addAction(QStringLiteral("发送短信"));
        dial->setMenu(menu);
        // Only the arrow part opens the menu; the main part stays an ordinary button, so a click
        // there still triggers its own action.
        dial->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Whatever happened in the contact dialog, the list reads the page on screen again.
    contacts = addSubList(contactConfig(), [this](const QString& GongNeng, const QString& id) {
        // id names the contact row, the number names the customer it belongs to. The number is
        // read at the moment the dialog opens, so it is that of the customer then selected,
        // without surrounding blanks.
        TKHZL_XGLXRXX::open(this, GongNeng, id, current(QStringLiteral("C_BianHaoID")).trimmed(),
                            [this](RecordDialog&) { CL_DaKaiSQL(); });
    });
    contacts->searchBox->setMaximumWidth(200);
}

TKHZL_KHZLGL::~TKHZL_KHZLGL() {
    // Cleared only when it points to this very window, so destroying another instance leaves the
    // global pointer intact.
    if (KHZL_KHZLGL == this) KHZL_KHZLGL = nullptr;
}

// --- loads ------------------------------------------------------------------------------

void TKHZL_KHZLGL::CL_DaKaiSQL() { reloadShown(); }

void TKHZL_KHZLGL::rowsLoaded(Origin origin) {
    // Searches leave the contact panel until the person touches the grid.
    if (origin == Origin::Initial || origin == Origin::All || origin == Origin::Tree) CL_DaKaiSQL_a();
}

// Brings the contacts up to date after a search, the case rowsLoaded() leaves out.
void TKHZL_KHZLGL::CL_HangGenSui() { CL_DaKaiSQL_a(); }

void TKHZL_KHZLGL::CL_XianShi() { fillRegionTree(TreeView1); }

void TKHZL_KHZLGL::CL_DaKaiSQL_a() { contacts->reload(); }

// --- operations ---------------------------------------------------------------------------

void TKHZL_KHZLGL::CL_GongNeng(const QString& code) {
    // The dialog argument is ignored, so the page is read again without asking whether anything
    // was saved. Capturing this is sound because the record is shown modally from this window.
    const auto refresh = [this](RecordDialog&) { CL_DaKaiSQL(); };
    const QString number = current(QStringLiteral("C_BianHaoID"));
    // Add passes an empty number, modify that of the current row. Both give caller code "0", one
    // of those for which the record dialog runs refresh. The view under code 4 leaves the caller
    // code empty and passes no callback, since viewing gives the list nothing new to read.
    if (code == QLatin1String("1"))
        TKHZL_KHXXXX::open(this, QStringLiteral("1"), QStringLiteral("0"), QString(), refresh);
    else if (code == QLatin1String("2"))
        TKHZL_KHXXXX::open(this, QStringLiteral("2"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("3"))
        deleteCustomer();
    else if (code == QLatin1String("4"))
        TKHZL_KHXXXX::open(this, QStringLiteral("0"), QString(), number);
    else if (code == QLatin1String("5"))
        CL_BoHao(current(QStringLiteral("I_DianHua")));
    else if (code == QLatin1String("6"))
        CL_DaoChu();
}

void TKHZL_KHZLGL::deleteCustomer() {
    // With a closed or empty dataset there is no current customer, so the method ends before
    // asking anything.
    if (!SQL->active() || SQL->recordCount() == 0) return;
    // Two keys are needed. For a customer with row ID 12 and number K7, the references are tested
    // with 12, while contacts and custom entries are deleted by K7. All values are copied out
    // before the delete starts, so later steps do not depend on the current row.
    const QString id = current(QStringLiteral("ID"));
    const QString number = current(QStringLiteral("C_BianHaoID")).trimmed();
    const QString name = current(QStringLiteral("C_KeHuMingCheng")).trimmed();
    if (!ui::ask(QStringLiteral("是否确定删除客户《编号：") + DataSetModel::cellText(number) + QStringLiteral("    姓名：")
                 + DataSetModel::cellText(name) + QStringLiteral("》的资料吗?")))
        return;

    // The chain is one transaction: a refusal at any step leaves the
    // customer's contacts and custom entries where they were.
    const auto first = [id, number]() -> QString {
        // The returned text is the verdict: empty lets the delete go on, anything else is the
        // reason for refusing it. Testing references before deleting dependents means a customer
        // still in use is refused before any row is touched.
        const QString refusal = referenceRefusal(references(), id);
        if (!refusal.isEmpty()) return refusal;
        // The customer's own rows go first and are read back.
        return deleteDependents({kEntryTable, kContactTable}, QStringLiteral("C_BianHaoID"), number,
                                QStringLiteral("当前客户还有其它基本配置信息没有删除，请先处理"));
    };
    deleteCurrentRow({QString(), QStringLiteral("删除客户资料") + number, ui::Icon::Error, first});
}
