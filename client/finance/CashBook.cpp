/*
 * Books cash receipts and payments of an employee, keeping the ledger, the party's settlement
 * rows, the history, the operation log and the employee's cash balance in step within one
 * transaction. An entry is booked at once by book or bookInside, or waits in the audit table
 * through bookForAudit until approve turns it into a ledger row or voidAudit deletes it. book,
 * bookForAudit, approve and voidAudit open the transaction themselves and turn a thrown Refused
 * into a Result, while bookInside lets it pass to the caller. Statements share the dataset m_q, so
 * what a query found must be copied out before the next one runs.
 */
#include "client/finance/CashBook.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"

#include <QDate>

namespace cashbook {

const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
const QString kAudit = QStringLiteral("CWGL_GongSiShouZhiShenHeQingKuang_SJB");
const QString kHistory = QStringLiteral("CXZX_GongSiShouZhiJiLuXiangXi_SJB");
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kCashInHandName = QStringLiteral("业务金额");

namespace {

// These 22 columns serve both the ledger and the audit table. storeLedgerRow and approve bind
// their values by position, so a column added or moved here needs the same change in both value
// lists and in their question marks.
const QString kLedgerColumns = QStringLiteral(
    "C_DB, I_CZYID, T_FaShengRiQi, C_XMMC, I_LBID, C_SZLB, M_ShouRuJinE, M_ZhiChuJinE, C_ZY, T_CZSJ, C_JSFS, "
    "C_JSBH, C_JSMC, T_KPRQ, M_KPJE, C_FPHM, C_JSF, C_SZZX, C_NianFen, C_YueDu, C_RiQi, C_SuoShuShouZhi");

// A refusal leaves the transaction by this, so that it is rolled back
// before the person is told.
using Refused = Refusal;

Result refusal(Outcome o, const QString& message, ui::Icon icon) {
    Result r;
    r.outcome = o;
    r.message = message;
    r.icon = icon;
    return r;
}

// Typed amounts: digits with at most one '.' and two decimals, not below zero.
bool parseAmount(const QString& text, qint64* cents) {
    // A null cents only checks the text. On failure *cents keeps its old value.
    qint64 c = 0;
    if (!money::parseUnsigned(text, &c)) return false;
    if (cents) *cents = c;
    return true;
}

QString join(const QStringList& pieces) { return pieces.join(QString()).trimmed(); }

// A booking that writes several rows passes one time in, so that they carry the same stamp; only
// an empty one is replaced by the present time.
QString nowOr(const QString& written) { return written.isEmpty() ? nowText() : written; }

}  // namespace

QString partyWord(Party p) {
    switch (p) {
    case Party::Customer: return QStringLiteral("客户");
    case Party::Merchant: return QStringLiteral("商家");
    case Party::Employee: return QStringLiteral("员工");
    case Party::Other: break;
    }
    return QStringLiteral("其它");
}

// Reads back what entryRow stores in the way column: the bare word or the word with either
// settlement suffix, so "客户审核结算" gives Customer. The comparison is exact, with no trimming, and *p
// stays untouched when nothing matches.
bool partyFromWord(const QString& word, Party* p) {
    for (Party k : {Party::Customer, Party::Merchant, Party::Employee, Party::Other}) {
        const QString w = partyWord(k);
        if (word == w || word == w + QStringLiteral("审核结算") || word == w + QStringLiteral("现金结算")) {
            *p = k;
            return true;
        }
    }
    return false;
}

// Other has no settlement table and gives an empty name, which would break any SQL built from it;
// writeSettlement returns before asking.
QString settlementTable(Party p) {
    switch (p) {
    case Party::Customer: return QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB");
    case Party::Merchant: return QStringLiteral("CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB");
    case Party::Employee: return QStringLiteral("CWGL_YuanGongXianJinJieSuan_SJB");
    case Party::Other: break;
    }
    return QString();
}

QString settlementKeyColumn(Party p) {
    switch (p) {
    case Party::Customer: return QStringLiteral("I_KeHuID");
    case Party::Merchant: return QStringLiteral("I_ShangJiaID");
    case Party::Employee: return QStringLiteral("I_YuanGongID");
    case Party::Other: break;
    }
    return QString();
}

Operator Operator::current() { return {session::employeeNo().trimmed(), session::operatorName()}; }

// Makes a dataset of its own and sets m_own, by which the destructor knows to delete it.
CashBook::CashBook() : m_q(new ClientDataSet(Tdata->DSProviderConnection1, QStringLiteral("GOSQL"))), m_own(true) {}

CashBook::CashBook(ClientDataSet* q) : m_q(q) {}

CashBook::~CashBook() {
    if (m_own) delete m_q;
}

// The transaction is opened on the connection behind m_q, the dataset the booking's statements go
// through. Work that must be rolled back together has to use m_q and leave by an exception on
// failure.
void CashBook::run(const std::function<void()>& work) { ::inTransaction(m_q->remoteServer()->sqlConnection(), work); }

// False means that the employee has no row. A null cents asks only whether the row exists, as
// bookForAudit does and as the callers do after a failed balance change. The value is copied out
// before the dataset is closed.
bool CashBook::cashInHand(const QString& employeeNo, qint64* cents) {
    m_q->query(QStringLiteral("SELECT M_YeWuJinE FROM %1 WHERE C_YuanGongID = ?").arg(kEmployees), {employeeNo});
    if (m_q->recordCount() == 0) return false;
    const QVariant held = m_q->fieldByName(QStringLiteral("M_YeWuJinE")).value();
    m_q->close();
    if (cents) *cents = money::storedCents(kCashInHandName, held);
    return true;
}

// Adds a signed amount: a payment of 12.50 comes in as -1250 with refuseBelowZero set, a receipt
// as 1250 without it. Callers take any result but 1 as a balance that did not move, and must then
// throw so that their other rows are rolled back.
qint64 CashBook::moveCashInHand(const QString& employeeNo, qint64 deltaCents, bool refuseBelowZero) {
    m_q->close();
    return money::addToBalance(m_q, kEmployees, QStringLiteral("M_YeWuJinE"), kCashInHandName,
                               QStringLiteral("C_YuanGongID"), employeeNo, deltaCents, refuseBelowZero);
}

// Stores a row in the ledger or audit table and returns the number it was stored under. Callers
// must use that returned number in the related rows instead of the one they passed in. With
// numberHeld the row goes in under exactly row.number or an AppError is thrown; otherwise
// storeUnderTakenNumber runs the insert.
QString CashBook::storeLedgerRow(const QString& table, LedgerRow row, bool numberHeld) {
    // The category's ID is read by the insert itself, one statement less.
    const QString category =
        row.categoryByName
            ? QStringLiteral("COALESCE((SELECT CAST(ID AS TEXT) FROM SJZD_ShouZhiLeiBie_SJB WHERE C_ZiMingCheng = ? "
                             "ORDER BY ID LIMIT 1), '')")
            : QStringLiteral("?");
    // The category expression fills the fifth place, I_LBID. Either form of it holds exactly one
    // question mark, so the parameter list below is the same for both.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, %3, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?, ?)")
                            .arg(table, kLedgerColumns, category);
    // Fixed outside the lambda, so the time does not depend on when, or how often, the insert is
    // run.
    const QString written = nowOr(row.written);
    // By name, this parameter feeds the lookup, which takes the lowest ID with that name and
    // stores an empty text when there is none; otherwise it is the ID itself.
    const QString categoryValue = row.categoryByName ? row.category.trimmed() : row.categoryId;
    const auto insert = [&](const QString& number) {
        m_q->exec(sql, {number, row.operatorNo, row.date, row.item, categoryValue, row.category, row.income,
                        row.expense, row.summary, written, row.way, row.partyKey, row.partyName, row.invoiceDate,
                        row.invoiceAmount, row.invoiceNumber, row.handler, row.bookingWay, row.year, row.month,
                        row.day, row.incomeFlag});
        // Exactly one stored row counts as success; this is the answer both paths below work with.
        return m_q->rowsAffected() == 1;
    };
    if (numberHeld) {
        if (!insert(row.number)) throw AppError(QStringLiteral("单号已被占用，请重新收支"));
        return row.number;
    }
    // An audit entry keeps its number into the ledger: the number table
    // holds it for both.
    return storeUnderTakenNumber(m_q, row.number, {kLedger, kAudit}, QStringLiteral("C_DB"), insert, row.key);
}

void CashBook::writeHistory(const HistoryRow& r) {
    m_q->exec(QStringLiteral("INSERT INTO %1 (C_DB, I_CZY_ID, T_FSRQ, C_XMMC, M_SRJE, M_ZCJE, C_GY, T_CZSJ, C_JSFS, "
                             "T_KPRQ, M_KPJE, C_FPHM, C_JSR, C_BZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(kHistory),
              {r.number, r.operatorNo, r.date, r.item, r.income, r.expense, r.summary, nowOr(r.written), r.way,
               r.invoiceDate, r.invoiceAmount, r.invoiceNumber, r.handler, logText(r.remark)});
}

void CashBook::writeSettlement(Party p, const SettlementRow& r) {
    // Other parties have no settlement rows, so a booking for them leaves only ledger, history and
    // log entries.
    if (p == Party::Other) return;
    m_q->exec(QStringLiteral("INSERT INTO %1 (%2, C_DH, I_CZY_ID, T_FSRQ, C_XMMC, M_SRJE, M_ZCJE, C_ZY, T_CZSJ, C_JSFS, "
                             "T_KPRQ, M_KPJE, C_FPHM, C_JSR, C_BZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(settlementTable(p), settlementKeyColumn(p)),
              {r.partyKey, r.number, r.operatorNo, r.date, r.item, r.received, r.paid, r.summary, nowOr(r.written),
               r.way, r.invoiceDate, r.invoiceAmount, r.invoiceNumber, r.handler, logText(r.remark)});
}

void CashBook::writeLog(const Operator& op, const QString& category, const QString& action, const QString& result,
                        bool withName) {
    // Without the name, the action text is stored as given, but the employee number is still
    // recorded in its own column.
    writeLogs(withName ? op : Operator{op.employeeNo, QString()}, category, {LogLine{action, result}});
}

// Writes all lines by a single INSERT with one group of six parameters per line, so three lines
// bind 18 values in the order of the column list. An empty list returns early, since VALUES with
// no group is not valid SQL.
void CashBook::writeLogs(const Operator& op, const QString& category, const QList<LogLine>& lines) {
    if (lines.isEmpty()) return;
    QStringList rows;
    QVariantList params;
    // Taken once, so the lines of one call share the same time and day.
    const QString now = nowText(), today = todayText();
    for (const LogLine& l : lines) {
        rows << QStringLiteral("(?, ?, ?, ?, ?, ?)");
        params << op.employeeNo.trimmed() << logText(category) << logText(op.name + l.action) << logText(l.result)
               << now << today;
    }
    m_q->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_YuanGongID, C_CaoZuoLeiBie, "
                             "C_CaoZuoQingKuang, C_ChuLiJieGuo, T_FaShengShiJian, D_DengJiRiQi) VALUES ")
                  + rows.join(QStringLiteral(", ")),
              params);
}

namespace {

// The ledger or audit row of an entry as the payment dialog books it.
LedgerRow entryRow(const Entry& e, const Operator& op, bool forAudit) {
    // The direction decides which amount column is filled: a receipt of 120.50 gives income
    // "120.50", expense "0" and flag "1", a payment the reverse with flag "0". approve later
    // relies on that flag to tell which way the money goes.
    const bool income = e.direction == Direction::Income;
    const QString amount = e.amount.trimmed();
    LedgerRow r;
    r.number = e.number;
    r.key = e.key;
    r.operatorNo = op.employeeNo;
    r.date = dateText(e.date);
    r.item = e.item;
    // Only the category's name is known here; storeLedgerRow finds its ID while inserting.
    r.categoryByName = true;
    r.category = e.category;
    r.income = income ? amount : QStringLiteral("0");
    r.expense = income ? QStringLiteral("0") : amount;
    r.summary = e.summary;
    // writeBooking copies this time into the party and history rows, so the rows of one booking
    // can be matched by it.
    r.written = nowText();
    r.way = partyWord(e.party) + (forAudit ? QStringLiteral("审核结算") : QStringLiteral("现金结算"));
    r.partyKey = e.partyKey;
    r.partyName = e.partyName;
    r.invoiceDate = dateText(e.invoiceDate);
    r.invoiceAmount = e.invoiceAmount.trimmed();
    r.invoiceNumber = e.invoiceNumber;
    r.handler = e.handler;
    r.bookingWay = forAudit ? QStringLiteral("审核收支") : QStringLiteral("直接收支");
    // The entry's date is also stored in parts, with leading zeros: 5 March 2024 gives "2024",
    // "03" and "05". They must change together with the date, as approve does.
    r.year = e.date.toString(QStringLiteral("yyyy"));
    r.month = e.date.toString(QStringLiteral("MM"));
    r.day = e.date.toString(QStringLiteral("dd"));
    r.incomeFlag = income ? QStringLiteral("1") : QStringLiteral("0");
    return r;
}

// Copies the current row into plain strings, so the result stays usable after the dataset runs its
// next statement. It carries the stored category ID rather than asking for a lookup by name.
LedgerRow readLedgerRow(ClientDataSet* q) {
    auto f = [q](const char* c) { return q->fieldByName(QLatin1String(c)).asString(); };
    LedgerRow r;
    r.number = f("C_DB");
    r.operatorNo = f("I_CZYID");
    r.date = f("T_FaShengRiQi");
    r.item = f("C_XMMC");
    r.categoryId = f("I_LBID");
    r.category = f("C_SZLB");
    r.income = f("M_ShouRuJinE");
    r.expense = f("M_ZhiChuJinE");
    r.summary = f("C_ZY");
    r.written = f("T_CZSJ");
    r.way = f("C_JSFS");
    r.partyKey = f("C_JSBH");
    r.partyName = f("C_JSMC");
    r.invoiceDate = f("T_KPRQ");
    r.invoiceAmount = f("M_KPJE");
    r.invoiceNumber = f("C_FPHM");
    r.handler = f("C_JSF");
    r.bookingWay = f("C_SZZX");
    r.year = f("C_NianFen");
    r.month = f("C_YueDu");
    r.day = f("C_RiQi");
    r.incomeFlag = f("C_SuoShuShouZhi");
    return r;
}

// An amount that does not read, told in the money kit's words.
Result badAmount(const QString& text) {
    return refusal(Outcome::BadAmount, money::refusal(QStringLiteral("收支金额"), text, money::Kind::Amount, nullptr),
                   ui::Icon::Error);
}
Result badInvoiceAmount(const QString& text) {
    return refusal(Outcome::BadInvoiceAmount,
                   money::refusal(QStringLiteral("开票金额"), text, money::Kind::Amount, nullptr), ui::Icon::Error);
}

}  // namespace

Result checkAmounts(const Entry& e) {
    // The first amount that does not read decides the refusal, the booked amount before the
    // invoice's. A default Result means that both passed, which callers test through booked().
    if (!parseAmount(e.amount, nullptr)) return badAmount(e.amount);
    if (!parseAmount(e.invoiceAmount, nullptr)) return badInvoiceAmount(e.invoiceAmount);
    return Result();
}

namespace {

Result noOperatorRefusal() {
    return refusal(Outcome::NoOperator, QStringLiteral("您的账户不存在或已锁定，系统不能进行收支管理"), ui::Icon::Error);
}

// Booked by an earlier try whose end was never heard: told, with its number.
Result storedBefore(const StoredBefore& before) {
    // The earlier number goes along, so the caller can show or use the entry that is already
    // stored instead of booking it twice.
    Result r = refusal(Outcome::StoredBefore, before.message(), ui::Icon::Warning);
    r.number = before.number();
    return r;
}

Result overdraftRefusal() {
    return refusal(Outcome::Overdraft, QStringLiteral("当前操作员金额不足，系统不能进行支出业务"), ui::Icon::Error);
}

}  // namespace

// Checks the amounts and the balance, then lets writeBooking do the work in a transaction of its
// own. Refusals and an entry stored before come back as a Result; an AppError, as for a number
// already taken, is not caught here and reaches the caller.
Result CashBook::book(const Entry& e, const Operator& op) {
    const bool income = e.direction == Direction::Income;
    const Result checked = checkAmounts(e);
    if (!checked.booked()) return checked;
    qint64 cents = 0;
    // The return value can be ignored because checkAmounts has already read the same text.
    parseAmount(e.amount, &cents);
    // Read before the transaction, to tell early; the conditional statement
    // at its end decides.
    qint64 balance = 0;
    if (!cashInHand(op.employeeNo, &balance)) return noOperatorRefusal();
    // A payment of 80.00 against a balance of 50.00 compares 5000 < 8000 and is refused before any
    // row is written. A receipt needs no cover.
    if (!income && balance < cents) return overdraftRefusal();
    Result done;
    try {
        // done is filled only when writeBooking returns, and is handed out only after run has
        // ended without an exception.
        run([&] { done = writeBooking(e, op, cents); });
    } catch (const Refused& r) {
        return r.result;
    } catch (const StoredBefore& before) {
        return storedBefore(before);
    }
    return done;
}

// For a caller that already has a transaction open, so refusals are thrown, not returned. The
// caller must let the exception leave that transaction, or the rows written before a refusal would
// stay.
Result CashBook::bookInside(const Entry& e, const Operator& op) {
    const Result checked = checkAmounts(e);
    if (!checked.booked()) throw Refused{checked};
    qint64 cents = 0;
    parseAmount(e.amount, &cents);
    // A missing operator is found by the balance statement at its end.
    return writeBooking(e, op, cents);
}

// Must run inside a transaction: the ledger, party, history and log rows are written before the
// balance is tried, and a refusal at the end depends on the rollback to remove them.
Result CashBook::writeBooking(const Entry& e, const Operator& op, qint64 cents) {
    const bool income = e.direction == Direction::Income;
    const LedgerRow ledger = entryRow(e, op, false);
    Result done;
    const QString number = storeLedgerRow(kLedger, ledger);
    if (number.isEmpty()) throw AppError(QStringLiteral("单号已被占用，请重新收支"));
    const QString word = partyWord(e.party), amount = e.amount.trimmed();
    // The party's row shows the money from the other side. When a customer pays 100, the ledger
    // has income 100, while this row has received "0" and paid "100". The values are matched to
    // the fields by position.
    SettlementRow party{e.partyKey,
                        number,
                        op.employeeNo,
                        ledger.date,
                        e.item,
                        income ? QStringLiteral("0") : amount,
                        income ? amount : QStringLiteral("0"),
                        e.summary,
                        ledger.written,
                        QStringLiteral("现金结算"),
                        ledger.invoiceDate,
                        ledger.invoiceAmount,
                        e.invoiceNumber,
                        e.handler,
                        income ? join({word, e.partyName, QStringLiteral("现金结算"), amount, QStringLiteral("元到"),
                                       e.handler})
                               : join({e.handler, QStringLiteral("现金结算"), amount, QStringLiteral("元到"), word,
                                       e.partyName})};
    writeSettlement(e.party, party);
    writeHistory({number, op.employeeNo, ledger.date, e.item, ledger.income, ledger.expense, e.summary,
                  ledger.written, ledger.way, ledger.invoiceDate, ledger.invoiceAmount, e.invoiceNumber,
                  e.handler,
                  income ? join({word, e.partyName, QStringLiteral("现金结算"), amount, QStringLiteral("元给"),
                                 e.handler})
                         : join({e.handler, QStringLiteral("现金结算"), amount, QStringLiteral("元到"), word,
                                 e.partyName})});
    writeLog(op, e.logCategory,
             (income ? QStringLiteral("收入现金金额 ") : QStringLiteral("支出现金金额 ")) + amount
                 + QStringLiteral(" 元"),
             income ? QStringLiteral("收入成功") : QStringLiteral("支出成功"));
    // The balance last, by the one conditional statement: its row is
    // held only until the commit, and another workstation's booking
    // since the read above still counts and cannot overdraw.
    if (moveCashInHand(op.employeeNo, income ? cents : -cents, !income) != 1) {
        // A balance that did not move has two causes, and this second look tells them apart: no
        // row means that the operator is unknown.
        if (!cashInHand(op.employeeNo, nullptr)) throw Refused{noOperatorRefusal()};
        // The row is there: the balance was short at that moment
        // (what it reads now may already hold a later booking).
        if (!income) throw Refused{overdraftRefusal()};
        // Reached only by a receipt whose operator row exists but was not changed. It is thrown
        // too, so that the rows above are undone.
        throw Refused{refusal(Outcome::BalanceNotWritten,
                              income ? QStringLiteral("现金收入失败") : QStringLiteral("现金支出失败"),
                              ui::Icon::Warning)};
    }
    done.number = number;
    done.cents = cents;
    done.amount = amount;
    return done;
}

// Puts the entry in the audit table and logs it; no balance, ledger, settlement or history row
// changes until approve.
Result CashBook::bookForAudit(const Entry& e, const Operator& op) {
    const bool income = e.direction == Direction::Income;
    qint64 cents = 0;
    // Checked now rather than at approval, when nobody could mend it.
    const Result checked = checkAmounts(e);
    if (!checked.booked()) return checked;
    parseAmount(e.amount, &cents);
    Result done;
    try {
        run([&] {
            // Only the existence of the operator is asked. Whether the balance covers a payment is
            // decided at approval, since it may change until then.
            if (!cashInHand(op.employeeNo, nullptr))
                throw Refused{refusal(Outcome::NoOperator,
                                      income ? QStringLiteral("您的账户不存在或已锁定，系统不能进行审核管理")
                                             : QStringLiteral("您的账户不存在或已锁定，系统不能进行借支管理"),
                                      ui::Icon::Error)};
            const QString number = storeLedgerRow(kAudit, entryRow(e, op, true));
            if (number.isEmpty()) throw AppError(QStringLiteral("单号已被占用，请重新收支"));
            writeLog(op, e.logCategory,
                     QStringLiteral("添加 ") + e.partyName.trimmed() + QStringLiteral("审核"),
                     QStringLiteral("添加成功"));
            done.number = number;
            done.cents = cents;
            done.amount = e.amount.trimmed();
        });
    } catch (const Refused& r) {
        return r.result;
    } catch (const StoredBefore& before) {
        return storedBefore(before);
    }
    return done;
}

// Turns a pending row into a booking. Amount and invoice amount come from the approval, everything
// else about the entry from the stored row, so the approver's figures are the ones that get
// booked. Removal of the pending row, balance and new rows stand or fall together in one
// transaction.
Result CashBook::approve(const Approval& a, const Operator& approver) {
    qint64 cents = 0;
    if (!parseAmount(a.amount, &cents)) return badAmount(a.amount);
    if (!parseAmount(a.invoiceAmount, nullptr)) return badInvoiceAmount(a.invoiceAmount);
    const Result gone = refusal(Outcome::NotPending, QStringLiteral("当前收支审核不存在或已审核"), ui::Icon::Warning);
    Result done;
    try {
        run([&] {
            m_q->query(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(kAudit), {a.auditId});
            if (m_q->recordCount() == 0) throw Refused{gone};
            // Copied before the DELETE below, which uses the same dataset.
            const LedgerRow p = readLedgerRow(m_q);
            // The flag alone decides whether money is added or taken, so a row with any other
            // value is refused, with no message or icon.
            if (p.incomeFlag != QLatin1String("1") && p.incomeFlag != QLatin1String("0"))
                throw Refused{refusal(Outcome::NotApprovable, QString(), ui::Icon::None)};
            const bool income = p.incomeFlag == QLatin1String("1");
            // The pending row goes first: of two approvers (or a retry) only
            // the one that removed it books.
            m_q->exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(kAudit), {a.auditId});
            if (m_q->rowsAffected() != 1) throw Refused{gone};
            const Result noOperator = refusal(
                Outcome::NoOperator, QStringLiteral("当前经手人账户不存在或已锁定，系统不能进行审核管理"), ui::Icon::Error);
            const Result overdraft =
                refusal(Outcome::Overdraft, QStringLiteral("经手人金额不足，系统不能进行审核支出"), ui::Icon::Error);
            // The balance that moves is that of the operator who entered the row, not the
            // approver's. The plain read gives the early refusals; the conditional change after it
            // still decides if another booking came in between.
            qint64 balance = 0;
            if (!cashInHand(p.operatorNo.trimmed(), &balance)) throw Refused{noOperator};
            if (!income && balance < cents) throw Refused{overdraft};
            if (moveCashInHand(p.operatorNo.trimmed(), income ? cents : -cents, !income) != 1)
                throw Refused{cashInHand(p.operatorNo.trimmed(), nullptr) ? overdraft : noOperator};

            const QString amount = a.amount.trimmed(), invoiceAmount = a.invoiceAmount.trimmed();
            const QDate day = QDate::currentDate();
            const QString today = dateText(day), now = nowText(), way = QStringLiteral("审核结算");
            // For a payment of 80, inc is "0" and exp is "80". The ledger and history take them in
            // this order, the settlement row takes them swapped.
            const QString inc = income ? amount : QStringLiteral("0"), exp = income ? QStringLiteral("0") : amount;
            Party party = Party::Other;
            // The party kind is not stored in a column of its own but read back from the way text.
            // An unknown word or Other skips the settlement row, and the rest is still booked.
            if (partyFromWord(p.way, &party) && party != Party::Other) {
                const QString word = partyWord(party);
                // In the party's view, as every other writer of these rows.
                writeSettlement(party, {p.partyKey, p.number, p.operatorNo, today, p.item, exp, inc, p.summary, now, way,
                                        p.invoiceDate, invoiceAmount, p.invoiceNumber, p.handler,
                                        income ? join({word + way, amount, QStringLiteral("元到"), p.handler})
                                               : join({p.handler, way, amount, word})});
            }
            // The approval's day in every date column of the ledger, as in
            // the history and party rows: the day, month and year analyses
            // all find the entry on the day its money moved.
            LedgerRow ledger = p;
            ledger.date = today;
            ledger.year = day.toString(QStringLiteral("yyyy"));
            ledger.month = day.toString(QStringLiteral("MM"));
            ledger.day = day.toString(QStringLiteral("dd"));
            ledger.income = inc;
            ledger.expense = exp;
            ledger.written = now;
            ledger.way = way;
            ledger.invoiceAmount = invoiceAmount;
            ledger.bookingWay = income ? QStringLiteral("审核收入") : QStringLiteral("审核支出");
            // Keeps the number and category ID already settled when the audit row was stored, so
            // neither is looked up again here.
            m_q->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?)")
                          .arg(kLedger, kLedgerColumns),
                      {ledger.number, ledger.operatorNo, ledger.date, ledger.item, ledger.categoryId, ledger.category,
                       ledger.income, ledger.expense, ledger.summary, ledger.written, ledger.way, ledger.partyKey,
                       ledger.partyName, ledger.invoiceDate, ledger.invoiceAmount, ledger.invoiceNumber,
                       ledger.handler, ledger.bookingWay, ledger.year, ledger.month, ledger.day, ledger.incomeFlag});
            writeHistory({p.number, p.operatorNo, today, p.item, inc, exp, p.summary, now, way, p.invoiceDate,
                          invoiceAmount, p.invoiceNumber, p.handler,
                          income ? join({way, amount, QStringLiteral("元到"), p.handler})
                                 : join({p.handler, QStringLiteral("审核结算支出"), amount, QStringLiteral("元")})});
            // The log names the approver, while the ledger, settlement and history rows keep the
            // operator who entered it.
            writeLog(approver, a.logCategory, QStringLiteral("审核现金金额 ") + amount + QStringLiteral(" 元"),
                     income ? QStringLiteral("收入成功") : QStringLiteral("支出成功"));
            done.number = p.number;
            done.cents = cents;
            done.amount = amount;
        });
    } catch (const Refused& r) {
        return r.result;
    }
    return done;
}

// Deletes a pending row without moving money, since bookForAudit moved none. Like approve, it
// reports NotPending when someone else was faster.
Result CashBook::voidAudit(qint64 auditId, const QString& logCategory, const Operator& op) {
    Result done;
    try {
        run([&] {
            m_q->query(QStringLiteral("SELECT C_DB FROM %1 WHERE ID = ?").arg(kAudit), {auditId});
            // Read before the DELETE because the log line needs the number afterwards. With no row
            // it stays empty, and the count check below then refuses.
            const QString number = m_q->recordCount() ? m_q->fieldByName(QStringLiteral("C_DB")).asString() : QString();
            m_q->exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(kAudit), {auditId});
            // Approved or voided meanwhile elsewhere: nothing was voided here.
            if (m_q->rowsAffected() < 1)
                throw Refused{refusal(Outcome::NotPending, QStringLiteral("当前收支审核不存在或已审核"), ui::Icon::Warning)};
            // Looks once more for the row; if it is still found, the throw rolls back the deletion
            // and no success is logged.
            m_q->query(QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(kAudit), {auditId});
            if (m_q->recordCount() > 0)
                throw Refused{refusal(Outcome::NotPending, QStringLiteral("作废收支审核失败"), ui::Icon::Error)};
            writeLog(op, logCategory, QStringLiteral("作废收支审核") + number.trimmed(), QStringLiteral("作废成功"));
            done.number = number;
        });
    } catch (const Refused& r) {
        return r.result;
    }
    return done;
}

}  // namespace cashbook
