#include "client/kit/Money.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"

#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>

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

Reading readQuantity(const QString& text, qint64* n) {
    static const QRegularExpression re(QStringLiteral("^\\d+$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return Reading::Blank;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        // A sign before a number is a sign; before anything else no number.
        return re.match(t.mid(1)).hasMatch() ? Reading::Signed : Reading::Malformed;
    }
    if (!re.match(t).hasMatch()) {
        static const QRegularExpression fraction(QStringLiteral("^(\\d+\\.\\d*|\\.\\d+)$"));
        return fraction.match(t).hasMatch() ? Reading::TooPrecise : Reading::Malformed;
    }
    const QString digits = significant(t);
    if (digits.size() > 12) return Reading::TooLarge;
    if (n) *n = digits.toLongLong();
    return Reading::Ok;
}

}  // namespace

bool parse(const QString& text, qint64* cents) { return readDecimal(text, true, 13, 2, cents) == Reading::Ok; }

bool parseUnsigned(const QString& text, qint64* cents) { return readDecimal(text, false, 13, 2, cents) == Reading::Ok; }

bool quantity(const QString& text, qint64* n) { return readQuantity(text, n) == Reading::Ok; }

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
    case Kind::Quantity: r = readQuantity(text, &v); break;
    case Kind::Rate: r = readDecimal(text, false, 9, kRateDecimals, &v); break;
    }
    if (r == Reading::Ok) {
        if (value) *value = v;
        return QString();
    }
    if (r == Reading::Blank) return boxName + QStringLiteral("不能为空");
    const bool count = kind == Kind::Quantity;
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

// A FROM sub-select of its own: neither engine merges one with a LIMIT or
// an OFFSET into the query around it, so each of its outputs is made once
// a row, however often the query around it names it.
const QString kOwnLevel = QStringLiteral(" LIMIT 2147483647 OFFSET 0");

QString keyOf(const QVariantList& keys) {
    QString k;
    for (const QVariant& v : keys) {
        k += v.isNull() ? QStringLiteral("\x01") : QStringLiteral("\x02") + v.toString();
        k += QChar(0);
    }
    return k;
}

bool addChecked(qint64* sum, qint64 v) { return !__builtin_add_overflow(*sum, v, sum); }

struct Groups {
    QVector<SumGroup> list;
    QHash<QString, int> index;

    SumGroup& at(const QVariantList& keys, int amounts) {
        const QString k = keyOf(keys);
        auto it = index.constFind(k);
        if (it != index.constEnd()) return list[*it];
        index.insert(k, int(list.size()));
        SumGroup g;
        g.keys = keys;
        g.cents.fill(0, amounts);
        list << g;
        return list.last();
    }
};

// The database's count: each text as written by the windows (the integer
// cents of the text without its ".", padded to two decimals, written again
// from the number is the same text) is added there; every other text is
// counted in B. On PostgreSQL a text that is no integer once its "." is
// taken out fails the cast, and the statement with it.
QString fastStatement(const QString& table, const QStringList& keys, const QVector<Summed>& amounts,
                      const QString& where) {
    QStringList a, b, c, k, g, passed;
    for (int j = 0; j < keys.size(); ++j) {
        a << QStringLiteral("%1 AS K%2").arg(keys.at(j)).arg(j);
        passed << QStringLiteral("K%1").arg(j);
    }
    // A number past 32 bits is written as a text cast: PostgreSQL's parser
    // makes a Float of the literal, which the server's check refuses.
    const QString max = QStringLiteral("CAST('%1' AS BIGINT)").arg(kMaxCents);
    for (int i = 0; i < amounts.size(); ++i) {
        const QString r = QStringLiteral("R%1").arg(i), l = QStringLiteral("L%1").arg(i), d = QStringLiteral("D%1").arg(i),
                      v = QStringLiteral("V%1").arg(i), ok = QStringLiteral("OK%1").arg(i);
        a << QStringLiteral("%1 AS %2, LENGTH(%1) AS %3").arg(amounts.at(i).column, r, l);
        // "12.50" -> "1250", "12.5" -> "1250", "12" -> "1200", "" -> "000".
        b << QStringLiteral("CASE WHEN %2 = 0 THEN '000' "
                            "WHEN SUBSTR(%1, %2 - 2, 1) = '.' THEN SUBSTR(%1, 1, %2 - 3) || SUBSTR(%1, %2 - 1) "
                            "WHEN SUBSTR(%1, %2 - 1, 1) = '.' THEN SUBSTR(%1, 1, %2 - 2) || SUBSTR(%1, %2) || '0' "
                            "ELSE %1 || '00' END AS %3")
                 .arg(r, l, d);
        c << QStringLiteral("%1, CAST(%1 AS BIGINT) AS %2").arg(d, v);
        // SQLite reads the digits a text starts with; written again they
        // are the whole text only when nothing else follows.
        k << QStringLiteral("%1, %2, CASE WHEN %2 < -%3 OR %2 > %3 THEN 0 WHEN %1 = CASE WHEN %2 < 0 THEN '-' ELSE '' END || "
                            "CASE WHEN ABS(%2) < 10 THEN '00' WHEN ABS(%2) < 100 THEN '0' ELSE '' END || "
                            "CAST(ABS(%2) AS TEXT) THEN 1 ELSE 0 END AS %4")
                 .arg(d, v, max, ok);
        g << QStringLiteral("SUM(%1 * %2) AS S%3, COUNT(%4) - COALESCE(SUM(%2), 0) AS B%3").arg(v, ok).arg(i).arg(d);
    }
    const QString pass = passed.isEmpty() ? QString() : passed.join(QStringLiteral(", ")) + QStringLiteral(", ");
    const QString inner = QStringLiteral("SELECT ") + a.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
                          (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + kOwnLevel;
    QString sql = QStringLiteral("SELECT ") + pass + QStringLiteral("COUNT(*) AS N, ") + g.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM (SELECT ") + pass + k.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") +
                  pass + c.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") + pass + b.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM (") + inner + QStringLiteral(") A") + kOwnLevel + QStringLiteral(") B") + kOwnLevel +
                  QStringLiteral(") C") + kOwnLevel + QStringLiteral(") K");
    if (!passed.isEmpty()) sql += QStringLiteral(" GROUP BY ") + passed.join(QStringLiteral(", "));
    return sql;
}

// The database's sums; false when a text was not written as amounts are
// (or the statement failed on one).
bool fastSums(ClientDataSet* q, const QString& table, const QStringList& keys, const QVector<Summed>& amounts,
              const QString& where, const QVariantList& params, Groups* out) {
    try {
        q->close();
        q->query(fastStatement(table, keys, amounts, where), params);
    } catch (const std::exception& e) {
        if (qEnvironmentVariableIsSet("QV_DEBUG_SUMS")) qWarning("fast sums failed: %s", e.what());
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

// Every row read here, in the order of its ID, a page at a time.
Groups readSums(ClientDataSet* q, const QString& table, const QStringList& keys, const QVector<Summed>& amounts,
                const QString& where, const QVariantList& params) {
    Groups groups;
    QStringList columns{QStringLiteral("ID")};
    columns << keys;
    for (int i = 0; i < amounts.size(); ++i) columns << QStringLiteral("%1 AS R%2").arg(amounts.at(i).column).arg(i);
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
            SumGroup& grp = groups.at(keyValues, n);
            ++grp.rows;
            for (int i = 0; i < n; ++i)
                if (!addChecked(&grp.cents[i], cents[i])) throw Refused(outOfRange(amounts.at(i).name));
        }
        q->close();
        if (got < kPageRows) break;
    }
    return groups;
}

}  // namespace

qint64 storedCents(const QString& name, const QVariant& stored) { return storedAs(name, stored, Kind::SignedAmount); }

qint64 storedQuantity(const QString& name, const QVariant& stored) { return storedAs(name, stored, Kind::Quantity); }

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

qint64 addToBalance(ClientDataSet* ds, const QString& table, const QString& column, const QString& name,
                    const QString& keyColumn, const QVariant& key, qint64 deltaCents, bool refuseBelowZero) {
    ds->close();
    ds->query(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? ORDER BY ID").arg(table, keyColumn), {key});
    QVariantList ids;
    for (ds->first(); !ds->eof(); ds->next()) ids << ds->field(0).value();
    ds->close();
    qint64 changed = 0;
    for (const QVariant& id : ids) {
        // Read and written again while another workstation changes the
        // row between the two; gone meanwhile, it is not changed.
        for (;;) {
            ds->query(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ? AND %3 = ?").arg(column, table, keyColumn), {id, key});
            if (ds->recordCount() == 0) break;
            const QVariant held = ds->field(0).value();
            ds->close();
            const qint64 now = storedCents(name, held);
            qint64 next = 0;
            if (__builtin_add_overflow(now, deltaCents, &next) || next > kMaxCents || next < -kMaxCents)
                throw Refused(outOfRange(name));
            if (refuseBelowZero && next < 0) break;
            ds->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ? AND COALESCE(%2, '') = ?").arg(table, column),
                     {format(next), id, heldText(held)});
            if (ds->rowsAffected() == 1) {
                ++changed;
                break;
            }
        }
        ds->close();
    }
    return changed;
}

}  // namespace money
