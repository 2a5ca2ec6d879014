#include "client/kit/Money.h"

#include "client/kit/Data.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"

#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <limits>
#include <optional>

namespace money {

namespace {

enum class Reading { Ok, Blank, Malformed, Signed, TooPrecise, TooLarge };

// Leading zeros do not count as digits ("007" is 7).
QString significant(const QString& digits) {
    int i = 0;
    while (i < digits.size() - 1 && digits.at(i) == QLatin1Char('0')) ++i;
    return digits.mid(i);
}

Reading readDecimal(const QString& text, bool signAllowed, int wholeDigits, int decimals, qint64* value) {
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return Reading::Blank;
    const auto m = re.match(t);
    if (!m.hasMatch()) return Reading::Malformed;
    const QString whole = significant(m.captured(2)), frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty()) return Reading::Malformed;
    if (!m.captured(1).isEmpty() && !signAllowed) return Reading::Signed;
    if (frac.size() > decimals) return Reading::TooPrecise;
    if (whole.size() > wholeDigits) return Reading::TooLarge;
    qint64 v = whole.isEmpty() ? 0 : whole.toLongLong();
    for (int i = 0; i < decimals; ++i) v = v * 10 + (i < frac.size() ? frac.at(i).unicode() - '0' : 0);
    if (value) *value = m.captured(1) == QLatin1String("-") ? -v : v;
    return Reading::Ok;
}

Reading readQuantity(const QString& text, bool signAllowed, qint64* n) {
    static const QRegularExpression re(QStringLiteral("^\\d+$"));
    QString t = text.trimmed();
    if (t.isEmpty()) return Reading::Blank;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        // A sign before a number is a sign; before anything else no number.
        if (!signAllowed) return re.match(t.mid(1)).hasMatch() ? Reading::Signed : Reading::Malformed;
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    if (!re.match(t).hasMatch()) {
        static const QRegularExpression fraction(QStringLiteral("^(\\d+\\.\\d*|\\.\\d+)$"));
        return fraction.match(t).hasMatch() ? Reading::TooPrecise : Reading::Malformed;
    }
    const QString digits = significant(t);
    if (digits.size() > 12) return Reading::TooLarge;
    if (n) *n = negative ? -digits.toLongLong() : digits.toLongLong();
    return Reading::Ok;
}

}  // namespace

bool parse(const QString& text, qint64* cents) { return readDecimal(text, true, 13, 2, cents) == Reading::Ok; }

bool parseUnsigned(const QString& text, qint64* cents) { return readDecimal(text, false, 13, 2, cents) == Reading::Ok; }

bool quantity(const QString& text, qint64* n) { return readQuantity(text, false, n) == Reading::Ok; }

bool lineTotal(qint64 priceCents, qint64 count, qint64* cents) {
    qint64 v = 0;
    if (__builtin_mul_overflow(priceCents, count, &v) || v > kMaxCents || v < -kMaxCents) return false;
    if (cents) *cents = v;
    return true;
}

bool parseRate(const QString& text, qint64* scaled) {
    return readDecimal(text, false, 9, kRateDecimals, scaled) == Reading::Ok;
}

QString refusal(const QString& boxName, const QString& text, Kind kind, qint64* value) {
    qint64 v = 0;
    Reading r = Reading::Ok;
    switch (kind) {
    case Kind::Amount: r = readDecimal(text, false, 13, 2, &v); break;
    case Kind::SignedAmount: r = readDecimal(text, true, 13, 2, &v); break;
    case Kind::Quantity: r = readQuantity(text, false, &v); break;
    case Kind::SignedQuantity: r = readQuantity(text, true, &v); break;
    case Kind::Rate: r = readDecimal(text, false, 9, kRateDecimals, &v); break;
    }
    if (r == Reading::Ok) {
        if (value) *value = v;
        return QString();
    }
    if (r == Reading::Blank) return boxName + QStringLiteral("不能为空");
    const bool count = kind == Kind::Quantity || kind == Kind::SignedQuantity;
    const QString base = QStringLiteral("%1“%2”不是有效的%3")
                             .arg(boxName, quoted(text), count ? QStringLiteral("数量") : kind == Kind::Rate
                                                                                       ? QStringLiteral("提成")
                                                                                       : QStringLiteral("金额"));
    switch (r) {
    case Reading::Signed: return base + (count ? QStringLiteral("：数量不能带正负号") : QStringLiteral("：不能带正负号"));
    case Reading::TooPrecise:
        return base + (count ? QStringLiteral("：数量必须是整数")
                             : kind == Kind::Rate ? QStringLiteral("：最多%1位小数").arg(kRateDecimals)
                                                  : QStringLiteral("：最多两位小数"));
    case Reading::TooLarge:
        return base + (count ? QStringLiteral("：最多12位数字")
                             : kind == Kind::Rate ? QStringLiteral("：最多9位整数") : QStringLiteral("：最多13位整数"));
    default: return base;
    }
}

QString quoted(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.size() <= kQuotedChars) return t;
    // Cut between two characters, never inside a pair of surrogates.
    qsizetype n = kQuotedChars;
    if (t.at(n - 1).isHighSurrogate()) --n;
    return t.left(n) + QChar(0x2026);
}

bool readBox(QLineEdit* box, const QString& boxName, Kind kind, qint64* value) {
    const QString refused = refusal(boxName, box->text(), kind, value);
    if (refused.isEmpty()) return true;
    ui::error(refused);
    box->setFocus();
    return false;
}

QString outOfRange(const QString& boxName) { return boxName + QStringLiteral("超出范围"); }

bool addTo(qint64* total, qint64 cents) {
    qint64 v = 0;
    if (__builtin_add_overflow(*total, cents, &v) || v > kMaxCents || v < -kMaxCents) return false;
    *total = v;
    return true;
}

void addSum(qint64* sum, qint64 value, const QString& name) {
    qint64 v = 0;
    if (__builtin_add_overflow(*sum, value, &v)) throw Refused(outOfRange(name));
    *sum = v;
}

qint64 difference(qint64 a, qint64 b, const QString& name) {
    qint64 v = 0;
    if (__builtin_sub_overflow(a, b, &v)) throw Refused(outOfRange(name));
    return v;
}

qint64 Sum::cents(const QString& name) const {
    if (m_value > std::numeric_limits<qint64>::max() || m_value < std::numeric_limits<qint64>::min())
        throw Refused(outOfRange(name));
    return qint64(m_value);
}

qint64 total(const QString& name, std::initializer_list<qint64> figures) {
    qint64 sum = 0;
    for (const qint64 c : figures)
        if (!addTo(&sum, c)) throw Refused(outOfRange(name));
    return sum;
}

QString format(qint64 cents) {
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString centsSql(const QString& column) {
    return QStringLiteral("CAST(ROUND(CAST(COALESCE(NULLIF(TRIM(%1),''),'0') AS NUMERIC) * 100) AS BIGINT)").arg(column);
}

QString textSql(const QString& c) {
    return QStringLiteral(
               "CASE WHEN %1 < 0 THEN '-' ELSE '' END || CAST(ABS(%1) / 100 AS TEXT) || '.' || "
               "CASE WHEN ABS(%1) % 100 < 10 THEN '0' ELSE '' END || CAST(ABS(%1) % 100 AS TEXT)")
        .arg(c);
}

Refused::Refused(const QString& words) : AppError(words) {}

namespace {

qint64 storedAs(const QString& name, const QVariant& stored, Kind kind) {
    const QString text = stored.isNull() ? QString() : stored.toString();
    if (text.trimmed().isEmpty()) return 0;
    qint64 v = 0;
    const QString refused = refusal(name, text, kind, &v);
    if (!refused.isEmpty()) throw Refused(refused);
    return v;
}

// A page of the rows read here: a stored text is at most 16 KiB, so that a
// page of the widest sums (six amounts) stays well below a reply's cap.
constexpr int kPageRows = 200;

QString keyOf(const QVariantList& keys) {
    QString k;
    for (const QVariant& v : keys) {
        k += v.isNull() ? QStringLiteral("\x01") : QStringLiteral("\x02") + v.toString();
        k += QChar(0);
    }
    return k;
}

struct Groups {
    QVector<SumGroup> list;
    QHash<QString, int> index;

    // The group's place in list, the group added when it is new.
    int place(const QVariantList& keys, int amounts) {
        const QString k = keyOf(keys);
        auto it = index.constFind(k);
        if (it != index.constEnd()) return *it;
        index.insert(k, int(list.size()));
        SumGroup g;
        g.keys = keys;
        g.cents.fill(0, amounts);
        list << g;
        return int(list.size()) - 1;
    }
    SumGroup& at(const QVariantList& keys, int amounts) { return list[place(keys, amounts)]; }
};

// What the database counts as an amount, reading each stored text x as
// storedCents does; a text it does not count is read here instead.
//
// SQLite (its numbers are doubles): a text compares as a number only when
// all of it reads as one (it is given numeric affinity only then), blanks
// around it allowed, as the kit trims them; so a text between the largest
// amounts either way, with no exponent and at most two decimals (blanks
// after them are left to the kit) is an amount, its cents the number times
// 100, rounded. Any other text adds 0.5: SUM is an integer only while every
// value it added was one, and SQLite adds each row once for the sum and its
// type, as the same aggregate.
//
// PostgreSQL (exact decimals, kept with the decimals written): a text is
// counted when its number written again is the text itself ("12.50",
// "12.5", "12", "-0.05"; PostgreSQL writes "1.250" as read, so a third
// decimal shows in the sum) between the largest amounts either way; a text
// that is no number at all fails the statement. The numbers are added as
// read (their cents would cost a multiplication, a rounding and a cast a
// row), and any other text adds 0.001: a sum with three decimals had a text
// not counted. Each amount is read once a row.
struct ReadSql {
    QString sum;      // the sum: cents (SQLite), or the numbers as read (PostgreSQL)
    QString notRead;  // above 0 when a text was not counted (PostgreSQL: the sum tells)
};

ReadSql readSql(const Summed& a, bool decimalSums) {
    const QString& x = a.column;
    const QString largest = format(kMaxCents);
    const auto when = [&a](const QString& e) {
        return a.when.isEmpty() ? e : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(a.when, e);
    };
    ReadSql r;
    if (!decimalSums) {
        const QString cents =
            QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN 0 WHEN %1 BETWEEN CAST('-%2' AS NUMERIC) AND CAST('%2' AS NUMERIC) "
                           "AND %1 NOT LIKE '%e%' AND %1 NOT LIKE '%.___%' "
                           "THEN CAST(ROUND(CAST(%1 AS NUMERIC) * 100) AS BIGINT) ELSE 0.5 END")
                .arg(x, largest);
        r.sum = QStringLiteral("SUM(%1)").arg(when(cents));
        r.notRead = QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN 1 ELSE 0 END").arg(r.sum);
        return r;
    }
    // A number with decimals is written as a text cast: PostgreSQL's parser
    // makes a Float of such a literal, which the server's check refuses.
    const QString number = QStringLiteral("CAST(%1 AS NUMERIC)").arg(x);
    const QString read = QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN NULL "
                                        "WHEN CAST(%2 AS TEXT) = %1 AND ABS(%2) <= CAST('%3' AS NUMERIC) THEN %2 "
                                        "ELSE CAST('0.001' AS NUMERIC) END")
                             .arg(x, number, largest);
    r.sum = QStringLiteral("SUM(%1)").arg(when(read));
    r.notRead = QStringLiteral("0");
    return r;
}

// Whether the database adds the numbers of texts as exact decimals
// (PostgreSQL's NUMERIC keeps the decimals a number was read with; SQLite
// makes "1.10" the double 1.1), asked once and remembered: a server keeps
// its engine.
enum class Decimals { Unknown, Exact, Doubles };
std::atomic<Decimals> g_decimals{Decimals::Unknown};

bool decimalSums(ClientDataSet* q) {
    if (g_decimals.load() == Decimals::Unknown) {
        q->close();
        q->query(QStringLiteral("SELECT CAST(CAST('1.10' AS NUMERIC) AS TEXT) AS v"));
        q->first();
        g_decimals.store(q->field(0).asString() == QLatin1String("1.10") ? Decimals::Exact : Decimals::Doubles);
        q->close();
    }
    return g_decimals.load() == Decimals::Exact;
}

// The cents of a sum the database wrote as a decimal ("-1234.5"); false
// past what cents may hold.
bool centsOfSum(const QString& text, qint64* cents) {
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d{1,2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const QString digits = m.captured(2) + m.captured(3).leftJustified(2, QLatin1Char('0'));
    qint64 v = 0;
    for (const QChar c : digits)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, c.unicode() - '0', &v)) return false;
    *cents = m.captured(1).isEmpty() ? v : -v;
    return true;
}

// The database's count of the rows of table meeting where, by the keys:
// N, then for each amount S (its sum) and B (above 0 when a text was not
// counted; PostgreSQL: 0, its sum tells).
QString fastStatement(const QString& table, const QStringList& keys, const QVector<Summed>& amounts,
                      const QString& where, bool decimalSums) {
    QStringList out = keys;
    out << QStringLiteral("COUNT(*)");
    for (const Summed& a : amounts) {
        const ReadSql r = readSql(a, decimalSums);
        out << r.sum << r.notRead;
    }
    QString sql = QStringLiteral("SELECT ") + out.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!keys.isEmpty()) sql += QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));
    return sql;
}

// The database's sums; false when a text was not written as amounts are
// (or the statement failed on one).
bool fastSums(ClientDataSet* q, const QString& table, const QStringList& keys, const QVector<Summed>& amounts,
              const QString& where, const QVariantList& params, Groups* out) {
    bool decimals = false;
    try {
        decimals = decimalSums(q);
        q->close();
        q->query(fastStatement(table, keys, amounts, where, decimals), params);
    } catch (const std::exception&) {
        q->close();
        return false;
    }
    Groups groups;
    const int n = int(amounts.size());
    for (q->first(); !q->eof(); q->next()) {
        QVariantList keyValues;
        for (int j = 0; j < keys.size(); ++j) keyValues << q->field(j).value();
        const int base = int(keys.size());
        for (int i = 0; i < n; ++i)
            if (q->field(base + 1 + 2 * i + 1).asInteger() != 0) {
                q->close();
                return false;
            }
        SumGroup& grp = groups.at(keyValues, n);
        grp.rows = q->field(base).asInteger();
        for (int i = 0; i < n; ++i) {
            const Field f = q->field(base + 1 + 2 * i);
            if (f.isNull()) continue;
            bool ok = false;
            if (decimals) {
                // A third decimal: a text was not counted.
                static const QRegularExpression notCounted(QStringLiteral("\\.\\d{3,}$"));
                if (notCounted.match(f.asString().trimmed()).hasMatch()) {
                    q->close();
                    return false;
                }
                ok = centsOfSum(f.asString(), &grp.cents[i]);
            }
            else
                grp.cents[i] = f.asString().trimmed().toLongLong(&ok);
            if (!ok) {
                q->close();
                throw Refused(outOfRange(amounts.at(i).name));
            }
        }
    }
    q->close();
    *out = groups;
    return true;
}

// Every row read here, in the order of its ID, a page at a time; each sum
// decided once all its rows are added.
Groups readSums(ClientDataSet* q, const QString& table, const QStringList& keys, const QVector<Summed>& amounts,
                const QString& where, const QVariantList& params) {
    Groups groups;
    QVector<QVector<Sum>> added;  // by group, in the order of groups.list
    QStringList columns{QStringLiteral("ID")};
    columns << keys;
    for (int i = 0; i < amounts.size(); ++i) {
        const Summed& a = amounts.at(i);
        columns << (a.when.isEmpty() ? a.column : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(a.when, a.column)) +
                       QStringLiteral(" AS R%1").arg(i);
    }
    const QString base = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
                         QStringLiteral(" WHERE ") + (where.isEmpty() ? QString() : QStringLiteral("(") + where + QStringLiteral(") AND "));
    const int n = int(amounts.size()), nk = int(keys.size());
    QVariant last;
    for (;;) {
        QVariantList p = params;
        QString sql = base;
        if (last.isNull()) {
            sql += QStringLiteral("ID IS NOT NULL");
        } else {
            sql += QStringLiteral("ID > ?");
            p << last;
        }
        q->close();
        q->query(sql + QStringLiteral(" ORDER BY ID LIMIT ") + QString::number(kPageRows), p);
        const int got = q->recordCount();
        for (q->first(); !q->eof(); q->next()) {
            last = q->field(0).value();
            QVariantList keyValues;
            for (int j = 0; j < nk; ++j) keyValues << q->field(1 + j).value();
            QVector<qint64> cents(n);
            for (int i = 0; i < n; ++i) cents[i] = storedCents(amounts.at(i).name, q->field(1 + nk + i).value());
            const int g = groups.place(keyValues, n);
            if (g == added.size()) added << QVector<Sum>(n);
            ++groups.list[g].rows;
            for (int i = 0; i < n; ++i) added[g][i].add(cents[i]);
        }
        q->close();
        if (got < kPageRows) break;
    }
    for (int g = 0; g < groups.list.size(); ++g)
        for (int i = 0; i < n; ++i) groups.list[g].cents[i] = added[g][i].cents(amounts.at(i).name);
    return groups;
}

}  // namespace

qint64 storedCents(const QString& name, const QVariant& stored) { return storedAs(name, stored, Kind::SignedAmount); }

qint64 storedQuantity(const QString& name, const QVariant& stored) { return storedAs(name, stored, Kind::Quantity); }

qint64 storedSignedQuantity(const QString& name, const QVariant& stored) {
    return storedAs(name, stored, Kind::SignedQuantity);
}

qint64 showSum(QLineEdit* box, int rows, const QString& table, const Summed& amount, const QString& where,
               const QVariantList& params) {
    if (rows == 0) {
        box->setText(QStringLiteral("0"));
        return 0;
    }
    try {
        const qint64 cents = sums(Tdata->GOSQL, table, {amount}, where, params).value(0);
        box->setText(format(cents));
        return cents;
    } catch (const Refused& r) {
        box->clear();
        ui::error(r.message());
        return 0;
    }
}

QVector<Summed> summedOf(const QStringList& columns, const QVector<GridColumn>& grid) {
    QVector<Summed> out;
    for (const QString& c : columns) {
        QString name = c;
        for (const GridColumn& g : grid)
            if (g.field.compare(c, Qt::CaseInsensitive) == 0 && !g.title.isEmpty()) {
                name = g.title;
                break;
            }
        out << Summed{c, name};
    }
    return out;
}

QString heldText(const QVariant& stored) {
    const QString t = stored.isNull() ? QString() : stored.toString();
    return t.isNull() ? QStringLiteral("") : t;
}

QVector<SumGroup> groupedSums(ClientDataSet* q, const QString& table, const QStringList& keys,
                              const QVector<Summed>& amounts, const QString& where, const QVariantList& params) {
    Groups groups;
    const SqlConnection* c = q->remoteServer() ? q->remoteServer()->sqlConnection() : nullptr;
    const bool inTransaction = c && c->inTransaction();
    if (inTransaction || !fastSums(q, table, keys, amounts, where, params, &groups))
        groups = readSums(q, table, keys, amounts, where, params);
    if (keys.isEmpty() && groups.list.isEmpty()) groups.at({}, int(amounts.size()));
    return groups.list;
}

QVector<qint64> sums(ClientDataSet* q, const QString& table, const QVector<Summed>& amounts, const QString& where,
                     const QVariantList& params) {
    return groupedSums(q, table, {}, amounts, where, params).value(0).cents;
}

namespace {

// The ID and stored text of the rows of table meeting where, by ID.
QVector<QPair<QVariant, QVariant>> heldRows(ClientDataSet* ds, const QString& table, const QString& column,
                                            const QString& where, const QVariantList& keys) {
    ds->close();
    ds->query(QStringLiteral("SELECT ID, %1 FROM %2 WHERE %3 ORDER BY ID").arg(column, table, where), keys);
    QVector<QPair<QVariant, QVariant>> rows;
    for (ds->first(); !ds->eof(); ds->next()) rows.push_back({ds->field(0).value(), ds->field(1).value()});
    ds->close();
    return rows;
}

// Writes the text next() gives for what the row holds, by the row's ID
// while it still holds the text read. Another workstation changed the row
// since it was read: it is read again and next() asked anew; gone
// meanwhile (or no longer meeting where), it is not changed. next() gives
// no text to leave the row as it is. Whether the row was written.
bool writeWhileHeld(ClientDataSet* ds, const QString& table, const QString& column, const QVariant& id, QVariant held,
                    const QString& where, const QVariantList& keys,
                    const std::function<std::optional<QString>(const QVariant&)>& next, const QStringList& also,
                    const QVariantList& alsoValues) {
    QString set = column + QStringLiteral(" = ?");
    for (const QString& c : also) set += QStringLiteral(", ") + c + QStringLiteral(" = ?");
    for (;;) {
        const std::optional<QString> text = next(held);
        if (!text) return false;
        ds->exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ? AND COALESCE(%3, '') = ?").arg(table, set, column),
                 QVariantList{*text} + alsoValues + QVariantList{id, heldText(held)});
        if (ds->rowsAffected() == 1) return true;
        ds->query(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ? AND (%3)").arg(column, table, where),
                  QVariantList{id} + keys);
        const bool there = ds->recordCount() > 0;
        if (there) held = ds->field(0).value();
        ds->close();
        if (!there) return false;
    }
}

}  // namespace

qint64 addToBalance(ClientDataSet* ds, const QString& table, const QString& column, const QString& name,
                    const QString& keyColumn, const QVariant& key, qint64 deltaCents, bool refuseBelowZero) {
    const QString where = keyColumn + QStringLiteral(" = ?");
    qint64 changed = 0;
    for (const auto& [id, held] : heldRows(ds, table, column, where, {key})) {
        const auto next = [&](const QVariant& h) -> std::optional<QString> {
            qint64 n = 0;
            if (__builtin_add_overflow(storedCents(name, h), deltaCents, &n) || n > kMaxCents || n < -kMaxCents)
                throw Refused(outOfRange(name));
            if (refuseBelowZero && n < 0) return std::nullopt;
            return format(n);
        };
        if (writeWhileHeld(ds, table, column, id, held, where, {key}, next, {}, {})) ++changed;
    }
    return changed;
}

CountChange addToCount(ClientDataSet* ds, const StoredCount& count, qint64 delta, bool refuseBelowZero,
                       const QStringList& also, const QVariantList& alsoValues) {
    QStringList where;
    for (const QString& k : count.keyColumns) where << k + QStringLiteral(" = ?");
    const QString condition = where.join(QStringLiteral(" AND "));
    const auto rows = heldRows(ds, count.table, count.column, condition, count.keys);
    CountChange c;
    if (rows.isEmpty()) {
        c.outcome = CountChange::Missing;
        return c;
    }
    const auto next = [&](const QVariant& h) -> std::optional<QString> {
        c.held = count.mayGoBelowZero ? storedSignedQuantity(count.name, h) : storedQuantity(count.name, h);
        qint64 n = 0;
        if (__builtin_add_overflow(c.held, delta, &n) || n > kMaxQuantity || n < -kMaxQuantity)
            throw Refused(outOfRange(count.name));
        if (n < 0 && (refuseBelowZero || !count.mayGoBelowZero)) {
            c.outcome = CountChange::TooFew;
            return std::nullopt;
        }
        return QString::number(n);
    };
    // The pair of keys is unique: one row.
    const auto& [id, held] = rows.first();
    if (!writeWhileHeld(ds, count.table, count.column, id, held, condition, count.keys, next, also, alsoValues) &&
        c.outcome != CountChange::TooFew)
        c.outcome = CountChange::Missing;
    return c;
}

}  // namespace money
