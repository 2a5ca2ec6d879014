/*
 * Builds the customer settlement window: the customer list above and, below it, three tabs with
 * the cash entries, the loans and the sales of the current customer. A load of the customers or a
 * change of row reloads the three tabs, and the sales tab in turn drives a grid with the product
 * lines of its current sale. Settling a sale turns it into a cash book income and removes it with
 * its lines; deleting removes it without a booking. Both work on the sale's ID and number copied
 * out before any dialog opens, and both roll their steps into one transaction that a thrown
 * refusal ends.
 */
#include "client/finance/FCWGL_KHDZJS.h"

#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/finance/PartyLists.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QEvent>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Set to null again by the destructor, so it can be null whenever no window is open.
TCWGL_KHDZJS* CWGL_KHDZJS = nullptr;

namespace {

using cashbook::kCustomerLoans;

// Rows of the cash tab; the sales and the product lines have tables of their own below.
const QString kCash = QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB");
const QString kSales = QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinDan_SJB");
// A line points to its sale by C_XSDH, which holds the sale number that the sales table keeps as
// I_XSDH. The two column names differ, so a query moved from one table to the other needs its key
// column changed too.
const QString kLines = QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB");
// Used both when the dialog brings no entry back and when the sale row is no longer there at
// settlement.
const QString kNotBooked = QStringLiteral("对账结算金额收入失败");

// Describes the sales tab for PartyTab, which gets the customer key separately through the owner
// function. The list of sales is tied to the customer by I_KHID.
PartyTabConfig salesTab() {
    PartyTabConfig s;
    s.caption = QStringLiteral("订购产品情况");
    s.table = kSales;
    s.ownerColumn = QStringLiteral("I_KHID");
    s.columns = {gridColumn("I_XSDH", "销售单号", 130), gridColumn("C_KHMC", "客户名称", 120),
                 gridColumn("C_FHFS", "发货方式", 80),  gridColumn("M_HJJE", "合计金额", 80),
                 gridColumn("C_ZFFS", "支付方式", 80),  gridColumn("C_ZY", "摘要", 160),
                 gridColumn("M_FSSJ", "发生时间", 140)};
    // The date range is tied to the creation date D_CJRQ, while the grid shows M_FSSJ. D_CJRQ
    // itself appears only in the export.
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.rangeNames = {QStringLiteral("DateTimePicker7"), QStringLiteral("DateTimePicker8"), QStringLiteral("ToolButton35")};
    s.boxName = QStringLiteral("ComboBox2");
    s.searchHint = QStringLiteral("请输入相关信息");
    s.searchButtonName = QStringLiteral("ToolButton1");
    // Text columns and the sale number only; the amount and the two dates are not searched.
    s.searchColumns = {QStringLiteral("I_XSDH"), QStringLiteral("C_KHMC"), QStringLiteral("C_FHFS"), QStringLiteral("C_ZFFS"),
                       QStringLiteral("C_ZY")};
    s.gridName = QStringLiteral("DBGrid3");
    s.statusName = QStringLiteral("StatusBar4");
    return s;
}

}  // namespace

// The codes 5, 6 and 7 registered here are the ones the three tabs ask for through subAllowed, so
// a code changed in this list has to change at its tab as well.
TCWGL_KHDZJS::TCWGL_KHDZJS(QWidget* parent)
    : CustomerListWindow(party::customerList(QStringLiteral("客户对账结算"), printRefusal(PermissionGate::Refusal::Ascii, 5),
                                     PermissionGate::Refusal::Ascii,
                                     {{QStringLiteral("5"), QStringLiteral("管理")},
                                      {QStringLiteral("6"), QStringLiteral("管理")},
                                      {QStringLiteral("7"), QStringLiteral("管理")}}),
                 parent) {
    // Read afresh at each call, not stored: the tabs follow the current customer without being
    // told its key.
    const auto owner = [this] { return current(QStringLiteral("ID")).trimmed(); };
    PageControl2 = new QTabWidget(this);
    TabSheet2 = new PartyTab(party::cashTab(kCash, QStringLiteral("I_KeHuID"), QStringLiteral("ToolButton4"),
                                            QStringLiteral("请输入相关信息")),
                             [this] { return subAllowed(QStringLiteral("5")); }, owner, this);
    TabSheet3 = new PartyTab(party::loanTab(kCustomerLoans, QStringLiteral("I_KeHuID"),
                                            {QStringLiteral("DateTimePicker5"), QStringLiteral("DateTimePicker6"),
                                             QStringLiteral("ToolButton27")},
                                            QStringLiteral("系统提示：当前没有借款记录。")),
                             [this] { return subAllowed(QStringLiteral("6")); }, owner, this);
    // Unlike the other two tabs, this one has its configuration in this file, because the product
    // lines and the settlement depend on its columns.
    TabSheet4 = new PartyTab(salesTab(), [this] { return subAllowed(QStringLiteral("7")); }, owner, this);
    PageControl2->addTab(TabSheet2, QStringLiteral("现金收支情况"));
    PageControl2->addTab(TabSheet3, QStringLiteral("现金借支情况"));
    PageControl2->addTab(TabSheet4, QStringLiteral("订购产品情况"));

    // The button lambdas capture this plain pointer by value, so they need nothing else of the
    // window.
    PartyTab* cash = TabSheet2;
    connect(cash->addButton(QStringLiteral("清空"), QStringLiteral("ToolButton30"), true), &QToolButton::clicked, this,
            [cash] { party::clearCash(cash, QStringLiteral("清空客户现金收支情况")); });
    connect(cash->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton16"), true), &QToolButton::clicked, this,
            [cash] { party::deleteCash(cash); });
    connect(cash->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton19"), true), &QToolButton::clicked, this, [cash] {
        // The permission is asked at the click and again for each button, since a visible button
        // says nothing about the right to use it.
        if (cash->allowed())
            ui::guarded([cash] { TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("客户现金收支情况"), cash->rows, party::cashExportColumns()); });
    });
    connect(cash->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton20"), true, false), &QToolButton::clicked, this,
            [cash] { cash->allowed(); });

    PartyTab* loans = TabSheet3;
    connect(loans->addButton(QStringLiteral("清空"), QStringLiteral("ToolButton21"), true), &QToolButton::clicked, this,
            [loans] { party::clearLoans(loans, QStringLiteral("清空客户借款信息")); });
    connect(loans->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton22"), true), &QToolButton::clicked, this,
            [loans] { party::deleteLoan(loans); });
    connect(loans->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton33"), true), &QToolButton::clicked, this, [loans] {
        if (loans->allowed())
            ui::guarded([loans] { TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("客户业务借款情况"), loans->rows, party::loanExportColumns()); });
    });
    connect(loans->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton34"), true, false), &QToolButton::clicked, this,
            [loans] { loans->allowed(); });

    PartyTab* sales = TabSheet4;
    connect(sales->addButton(QStringLiteral("结算"), QStringLiteral("ToolButton25"), true), &QToolButton::clicked, this,
            &TCWGL_KHDZJS::ToolButton25Click);
    connect(sales->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton9"), true), &QToolButton::clicked, this,
            &TCWGL_KHDZJS::ToolButton9Click);
    connect(sales->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton23"), true), &QToolButton::clicked, this, [sales] {
        if (!sales->allowed()) return;
        ui::guarded([sales] {
            // The export has its own column list, wider than the grid: it adds the creation date
            // and the remark. A column added to salesTab does not reach the export by itself.
            TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("订购金额"), sales->rows,
                                      {gridColumn("I_XSDH", "销售单号"), gridColumn("C_KHMC", "客户名称"),
                                       gridColumn("C_FHFS", "发货方式"), gridColumn("M_HJJE", "合计金额"),
                                       gridColumn("C_ZFFS", "支付方式"), gridColumn("C_ZY", "摘要"),
                                       gridColumn("M_FSSJ", "发生时间"), gridColumn("D_CJRQ", "创建日期"),
                                       gridColumn("C_BZ", "备注")});
        });
    });
    connect(sales->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton24"), true, false), &QToolButton::clicked, this,
            [sales] { sales->allowed(); });
    // The product lines below the sales, following the current sale.
    SQL_d = newFormDataSet(this);
    DBGrid5 = new QTableView(TabSheet4);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    DBGrid5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid5->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(DBGrid5, SQL_d,
                       {gridColumn("I_CPBH", "产品编号", 100), gridColumn("C_CPMC", "产品名称", 120),
                        gridColumn("C_CPGG", "产品规格", 80), gridColumn("C_CPDW", "产品单位", 60),
                        gridColumn("M_XSDJ", "销售单价", 70), gridColumn("I_XSSL", "销售数量", 60),
                        gridColumn("M_HJJE", "合计金额", 80), gridColumn("C_FHCK", "发货仓库", 90),
                        gridColumn("D_BXRQ", "保修日期", 90)});
    // Position 2 places the lines grid among the tab's own widgets, and stretch 1 lets it share
    // the spare height. The cast relies on PartyTab having a QVBoxLayout; another layout type
    // there would break it.
    static_cast<QVBoxLayout*>(TabSheet4->layout())->insertWidget(2, DBGrid5, 1);
    // Covers each load of the sales, including the reloads after a settlement or a delete; moves
    // within the loaded sales come through the event filter instead.
    connect(TabSheet4, &PartyTab::loaded, this, &TCWGL_KHDZJS::loadLines);
    // Both objects are needed: Qt delivers mouse events to the viewport of a scroll area, but key
    // events to the grid itself.
    TabSheet4->grid->viewport()->installEventFilter(this);
    TabSheet4->grid->installEventFilter(this);
    setLowerPane(PageControl2);
}

TCWGL_KHDZJS::~TCWGL_KHDZJS() {
    // Clears the global only if it still points here, so closing an older window does not wipe the
    // pointer to a newer one.
    if (CWGL_KHDZJS == this) CWGL_KHDZJS = nullptr;
}

// The sales tab's load also refreshes the product lines through its loaded signal, so they need no
// call here.
void TCWGL_KHDZJS::reloadTabs() {
    TabSheet2->reload();
    TabSheet3->reload();
    TabSheet4->reload();
}

// Every load of the customers (not a page change) brings the tabs of the current one.
void TCWGL_KHDZJS::rowsLoaded(Origin) { reloadTabs(); }

// The same reload as after a load of the customers; the new key reaches the tabs through the owner
// function.
void TCWGL_KHDZJS::CL_HangGenSui() { reloadTabs(); }

// A key or a click in the sales grid: the lines of the sale now current.
bool TCWGL_KHDZJS::eventFilter(QObject* watched, QEvent* e) {
    // Release events are used because the grid has moved its current row by then; on a press the
    // filter runs before the grid does and would read the previous sale. The event is passed on,
    // not consumed.
    if ((watched == TabSheet4->grid && e->type() == QEvent::KeyRelease) ||
        (watched == TabSheet4->grid->viewport() && e->type() == QEvent::MouseButtonRelease))
        ui::guarded([this] { loadLines(); });
    return ListWindow::eventFilter(watched, e);
}

// With no sales the number is empty and the query still runs, so the lines of the sale shown
// before do not stay on screen.
void TCWGL_KHDZJS::loadLines() {
    const QString sale = TabSheet4->hasRows() ? TabSheet4->rows->fieldByName(QStringLiteral("I_XSDH")).asString().trimmed()
                                              : QString();
    SQL_d->query(QStringLiteral("SELECT * FROM ") + kLines + QStringLiteral(" WHERE C_XSDH = ? ORDER BY ID"), {sale});
}

// The income, the removal of the sale with its lines and the log row are
// one transaction; the sale is taken by its ID with a check of the rows
// changed, so a sale settled or deleted meanwhile elsewhere books nothing.
// The sale is settled whole: the dialog's amount is the sale's stored
// total, shown, not typed, and the booking is checked against the total
// read again in the transaction.
void TCWGL_KHDZJS::ToolButton25Click() {
    // Runs in three steps: read the stored total, let the dialog collect the payment, then check
    // and book everything in one transaction. The total is read twice because the dialog may stay
    // open for long while others work on the same sale.
    if (!TabSheet4->allowed()) return;
    ui::guarded([this] {
        if (!TabSheet4->hasRows()) return;
        ClientDataSet* sale = TabSheet4->rows;
        // Copied before the dialog opens, so the transaction works on the sale that was chosen
        // even if the current row changes meanwhile.
        const QVariant id = sale->fieldByName(QStringLiteral("ID")).value();
        const QString number = sale->fieldByName(QStringLiteral("I_XSDH")).asString().trimmed();
        // Wraps a text as a cashbook::Refusal, so the checks made here and those of the cash book
        // end in the same catch blocks.
        const auto refusal = [](const QString& text) {
            cashbook::Refusal r;
            r.result.message = text;
            r.result.icon = ui::Icon::Warning;
            return r;
        };
        // The sale's total as stored; none when it is gone.
        QString shown;
        // Returns the total in cents and leaves its text in shown; throws if the sale is gone or
        // the text is not a valid amount. A stored 1500.75 gives 150075. It serves both reads, so
        // both judge the amount by the same rule, and it closes the data set before the caller
        // uses it again.
        const auto storedTotal = [&](ClientDataSet* q) -> qint64 {
            q->close();
            q->query(QStringLiteral("SELECT M_HJJE FROM ") + kSales + QStringLiteral(" WHERE ID = ? AND I_XSDH = ?"),
                     {id, number});
            if (q->recordCount() == 0) throw refusal(kNotBooked);
            const QString text = q->fieldByName(QStringLiteral("M_HJJE")).asString().trimmed();
            q->close();
            shown = text;
            qint64 cents = 0;
            const QString refused = money::refusal(QStringLiteral("合计金额"), text, money::Kind::Amount, &cents);
            if (!refused.isEmpty()) throw refusal(refused);
            return cents;
        };
        try {
            // Outside the transaction: this read only fills the dialog and stops early when the
            // sale is gone or its total is unusable. The tab is then reloaded to show the present
            // state.
            storedTotal(Tdata->GOSQL);
        } catch (const cashbook::Refusal& refused) {
            ui::dialogs().message(QStringLiteral("您好"), refused.result.message, refused.result.icon);
            TabSheet4->reload();
            return;
        }
        PaymentPreset p;
        p.callerCode = QStringLiteral("10");
        p.direction = QStringLiteral("收入");
        p.caption = windowTitle();
        p.party = cashbook::Party::Customer;
        p.partyKey = sale->fieldByName(QStringLiteral("I_KHID")).asString();
        p.partyName = sale->fieldByName(QStringLiteral("C_KHMC")).asString();
        p.item = QStringLiteral("对账结算金额");
        p.summary = QStringLiteral("销售订购当前金额，单号：") + sale->fieldByName(QStringLiteral("I_XSDH")).asString();
        // Takes the text just read from the database, not the one in the grid, which may be older.
        p.amount = shown;
        p.invoiceAmount = p.amount;
        p.fixedAmount = true;
        // The dialog hands its entry back and books nothing itself; bookInside below writes it
        // together with the removal of the sale.
        p.bookedByOpener = true;
        // Cleared before the dialog and set to 1 only after the transaction has ended, so an
        // abandoned or refused settlement leaves it empty.
        YesNo.clear();
        const PaymentResult r = TCWGL_ZJSZ::ShouZhi(this, p);
        // No entry means the dialog ended without a payment; nothing has been changed at this
        // point.
        if (!r.entry) {
            ui::warn(kNotBooked);
            return;
        }
        try {
            cashbook::CashBook book;
            book.run([&] {
                ClientDataSet* q = book.dataSet();
                // Must come before the delete, as it reads the row that the delete removes.
                const qint64 owed = storedTotal(q);
                qint64 paid = 0;
                // Compared in cents, so no rounding can hide a difference. If the dialog showed
                // 1500.75 and the sale was changed to 1600 meanwhile, paid is 150075 and owed
                // 160000, and the refusal is thrown before anything is deleted.
                if (!money::parse(r.entry->amount, &paid) || paid != owed)
                    throw refusal(QStringLiteral("登记金额") + money::format(paid) + QStringLiteral("元与订购金额") +
                                  money::format(owed) + QStringLiteral("元不符，不能进行结算"));
                q->exec(QStringLiteral("DELETE FROM ") + kSales + QStringLiteral(" WHERE ID = ? AND I_XSDH = ?"), {id, number});
                // Has to be read directly after the delete of the sale, since the next statement
                // on q replaces the count. Zero means another user took the sale after the read
                // above.
                if (q->rowsAffected() != 1) throw refusal(kNotBooked);
                // The count is not checked here, because a sale may have no lines.
                q->exec(QStringLiteral("DELETE FROM ") + kLines + QStringLiteral(" WHERE C_XSDH = ?"), {number});
                cashbook::Entry e = *r.entry;
                e.logCategory = windowTitle();
                // Called inside run, so the income joins the same transaction; if it is refused,
                // the sale and its lines come back.
                book.bookInside(e);
                book.writeLog(cashbook::Operator::current(), windowTitle(), QStringLiteral("结算订购产品") + number,
                              QStringLiteral("结算成功"));
            });
        } catch (const cashbook::Refusal& refused) {
            ui::dialogs().message(QStringLiteral("您好"), refused.result.message, refused.result.icon);
            // A refusal often means that the sale changed elsewhere, so the list is read again.
            TabSheet4->reload();
            return;
        }
        YesNo = QStringLiteral("1");
        ui::info(QStringLiteral("订购产品结算成功"));
        TabSheet4->reload();
    });
}

// The lines and the sale go together with the log row; nothing is booked.
void TCWGL_KHDZJS::ToolButton9Click() {
    if (!TabSheet4->allowed()) return;
    ui::guarded([this] {
        if (!TabSheet4->hasRows()) return;
        if (!ui::ask(QStringLiteral("是否删除当前订购销售单"))) return;
        // Taken after the question, while the row is still current, and before the deletes; the
        // reload comes only at the end.
        const QVariant id = TabSheet4->rows->fieldByName(QStringLiteral("ID")).value();
        const QString number = TabSheet4->rows->fieldByName(QStringLiteral("I_XSDH")).asString().trimmed();
        // Captured by reference, so the check inside the transaction can change the icon that the
        // catch block shows.
        ui::Icon icon = ui::Icon::Warning;
        try {
            inTransaction([&] {
                // A sale may have no lines; any left behind stops the delete.
                ClientDataSet* q = Tdata->GOSQL;
                // The lines go first, and by sale number, as they do not carry the sale's ID in
                // this query.
                q->exec(QStringLiteral("DELETE FROM ") + kLines + QStringLiteral(" WHERE C_XSDH = ?"), {number});
                q->query(QStringLiteral("SELECT ID FROM ") + kLines + QStringLiteral(" WHERE C_XSDH = ?"), {number});
                if (q->recordCount() > 0) {
                    icon = ui::Icon::Information;
                    throw BookingRefused{QStringLiteral("删除当前订购详细产品失败")};
                }
                // Settled or deleted meanwhile elsewhere: nothing deleted here.
                if (!deleteRowsChecked(kSales, QStringLiteral("ID = ?"), {id}))
                    throw BookingRefused{QStringLiteral("订购产品删除失败")};
                CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除订购产品") + number, QStringLiteral("删除成功"));
            });
        } catch (const BookingRefused& refused) {
            ui::dialogs().message(QStringLiteral("您好"), refused.text, icon);
            return;
        }
        ui::info(QStringLiteral("订购产品删除成功"));
        TabSheet4->reload();
    });
}
