/*
 * Shows the warehouse list with two dependent panes, the custom entries at the right and the stock
 * rows below. Loading the warehouses leads through rowsLoaded to CL_HangGenSui, which reloads both
 * panes from the current warehouse, and each query of the stock rows is followed by followStock to
 * set the stock buttons. Custom entries belong to a warehouse by its number C_CangKuBianBao, stock
 * rows by its row ID, so the two keys are not interchangeable. List operations arrive as codes in
 * CL_GongNeng, while the stock page's buttons have their own slots.
 */
#include "client/sales/FXSYW_GSCPCKGL.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/References.h"
#include "client/sales/EntryPane.h"
#include "client/sales/FXSYW_CKXXXX.h"
#include "client/sales/FXSYW_CPJBXXZL.h"
#include "client/sales/FXSYW_CPZLZDXX.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TXSYW_GSCPCKGL* XSYW_GSCPCKGL = nullptr;

namespace {

// Used both in the operation list and in stockAllowed, so the operation offered and the one
// checked stay the same.
const QString kStockCode = QStringLiteral("7");

QVector<GridColumn> stockColumns() {
    return {gridColumn("C_BianHao", "编号", 120),      gridColumn("C_MingCheng", "名称", 140),
            gridColumn("C_GuiGe", "规格", 100),        gridColumn("C_DanWei", "单位", 50),
            gridColumn("M_jinhuoJia", "进货价", 70),   gridColumn("I_KunShuLiang", "库存数量", 70),
            gridColumn("C_BeiZhu", "备注", 120),       gridColumn("T_GengXinRiQi", "更新日期", 90)};
}

ListConfig warehousesConfig() {
    ListConfig s;
    s.caption = QStringLiteral("公司仓库管理");
    s.table = sales::kWarehouses;
    s.noun = QStringLiteral("公司仓库");
    s.recordName = QStringLiteral("仓库资料");
    s.searchTab = QStringLiteral("仓库查询");
    s.fuzzyCaption = QStringLiteral("公司仓库按模糊方式查询");
    s.exactCaption = QStringLiteral("公司仓库按精确方式查询");
    // The columns belong to the warehouse window, so a change there also changes what this list
    // searches.
    s.fuzzyColumns = TXSYW_CKXXXX::searchColumns();
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    // 添加 修改 详细 删除 导出 打印 库存情况管理
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("导出"), true),
        ListOperation::print(QStringLiteral("6"), QString(), true, QStringLiteral("ToolButton6")).hide(),
        ListOperation::sub(kStockCode, QStringLiteral("库存管理")),
    };
    // Must stay the code of 详细 in the list above, which CL_GongNeng also tests for.
    s.detailCode = QStringLiteral("3");
    s.columns = {gridColumn("C_CangKuBianBao", "仓库编号", 120), gridColumn("C_CangKuMingCheng", "仓库名称", 120),
                 gridColumn("C_ZhuFuZeRen", "主负责人", 70),     gridColumn("I_LianXiFangShi", "联系方式", 100),
                 gridColumn("I_YeWuDianHua", "业务电话", 100),   gridColumn("I_YeWuChuanZhen", "业务传真", 100),
                 gridColumn("C_XiangXiDiZhi", "详细地址", 160),  gridColumn("C_JingYingFanWei", "经营范围", 120),
                 gridColumn("D_ChuangJianRiQi", "创建日期", 90), gridColumn("C_BeiZhu", "备注", 120)};
    s.exportTitle = QStringLiteral("仓库资料");
    // Copied from the grid's columns, so it has to follow their assignment; a column added there
    // is exported too.
    s.exportColumns = s.columns;
    return s;
}

}  // namespace

TXSYW_GSCPCKGL::TXSYW_GSCPCKGL(QWidget* parent) : ListWindow(warehousesConfig(), parent) {
    ZiDingXinXi = new EntryPane(sales::kWarehouseEntries, this);
    // The entry's ID and the warehouse number are read at the double click, not when the window is
    // built, so the dialog gets whatever is current then.
    ZiDingXinXi->onDoubleClick = [this] {
        RecordDialog::showOpened(new TXSYW_CKZDXX(this), this,
                                 {QStringLiteral("0"), QString(), ZiDingXinXi->currentId(),
                                  current(QStringLiteral("C_CangKuBianBao")).trimmed(), QString()});
    };
    setRightPane(ZiDingXinXi);

    // The stock page.
    SQL_a = newFormDataSet(this);
    auto* page = new QWidget;
    auto* bar = new QToolBar(page);
    DateTimePicker3 = ui::dateBox(bar);
    DateTimePicker4 = ui::dateBox(bar);
    bar->addWidget(DateTimePicker3);
    bar->addWidget(DateTimePicker4);
    ToolButton12 = ui::addTextButton(bar, QStringLiteral("更新"), QStringLiteral("ToolButton12"));
    bar->addSeparator();
    ComboBox1 = ui::searchBox(bar, QStringLiteral("ComboBox1"), QStringLiteral("请输入相关信息"), 180,
                              [this] { ToolButton13Click(); });
    ToolButton13 = ui::addTextButton(bar, QStringLiteral("查询"), QStringLiteral("ToolButton13"));
    ToolButton14 = ui::addTextButton(bar, QStringLiteral("详细"), QStringLiteral("ToolButton14"));
    ToolButton15 = ui::addTextButton(bar, QStringLiteral("删除"), QStringLiteral("ToolButton15"));
    ToolButton16 = ui::addTextButton(bar, QStringLiteral("导出"), QStringLiteral("ToolButton16"));
    ToolButton17 = ui::addTextButton(bar, QStringLiteral("打印"), QStringLiteral("ToolButton17"));
    // Hides the action added last, which is the 打印 button's; a button added between these two
    // lines would be hidden in its place. In a QToolBar a widget is hidden through its action, not
    // by itself.
    bar->actions().constLast()->setVisible(false);
    DBGrid2 = new QTableView(page);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(DBGrid2, SQL_a, stockColumns());
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(DBGrid2, 1);
    PageControl2 = new QTabWidget(this);
    PageControl2->addTab(page, QStringLiteral("库存情况"));
    setLowerPane(PageControl2);
    // Needs SQL_a and the four buttons to exist. The data set has not been queried yet, so the
    // buttons start disabled.
    followStock();

    connect(ToolButton12, &QToolButton::clicked, this, &TXSYW_GSCPCKGL::ToolButton12Click);
    connect(ToolButton13, &QToolButton::clicked, this, &TXSYW_GSCPCKGL::ToolButton13Click);
    connect(ToolButton14, &QToolButton::clicked, this, &TXSYW_GSCPCKGL::ToolButton14Click);
    connect(ToolButton15, &QToolButton::clicked, this, &TXSYW_GSCPCKGL::ToolButton15Click);
    connect(ToolButton16, &QToolButton::clicked, this, &TXSYW_GSCPCKGL::ToolButton16Click);
    connect(ToolButton17, &QToolButton::clicked, this, &TXSYW_GSCPCKGL::ToolButton17Click);
    // The grid still reports double clicks while 详细 is disabled, so the button's state is tested
    // here.
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] {
        if (ToolButton14->isEnabled()) ToolButton14Click();
    });
}

TXSYW_GSCPCKGL::~TXSYW_GSCPCKGL() {
    // Cleared only if it points at this window, so destroying another instance leaves the pointer
    // intact.
    if (XSYW_GSCPCKGL == this) XSYW_GSCPCKGL = nullptr;
}

void TXSYW_GSCPCKGL::CL_ChuShi() { ListWindow::CL_ChuShi(); }

// The origin is ignored: whatever caused the load, both panes must follow the warehouse that is
// now current.
void TXSYW_GSCPCKGL::rowsLoaded(Origin) { CL_HangGenSui(); }

void TXSYW_GSCPCKGL::CL_HangGenSui() {
    ZiDingXinXi->reload(current(QStringLiteral("C_CangKuBianBao")));
    CL_KuCun();
}

// Both ends of the range are included, so a row whose T_GengXinRiQi equals either chosen date is
// kept. The result replaces whatever a text search left in SQL_a.
void TXSYW_GSCPCKGL::CL_KuCun() {
    SQL_a->query(QStringLiteral("select * from ") + sales::kStock +
                     QStringLiteral(" where C_CangKuID = ? and T_GengXinRiQi >= ? and T_GengXinRiQi <= ? order by ID"),
                 {current(QStringLiteral("ID")).trimmed(), dateText(DateTimePicker3->date()),
                  dateText(DateTimePicker4->date())});
    followStock();
}

// Must run after every query of SQL_a, or the buttons would reflect the previous rows. A closed
// data set counts as empty.
void TXSYW_GSCPCKGL::followStock() {
    const bool any = SQL_a->active() && SQL_a->recordCount() > 0;
    for (QToolButton* b : {ToolButton14, ToolButton15, ToolButton16, ToolButton17}) b->setEnabled(any);
}

// The slots for 详细, 删除, 导出 and 打印 ask this first and do nothing further when it refuses.
bool TXSYW_GSCPCKGL::stockAllowed() { return subAllowed(kStockCode); }

// The list's codes are not the warehouse window's: 详细 is "3" here but opens the window with "0",
// while 添加 and 修改 pass "1" and "2" unchanged. Codes "6" and "7" match no branch and do nothing
// here.
void TXSYW_GSCPCKGL::CL_GongNeng(const QString& code) {
    const auto refresh = [this](RecordDialog&) { CL_ChuShi(); };
    const QString number = current(QStringLiteral("C_CangKuBianBao"));
    if (code == QLatin1String("1"))
        TXSYW_CKXXXX::open(this, QStringLiteral("1"), QStringLiteral("0"), QString(), refresh);
    else if (code == QLatin1String("2"))
        TXSYW_CKXXXX::open(this, QStringLiteral("2"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("3"))
        TXSYW_CKXXXX::open(this, QStringLiteral("0"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("4"))
        deleteWarehouse();
    else if (code == QLatin1String("5"))
        CL_DaoChu();
}

void TXSYW_GSCPCKGL::deleteWarehouse() {
    if (!SQL->active() || SQL->recordCount() == 0) return;
    // The ID finds the stock rows and the number finds the custom entries; both are captured by
    // value in the check below.
    const QString id = current(QStringLiteral("ID")).trimmed();
    const QString number = current(QStringLiteral("C_CangKuBianBao")).trimmed();
    const QString name = current(QStringLiteral("C_CangKuMingCheng")).trimmed();
    if (!ui::ask(QStringLiteral("是否确定删除仓库《编号：") + DataSetModel::cellText(number) + QStringLiteral("    名称：")
                 + DataSetModel::cellText(name) + QStringLiteral("》的资料吗?")))
        return;
    // One transaction: refused while any stock row names the warehouse (also
    // one stocked meanwhile); its custom entries, the warehouse and the log
    // row go together, whatever the entry pane last showed.
    const auto first = [id, number]() -> QString {
        // The stock check comes before any removal, so a warehouse that still holds stock is
        // refused with its custom entries untouched. The returned text is the reason for refusal,
        // and an empty one lets the deletion go on.
        const QString held = referenceRefusal({{sales::kStock, QStringLiteral("C_CangKuID"),
                                                QStringLiteral("当前仓库存在产品存在，请先处理")}},
                                              id);
        if (!held.isEmpty()) return held;
        return deleteDependents({sales::kWarehouseEntries}, QStringLiteral("C_BianHaoID"), number,
                                QStringLiteral("当前仓库还有其它基本配置信息没有删除，请先处理"));
    };
    deleteCurrentRow({QString(), QStringLiteral("删除仓库资料") + number, ui::Icon::Warning, first});
}

// --- the stock page ---------------------------------------------------------------

void TXSYW_GSCPCKGL::ToolButton12Click() {
    ui::guarded([this] {
        // A range that fails the check leaves the rows on show as they are.
        if (!ui::rangeInOrder(DateTimePicker3, DateTimePicker4)) return;
        CL_KuCun();
    });
}

void TXSYW_GSCPCKGL::ToolButton13Click() {
    ui::guarded([this] {
        // Without a search term no query runs and the present rows stay.
        const QString text =
            searchTerm(ComboBox1, ComboBox1->currentText(), QStringLiteral("请输入相关信息"), ui::Icon::Information);
        if (text.isEmpty()) return;
        // Every date: the search ignores the range.
        SQL_a->query(QStringLiteral("select * from ") + sales::kStock + QStringLiteral(" where C_CangKuID = ? and ") +
                         fuzzyWhere({QStringLiteral("C_BianHao"), QStringLiteral("C_MingCheng")}) +
                         QStringLiteral(" order by ID"),
                     {current(QStringLiteral("ID")).trimmed(), fuzzyPattern(text)});
        followStock();
    });
}

void TXSYW_GSCPCKGL::ToolButton14Click() {
    if (!stockAllowed()) return;
    ui::guarded([this] {
        // A negative record number means there is no current row to act on.
        if (SQL_a->recNo() < 0) return;
        // The product is passed by its code C_BianHao, not by the ID of the stock row.
        TXSYW_CPJBXXZL::open(this, QStringLiteral("0"), QString(),
                             SQL_a->fieldByName(QStringLiteral("C_BianHao")).asString());
    });
}

void TXSYW_GSCPCKGL::ToolButton15Click() {
    if (!stockAllowed()) return;
    ui::guarded([this] {
        if (SQL_a->recNo() < 0) return;
        if (!ui::ask(QStringLiteral("是否删除当前库存产品"))) return;
        // Read before the deletion, since CL_KuCun later replaces the rows.
        const QVariant id = SQL_a->fieldByName(QStringLiteral("ID")).value();
        const QString code = SQL_a->fieldByName(QStringLiteral("C_BianHao")).asString().trimmed();
        bool gone = false;
        inTransaction([&] {
            // The row must also still belong to the current warehouse, so the ID alone is not
            // enough to delete it.
            gone = deleteRowsChecked(sales::kStock, QStringLiteral("ID = ? and C_CangKuID = ?"),
                                     {id, current(QStringLiteral("ID")).trimmed()});
            // Logged inside the transaction and only when the row went, so the deletion and its
            // log row are kept or undone together.
            if (gone) CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除库存产品") + code, QStringLiteral("删除成功"));
        });
        // The messages wait until the transaction has ended, so it is not held open while the user
        // reads them.
        if (!gone) {
            ui::error(QStringLiteral("删除库存产品失败"));
            return;
        }
        ui::info(QStringLiteral("删除库存产品成功"));
        // Reloads by the date range, so after a text search the list returns to the range's rows.
        CL_KuCun();
    });
}

void TXSYW_GSCPCKGL::ToolButton16Click() {
    if (!stockAllowed()) return;
    ui::guarded([this] {
        // Exports the rows SQL_a holds now, so a range or search narrows the export as well. Its
        // column list is separate from the grid's and adds C_CangKuID; a warehouse named 东区 gives
        // the title 东区仓库存.
        TGGMK_ExceDC::DaoChuXieYi(current(QStringLiteral("C_CangKuMingCheng")) + QStringLiteral("仓库存"), SQL_a,
                                  {gridColumn("C_CangKuID", "仓库编号"), gridColumn("C_BianHao", "编号"),
                                   gridColumn("C_MingCheng", "名称"), gridColumn("C_GuiGe", "规格"),
                                   gridColumn("C_DanWei", "单位"), gridColumn("M_jinhuoJia", "进货价"),
                                   gridColumn("I_KunShuLiang", "库存数量"), gridColumn("C_BeiZhu", "备注"),
                                   gridColumn("T_GengXinRiQi", "更新日期")});
    });
}

// The stock rows are not printed; the button only runs the check.
void TXSYW_GSCPCKGL::ToolButton17Click() { stockAllowed(); }
