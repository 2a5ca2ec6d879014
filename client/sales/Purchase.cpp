#include "client/sales/Purchase.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QStringList>
#include <QVector>

#include <stdexcept>

namespace sales::purchase {

Stage drafts() { return {kPurchaseDrafts, kPurchaseDraftLines}; }
Stage orders() { return {kPurchases, kPurchaseLines}; }
Stage stockIns() { return {kStockIns, kStockInLines}; }

const char* const kLineColumns = "C_CPLB, I_CPBH, C_CPMC, C_CPGG, C_CPDW, M_CPJJ, I_JHSL, M_HJJE, C_CZYZ, C_BZ";

namespace {

QString trimmedColumns() {
    QStringList out;
    for (const QString& c : QString::fromLatin1(kLineColumns).split(QStringLiteral(", ")))
        out << QStringLiteral("TRIM(") + c + QStringLiteral(")");
    return out.join(QStringLiteral(", "));
}

// The lines of one stage's document copied under the same number into
// another stage, in the order they were written.
void copyLines(ClientDataSet* q, const QString& from, const QString& to, const QString& number) {
    q->exec(QStringLiteral("INSERT INTO ") + to + QStringLiteral(" (I_CGDH, ") + QLatin1String(kLineColumns)
                + QStringLiteral(") SELECT CAST(? AS TEXT), ") + trimmedColumns() + QStringLiteral(" FROM ") + from
                + QStringLiteral(" WHERE TRIM(I_CGDH) = ? ORDER BY ID"),
            {number, number});
}

// A document's header removed first: whether it was still there. Its row
// stays locked to this transaction, so a second workstation moving the same
// document on waits here and then finds it gone.
bool takeHeader(ClientDataSet* q, const Stage& stage, const QString& number) {
    q->exec(QStringLiteral("DELETE FROM ") + stage.headers + QStringLiteral(" WHERE TRIM(C_CGDH) = ?"), {number});
    return q->rowsAffected() >= 1;
}

void removeLines(ClientDataSet* q, const Stage& stage, const QString& number) {
    q->exec(QStringLiteral("DELETE FROM ") + stage.lines + QStringLiteral(" WHERE TRIM(I_CGDH) = ?"), {number});
}

// A header that could not be stored: its number row goes with it.
struct NotStored {};

// A document keeps its number from stage to stage, so a number another
// stage's document already holds (stored before numbers were taken once
// for all stages) stops it moving on: told which document holds it and
// what to do, never in the unique index's words. noun: what the document
// moving on is called ("采购" / "入库").
void refuseHeldNumber(ClientDataSet* q, const QString& number, bool orders, const QString& noun) {
    const QString told = QStringLiteral("采购单号“%1”已被%2使用，不能%3；请删除当前%3单，重新开单%3");
    if (orders) {
        q->query(QStringLiteral("SELECT ID FROM ") + kPurchases + QStringLiteral(" WHERE TRIM(C_CGDH) = ?"), {number});
        const bool held = q->recordCount() > 0;
        q->close();
        if (held) throw BookingRefused{told.arg(money::quoted(number), QStringLiteral("产品入库审核中的入库单"), noun)};
    }
    q->query(QStringLiteral("SELECT D_CJRQ FROM ") + kStockIns + QStringLiteral(" WHERE TRIM(C_CGDH) = ? ORDER BY ID"),
             {number});
    if (q->recordCount() == 0) {
        q->close();
        return;
    }
    const QString day = money::quoted(q->fieldByName(QStringLiteral("D_CJRQ")).asString());
    q->close();
    throw BookingRefused{told.arg(money::quoted(number), day + QStringLiteral("入库的入库记录"), noun)};
}

}  // namespace

QString createHeader(const Stage& stage, const Header& h, qint64* id, const QString& key) {
    return createHeader(Tdata->GOSQL, stage, h, id, key);
}

QString createHeader(ClientDataSet* q, const Stage& stage, const Header& h, qint64* id, const QString& key) {
    const bool order = stage.headers == kPurchases;
    *id = 0;
    QString stored;
    try {
        ::inTransaction(q->remoteServer()->sqlConnection(), [&] {
            *id = 0;
            // A document keeps its number through the three stages, so the
            // number is taken once for all of them, in the number table
            // under its unique index: each header table's own index holds
            // only within that table.
            stored = storeUnderTakenNumber(q, h.number.trimmed(), {drafts().headers, orders().headers, stockIns().headers},
                                           QStringLiteral("C_CGDH"), [&](const QString& number) {
                QVariantList params{number,          todayText(),         h.warehouse.trimmed(), h.merchant.trimmed(),
                                    h.way.trimmed(), h.payment.trimmed(), h.summary.trimmed()};
                QString sql = QStringLiteral("INSERT INTO ") + stage.headers
                              + QStringLiteral(" (C_CGDH, D_CJRQ, I_CKID, I_SJID, C_CGFS, C_ZFFS, C_ZY, I_CZYID");
                QString values = QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?, ?, ?");
                params << session::employeeNo();
                if (order) {
                    sql += QStringLiteral(", M_HJJE");
                    values += QStringLiteral(", ?");
                    params << h.paid.trimmed();
                }
                q->exec(sql + QStringLiteral(")") + values + QStringLiteral(")"), params);
                return q->rowsAffected() == 1;
            }, key);
            if (stored.isEmpty()) throw NotStored{};
            *id = storedRowId(q, stage.headers, QStringLiteral("C_CGDH"), stored);
            if (*id == 0) throw NotStored{};
        });
    } catch (const NotStored&) {
        *id = 0;
        return QString();
    }
    return stored;
}

bool commitDraft(const Header& h, const QString& remark) {
    const QString number = h.number.trimmed();
    return bookTogether([&] {
        ClientDataSet* q = Tdata->GOSQL;
        // A draft another workstation committed meanwhile is not committed twice.
        if (!takeHeader(q, drafts(), number)) throw BookingRefused{QStringLiteral("采购单删除失败")};
        refuseHeldNumber(q, number, true, QStringLiteral("采购"));
        q->exec(QStringLiteral("INSERT INTO ") + kPurchases
                    + QStringLiteral(" (I_CKID, I_SJID, I_CZYID, C_CGDH, C_CGFS, C_ZFFS, C_ZY, D_CJRQ, C_BZ) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {h.warehouse.trimmed(), h.merchant.trimmed(), session::employeeNo().trimmed(), number, h.way.trimmed(),
                 h.payment.trimmed(), h.summary.trimmed(), todayText(), logText(remark)});
        if (q->rowsAffected() != 1) throw BookingRefused{QStringLiteral("采购单添加失败")};
        copyLines(q, kPurchaseDraftLines, kPurchaseLines, number);
        removeLines(q, drafts(), number);
    });
}

bool bookStockIn(const Header& h, const QString& remark, const QString& operatorNo) {
    const QString number = h.number.trimmed();
    return bookTogether([&] {
        ClientDataSet* q = Tdata->GOSQL;
        // An order another workstation booked meanwhile is not booked twice.
        if (!takeHeader(q, orders(), number)) throw BookingRefused{QStringLiteral("入库单删除失败")};
        // The lines read once, inside: what reaches the stock is what the
        // slip's history keeps.
        q->query(QStringLiteral("SELECT ") + trimmedColumns() + QStringLiteral(" FROM ") + kPurchaseLines
                     + QStringLiteral(" WHERE TRIM(I_CGDH) = ? ORDER BY ID"),
                 {number});
        const QStringList columns = QString::fromLatin1(kLineColumns).split(QStringLiteral(", "));
        QVector<QVariantList> rows;
        QVector<Stock::StockInLine> lines;
        qint64 total = 0;
        for (q->first(); !q->eof(); q->next()) {
            QVariantList row{number};
            for (int c = 0; c < columns.size(); ++c) row << q->field(c).value();
            rows << row;
            const auto f = [&](const char* name) { return row.at(columns.indexOf(QLatin1String(name)) + 1).toString(); };
            lines.push_back({h.warehouse.trimmed(), f("C_CPLB"), f("I_CPBH"), f("C_CPMC"), f("C_CPGG"), f("C_CPDW"),
                             f("M_CPJJ"), f("I_JHSL")});
            if (!money::addTo(&total, money::storedCents(QStringLiteral("合计金额"), f("M_HJJE"))))
                throw money::Refused(money::outOfRange(QStringLiteral("合计金额")));
        }
        q->close();
        if (lines.isEmpty()) throw BookingRefused{QStringLiteral("当前没有入库产品，不能进行产品入库")};
        refuseHeldNumber(q, number, false, QStringLiteral("入库"));
        Stock::stockIn(q, lines);
        q->exec(QStringLiteral("INSERT INTO ") + kStockIns
                    + QStringLiteral(" (I_CKID, I_SJID, I_CZYID, C_CGDH, C_CGFS, C_ZFFS, C_ZY, D_CJRQ, C_BZ, M_HJJE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {h.warehouse.trimmed(), h.merchant.trimmed(), operatorNo.trimmed(), number, h.way.trimmed(),
                 h.payment.trimmed(), h.summary.trimmed(), todayText(), logText(remark), money::format(total)});
        const QString marks = QStringLiteral("?, ").repeated(columns.size()) + QStringLiteral("?");
        for (const QVariantList& row : rows)
            q->exec(QStringLiteral("INSERT INTO ") + kStockInLines + QStringLiteral(" (I_CGDH, ") + QLatin1String(kLineColumns)
                        + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"),
                    row);
        removeLines(q, orders(), number);
        // Exactly the lines booked leave the order.
        if (q->rowsAffected() != rows.size()) throw BookingRefused{QStringLiteral("入库单删除失败")};
    });
}

}  // namespace sales::purchase

namespace sales::purchase {

QString lineAmount(const QString& quantity, const QString& price) {
    if (emptyOrZero(quantity) || emptyOrZero(price)) return money::format(0);
    qint64 n = 0, cents = 0, total = 0;
    if (!money::quantity(quantity, &n) || !money::parseUnsigned(price, &cents) || !money::lineTotal(cents, n, &total))
        return money::format(0);
    return money::format(total);
}

bool lineRead(const QString& productCode, QLineEdit* quantity, const QString& quantityName, QLineEdit* price,
              const QString& priceName, BoxFirst first) {
    if (productCode.trimmed().isEmpty()) {
        ui::info(QStringLiteral("请输入或选择产品"));
        return false;
    }
    // Empty and zero are told alike; any other text that is no count or
    // amount is refused naming the box.
    const auto readAboveZero = [](QLineEdit* box, const QString& name, money::Kind kind, qint64* value) {
        if (box->text().trimmed().isEmpty() || (money::reads(box->text(), kind, value) && *value == 0)) {
            ui::info(name + QStringLiteral("不能为0或空"));
            box->setFocus();
            return false;
        }
        return money::readBox(box, name, kind, value);
    };
    qint64 n = 0, cents = 0, total = 0;
    const auto readQuantity = [&] { return readAboveZero(quantity, quantityName, money::Kind::Quantity, &n); };
    const auto readPrice = [&] { return readAboveZero(price, priceName, money::Kind::Amount, &cents); };
    if (first == BoxFirst::Price ? !readPrice() || !readQuantity() : !readQuantity() || !readPrice()) return false;
    if (money::lineTotal(cents, n, &total)) return true;
    ui::error(money::outOfRange(QStringLiteral("合计金额")));
    price->setFocus();
    return false;
}

}  // namespace sales::purchase

sales::purchase::LineAdded sales::purchase::addLine(SqlConnection* c, ClientDataSet* q, const Stage& stage,
                                                   const NewLine& l) {
    const bool order = stage.lines == kPurchaseLines;
    LineAdded outcome = LineAdded::Added;
    ::inTransaction(c, [&] {
        outcome = LineAdded::Added;
        // The header held by this transaction before the line goes in.
        q->exec(QStringLiteral("UPDATE ") + stage.headers + QStringLiteral(" SET C_CGDH = C_CGDH WHERE TRIM(C_CGDH) = ?"),
                {l.number.trimmed()});
        if (q->rowsAffected() < 1) {
            outcome = LineAdded::DocumentGone;
            return;
        }
        // A product stands on one draft at a time; an order may repeat another's.
        if (order)
            q->query(QStringLiteral("SELECT ID FROM ") + stage.lines + QStringLiteral(" WHERE I_CGDH = ? AND I_CPBH = ?"),
                     {l.number.trimmed(), l.code.trimmed()});
        else
            q->query(QStringLiteral("SELECT ID FROM ") + stage.lines + QStringLiteral(" WHERE I_CPBH = ?"), {l.code.trimmed()});
        const bool taken = q->recordCount() > 0;
        q->close();
        if (taken) {
            outcome = LineAdded::ProductTaken;
            return;
        }
        q->exec(QStringLiteral("INSERT INTO ") + stage.lines + QStringLiteral(" (I_CGDH, ") + QLatin1String(kLineColumns)
                    + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {l.number.trimmed(), l.category.trimmed(), l.code.trimmed(), l.name.trimmed(), l.spec.trimmed(),
                 l.unit.trimmed(), l.price.trimmed(), l.quantity.trimmed(), l.amount.trimmed(), l.operatorName.trimmed(),
                 l.remark.trimmed()});
        if (q->rowsAffected() != 1) throw std::runtime_error("purchase line not stored");
    });
    return outcome;
}

#include "client/sales/PurchaseList.h"
#include "client/sales/PurchaseSlip.h"

void sales::purchase::refreshOpener(QObject* opener) {
    if (auto* slip = qobject_cast<PurchaseSlip*>(opener))
        slip->CL_TongJiSQL_a();
    else if (auto* list = qobject_cast<PurchaseList*>(opener))
        list->CL_DaKaiSQL_a();
}

#include "platform/ui/Dialogs.h"

bool sales::purchase::deleteLine(const Stage& stage, const QString& noun, qint64 id) {
    if (!ui::ask(QStringLiteral("是否是否删除当前") + noun + QStringLiteral("产品"))) return false;
    if (!deleteRowsChecked(stage.lines, QStringLiteral("ID = ?"), {id})) {
        ui::info(noun + QStringLiteral("产品删除失败"));
        return false;
    }
    ui::info(noun + QStringLiteral("产品删除成功"));
    return true;
}
