/*
 * Closes one repair order and books what belongs to the close inside CashBook::run: the order's
 * state, the check of the owed amount, the cash or debt, the detail row, the employees' amounts,
 * the statements and the log row. The conditional update of the order comes first, so an order
 * that is already closed stops the work before any money is booked. Amounts come as form texts,
 * are checked in cents, and are stored as text again in the form the column takes. Refusals leave
 * run as exceptions and come back as a message in Result, while other errors reach the caller as
 * exceptions.
 */
#include "client/repair/Settlement.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"

#include <QVector>

namespace settle {

const QString kStaffAmounts = QStringLiteral("CWGL_YuanGongYeWuJinExiangXi_SJB");
const QString kCustomerStatements = QStringLiteral("CWGL_KeHuWeiXiuAnZhuangYeWuDuiZhang_SJB");
const QString kMerchantStatements = QStringLiteral("CWGL_ShangJiaWeiXiuAnZhuangYeWuDuiZhang_SJB");
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kCustomerLoans = QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB");

namespace {
const QString kGone = QStringLiteral("当前工单不存在或已处理完成");
}  // namespace

// Zeros are cut only while the text has a point, so "100.00" ends as "100" and not as "1".
// "123.50" becomes "123.5". A text of "-0.00" would end as "-0", which the last line turns into
// "0".
QString generalForm(qint64 cents) {
    QString t = money::format(cents);
    while (t.endsWith(QLatin1Char('0')) && t.contains(QLatin1Char('.'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// 12345 cents give four blanks and "123.45". A text longer than ten characters is not cut.
QString paddedForm(qint64 cents) { return money::format(cents).rightJustified(10, QLatin1Char(' ')); }

qint64 centsOf(const QString& boxName, const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    qint64 c = 0;
    // An empty refusal text means the amount was accepted and c is filled. The signed kind is
    // used, so a negative amount is not refused for its sign here.
    const QString refused = money::refusal(boxName, text, money::Kind::SignedAmount, &c);
    if (!refused.isEmpty()) throw AppError(refused);
    return c;
}

// This object creates its dataset and deletes it in the destructor. With the other constructor
// m_own stays false, and q must outlive the Settlement.
Settlement::Settlement() : m_q(new ClientDataSet(Tdata->DSProviderConnection1, QStringLiteral("GOSQL"))), m_own(true) {}

Settlement::Settlement(ClientDataSet* q) : m_q(q) {}

Settlement::~Settlement() {
    if (m_own) delete m_q;
}

qint64 storedPrepayment(ClientDataSet* q, const repair::OrderKind& k, const QString& number, QString* text) {
    q->close();
    // Should an order have several detail rows, the one with the lowest ID counts.
    q->query(QStringLiteral("SELECT M_YSK FROM %1 WHERE I_YWBH = ? ORDER BY ID LIMIT 1").arg(k.detailTable),
             {number.trimmed()});
    const QString stored = q->recordCount() > 0 ? q->fieldByName(QStringLiteral("M_YSK")).asString().trimmed() : QString();
    q->close();
    // Filled before the amount is checked, so a caller that catches the refusal can still show the
    // stored text.
    if (text) *text = stored.isEmpty() ? QStringLiteral("0") : stored;
    if (stored.isEmpty()) return 0;
    qint64 cents = 0;
    const QString refused = money::refusal(QStringLiteral("预收款"), stored, money::Kind::Amount, &cents);
    // Thrown as BookingRefused, which commit turns into a message in its Result; an AppError would
    // pass through it.
    if (!refused.isEmpty()) throw BookingRefused{refused};
    return cents;
}

Result Settlement::commit(const Order& o, const Money& m, const cashbook::Operator& op) {
    if (!o.kind) throw AppError(QStringLiteral("业务类别不正确"));
    const repair::OrderKind& k = *o.kind;
    const QString number = o.number.trimmed();
    // Read before the transaction and outside the try below: a text that is no amount leaves as
    // AppError with nothing written.
    const qint64 parts = centsOf(QStringLiteral("配件费用"), o.parts), items = centsOf(QStringLiteral("项目金额"), o.items),
                 service = centsOf(QStringLiteral("服务金额"), o.service), other = centsOf(QStringLiteral("其它费用"), o.other),
                 collected = centsOf(QStringLiteral("实收金额"), o.collected);
    // The total goes into the statements only. What the customer owes is worked out from the
    // collected amount, which may differ from it.
    const qint64 total = money::total(QStringLiteral("合计金额"), {parts, items, service, other});
    Result r;
    // What is registered is what is owed: nothing, the cash taken or the
    // debt recorded; a merchant job is the merchant's to settle.
    qint64 registered = 0;
    // Turns false when the way is Cash or Debt but its entry is absent or its amount cannot be
    // read. With Way::None registered stays 0, so such an order settles only if nothing is owed.
    bool amountKnown = true;
    if (m.way == Money::Way::Cash) {
        amountKnown = m.cash && money::parse(m.cash->amount, &registered);
    } else if (m.way == Money::Way::Debt) {
        amountKnown = m.debt && money::parse(m.debt->amount, &registered);
    }
    cashbook::CashBook book(m_q);
    try {
        book.run([&] {
            const QString now = nowText(), today = todayText();
            // Only an open order closes: another workstation may have settled
            // or cancelled it since the form was loaded.
            m_q->exec(QStringLiteral("UPDATE %1 SET C_CLQK = ?, CTQX = ? WHERE I_YWBH = ? AND CTQX = ?").arg(repair::kOrders),
                      {k.settledState, repair::kClosed, number, repair::kOpen});
            if (m_q->rowsAffected() != 1) throw BookingRefused{kGone};

            // What is owed is the collected amount less the prepayment the
            // order holds now, never a figure the form was given.
            const qint64 owed = money::difference(collected, storedPrepayment(m_q, k, number), QStringLiteral("欠款金额"));
            // With 200.00 collected and 50.00 prepaid, owed is 150.00: a cash entry of 150.00
            // passes and one of 200.00 is refused. A prepayment above the collected amount makes
            // owed negative and is refused too. A merchant job skips the comparison.
            if (m.way != Money::Way::Merchant && (!amountKnown || owed < 0 || registered != owed))
                throw BookingRefused{QStringLiteral("登记金额") + money::format(registered) + QStringLiteral("元与欠款金额")
                                     + money::format(owed) + QStringLiteral("元不符，不能进行")
                                     + (k.kind == repair::Kind::SongXiu ? QStringLiteral("取机") : QStringLiteral("回单"))
                                     + QStringLiteral("处理")};

            // The money belongs to this order: booked with its close or not at all.
            if (m.way == Money::Way::Cash) {
                // A copy, so that the order number and the log category of this order replace
                // whatever the dialog's entry held.
                cashbook::Entry e = *m.cash;
                e.invoiceNumber = number;
                e.logCategory = o.caption.trimmed();
                r.cashNumber = book.bookInside(e, op).number;
            } else if (m.way == Money::Way::Debt) {
                r.debtNumber = bookDebtInside(book, *m.debt, op);
            }

            m_q->exec(QStringLiteral("UPDATE %1 SET T_WCSJ = ?, D_BXSJ = ?, C_BXSM = ? WHERE I_YWBH = ?").arg(k.detailTable),
                      {o.warrantyStart, o.warrantyEnd, o.warrantyNote.trimmed(), number});

            struct Staff {
                QString employee, share;
            };
            // The employees are read out completely first, because the inserts below run through
            // the same dataset m_q.
            QVector<Staff> staff;
            m_q->query(QStringLiteral("SELECT C_YGBH, M_YWJE FROM %1 WHERE I_YWBH = ? ORDER BY ID").arg(repair::kStaff),
                       {number});
            for (m_q->first(); !m_q->eof(); m_q->next())
                staff.push_back({m_q->fieldByName(QStringLiteral("C_YGBH")).asString().trimmed(),
                                 m_q->fieldByName(QStringLiteral("M_YWJE")).asString().trimmed()});
            m_q->close();
            for (const Staff& s : staff) {
                m_q->exec(QStringLiteral("INSERT INTO %1 (I_YuanGongID, C_YWLB, C_YWDH, M_YWZE, M_FHJE, C_XGSM, T_FSSJ, "
                                         "C_CZYG, D_CJRQ, C_BZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                              .arg(kStaffAmounts),
                          {s.employee, k.name, number, money::format(collected), s.share, o.remark.trimmed(), now,
                           op.employeeNo.trimmed(), today, k.staffNote});
            }

            // The customer's and the merchant's statement rows differ in table, party column and
            // party alone. The amounts keep three text forms: 15000 cents are padded to ten
            // characters in the four fee columns, "150" as the total and "150.00" as the collected
            // amount.
            const auto statement = [&](const QString& table, const QString& partyColumn, const QString& party) {
                m_q->exec(QStringLiteral("INSERT INTO %1 (%2, I_CZY_ID, C_YWBH, C_YWLB, C_DQBH, C_DQLB, C_DQPZ, C_DQXH, "
                                         "C_JXBM, C_YWNR, C_XGZYT, M_PJFY, M_XMJE, M_FWJE, M_QTFY, M_HJJE, M_SSJE, "
                                         "T_FSSJ, D_CJRQ, C_BZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                         "?, ?, ?, ?, '')")
                              .arg(table, partyColumn),
                          {party, op.employeeNo.trimmed(), number, k.statementKind, o.applianceNumber.trimmed(),
                           o.category.trimmed(), o.applianceKind.trimmed(), o.model.trimmed(),
                           o.machineCode.trimmed(), o.job.trimmed(), o.remark.trimmed(), paddedForm(parts),
                           paddedForm(items), paddedForm(service), paddedForm(other), generalForm(total),
                           money::format(collected), now, today});
            };
            statement(kCustomerStatements, QStringLiteral("I_KeHuID"), o.customerNumber.trimmed());
            // Depends on the order's flag and not on m.way, so the caller has to keep the two in
            // step.
            if (o.merchantStatement) statement(kMerchantStatements, QStringLiteral("I_ShangJiaID"), m.merchantId.trimmed());

            book.writeLog(op, o.caption.trimmed(), k.settleLogAction + number, k.settleLogResult);
            r.settled = true;
        });
    } catch (const cashbook::Refusal& refusal) {
        // A fresh Result drops any document number set inside run, since the rollback removed that
        // booking.
        r = Result();
        r.message = refusal.result.message;
        r.icon = refusal.result.icon;
    } catch (const BookingRefused& refused) {
        r = Result();
        r.message = refused.text;
        r.icon = ui::Icon::Warning;
    }
    return r;
}

}  // namespace settle
