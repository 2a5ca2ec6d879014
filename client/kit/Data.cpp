#include "client/kit/Data.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/wire/WireClient.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <stdexcept>

TTdata* Tdata = nullptr;

TTdata::TTdata(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Tdata"));
    SQLConnection1 = new SqlConnection(this);
    DSProviderConnection1 = new ProviderConnection(SQLConnection1);
    DSProviderConnection1->setServerClassName(QStringLiteral("tServerMethods1"));
    SQLConnection1->setServerClass(DSProviderConnection1->serverClassName());
    GOSQL = new ClientDataSet(DSProviderConnection1, QStringLiteral("GOSQL"), this);
}

// The provider is no QObject of the module's: it goes last, after the
// dataset that uses it.
TTdata::~TTdata() {
    delete GOSQL;
    delete DSProviderConnection1;
}

void CL_GengXin() { Tdata->SQLConnection1->reconnect(); }

void ActivationReconnect::activated() {
    if (!m_told) {
        m_told = !ui::guarded([] { CL_GengXin(); });
        return;
    }
    try {
        CL_GengXin();
        m_told = false;
    } catch (...) {
        // Told already; the person sees one box for one failure.
    }
}

bool ActivationReconnect::run(const std::function<void()>& fn) {
    const bool ok = ui::guarded(fn);
    if (!ok) m_told = true;
    return ok;
}

void inTransaction(const std::function<void()>& work) { ::inTransaction(Tdata->SQLConnection1, work); }

void inTransactionApplying(ClientDataSet* ds, const std::function<void()>& work) {
    const ClientDataSet::Pending before = ds->pending();
    bool again = false;
    try {
        inTransaction([&] {
            if (again) ds->restorePending(before);
            again = true;
            work();
        });
    } catch (...) {
        if (again) ds->restorePending(before);
        throw;
    }
}

namespace {

QString withReasons(const QString& failed, const QStringList& reasons) {
    QStringList lines{failed};
    for (const QString& reason : reasons) {
        const QString r = reason.trimmed();
        if (!r.isEmpty() && !lines.contains(r)) lines << r;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString applyFailure(const QString& failed, const ClientDataSet* ds) { return withReasons(failed, ds->lastApplyErrors()); }

QString applyFailure(const QString& failed, const std::exception& e) {
    return withReasons(failed, {ui::exceptionText(e)});
}

ClientDataSet* newFormDataSet(QObject* owner, const QString& provider) {
    return new ClientDataSet(Tdata->DSProviderConnection1, provider, owner);
}

QString field(ClientDataSet& row, const char* name) { return row.fieldByName(QLatin1String(name)).asString(); }

QString fuzzyWhere(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns) parts << QStringLiteral("COALESCE(%1,'')").arg(c);
    // Letters match in either case on every engine, as shop staff expect.
    return QStringLiteral("LOWER(") + parts.join(QStringLiteral(" || ")) + QStringLiteral(") LIKE LOWER(?)");
}

QString fuzzyPattern(const QString& text) { return QStringLiteral("%") + text + QStringLiteral("%"); }

bool deleteRowsChecked(const QString& table, const QString& where, const QVariantList& params) {
    ClientDataSet* q = Tdata->GOSQL;
    q->exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, params);
    if (q->rowsAffected() < 1) return false;
    q->query(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + where, params);
    return q->recordCount() == 0;
}

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString todayText() { return dateText(QDate::currentDate()); }
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
QString XinBianHao(const QString& prefix) {
    return prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

namespace {

// A number given out again in a second already taken carries "-" and three
// digits after its time: "ZJ20261215060000-001". Of one prefix, the numbers
// still sort by their time, and within a second by their order.
constexpr int kSuffixWidth = 3;
constexpr int kLastSuffix = 999;

bool isStamp(const QString& s) {
    if (s.size() != 14) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// The suffix of number (0 when it has none); *stamped is the number without it.
int splitSuffix(const QString& number, QString* stamped) {
    const int n = number.size();
    if (n >= 14 + 1 + kSuffixWidth && number.at(n - kSuffixWidth - 1) == QLatin1Char('-')
        && isStamp(number.mid(n - kSuffixWidth - 15, 14))) {
        bool ok = false;
        const int suffix = number.right(kSuffixWidth).toInt(&ok);
        if (ok && suffix > 0) {
            *stamped = number.left(n - kSuffixWidth - 1);
            return suffix;
        }
    }
    *stamped = number;
    return 0;
}

QString withSuffix(const QString& stamped, int suffix) {
    return stamped + QLatin1Char('-') + QStringLiteral("%1").arg(suffix, kSuffixWidth, 10, QLatin1Char('0'));
}

}  // namespace

QString nextBianHao(const QString& number) {
    QString stamped;
    splitSuffix(number, &stamped);
    if (stamped.size() < 14) return QString();
    const QString stamp = stamped.right(14);
    if (!isStamp(stamp)) return QString();
    // Counted in plain time: no daylight-saving gap or repeat in between.
    const QDateTime t(QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd")),
                      QTime::fromString(stamp.mid(8), QStringLiteral("hhmmss")), Qt::UTC);
    if (!t.isValid()) return QString();
    return stamped.left(stamped.size() - 14) + t.addSecs(1).toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString storeUnderNewNumber(const QString& first, const QString& table, const QString& column,
                            const std::function<bool(const QString&)>& insert, const QString& key) {
    return storeUnderNewNumber(Tdata->GOSQL, first, {table}, column, insert, key);
}

std::function<bool(const QString&)> applyingUnder(ClientDataSet* row, const QString& column) {
    return [row, column](const QString& n) {
        if (row->fieldByName(column).asString() != n) {
            row->edit();
            row->fieldByName(column).setAsString(n);
            row->post();
        }
        return row->applyUpdates(0) == 0;
    };
}

const QString kDocumentKeys = QStringLiteral("GGMK_DanJuTiJiao_SJB");

void DocumentKey::renew() { m_text = QUuid::createUuid().toString(QUuid::WithoutBraces); }

StoredBefore::StoredBefore(const QString& number) : AppError(storedBeforeText(number)), m_number(number) {}
StoredBefore::~StoredBefore() = default;

QString storedBeforeText(const QString& number) {
    if (number.isEmpty()) return QStringLiteral("当前数据已保存，不能重复保存");
    return QStringLiteral("当前单据已保存，单号：") + number + QStringLiteral("，不能重复保存");
}

namespace {

// The number after a taken one: in the proposed number's second, past the
// highest suffix any of places holds for it, so that however many
// workstations store one kind in one second, each takes a number at once,
// and the numbers still sort in the order they were given. Only past the
// last suffix does the next second begin.
QString following(const QString& stamped, int suffix, int held) {
    const int next = std::max(suffix, held) + 1;
    return next > kLastSuffix ? nextBianHao(stamped) : withSuffix(stamped, next);
}

// Whether places hold number, and the next free number when they do (empty
// when it has none: a number that does not end in a time). One indexed
// range each, from the second's bare number to its last suffix; what else
// sorts in between is left aside here.
struct Lookup {
    bool taken = false;
    QString next;
};

Lookup lookUp(ClientDataSet* q, const QString& number, const QStringList& places, const QString& column) {
    QString stamped;
    const int suffix = splitSuffix(number, &stamped);
    const bool timed = stamped.size() >= 14 && isStamp(stamped.right(14));
    const QString low = timed ? stamped : number, high = timed ? withSuffix(stamped, kLastSuffix) : number;
    QStringList parts;
    QVariantList params;
    for (const QString& t : places) {
        parts << QStringLiteral("SELECT %1 AS N FROM %2 WHERE %1 >= ? AND %1 <= ?").arg(column, t);
        params << low << high;
    }
    q->close();
    q->query(parts.join(QStringLiteral(" UNION ALL ")), params);
    Lookup l;
    int highest = 0;
    for (q->first(); !q->eof(); q->next()) {
        const QString held = q->fieldByName(QStringLiteral("N")).asString();
        if (held == number) l.taken = true;
        QString heldStamped;
        const int heldSuffix = splitSuffix(held, &heldStamped);
        if (heldSuffix > 0 && heldStamped == stamped) highest = std::max(highest, heldSuffix);
    }
    q->close();
    if (l.taken && timed) l.next = following(stamped, suffix, highest);
    return l;
}

bool keyStored(ClientDataSet* q, const QString& key, QString* number) {
    q->close();
    q->query(QStringLiteral("SELECT C_DanHao FROM %1 WHERE C_TiJiaoHao = ?").arg(kDocumentKeys), {key});
    const bool found = q->recordCount() > 0;
    *number = found ? q->fieldByName(QStringLiteral("C_DanHao")).asString() : QString();
    q->close();
    return found;
}

// An earlier try whose end was never heard may have stored the document:
// looked for under the write turn, before the document is written.
// A row without a number of its own is told without the table and ID its
// key was kept with.
void refuseStoredBefore(ClientDataSet* q, const QString& key, bool numbered = true) {
    if (!q->remoteServer()->sqlConnection()->inTransaction())
        throw std::logic_error("a document's key is stored in its transaction");
    QString number;
    if (keyStored(q, key, &number)) throw StoredBefore(numbered ? number : QString());
}

void keepKey(ClientDataSet* q, const QString& key, const QString& number) {
    q->exec(QStringLiteral("INSERT INTO %1 (C_TiJiaoHao, C_DanHao, T_FaShengShiJian) VALUES (?, ?, ?)").arg(kDocumentKeys),
            {key, number, nowText()});
    if (q->rowsAffected() != 1) throw AppError(QStringLiteral("单据保存失败"));
}

QString storeUnder(ClientDataSet* q, const QString& first, const QStringList& tables, const QString& column,
                   const std::function<bool(const QString&)>& insert, const QString& key) {
    constexpr int kTries = 100;
    SqlConnection* conn = q->remoteServer()->sqlConnection();
    QString number = first;
    if (!key.isEmpty()) {
        // The key goes with the document or not at all: only in its transaction.
        refuseStoredBefore(q, key);
        const QString stored = storeUnder(q, first, tables, column, insert, QString());
        if (!stored.isEmpty()) keepKey(q, key, stored);
        return stored;
    }
    if (conn->inTransaction()) {
        // Inside a bracket the write turn is held: nobody stores meanwhile,
        // so the free number is looked up first and the insert sent once (a
        // refused insert would spoil the transaction on PostgreSQL).
        for (int tried = 1;; ++tried) {
            const Lookup l = lookUp(q, number, tables, column);
            if (!l.taken) break;
            if (l.next.isEmpty() || tried >= kTries) return QString();
            number = l.next;
            QString stamped;
            if (splitSuffix(number, &stamped) > 0) break;  // past the highest suffix held
        }
        return insert(number) ? number : QString();
    }
    // Outside a bracket another workstation may store between a lookup and
    // the insert: the insert is tried, and a taken number moves on.
    for (int tried = 1;; ++tried) {
        bool stored = false;
        std::exception_ptr error;
        try {
            stored = insert(number);
        } catch (const wire::TransportError&) {
            throw;
        } catch (const wire::ConflictError&) {
            throw;
        } catch (const std::exception&) {
            error = std::current_exception();
        }
        if (stored) return number;
        const Lookup l = lookUp(q, number, tables, column);
        if (!l.taken || l.next.isEmpty() || tried >= kTries) {
            if (error) std::rethrow_exception(error);
            return QString();
        }
        number = l.next;
    }
}

}  // namespace

QString storeUnderNewNumber(ClientDataSet* q, const QString& first, const QStringList& tables, const QString& column,
                            const std::function<bool(const QString&)>& insert, const QString& key) {
    return storeUnder(q, first, tables, column, insert, key);
}

QString storedUnderKey(ClientDataSet* q, const QString& key) {
    QString number;
    keyStored(q, key, &number);
    return number;
}

void takeDocumentKey(ClientDataSet* q, const QString& key, const QString& number) {
    refuseStoredBefore(q, key);
    keepKey(q, key, number);
}

bool storeRowOnce(ClientDataSet* q, const QString& key, const QString& table, const std::function<bool()>& insert) {
    refuseStoredBefore(q, key, false);
    if (!insert()) return false;
    // Alone in the write turn: the newest row of the table is the one just written.
    q->close();
    q->query(QStringLiteral("SELECT MAX(ID) AS N FROM %1").arg(table));
    const qint64 id = q->recordCount() > 0 ? q->fieldByName(QStringLiteral("N")).asInteger() : 0;
    q->close();
    if (id <= 0) throw AppError(QStringLiteral("单据保存失败"));
    keepKey(q, key, table + QLatin1Char('#') + QString::number(id));
    return true;
}

qint64 storedRowId(ClientDataSet* q, const QString& table, const QString& column, const QString& number) {
    q->close();
    q->query(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ?").arg(table, column), {number});
    const qint64 id = q->recordCount() > 0 ? q->fieldByName(QStringLiteral("ID")).asInteger() : 0;
    q->close();
    return id;
}

const QString kDocumentNumbers = QStringLiteral("GGMK_DanJuBianHao_SJB");

QString storeUnderTakenNumber(ClientDataSet* q, const QString& first, const QStringList& tables, const QString& column,
                              const std::function<bool(const QString&)>& insert, const QString& key) {
    QStringList places{QStringLiteral("(SELECT C_DanHao AS %1 FROM %2) DanHao").arg(column, kDocumentNumbers)};
    places << tables;
    // A document row written without its number row (stored before the
    // number table was) counts as well.
    QStringList free;
    for (const QString& t : places)
        free << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)").arg(t, column);
    const QString take = QStringLiteral("INSERT INTO %1 (C_DanHao, T_FaShengShiJian) SELECT ?, ? WHERE ")
                             .arg(kDocumentNumbers) + free.join(QStringLiteral(" AND "));
    return storeUnder(q, first, places, column, [&](const QString& number) {
        QVariantList params{number, nowText()};
        for (int i = 0; i < places.size(); ++i) params << number;
        q->exec(take, params);
        return q->rowsAffected() == 1 && insert(number);
    }, key);
}

bool bookTogether(const std::function<void()>& work) {
    QString refusal;
    try {
        inTransaction(work);
        return true;
    } catch (const BookingRefused& r) {
        refusal = r.text;
    } catch (const StoredBefore& before) {
        ui::warn(before.message());
        return false;
    }
    ui::error(refusal);
    return false;
}
