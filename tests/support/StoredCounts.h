#pragma once
// Stored counts that read and that do not, one table for every stock rule's
// test: the text a row holds, the count it reads as, or the words that tell
// it (the kit's, naming the count and quoting at most 20 characters).
#include <QString>
#include <QTest>

namespace storedcounts {

// Adds the columns "stored" (the text), "held" (the count it reads as) and
// "told" (empty when it reads) and one row per text. Only a count that may
// go below zero reads "-3".
inline void addRows(const QString& name, bool mayGoBelowZero) {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("held");
    QTest::addColumn<QString>("told");
    const auto told = [&name](const QString& quoted, const QString& why = QString()) {
        return name + QStringLiteral("“") + quoted + QStringLiteral("”不是有效的数量") + why;
    };
    const QString twelve = QStringLiteral("：最多12位数字");
    QTest::newRow("12个") << QStringLiteral("12个") << qint64(0) << told(QStringLiteral("12个"));
    QTest::newRow("abc") << QStringLiteral("abc") << qint64(0) << told(QStringLiteral("abc"));
    QTest::newRow("1.5") << QStringLiteral("1.5") << qint64(0) << told(QStringLiteral("1.5"), QStringLiteral("：数量必须是整数"));
    QTest::newRow("5,001 digits") << QString(5001, QLatin1Char('7')) << qint64(0)
                                  << told(QString(20, QLatin1Char('7')) + QChar(0x2026), twelve);
    QTest::newRow("20 digits") << QStringLiteral("12345678901234567890") << qint64(0)
                               << told(QStringLiteral("12345678901234567890"), twelve);
    QTest::newRow("-3") << QStringLiteral("-3") << qint64(-3)
                        << (mayGoBelowZero ? QString() : told(QStringLiteral("-3"), QStringLiteral("：数量不能带正负号")));
    QTest::newRow("blanks around 5") << QStringLiteral(" 5 ") << qint64(5) << QString();
    QTest::newRow("5") << QStringLiteral("5") << qint64(5) << QString();
}

}  // namespace storedcounts
