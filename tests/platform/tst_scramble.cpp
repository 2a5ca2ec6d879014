/*
 * Pins the exact output of CL_JiaMi and CL_JieMi and the reading of their key from hex. The
 * expected values show the scheme: the low byte of each character is XORed with the next of the
 * eight key bytes, starting over after the eighth, and written as two upper-case hex digits. Rows
 * hold fixed texts, so a change that still round-trips but alters the stored form also fails.
 */
#include "platform/sys/Scramble.h"

#include <QTest>

class tst_Scramble : public QObject
{
    Q_OBJECT

private slots:
    // op "jia": CL_JiaMi(input) == expected
    // op "jie": CL_JieMi(input) == expected, or throws with message `error`
    // op "both": CL_JiaMi(input) == expected and CL_JieMi(expected) == input
    void scramble_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        const QByteArray zero(8, '\0');
        const QByteArray k18 = QByteArray::fromHex("0102030405060708");
        const QByteArray kA = QByteArray::fromHex("41FF000000000000");
        const QString none;

        QTest::newRow("empty text") << "jia" << k18 << "" << "" << none;
        QTest::newRow("empty hex") << "jie" << k18 << "" << "" << none;
        QTest::newRow("one character hex") << "jie" << k18 << "4" << "" << none;
        // A lone character is the unpaired last one, which is dropped before any check, so even Z
        // raises no error.
        QTest::newRow("one character, not hex") << "jie" << k18 << "Z" << "" << none;
        QTest::newRow("zero key is plain hex") << "both" << zero << "Ab1" << "416231" << none;
        // 'A' is 41 hex: with 01 it gives 40, with 02 it gives 43, up to 49 with 08. The ninth
        // character meets 01 again and gives 40.
        QTest::newRow("ninth character uses key byte 0")
            << "both" << k18 << "AAAAAAAAAA" << "40434245444746494043" << none;
        QTest::newRow("odd length ignores last")
            << "jie" << k18 << "40434245444746494043F" << "AAAAAAAAAA" << none;
        QTest::newRow("odd last char not checked") << "jie" << zero << "41G" << "A" << none;
        // 4a with 01 gives 4B, which is K; 4b with 02 gives 49, which is I.
        QTest::newRow("lower-case hex") << "jie" << k18 << "4a4b" << "KI" << none;
        QTest::newRow("output upper case") << "jia" << zero << "\u00ab\u00ff" << "ABFF" << none;
        QTest::newRow("latin-1 round trip")
            << "both" << kA << "\u00e9t\u00e9 9\u00ff" << "A88BE92039FF" << none;
        // Both characters equal their key byte and become 00; decoding must return them in full.
        QTest::newRow("low byte equals key byte") << "both" << kA << "A\u00ff" << "0000" << none;
        // U+4E2D and U+672D share the low byte 0x2D: both scramble alike.
        QTest::newRow("high byte dropped 1") << "jia" << zero << "\u4e2d" << "2D" << none;
        QTest::newRow("high byte dropped 2") << "jia" << zero << "\u672d" << "2D" << none;
        QTest::newRow("only low byte comes back") << "jie" << zero << "2D" << "-" << none;
        // The first pair is good; the message quotes the second, the one that failed, with a
        // dollar sign in front.
        QTest::newRow("non-hex pair")
            << "jie" << zero << "414G42" << "" << "'$4G' is not a valid integer value";
        // Number parsers often skip a leading blank or accept a sign; here both characters of a
        // pair must be hex digits.
        QTest::newRow("blank in pair")
            << "jie" << zero << " 1" << "" << "'$ 1' is not a valid integer value";
        QTest::newRow("sign in pair")
            << "jie" << zero << "41+1" << "" << "'$+1' is not a valid integer value";
        QTest::newRow("non-ascii digit")
            << "jie" << zero << "4\uff11" << "" << "'$4\uff11' is not a valid integer value";
    }

    void scramble()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, key);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(QString, error);

        if (op == QLatin1String("jia") || op == QLatin1String("both"))
            QCOMPARE(CL_JiaMi(input, key), expected);
        // Decodes the expected text, not the result of the call above, so each direction is
        // checked against fixed data.
        if (op == QLatin1String("both"))
            QCOMPARE(CL_JieMi(expected, key), input);
        if (op == QLatin1String("jie")) {
            try {
                const QString out = CL_JieMi(input, key);
                // Reaching this line in a row that names an error is a failure; in the handler
                // below, a throw in a row without one is.
                QVERIFY2(error.isEmpty(), "expected a conversion error");
                QCOMPARE(out, expected);
            } catch (const ConversionError& e) {
                QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
                QCOMPARE(e.message(), error);
                // what() carries the same text as UTF-8, which matters for the row with the
                // full-width digit.
                QCOMPARE(QString::fromUtf8(e.what()), error);
            }
        }
    }

    void keyFromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("upper") << "0123456789ABCDEF" << QByteArray::fromHex("0123456789abcdef");
        // Blanks around the digits are ignored, and lower case is accepted.
        QTest::newRow("lower, blanks") << " fedcba9876543210 " << QByteArray::fromHex("fedcba9876543210");
        // A key is exactly 16 digits, eight bytes: 15 here and 17 in the next row both give an
        // empty array instead of an exception.
        QTest::newRow("too short") << "0123456789ABCDE" << QByteArray();
        QTest::newRow("too long") << "0123456789ABCDEF0" << QByteArray();
        QTest::newRow("not hex") << "0123456789ABCDEG" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }

    void keyFromHex()
    {
        QFETCH(QString, hex);
        QFETCH(QByteArray, key);
        QCOMPARE(scrambleKeyFromHex(hex), key);
    }
};

QTEST_MAIN(tst_Scramble)
#include "tst_scramble.moc"
