/*
 * Stores one slip in any of four kinds, made of two choices: cash or transfer, sale or order.
 * Amounts are parsed and summed before the transaction opens; inside it come the customer check
 * for transfers, the header, the cash rows, the lines, the log row and last the stock. The header
 * insert settles the number that the later rows carry, so it must stay ahead of them. Refusals and
 * a slip already stored under its key come back as a Result, while other failures leave as
 * exceptions.
 */
#include "client/sales/SaleCommit.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"

namespace sale {

namespace {

const QString kItem = QStringLiteral("产品销售管理");
const QString kCashWay = QStringLiteral("现金结算");
const QString kNoOperator = QStringLiteral("您的账户不存在或已锁定，不能进行产品销售管理。");
const QString kNoCustomer = QStringLiteral("当前客户资料不存在，请确定客户资料是否正确");
// Eleven columns against ten placeholders: the last one, C_BZ, is filled by the literal '' in each
// INSERT. A column added here needs its place in the value list and in both statements that use
// it.
const QString kSaleHeaderColumns =
    QStringLiteral("I_XSDH, I_KHID, C_KHMC, C_FHFS, M_HJJE, M_SFJE, C_ZFFS, C_ZY, M_FSSJ, D_CJRQ, C_BZ");
// Twelve columns against ten bound values: C_CPLB and C_BZ are literal '' in the INSERT, so the
// value list goes from the number straight to the product code.
const QString kSaleLineColumns = QStringLiteral(
    "C_XSDH, C_CPLB, I_CPBH, C_CPMC, C_CPGG, C_CPDW, M_XSDJ, I_XSSL, M_HJJE, C_FHCK, D_BXRQ, C_BZ");

bool isCash(Kind k) { return k == Kind::CashSale || k == Kind::CashOrder; }
bool isOrder(Kind k) { return k == Kind::CashOrder || k == Kind::TransferOrder; }

}  // namespace

// The && chain stops at the first text that does not parse, so a product is only taken of two good
// numbers. Price "12.50" and quantity "3" give 1250 × 3 = 3750 cents.
bool lineAmount(const QString& price, const QString& quantity, qint64* cents) {
    qint64 p = 0, n = 0;
    return money::parseUnsigned(price, &p) && sales::Stock::quantity(quantity, &n) && money::lineTotal(p, n, cents);
}

SaleCommit::SaleCommit() : m_q(new ClientDataSet(Tdata->DSProviderConnection1, QStringLiteral("GOSQL"))), m_own(true) {}

// The dataset stays the caller's: m_own keeps its default false, so the destructor leaves it
// alone, and it must outlive this object.
SaleCommit::SaleCommit(ClientDataSet* q) : m_q(q) {}

SaleCommit::~SaleCommit() {
    if (m_own) delete m_q;
}

Result SaleCommit::commit(const Slip& s, const cashbook::Operator& op, const QString& czyId) {
    const bool cash = isCash(s.kind), order = isOrder(s.kind);
    // money::refusal hands back the text to show, empty when the input is good, and fills paid on
    // the way. Throwing here happens before the transaction, so there is nothing to undo.
    qint64 paid = 0;
    const QString paidRefused = money::refusal(QStringLiteral("实付金额"), s.paid, money::Kind::Amount, &paid);
    if (!paidRefused.isEmpty()) throw AppError(paidRefused);
    // Every line an amount of a whole quantity before anything is written.
    QVector<qint64> quantities;
    qint64 sum = 0;
    for (const Line& l : s.lines) {
        qint64 n = 0, cents = 0;
        // Both checks run before the loop looks at either, and the quantity's refusal is told
        // first. The price parsed into cents only serves the check; lineAmount then overwrites it
        // with the line's amount.
        for (const QString& refused : {money::refusal(QStringLiteral("数量"), l.quantity, money::Kind::Quantity, &n),
                                       money::refusal(QStringLiteral("单价"), l.price, money::Kind::Amount, &cents)})
            if (!refused.isEmpty()) throw AppError(refused);
        // One message covers a line too large by itself and a sum that grows too large. Lines of
        // 3750 and 1250 cents bring sum to 5000.
        if (!lineAmount(l.price, l.quantity, &cents) || !money::addTo(&sum, cents))
            throw AppError(money::outOfRange(QStringLiteral("合计金额")));
        // Kept at the same index as its line, because the stock step at the end needs the parsed
        // number and not the cell's text.
        quantities << n;
    }
    // The total stored is the lines' checked sum, never a text given.
    const QString paidText = money::format(paid), totalText = money::format(sum);
    const QString customer = s.customerName.trimmed(), delivery = s.delivery.trimmed(), khid = s.customerId.trimmed();
    // The book works on the same dataset as the statements below, so its rows belong to the same
    // transaction as theirs.
    cashbook::CashBook book(m_q);
    Result r;
    try {
        // A conflict makes the whole transaction run again, so the body builds its values afresh
        // in locals and fills r only at its end.
        book.run([&] {
            // Read once, so that the rows written below agree on the time even when the commit
            // runs across a second or midnight.
            const QString now = nowText(), today = todayText();
            // Only a transfer must name a known customer; a cash slip may carry an empty ID.
            if (!cash) {
                m_q->query(QStringLiteral("SELECT ID FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE ID = ?"), {khid.toLongLong()});
                // An empty ID turns into 0 in toLongLong, so the query alone could not tell it
                // from a real 0; the text is tested as well. The count has to be read before the
                // close.
                const bool found = !khid.isEmpty() && m_q->recordCount() > 0;
                m_q->close();
                // BookingRefused undoes the transaction and becomes the Result's message, whereas
                // an AppError thrown in this body goes on to the caller.
                if (!found) throw BookingRefused{kNoCustomer};
            }
            const QString payWord = cash ? QStringLiteral("现金支付") : QStringLiteral("转账支付");

            // The header first: its unique number is the number of everything else.
            const QStringList numbered{sales::kSales, sales::kTransferSales, sales::kOrders};
            // A sale and an order never share a number: the number table holds it.
            const QString number = storeUnderTakenNumber(m_q, s.number.trimmed(), numbered, QStringLiteral("I_XSDH"),
                                                         [&](const QString& n) {
                // The lambda must use n, the number being tried, and not s.number, since a taken
                // number moves on. Its return value says whether the header went in under n.
                if (order) {
                    const QString summary = (cash ? QStringLiteral("客户现金订购产品，取货方式：")
                                                  : QStringLiteral("客户转账订购产品，取货方式：")) + delivery;
                    m_q->exec(QStringLiteral("INSERT INTO %1 (I_XSDH, I_KHID, C_KHMC, C_FHFS, C_ZFFS, C_ZY, M_FSSJ, "
                                             "D_CJRQ, C_BZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')").arg(sales::kOrders),
                              {n, khid, customer, delivery, payWord, summary, now, today});
                } else {
                    const QString summary = cash ? QStringLiteral("客户现金购买产品") : QStringLiteral("客户转账购买产品");
                    const QVariantList values{n, khid, customer, delivery, totalText, paidText, payWord, summary, now, today};
                    // A transfer sale has its header in two tables, the transfer table and the
                    // general sales table, with identical values. Its lines are doubled the same
                    // way below.
                    if (!cash) {
                        m_q->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')")
                                      .arg(sales::kTransferSales, kSaleHeaderColumns),
                                  values);
                        // Without this test the second insert would hide a failed first one,
                        // because rowsAffected tells of the last statement only.
                        if (m_q->rowsAffected() != 1) return false;
                    }
                    m_q->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')")
                                  .arg(sales::kSales, kSaleHeaderColumns),
                              values);
                }
                return m_q->rowsAffected() == 1;
            }, s.key);
            // An empty number means that no header was stored, and the rows below would have
            // nothing to refer to.
            if (number.isEmpty()) throw AppError(order ? QStringLiteral("产品订购失败") : QStringLiteral("产品销售失败"));

            // A transfer moves no cash in hand and skips this whole block. A refusal here comes
            // after the header insert, which is why it has to be thrown: only the rollback removes
            // that header.
            if (cash) {
                // The operator's business amount, by one statement.
                if (book.moveCashInHand(op.employeeNo.trimmed(), paid, false) != 1) throw BookingRefused{kNoOperator};
                const QString bought = order ? QStringLiteral("订购产品") : QStringLiteral("购买产品");
                // For a sale with 50.00 paid this reads "客户50.00现金购买产品"; an order ends in "订购产品"
                // instead.
                const QString remark = QStringLiteral("客户") + paidText + QStringLiteral("现金") + bought;
                cashbook::SettlementRow a;
                // czyId and op.employeeNo are not interchangeable in these three rows. The
                // settlement has czyId as party key and the employee number as operator; history
                // and ledger put czyId in operatorNo, and the ledger's handler is the employee
                // number where the other two have the name.
                a.partyKey = czyId.trimmed();
                a.number = number;
                a.operatorNo = op.employeeNo.trimmed();
                a.date = today;
                a.item = kItem;
                a.received = paidText;
                a.paid = QString();
                a.summary = customer + bought;
                a.written = now;
                a.way = kCashWay;
                a.invoiceDate = today;
                a.invoiceAmount = paidText;
                a.invoiceNumber = number;
                a.handler = op.name.trimmed();
                a.remark = remark;
                book.writeSettlement(cashbook::Party::Employee, a);
                cashbook::HistoryRow b;
                b.number = number;
                b.operatorNo = czyId.trimmed();
                b.date = today;
                b.item = kItem;
                b.income = paidText;
                b.expense = QStringLiteral("0");
                b.summary = customer + bought;
                b.written = now;
                b.way = kCashWay;
                b.invoiceDate = today;
                b.invoiceAmount = paidText;
                b.invoiceNumber = number;
                b.handler = op.name.trimmed();
                b.remark = remark;
                book.writeHistory(b);
                // The slip's date is the sale's one date in the ledger: the
                // day, month and year analyses all find it on that day.
                const QDate d = s.date.isValid() ? s.date : QDate::currentDate();
                cashbook::LedgerRow c;
                c.number = number;
                c.operatorNo = czyId.trimmed();
                c.date = dateText(d);
                c.item = kItem;
                c.category = QStringLiteral("产品销售");
                c.income = paidText;
                c.expense = QStringLiteral("0");
                c.summary = delivery;
                c.written = now;
                c.way = kCashWay;
                c.partyKey = khid;
                c.partyName = customer;
                c.invoiceDate = dateText(d);
                c.invoiceAmount = paidText;
                c.invoiceNumber = number;
                c.handler = op.employeeNo.trimmed();
                c.bookingWay = QStringLiteral("直接收支");
                // Taken from the same d as the row's date, so the parts cannot disagree with it.
                // Month and day keep their leading zero: the fifth of March gives "03" and "05".
                c.year = d.toString(QStringLiteral("yyyy"));
                c.month = d.toString(QStringLiteral("MM"));
                c.day = d.toString(QStringLiteral("dd"));
                c.incomeFlag = QStringLiteral("1");
                book.storeLedgerRow(cashbook::kLedger, c, true);
            }

            for (int i = 0; i < s.lines.size(); ++i) {
                const Line& l = s.lines.at(i);
                // Order lines have a table of their own, which also holds the warehouse ID; the
                // sale line tables get the warehouse name alone.
                if (order) {
                    m_q->exec(QStringLiteral("INSERT INTO %1 (C_XSDH, C_CPLB, I_CPBH, C_CPMC, C_CPGG, C_CPDW, M_XSDJ, "
                                             "I_XSSL, M_HJJE, I_CKID, C_FHCK, D_BXRQ, C_BZ) VALUES (?, '', ?, ?, ?, ?, "
                                             "?, ?, ?, ?, ?, ?, '')").arg(sales::kOrderLines),
                              {number, l.code.trimmed(), l.name.trimmed(), l.spec.trimmed(), l.unit.trimmed(),
                               l.price.trimmed(), l.quantity.trimmed(), l.amount.trimmed(), l.warehouseId.trimmed(),
                               l.warehouseName.trimmed(), l.warranty.trimmed()});
                    if (m_q->rowsAffected() != 1) throw AppError(QStringLiteral("产品订购失败"));
                    continue;
                }
                const QVariantList values{number, l.code.trimmed(), l.name.trimmed(), l.spec.trimmed(), l.unit.trimmed(),
                                          l.price.trimmed(), l.quantity.trimmed(), l.amount.trimmed(),
                                          l.warehouseName.trimmed(), l.warranty.trimmed()};
                for (const QString& table : cash ? QStringList{sales::kSaleLines}
                                                 : QStringList{sales::kTransferSaleLines, sales::kSaleLines}) {
                    m_q->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, '')")
                                  .arg(table, kSaleLineColumns),
                              values);
                    // Any line that does not go in exactly once ends the commit, and the rollback
                    // takes the header and the earlier lines with it.
                    if (m_q->rowsAffected() != 1) throw AppError(QStringLiteral("产品销售失败"));
                }
            }

            if (order)
                book.writeLog(op, kItem, QStringLiteral("产品订购，单号：") + number, QStringLiteral("订购成功"));
            else
                book.writeLog(op, kItem, QStringLiteral("产品销售，单号：") + number, QStringLiteral("销售成功"));
            // The stock last, so that the rows every counter sells from are
            // held only to the commit. A missing row changes nothing; stock
            // may go below zero.
            QVector<sales::Stock::Line> takes;
            // This runs for all four kinds, so an order takes its quantities from stock at once,
            // just as a sale does.
            for (int i = 0; i < s.lines.size(); ++i)
                takes.push_back({s.lines.at(i).warehouseId.trimmed(), s.lines.at(i).code.trimmed(), quantities.at(i)});
            sales::Stock::take(m_q, takes);

            r.stored = true;
            r.number = number;
        });
    } catch (const BookingRefused& refused) {
        // Starts from a blank Result, so that nothing set by the body can survive the rollback as
        // a stored slip.
        r = Result();
        r.message = refused.text;
        r.icon = ui::Icon::Warning;
    } catch (const StoredBefore& before) {
        r = Result();
        // stored stays false here: the number returned is the one the earlier try holds, not a new
        // one.
        r.storedBefore = true;
        r.number = before.number();
        r.message = before.message();
        r.icon = ui::Icon::Warning;
    }
    return r;
}

}  // namespace sale
