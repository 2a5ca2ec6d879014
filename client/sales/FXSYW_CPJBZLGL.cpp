/*
 * Lists the product catalogue by describing it to ListWindow in a ListConfig: columns, searches,
 * paging, toolbar operations and the category tree that filters it. When rows are loaded,
 * rowsLoaded() brings the pane of custom entries into step with the current product and, for some
 * origins, renews the count in the status text. Toolbar codes arrive in CL_GongNeng(), which opens
 * the product window, deletes or exports. A delete takes the product's custom entries along with
 * it.
 */
#include "client/sales/FXSYW_CPJBZLGL.h"

#include "client/kit/References.h"
#include "client/sales/EntryPane.h"
#include "client/sales/FXSYW_CPJBXXZL.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"

// The constructor does not set this pointer; the destructor resets it.
TXSYW_CPJBZLGL* XSYW_CPJBZLGL = nullptr;

namespace {

ListConfig productsConfig() {
    ListConfig s;
    s.caption = QStringLiteral("产品基本资料管理");
    s.module = QStringLiteral("基本资料管理");
    s.table = sales::kProducts;
    s.noun = QStringLiteral("产品基本资料");
    s.recordName = QStringLiteral("产品资料");
    s.searchTab = QStringLiteral("品种查询");
    s.fuzzyCaption = QStringLiteral("产品资料按模糊方式查询");
    s.exactCaption = QStringLiteral("产品资料按精确方式查询");
    // The two searches do not cover the same columns: the fuzzy one includes the specification
    // C_GuiGe but not the description C_ChanPinShuoMing, and the exact one the other way round.
    s.fuzzyColumns = {QStringLiteral("C_BianHao"),   QStringLiteral("C_MingCheng"), QStringLiteral("C_GuiGe"),
                      QStringLiteral("C_DanWei"),    QStringLiteral("C_ShangXian"), QStringLiteral("C_XiaXian"),
                      QStringLiteral("T_ZhiBaoShiJian"), QStringLiteral("C_BeiZhu")};
    s.exactColumns = {QStringLiteral("C_BianHao"),       QStringLiteral("C_MingCheng"),       QStringLiteral("C_DanWei"),
                      QStringLiteral("C_ShangXian"),     QStringLiteral("C_XiaXian"),         QStringLiteral("T_ZhiBaoShiJian"),
                      QStringLiteral("C_ChanPinShuoMing"), QStringLiteral("C_BeiZhu")};
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n}  条产品基本资料");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条产品基本资料");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条产品基本资料。");
    // The number also stands in the page text below, so the two have to be changed together. With
    // 30 to a page, 65 products make 3 pages.
    s.pageSize = 30;
    s.pageStatus = QStringLiteral("系统提示：产品基本资料共有 {n} 条，合计：{pages} 页，每页30条记录。");
    // The first argument is the code that CL_GongNeng() compares; renumbering an operation means
    // changing its branch there as well.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("导出"), true),
        ListOperation::print(QStringLiteral("6"), printRefusal(PermissionGate::Refusal::Ascii, 6), true,
                             QStringLiteral("ToolButton6"))
            .hide(),
    };
    // This is the toolbar code for viewing, not the window mode, which is "0" for a view.
    s.detailCode = QStringLiteral("3");
    s.columns = {gridColumn("C_BianHao", "编号", 120),        gridColumn("C_MingCheng", "名称", 140),
                 gridColumn("C_GuiGe", "规格", 100),          gridColumn("C_DanWei", "单位", 50),
                 gridColumn("M_PiFaJia", "批发价", 70),       gridColumn("M_XiaoShouJia", "销售价", 70),
                 gridColumn("C_ShangXian", "上限", 50),       gridColumn("C_XiaXian", "下限", 50),
                 gridColumn("T_ZhiBaoShiJian", "质保时间", 60), gridColumn("C_ChanPinShuoMing", "产品说明", 160),
                 gridColumn("D_ChuangJianRiQi", "创建日期", 90)};
    // The export carries three columns that the grid does not show: the two purchase prices and
    // the remark. Whoever gets the file therefore sees the cost prices.
    s.exportColumns = {gridColumn("C_BianHao", "编号"),         gridColumn("C_MingCheng", "名称"),
                       gridColumn("C_GuiGe", "规格"),           gridColumn("C_DanWei", "单位"),
                       gridColumn("M_jinhuoJia", "进货价"),     gridColumn("M_JinJinJia", "近进价"),
                       gridColumn("M_PiFaJia", "批发价"),       gridColumn("M_XiaoShouJia", "销售价"),
                       gridColumn("C_ShangXian", "上限"),       gridColumn("C_XiaXian", "下限"),
                       gridColumn("T_ZhiBaoShiJian", "质保时间"), gridColumn("C_ChanPinShuoMing", "产品说明"),
                       gridColumn("D_ChuangJianRiQi", "创建日期"), gridColumn("C_BeiZhu", "备注")};
    s.treeTab = QStringLiteral("品种选择");
    s.treeTable = sales::kCategories;
    // The column of the product table that holds a category's ID; the product window writes it
    // from its tree.
    s.treeKeyColumn = QStringLiteral("I_PinZhongID");
    return s;
}

}  // namespace

// The pane has to exist before any rows are loaded, because rowsLoaded() reaches it through
// CL_HangGenSui() without a check.
TXSYW_CPJBZLGL::TXSYW_CPJBZLGL(QWidget* parent) : ListWindow(productsConfig(), parent) {
    ZiDingXinXi = new EntryPane(sales::kProductEntries, this);
    setRightPane(ZiDingXinXi);
}

TXSYW_CPJBZLGL::~TXSYW_CPJBZLGL() {
    // The pointer is reset only if it names this window, so closing one instance does not wipe the
    // pointer to another.
    if (XSYW_CPJBZLGL == this) XSYW_CPJBZLGL = nullptr;
}

void TXSYW_CPJBZLGL::showCount() {
    // A data set that is not open counts as no rows, which gives the "no products" text.
    const int n = SQL->active() ? SQL->recordCount() : 0;
    setStatus(n > 0 ? QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral(" 条产品基本资料。")
                    : QStringLiteral("系统提示：当前没有产品基本资料。"));
}

// Other origins leave the status text as it is, but the pane is reloaded in every case, since the
// current row may have changed.
void TXSYW_CPJBZLGL::rowsLoaded(Origin origin) {
    if (origin == Origin::Tree || origin == Origin::All) showCount();
    CL_HangGenSui();
}

void TXSYW_CPJBZLGL::CL_HangGenSui() { ZiDingXinXi->reload(current(QStringLiteral("C_BianHao"))); }

// After a delete the whole catalogue is listed at once, counted.
void TXSYW_CPJBZLGL::reloadAfterDelete() { loadAll(); }

// The toolbar codes and the window modes differ: "1" and "2" are the same in both, but "3" opens
// the window in mode "0". Each call passes the caller code "0", one of those for which the product
// window runs refresh as it closes. An unknown code does nothing.
void TXSYW_CPJBZLGL::CL_GongNeng(const QString& code) {
    const auto refresh = [this](RecordDialog&) { ToolButton28Click(); };
    const QString number = current(QStringLiteral("C_BianHao"));
    if (code == QLatin1String("1"))
        TXSYW_CPJBXXZL::open(this, QStringLiteral("1"), QStringLiteral("0"), QString(), refresh);
    else if (code == QLatin1String("2"))
        TXSYW_CPJBXXZL::open(this, QStringLiteral("2"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("3"))
        TXSYW_CPJBXXZL::open(this, QStringLiteral("0"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("4"))
        deleteProduct();
    else if (code == QLatin1String("5"))
        CL_DaoChu();
}

void TXSYW_CPJBZLGL::deleteProduct() {
    // With no open list or an empty one there is no current product, so nothing is asked.
    if (!SQL->active() || SQL->recordCount() == 0) return;
    const QString number = current(QStringLiteral("C_BianHao")).trimmed();
    const QString name = current(QStringLiteral("C_MingCheng")).trimmed();
    // cellText() shapes the number and name for the question alone; the delete below works with
    // the trimmed number itself.
    if (!ui::ask(QStringLiteral("是否确定删除产品《编号：") + DataSetModel::cellText(number) + QStringLiteral("    名称：")
                 + DataSetModel::cellText(name) + QStringLiteral("》的资料吗?")))
        return;
    // The product and its custom entries go together or not at all; its
    // stock rows and the slips naming it are left as they are.
    const auto first = [number]() -> QString {
        // The custom entries point to the product by its number in C_BianHaoID, so they are
        // removed by that value, before the product row.
        return deleteDependents({sales::kProductEntries}, QStringLiteral("C_BianHaoID"), number,
                                QStringLiteral("当前产品还有其它基本配置信息没有删除，请先处理"));
    };
    // This acts on the row current now, while number was read before the question; the grid must
    // still stand on the same product, or entries and row would belong to different ones.
    deleteCurrentRow({QString(), QStringLiteral("删除产品资料") + number, ui::Icon::Warning, first});
}
