#include "client/kit/Money.h"

#include "platform/data/ClientDataSet.h"

#include <QRegularExpression>

namespace money {

bool parse(const QString& text, qint64* cents) {
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d{0,2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const QString whole = m.captured(2), frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty()) return false;
    // Beyond this a sum could leave the 64 bits of the cents.
    if (whole.size() > 15) return false;
    qint64 v = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    if (!frac.isEmpty()) v += frac.size() == 1 ? frac.toLongLong() * 10 : frac.toLongLong();
    if (cents) *cents = m.captured(1) == QLatin1String("-") ? -v : v;
    return true;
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

qint64 addToBalance(ClientDataSet* ds, const QString& table, const QString& column, const QString& keyColumn,
                    const QVariant& key, qint64 deltaCents, bool refuseBelowZero) {
    // The new text is formatted in SQL from the cents, so the row is read
    // and written by the one statement (no lost update between workstations).
    const QString c = QStringLiteral("(%1 + CAST(? AS BIGINT))").arg(centsSql(column));
    const QString text = textSql(c);
    QString sql = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = ?").arg(table, column, text, keyColumn);
    QVariantList params;
    for (int i = text.count(QLatin1Char('?')); i > 0; --i) params << deltaCents;
    params << key;
    if (refuseBelowZero) {
        sql += QStringLiteral(" AND %1 >= 0").arg(c);
        params << deltaCents;
    }
    ds->exec(sql, params);
    return ds->rowsAffected();
}

}  // namespace money
