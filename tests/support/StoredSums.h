#pragma once
// Stored line amounts whose sum a list's status shows exactly or cannot
// show, one table for every list that sums the lines it shows: the largest
// sum 64-bit cents hold is shown to the cent, whatever the running sum
// passes on the way; past it, either way, the kit's words are told and no
// figure is shown.
#include "support/DbFixture.h"

#include <QStringList>
#include <QTest>

namespace storedsums {

// Adds the columns "lines" (each "copies amount", stored in that order),
// "total" (the 总金额 shown; empty when told) and "told".
inline void addRows() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("told");
    const QString most = QStringLiteral("9999999999999.99");
    const QString rest = QStringLiteral("1 3720368547850.30");  // 9223 × most + rest = 2^63 - 1 cents
    const QString past = QStringLiteral("合计金额超出范围");
    QTest::newRow("the largest sum") << QStringList{"9223 " + most, rest} << "92233720368547758.07" << QString();
    QTest::newRow("a cent past it") << QStringList{"9223 " + most, rest, "1 0.01"} << QString() << past;
    QTest::newRow("9,300 of the largest amount") << QStringList{"9300 " + most} << QString() << past;
    QTest::newRow("9,300 below zero") << QStringList{"9300 -" + most} << QString() << past;
    // Decided once every line is read: the running sum passes what cents
    // hold on the way, the whole is 0.
    QTest::newRow("9,300 of the largest, then below zero") << QStringList{"9300 " + most, "9300 -" + most} << "0.00"
                                                           << QString();
}

// Stores the lines through insert, an INSERT ... SELECT ... FROM n whose
// one "?" is the amount; n holds a row for each copy. The number of lines.
inline int store(DbFixture& fx, const QStringList& lines, const QString& insert) {
    int n = 0;
    for (const QString& l : lines) {
        const int copies = l.section(QLatin1Char(' '), 0, 0).toInt();
        fx.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(copies)
                    + insert,
                {l.section(QLatin1Char(' '), 1)});
        n += copies;
    }
    return n;
}

// The status of n lines of one each that sum to total.
inline QString status(int n, const QString& total) {
    return QStringLiteral("系统提示：当前共有%1 条产品记录。其中总数量：%1 ，总金额：%2元。").arg(n).arg(total);
}

}  // namespace storedsums
