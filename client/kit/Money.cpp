#include "client/kit/Money.h"

#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"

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
