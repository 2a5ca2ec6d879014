/*
 * Shows three tabs under a merchant list: cash, transfers and loans, all for the current merchant.
 * Each tab is a PartyTab built from a configuration, a permission lambda and one shared owner
 * lambda, and it loads its own rows. Loading the list or moving to another merchant reloads all
 * three. The buttons for cash and loans call shared party functions, while the transfer tab has
 * its configuration, texts and export columns here.
 */
#include "client/finance/FCWGL_SJDZJS.h"

#include "client/finance/CashBook.h"
#include "client/finance/PartyLists.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QTabWidget>
#include <QToolButton>

TCWGL_SJDZJS* CWGL_SJDZJS = nullptr;

namespace {

using cashbook::kMerchantLoans;

const QString kMerchantCash = QStringLiteral("CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB");
const QString kTransfers = QStringLiteral("CWGL_YeWuZhangDuiZhangXiangXi_SJB");

// Describes the transfer tab as data for PartyTab: which table to read, which column ties a row to
// the merchant, and which columns are shown, searched and used for the date range. The object
// names given here must differ from those of the other two tabs if the widgets are to be told
// apart by name.
PartyTabConfig transferTab() {
    PartyTabConfig s;
    s.caption = QStringLiteral("公司转账情况");
    s.table = kTransfers;
    s.ownerColumn = QStringLiteral("I_ShangJiaID");
    s.columns = {gridColumn("C_ZHMC", "账户名称", 120), gridColumn("C_ZHBH", "账户编号", 120),
                 gridColumn("C_ZHXM", "账户姓名", 80),  gridColumn("C_SY", "事由", 120),
                 gridColumn("C_SM", "说明", 140),       gridColumn("M_ZCJE", "转出金额", 80),
                 gridColumn("M_LRJE", "转入金额", 80),  gridColumn("C_CZYG", "操作员工", 70),
                 gridColumn("T_FSSJ", "发生时间", 140)};
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.rangeNames = {QStringLiteral("DateTimePicker5"), QStringLiteral("DateTimePicker6"), QStringLiteral("ToolButton2")};
    s.boxName = QStringLiteral("ComboBox2");
    s.searchHint = QStringLiteral("请输入转账相关信息");
    s.searchButtonName = QStringLiteral("ToolButton9");
    // The search covers C_BZ, which the grid doesn't show, so a row can match on text that is not
    // visible. The two amount columns are not searched.
    s.searchColumns = {QStringLiteral("C_ZHMC"), QStringLiteral("C_ZHBH"), QStringLiteral("C_ZHXM"), QStringLiteral("C_SY"),
                       QStringLiteral("C_SM"),   QStringLiteral("T_FSSJ"), QStringLiteral("C_CZYG"), QStringLiteral("C_BZ")};
    s.gridName = QStringLiteral("DBGrid3");
    s.statusName = QStringLiteral("StatusBar3");
    // Builds the status text after a load. With no rows it returns early and spares the database
    // the sum query.
    s.status = [](const PartyTabLoad& l) {
        if (l.n == 0) return QStringLiteral("系统提示：当前没有转账户记录。");
        // The totals reuse the condition and parameters of the load, so they describe the same
        // selection as the row count. The order of the pairs matters: s[0] is the money in and
        // s[1] the money out, matching %2 and %3 below.
        const QVector<qint64> s =
            sumCents(kTransfers,
                     {{QStringLiteral("M_LRJE"), QStringLiteral("转入金额")}, {QStringLiteral("M_ZCJE"), QStringLiteral("转出金额")}},
                     l.where, l.params);
        return QStringLiteral("系统提示：当前共有%1 条转账记录。其中转入：%2 元，转出：%3元。")
            .arg(QString::number(l.n), money::format(s[0]), money::format(s[1]));
    };
    return s;
}

}  // namespace

// The codes 5, 6 and 7 registered here must match the ones the tabs ask for through subAllowed
// below. Changing a code in one place only would part a tab from its permission.
TCWGL_SJDZJS::TCWGL_SJDZJS(QWidget* parent)
    : MerchantListWindow(party::merchantList(QStringLiteral("商家对账结算"), printRefusal(PermissionGate::Refusal::FullWidth),
                                     {{QStringLiteral("5"), QStringLiteral("收支情况管理")},
                                      {QStringLiteral("6"), QStringLiteral("公司转账管理")},
                                      {QStringLiteral("7"), QStringLiteral("借支情况管理")}}),
                 parent) {
    // Evaluated each time a tab asks, not once here, so the tabs follow the list without being
    // told the new merchant. The ID is trimmed before it is used as the key.
    const auto owner = [this] { return current(QStringLiteral("ID")).trimmed(); };
    PageControl2 = new QTabWidget(this);
    TabSheet2 = new PartyTab(party::cashTab(kMerchantCash, QStringLiteral("I_ShangJiaID"),
                                            QStringLiteral("ToolButton1"), QStringLiteral("请输入相关收支情况")),
                             [this] { return subAllowed(QStringLiteral("5")); }, owner, this);
    TabSheet3 = new PartyTab(transferTab(), [this] { return subAllowed(QStringLiteral("6")); }, owner, this);
    // The loan table's name comes from the cash book, unlike the two table names defined above.
    TabSheet4 = new PartyTab(party::loanTab(kMerchantLoans, QStringLiteral("I_ShangJiaID"), {},
                                            QStringLiteral("系统提示：当前没有借款记录")),
                             [this] { return subAllowed(QStringLiteral("7")); }, owner, this);
    PageControl2->addTab(TabSheet2, QStringLiteral("现金收支情况"));
    PageControl2->addTab(TabSheet3, QStringLiteral("公司转账情况"));
    PageControl2->addTab(TabSheet4, QStringLiteral("现金借支情况"));

    // The click lambdas capture a copy of this pointer. They run long after the constructor has
    // returned, when a reference to the local variable would be dangling.
    PartyTab* cash = TabSheet2;
    connect(cash->addButton(QStringLiteral("清空"), QStringLiteral("ToolButton30"), true), &QToolButton::clicked, this,
            [cash] { party::clearCash(cash, QStringLiteral("清空商家现金收支情况")); });
    connect(cash->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton16"), true), &QToolButton::clicked, this,
            [cash] { party::deleteCash(cash); });
    connect(cash->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton19"), true), &QToolButton::clicked, this, [cash] {
        // The check stands outside the guard, so a refused user starts no export. The export works
        // on the rows the tab holds, not on a fresh query.
        if (cash->allowed())
            ui::guarded([cash] { TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("商家现金收支情况"), cash->rows, party::cashExportColumns()); });
    });
    connect(cash->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton20"), true, false), &QToolButton::clicked, this,
            [cash] { cash->allowed(); });

    connect(TabSheet3->addButton(QStringLiteral("清空"), QStringLiteral("ToolButton23"), true), &QToolButton::clicked, this,
            &TCWGL_SJDZJS::clearTransfers);
    connect(TabSheet3->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton24"), true), &QToolButton::clicked, this,
            &TCWGL_SJDZJS::deleteTransfer);
    PartyTab* transfers = TabSheet3;
    connect(transfers->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton26"), true), &QToolButton::clicked, this,
            [transfers] {
                if (!transfers->allowed()) return;
                ui::guarded([transfers] {
                    // This list is separate from the grid's: it has eleven columns against nine,
                    // adding D_CJRQ and C_BZ, and it labels the two amounts differently. A column
                    // added to transferTab doesn't reach the export unless it is added here too.
                    TGGMK_ExceDC::DaoChuXieYi(
                        QStringLiteral("商家业务转账情况"), transfers->rows,
                        {gridColumn("C_ZHMC", "账户名称"), gridColumn("C_ZHBH", "账户编号"), gridColumn("C_ZHXM", "账户姓名"),
                         gridColumn("C_SY", "事由"), gridColumn("C_SM", "说明"), gridColumn("M_ZCJE", "支出金额"),
                         gridColumn("M_LRJE", "流入金额"), gridColumn("T_FSSJ", "发生时间"), gridColumn("C_CZYG", "操作员工"),
                         gridColumn("D_CJRQ", "创建日期"), gridColumn("C_BZ", "备注")});
                });
            });
    connect(transfers->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton31"), true, false), &QToolButton::clicked,
            this, [transfers] { transfers->allowed(); });

    PartyTab* loans = TabSheet4;
    connect(loans->addButton(QStringLiteral("清空"), QStringLiteral("ToolButton21"), true), &QToolButton::clicked, this,
            [loans] { party::clearLoans(loans, QStringLiteral("清空商家借款信息")); });
    connect(loans->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton22"), true), &QToolButton::clicked, this,
            [loans] { party::deleteLoan(loans); });
    connect(loans->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton33"), true), &QToolButton::clicked, this, [loans] {
        if (loans->allowed())
            ui::guarded([loans] { TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("商家业务借款情况"), loans->rows, party::loanExportColumns()); });
    });
    // Only the permission check runs on a click; its answer is not used.
    connect(loans->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton34"), true, false), &QToolButton::clicked, this,
            [loans] { loans->allowed(); });
    setLowerPane(PageControl2);
}

TCWGL_SJDZJS::~TCWGL_SJDZJS() {
    // Another window may have taken over the global by now, so it is reset only if it still points
    // here.
    if (CWGL_SJDZJS == this) CWGL_SJDZJS = nullptr;
}

// The one place that reloads the tabs, used both after a list load and on a row change, so a new
// tab has to be added here to follow the merchant.
void TCWGL_SJDZJS::reloadTabs() {
    TabSheet2->reload();
    TabSheet3->reload();
    TabSheet4->reload();
}

// Every load of the merchants brings the tabs of the first one.
void TCWGL_SJDZJS::rowsLoaded(Origin) { reloadTabs(); }

// Without this the tabs would keep showing the previous merchant's rows after a move in the list.
void TCWGL_SJDZJS::CL_HangGenSui() { reloadTabs(); }

// Supplies only the texts; the tab itself asks, clears and reports. The fifth text is left empty
// here, where deleteTransfer names a column.
void TCWGL_SJDZJS::clearTransfers() {
    TabSheet3->clearClick({QStringLiteral("是否清空当前业务转账情况"), QStringLiteral("业务转账情况清空失败"),
                           QStringLiteral("业务转账情况清空成功"), QStringLiteral("清空商家业务转账情况"), QString(),
                           QStringLiteral("删除成功")});
}

// Works like clearTransfers but for the current row. C_SY is passed as the column that goes with
// the deleted row.
void TCWGL_SJDZJS::deleteTransfer() {
    TabSheet3->deleteClick({QStringLiteral("是否删除当前业务转账情况"), QStringLiteral("业务转账情况删除失败"),
                            QStringLiteral("业务转账情况删除成功"), QStringLiteral("删除业务转账情况"), QStringLiteral("C_SY")});
}
