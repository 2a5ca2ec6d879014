/*
 * Stores an employee's pick-up slip and turns a refused one into the text and icon to show. commit
 * reads all quantities first, then works inside CashBook::run: employee check, header under a free
 * number, stock movements, slip lines, log row. A refusal is written into the Result and then
 * thrown as Refused, so run is left by an exception while the caller still gets the reason as a
 * return value. Other errors pass through to the caller. refusalText needs the same Slip that was
 * committed, because the Result names a product only by its line number.
 */
#include "client/repair/PickUp.h"

#include "client/kit/Data.h"
#include "client/repair/PartsStock.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"

#include <QVector>

namespace pickup {

namespace {

// Thrown to undo the transaction; the result says why.
struct Refused {};

}  // namespace

QString caption() { return QStringLiteral("员工取件管理"); }

QString refusalText(const Result& r, const Slip& s) {
    const QString code = r.line >= 1 && r.line <= s.lines.size() ? s.lines.at(r.line - 1).code.trimmed() : QString();
    switch (r.outcome) {
    case Result::NoEmployee:
        return QStringLiteral("当前员工不存在或已锁定");
    case Result::TooFew:
        // code and r.held go in with one arg call, which fills %2 and %3 in a single pass. Chained
        // calls would let a product code that contains "%3" swallow the quantity.
        return QStringLiteral("第%1行产品%2当前仓库只有数量: %3 ,请修改取件数量").arg(r.line).arg(code, r.held);
    case Result::Missing:
        return QStringLiteral("第%1行产品%2在当前仓库没有库存，不能取件").arg(r.line).arg(code);
    case Result::StoredBefore:
        return storedBeforeText(r.number);
    case Result::Stored:
        break;
    }
    return QString();
}

ui::Icon refusalIcon(const Result& r) { return r.outcome == Result::TooFew ? ui::Icon::Information : ui::Icon::Warning; }

Result commit(ClientDataSet* q, const Slip& s, const cashbook::Operator& op) {
    // Same index as s.lines: counts.at(i) is the number for line i, wherever the line is handled
    // below.
    QVector<qint64> counts;
    for (const Line& l : s.lines) {
        qint64 n = 0;
        if (!sales::Stock::quantity(l.quantity, &n))
            throw AppError(QStringLiteral("取件数量“%1”不是整数").arg(l.quantity.trimmed()));
        counts << n;
    }
    Result r;
    cashbook::CashBook book(q);
    try {
        book.run([&] {
            q->close();
            // The ID is compared as text, so a holder that is no number finds no row and ends as
            // NoEmployee, not as a conversion error of the database.
            q->query(QStringLiteral("SELECT ID FROM ") + cashbook::kEmployees + QStringLiteral(" WHERE CAST(ID AS TEXT) = ?"),
                     {s.holder.trimmed()});
            const bool found = q->recordCount() > 0;
            q->close();
            if (!found) {
                r.outcome = Result::NoEmployee;
                throw Refused();
            }
            // The header first: its unique number is the number of the lines.
            const QString number = storeUnderNewNumber(
                q, s.number, {sales::kPickUps}, QStringLiteral("C_DH"), [&](const QString& n) {
                    q->exec(QStringLiteral("INSERT INTO ") + sales::kPickUps +
                                QStringLiteral(" (C_DH, C_CKID, C_YGXM, C_LXFS, M_HJJE, D_QJRQ, T_FSSJ, C_BZ) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, '')"),
                            {n, s.employeeNo.trimmed(), s.employeeName.trimmed(), s.contact.trimmed(), s.total.trimmed(),
                             s.date, nowText()});
                    return q->rowsAffected() == 1;
                }, s.key);
            if (number.isEmpty()) throw AppError(QStringLiteral("员工取件失败"));
            // The rows in stock order, as every slip takes them; the lines
            // then in slip order.
            QVector<sales::Stock::Line> rows;
            for (int i = 0; i < s.lines.size(); ++i) rows.push_back({s.lines.at(i).warehouse, s.lines.at(i).code, counts.at(i)});
            // stockOrder gives indexes into rows, which are also indexes into s.lines. If the
            // order is 2, 0, 1 and the first take is refused, r.line is 3, the position on the
            // slip. One common order also keeps two slips from each holding a stock row the other
            // waits for.
            for (int i : sales::Stock::stockOrder(rows)) {
                const Line& l = s.lines.at(i);
                const sales::Stock::Change c = sales::Stock::take(q, {l.warehouse, l.code, counts.at(i)}, true);
                if (c.outcome == sales::Stock::Change::Missing || c.outcome == sales::Stock::Change::TooFew) {
                    r.outcome = c.outcome == sales::Stock::Change::Missing ? Result::Missing : Result::TooFew;
                    r.line = i + 1;
                    r.held = c.held;
                    throw Refused();
                }
                // Runs once the take of the same line has succeeded, so personal stock grows by
                // what the warehouse lost. A refusal of a later line undoes both.
                repair::PartsStock::give(q, {s.holder, l.code, l.name, l.spec, l.unit, l.price, l.remark}, counts.at(i));
            }
            for (const Line& l : s.lines) {
                q->exec(QStringLiteral("INSERT INTO ") + sales::kPickUpLines +
                            QStringLiteral(" (C_DH, C_CKID, I_PZID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, M_HJ, C_BZ) "
                                           "VALUES (?, ?, '', ?, ?, ?, ?, ?, ?, '', ?)"),
                        {number, s.holder.trimmed(), l.code.trimmed(), l.name.trimmed(), l.spec.trimmed(),
                         l.unit.trimmed(), l.price.trimmed(), l.quantity.trimmed(), l.remark.trimmed()});
            }
            book.writeLog(op, caption(), QStringLiteral("员工取件，单号:") + number, QStringLiteral("取件成功"));
            r.number = number;
        });
    } catch (const Refused&) {
    } catch (const StoredBefore& before) {
        // Starts from an empty Result, so nothing set inside run is left beside the number of the
        // earlier try.
        r = Result();
        r.outcome = Result::StoredBefore;
        r.number = before.number();
    }
    return r;
}

}  // namespace pickup
