/*
 * Keeps two lists in step: the orders above and, below them, the lines of the current order,
 * reread by listLines from the rowsLoaded and CL_HangGenSui hooks. That reread also decides which
 * line buttons are enabled and works out the total and the status text. Tool codes arrive in
 * CL_GongNeng, which passes them to the void, the phone pad, the export, the line dialog or the
 * line delete. Void and delete both give stock back, so each runs inside bookTogether and takes
 * the order's header before its lines; that shared order keeps two clients from returning the same
 * stock twice.
 */
#include "client/sales/FXSLB_DDXSGL.h"

#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Frame.h"
#include "client/kit/Money.h"
#include "client/kit/SearchText.h"
#include "client/office/FTXPT_DNBH.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/FXSYW_CPJBXXZL.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

TXSLB_DDXSGL* XSLB_DDXSGL = nullptr;

namespace {

// Compared with the stored C_ZFFS after trimming, character for character; an order with any other
// payment text gets no line buttons.
const QString kTransfer = QStringLiteral("转账支付");
// An order line's quantity as its sums and refusals name it.
const QString kSoldName = QStringLiteral("销售数量");
// These must be columns of the lines table, because listLines appends the clause built from them
// to its own WHERE.
const QStringList kLineSearch{QStringLiteral("I_CPBH"), QStringLiteral("C_CPMC"), QStringLiteral("C_CPGG"),
                              QStringLiteral("C_CPDW"), QStringLiteral("C_FHCK")};

// Everything that turns the general ListWindow into this window. CL_GongNeng and listLines pick
// operations by the codes given here, so a code changed in one place has to be changed in the
// others.
ListConfig ordersConfig() {
    ListConfig s;
    s.caption = QStringLiteral("订单销售管理");
    s.table = sales::kOrders;
    s.noun = QStringLiteral("订购单");
    s.fuzzyCaption = QStringLiteral("销售订单模糊方式查询");
    s.exactCaption = QStringLiteral("销售订单精确方式查询");
    s.fuzzyColumns = {QStringLiteral("I_XSDH"), QStringLiteral("C_KHMC"), QStringLiteral("C_FHFS"), QStringLiteral("C_ZFFS"),
                      QStringLiteral("C_ZY"),   QStringLiteral("M_FSSJ"), QStringLiteral("C_BZ")};
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条订购单。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共有 {n} 条订购单。");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共有 {n} 条订购单。");
    // The last three, "6" to "8", work on the lines below rather than on the orders; listLines
    // switches them each time it reads the lines.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("销售"), true).answeredWith(QString()),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("作废"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("联系"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("导出"), true),
        ListOperation::print(QStringLiteral("5"), printRefusal(PermissionGate::Refusal::FullWidth, 5)).hide(),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("详细"), false),
        ListOperation::tool(QStringLiteral("8"), QStringLiteral("删除"), false),
    };
    s.columns = {
        {QStringLiteral("I_XSDH"), QStringLiteral("销售单号"), 130}, {QStringLiteral("C_KHMC"), QStringLiteral("客户名称"), 100},
        {QStringLiteral("C_FHFS"), QStringLiteral("发货方式"), 90},  {QStringLiteral("C_ZFFS"), QStringLiteral("支付方式"), 80},
        {QStringLiteral("C_ZY"), QStringLiteral("摘要"), 220},       {QStringLiteral("M_FSSJ"), QStringLiteral("发生时间"), 140},
    };
    s.exportTitle = QStringLiteral("订购销售产品");
    // Columns of the order lines, not of the orders: code "4" exports SQL_a with this set, which
    // adds C_XSDH and C_BZ to what the lower grid shows.
    s.exportColumns = {
        {QStringLiteral("C_XSDH"), QStringLiteral("销售单号")}, {QStringLiteral("I_CPBH"), QStringLiteral("产品编号")},
        {QStringLiteral("C_CPMC"), QStringLiteral("产品名称")}, {QStringLiteral("C_CPGG"), QStringLiteral("产品规格")},
        {QStringLiteral("C_CPDW"), QStringLiteral("产品单位")}, {QStringLiteral("M_XSDJ"), QStringLiteral("销售单价")},
        {QStringLiteral("I_XSSL"), QStringLiteral("销售数量")}, {QStringLiteral("M_HJJE"), QStringLiteral("合计金额")},
        {QStringLiteral("C_FHCK"), QStringLiteral("发货仓库")}, {QStringLiteral("D_BXRQ"), QStringLiteral("保修日期")},
        {QStringLiteral("C_BZ"), QStringLiteral("备注")},
    };
    s.refreshSetsToday = true;
    return s;
}

}  // namespace

TXSLB_DDXSGL::TXSLB_DDXSGL(QWidget* parent) : ListWindow(ordersConfig(), parent) {
    SQL_a = newFormDataSet(this, QStringLiteral("SQL_a"));
    auto* pane = new QWidget(this);
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("销售详细产品"), pane));
    Edit3 = new QLineEdit(pane);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    Edit3->setPlaceholderText(QStringLiteral("请输入产品相关信息"));
    ui::clearOnDoubleClick(Edit3);
    SpeedButton8 = new QPushButton(QStringLiteral("查询"), pane);
    row->addWidget(Edit3);
    row->addWidget(SpeedButton8);
    v->addLayout(row);
    DBGrid2 = new QTableView(pane);
    DataSetModel::bind(DBGrid2, SQL_a,
                       {{QStringLiteral("I_CPBH"), QStringLiteral("产品编号"), 120},
                        {QStringLiteral("C_CPMC"), QStringLiteral("产品名称"), 100},
                        {QStringLiteral("C_CPGG"), QStringLiteral("产品规格"), 80},
                        {QStringLiteral("C_CPDW"), QStringLiteral("产品单位"), 60},
                        {QStringLiteral("M_XSDJ"), QStringLiteral("销售单价"), 70},
                        {QStringLiteral("I_XSSL"), QStringLiteral("销售数量"), 70},
                        {QStringLiteral("M_HJJE"), QStringLiteral("合计金额"), 80},
                        {QStringLiteral("C_FHCK"), QStringLiteral("发货仓库"), 90},
                        {QStringLiteral("D_BXRQ"), QStringLiteral("保修日期"), 90}});
    v->addWidget(DBGrid2);
    setLowerPane(pane);
    ui::onGuarded(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
    // Enter does what the button does, and is wrapped in ui::guarded here because only the click
    // goes through onGuarded.
    ui::setEnterHandler(Edit3, [this] { ui::guarded([this] { SpeedButton8Click(); }); });
}

// The global is cleared only while it still points here, so destroying one window cannot wipe the
// pointer to another.
TXSLB_DDXSGL::~TXSLB_DDXSGL() {
    if (XSLB_DDXSGL == this) XSLB_DDXSGL = nullptr;
}

// Lists without a filter: text left in Edit3 stays in the box but is not applied when the current
// order changes or a line was deleted.
void TXSLB_DDXSGL::CL_DaKaiSQL_a() { listLines(QString()); }

void TXSLB_DDXSGL::SpeedButton8Click() {
    const QString text = Edit3->text().trimmed();
    if (searchFits(Edit3, text)) listLines(text);
}

// Reads the current order's lines, narrowed by text if there is one, then derives the buttons,
// m_total and the status from exactly those rows. Two lines of 2 pieces for 20.00 and 1 piece for
// 5.50 give the quantity 3 and m_total 2550; a search that matches only the second gives 1 and
// 550.
void TXSLB_DDXSGL::listLines(const QString& text) {
    const QString number = current(QStringLiteral("I_XSDH")).trimmed();
    QString where = QStringLiteral(" WHERE C_XSDH = ?");
    QVariantList params{number};
    if (!text.isEmpty()) {
        where += QStringLiteral(" AND ") + fuzzyWhere(kLineSearch);
        // The pattern has to follow the order number, since the parameters are bound in the order
        // of their placeholders.
        params << fuzzyPattern(text);
    }
    SQL_a->query(QStringLiteral("SELECT * FROM ") + sales::kOrderLines + where + QStringLiteral(" ORDER BY ID"), params);
    // Adding needs only a current order, while detail and delete need a line to act on. A
    // transfer-paid order without lines can therefore still get its first one.
    const bool transfer = current(QStringLiteral("C_ZFFS")).trimmed() == kTransfer;
    const bool lines = SQL_a->recordCount() > 0;
    toolButton(QStringLiteral("6"))->setEnabled(transfer && SQL->active() && SQL->recordCount() > 0);
    toolButton(QStringLiteral("7"))->setEnabled(transfer && lines);
    toolButton(QStringLiteral("8"))->setEnabled(transfer && lines);
    if (!lines) {
        // Reached for an order without lines and for a search without matches alike; the reset
        // keeps orderTotal from answering with an earlier sum.
        m_total = 0;
        setStatus(QStringLiteral("系统提示：当前没有销售产品"));
        return;
    }
    // The sums of the lines listed, exact: each count and amount read as the
    // windows read them; one that is none, or a sum cents cannot hold, is
    // told instead of the sums.
    const int quantityColumn = SQL_a->fieldIndex(QStringLiteral("I_XSSL"));
    const int amountColumn = SQL_a->fieldIndex(QStringLiteral("M_HJJE"));
    const QString amountName = QStringLiteral("合计金额");
    money::Sum quantities, amounts;
    // Declared outside the try so that m_total and the status are written only once both sums have
    // succeeded. A failure in either shows neither.
    qint64 quantity = 0, cents = 0;
    try {
        for (int r = 0; r < SQL_a->recordCount(); ++r) {
            quantities.add(money::storedQuantity(kSoldName, SQL_a->valueAt(r, quantityColumn)));
            amounts.add(money::storedCents(amountName, SQL_a->valueAt(r, amountColumn)));
        }
        // Sum is used here for plain counts: despite the method's name the result is a number of
        // pieces, printed as it is, not cents.
        quantity = quantities.cents(kSoldName);
        cents = amounts.cents(amountName);
    } catch (const money::Refused& refused) {
        // The status is emptied because the old text would give the sums of another list. The rows
        // stay listed and the buttons keep the state set above.
        m_total = 0;
        setStatus(QString());
        ui::error(refused.message());
        return;
    }
    m_total = cents;
    setStatus(QStringLiteral("系统提示：当前共有") + QString::number(SQL_a->recordCount())
              + QStringLiteral(" 条产品记录。其中总数量：") + QString::number(quantity) + QStringLiteral(" ，总金额：")
              + money::format(m_total) + QStringLiteral("元。"));
}

void TXSLB_DDXSGL::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("2"))
        voidOrder();
    else if (code == QLatin1String("3"))
        contact();
    else if (code == QLatin1String("4"))
        TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("订购销售产品"), SQL_a, config().exportColumns);
    else if (code == QLatin1String("6")) {
        // The number of the order current now, the mode pair and the opener are all set before the
        // dialog is shown.
        auto* d = new TXSLB_TXCPTJ(this);
        d->setWindowTitle(QStringLiteral("订购产品添加"));
        d->C_XSDH = current(QStringLiteral("I_XSDH")).trimmed();
        d->Var_YinYong = QStringLiteral("1");
        d->Var_GongNeng = QStringLiteral("1");
        d->setOpener(this);
        ui::showModalOwned(d);
    } else if (code == QLatin1String("7")) {
        if (SQL_a->active() && SQL_a->recordCount() > 0)
            TXSYW_CPJBXXZL::open(this, QStringLiteral("0"), QString(), SQL_a->fieldByName(QStringLiteral("I_CPBH")).asString());
    } else if (code == QLatin1String("8"))
        deleteLine();
}

namespace {

// What a cash order received: the income of its own ledger row.
qint64 receivedBy(ClientDataSet* q, const QString& number) {
    // One column is asked for, so its sum is the value at index 0. It is in cents, as
    // money::format and atMostCents take it.
    return money::sums(q, cashbook::kLedger, {{QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额")}},
                       QStringLiteral("C_DB = ?"), {number})
        .value(0);
}

// The lines of an order as its void gives them back. A stored quantity
// that is no count is told (money::Refused), never given back as nothing.
QVector<sales::Stock::Line> orderLines(ClientDataSet* q, const QString& number) {
    q->close();
    q->query(QStringLiteral("SELECT I_CKID, I_CPBH, I_XSSL FROM ") + sales::kOrderLines
                 + QStringLiteral(" WHERE C_XSDH = ? ORDER BY ID"),
             {number});
    QVector<sales::Stock::Line> lines;
    for (q->first(); !q->eof(); q->next())
        lines.push_back({q->fieldByName(QStringLiteral("I_CKID")).asString().trimmed(),
                         q->fieldByName(QStringLiteral("I_CPBH")).asString().trimmed(),
                         money::storedQuantity(kSoldName, q->fieldByName(QStringLiteral("I_XSSL")).value())});
    // The rows are copied out before q is closed, because the caller's next statements run on this
    // same dataset.
    q->close();
    return lines;
}

}  // namespace

// Goes in three steps: check the lines, let the person settle a refund, then book everything
// together. The dialogs stay outside the transaction, so no row is locked while somebody is
// typing; in return, what was read before them is read again inside.
void TXSLB_DDXSGL::voidOrder() {
    if (!ui::ask(QStringLiteral("是否作废当前销售产品"))) return;
    const QString number = current(QStringLiteral("I_XSDH")).trimmed();
    // A line whose count is no count stops the void, told once, before the
    // refund is asked for; the booking reads the lines again.
    orderLines(Tdata->GOSQL, number);
    // A cash order is refunded: the entry the person confirms is booked
    // with the void, or the void goes on without one. It gives back at most
    // what the order received, which its own receipt holds.
    std::optional<cashbook::Entry> refund;
    if (current(QStringLiteral("C_ZFFS")).trimmed() == QStringLiteral("现金支付")) {
        const qint64 received = receivedBy(Tdata->GOSQL, number);
        PaymentPreset p;
        p.direction = QStringLiteral("支出");
        p.fixedDirection = cashbook::Direction::Expense;
        p.party = cashbook::Party::Customer;
        p.item = QStringLiteral("客户现金订购退款");
        p.summary = QStringLiteral("客户现金订购产品，因其它需要退货。");
        // The dialog opens with the full amount received and has it as its ceiling: for 120.00
        // received, amount is "120.00" and atMostCents is 12000.
        p.amount = p.invoiceAmount = money::format(received);
        p.atMostCents = received;
        p.partyKey = current(QStringLiteral("I_KHID"));
        p.partyName = current(QStringLiteral("C_KHMC"));
        p.invoiceNumber = number;
        p.directOnly = true;
        // The dialog only hands the entry back, and bookInside below writes it in the void's own
        // transaction. Booked by the dialog itself, a refund would remain standing when the void
        // is refused afterwards.
        p.bookedByOpener = true;
        refund = TCWGL_ZJSZ::ShouZhi(this, p).entry;
    }
    QString refusal;
    try {
        const bool voided = bookTogether([&] {
            ClientDataSet* q = Tdata->GOSQL;
            // The header first: an order voided meanwhile gives nothing back
            // twice, and a line added to it waits for this void (and then
            // finds no order) or was added before and is read below.
            q->exec(QStringLiteral("DELETE FROM ") + sales::kOrders + QStringLiteral(" WHERE I_XSDH = ?"), {number});
            if (q->rowsAffected() < 1) throw BookingRefused{QStringLiteral("订购销售产品单作废失败，问题#2")};
            // Has to come before the next statement: once the lines are deleted, nothing tells
            // which warehouse gets how many pieces back.
            const QVector<sales::Stock::Line> lines = orderLines(q, number);
            q->exec(QStringLiteral("DELETE FROM ") + sales::kOrderLines + QStringLiteral(" WHERE C_XSDH = ?"), {number});
            sales::Stock::giveBack(q, lines);
            if (refund) {
                qint64 cents = 0;
                // Read again because the ledger may have changed while the dialog was open. A
                // refund equal to the income passes: with 12000 received, 12000 is booked, while
                // 12001 is refused and stops the void with it.
                const qint64 received = receivedBy(q, number);
                if (money::parse(refund->amount, &cents) && cents > received)
                    throw BookingRefused{QStringLiteral("退款金额") + money::format(cents) + QStringLiteral("元大于订单已收金额")
                                         + money::format(received) + QStringLiteral("元")};
                cashbook::CashBook book(q);
                book.bookInside(*refund);
            }
        });
        if (!voided) return;
    } catch (const cashbook::Refusal& r) {
        // A refusal by the cash book brings its own text and icon, so it is shown as it comes; the
        // list is left unchanged.
        ui::dialogs().message(QStringLiteral("您好"), r.result.message, r.result.icon);
        return;
    }
    ui::info(QStringLiteral("订购销售产品作废成功"));
    ToolButton28Click();
}

// Looks the number up at the moment of the click. An I_KHID that is no number reads as 0, and when
// no customer is found the pad still opens, with an empty number.
void TXSLB_DDXSGL::contact() {
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT I_DianHua FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE ID = ?"),
             {current(QStringLiteral("I_KHID")).trimmed().toLongLong()});
    const QString phone = q->recordCount() > 0 ? q->fieldByName(QStringLiteral("I_DianHua")).asString() : QString();
    q->close();
    TTXPT_DNBH::showPad(phone);
}

void TXSLB_DDXSGL::deleteLine() {
    if (!ui::ask(QStringLiteral("是否是否删除当前订购产品"))) return;
    // Without a line the id is -1; the read inside the booking then finds no row and refuses the
    // delete.
    const qint64 id =
        SQL_a->recordCount() > 0 ? SQL_a->fieldByName(QStringLiteral("ID")).asString().trimmed().toLongLong() : -1;
    const QString number = current(QStringLiteral("I_XSDH")).trimmed();
    // The line and the stock it took go together: the warehouse gets the
    // line's quantity back, as the void does for the lines it finds.
    const bool deleted = bookTogether([&] {
        ClientDataSet* q = Tdata->GOSQL;
        // The order's header first, as its void takes it: a void meanwhile
        // either waits for this or has given the line back already.
        q->exec(QStringLiteral("UPDATE %1 SET I_XSDH = I_XSDH WHERE I_XSDH = ?").arg(sales::kOrders), {number});
        if (q->rowsAffected() != 1) throw BookingRefused{QStringLiteral("订购产品删除失败")};
        q->query(QStringLiteral("SELECT I_CKID, I_CPBH, I_XSSL FROM ") + sales::kOrderLines
                     + QStringLiteral(" WHERE ID = ? AND C_XSDH = ?"),
                 {id, number});
        // The quantity to give back is taken from this fresh read, not from the grid, whose rows
        // may be out of date. Exactly one row must match both the line's ID and the order.
        if (q->recordCount() != 1) throw BookingRefused{QStringLiteral("订购产品删除失败")};
        const sales::Stock::Line line{q->fieldByName(QStringLiteral("I_CKID")).asString().trimmed(),
                                      q->fieldByName(QStringLiteral("I_CPBH")).asString().trimmed(),
                                      money::storedQuantity(kSoldName, q->fieldByName(QStringLiteral("I_XSSL")).value())};
        q->close();
        q->exec(QStringLiteral("DELETE FROM ") + sales::kOrderLines + QStringLiteral(" WHERE ID = ? AND C_XSDH = ?"),
                {id, number});
        // Checked before the stock is touched, so that no quantity is returned for a line that was
        // not removed.
        if (q->rowsAffected() != 1) throw BookingRefused{QStringLiteral("订购产品删除失败")};
        sales::Stock::giveBack(q, line);
    });
    if (!deleted) return;
    ui::info(QStringLiteral("订购产品删除成功"));
    // Only the lines are reread, and a search in force is dropped. The order stays even when its
    // last line went; then "6" remains enabled while "7" and "8" go off.
    CL_DaKaiSQL_a();
}
