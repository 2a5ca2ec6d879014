/*
 * Checks the stored form of a password, four fields joined by '$' (scheme, iteration count, salt,
 * hash), and its verification. initTestCase lowers the count for the whole process, so hashes made
 * afterwards carry 1000. Verification works from the count and salt inside the stored text, and
 * text that breaks the form must be refused by both isPasswordHash and verifyPassword.
 */
#include "platform/sys/PasswordHash.h"

#include <QTest>

class tst_PasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The default can be checked only before the next line replaces it.
        QCOMPARE(passwordHashIterations(), 120000);
        setPasswordHashIterations(1000); // keep the suite fast
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << "s3cret!";
        QTest::newRow("empty") << "";
        QTest::newRow("chinese") << "密码123";
        // The password contains the separator, yet the stored text must still split into exactly
        // four fields.
        QTest::newRow("dollar") << "a$b$c";
    }

    void roundTrip()
    {
        QFETCH(QString, password);
        const QString stored = hashPassword(password);
        const QStringList parts = stored.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts.at(1), QStringLiteral("1000"));
        QCOMPARE(parts.at(2).size(), 32); // 16-byte salt
        QCOMPARE(parts.at(3).size(), 64); // 32-byte hash
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(password, stored));
        // One trailing blank must make a difference, so passwords are not trimmed.
        QVERIFY(!verifyPassword(password + QLatin1Char(' '), stored));
        QVERIFY(!verifyPassword(QStringLiteral("wrong"), stored));
    }

    void knownVector()
    {
        // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration, 32 bytes),
        // the published test vector: the stored count is what gets used.
        const QString stored = QStringLiteral(
            "pbkdf2-sha256$1$73616c74$"
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QVERIFY(verifyPassword(QStringLiteral("password"), stored));
        // Upper-casing changes the hex digits and the scheme name; the scheme is then put back,
        // which leaves a test of hex in either case.
        QVERIFY(verifyPassword(QStringLiteral("password"), stored.toUpper().replace(
                                   QStringLiteral("PBKDF2-SHA256"), QStringLiteral("pbkdf2-sha256"))));
        QVERIFY(!verifyPassword(QStringLiteral("Password"), stored));
    }

    void saltDiffers()
    {
        const QString a = hashPassword(QStringLiteral("same"));
        const QString b = hashPassword(QStringLiteral("same"));
        QVERIFY(a != b);
        // Section 2, counted from 0, is the salt.
        QVERIFY(a.section(QLatin1Char('$'), 2, 2) != b.section(QLatin1Char('$'), 2, 2));
        QVERIFY(verifyPassword(QStringLiteral("same"), a));
        QVERIFY(verifyPassword(QStringLiteral("same"), b));
    }

    void malformed_data()
    {
        const QString salt = QStringLiteral("00112233445566778899aabbccddeeff");
        // Of the right length and valid hex, so each row below that uses it whole fails for its
        // own flaw alone.
        const QString hash = QString(64, QLatin1Char('a'));
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("scrambled legacy value") << "41623132";
        QTest::newRow("wrong scheme") << "pbkdf2-sha1$1000$" + salt + "$" + hash;
        QTest::newRow("missing part") << "pbkdf2-sha256$1000$" + salt;
        QTest::newRow("extra part") << "pbkdf2-sha256$1000$" + salt + "$" + hash + "$";
        QTest::newRow("zero iterations") << "pbkdf2-sha256$0$" + salt + "$" + hash;
        QTest::newRow("negative iterations") << "pbkdf2-sha256$-5$" + salt + "$" + hash;
        // A well-formed number can still be too large: the count has an upper limit.
        QTest::newRow("huge iterations") << "pbkdf2-sha256$999999999$" + salt + "$" + hash;
        QTest::newRow("iterations not a number") << "pbkdf2-sha256$1e3$" + salt + "$" + hash;
        QTest::newRow("salt not hex") << "pbkdf2-sha256$1000$zz" + salt + "$" + hash;
        QTest::newRow("empty salt") << "pbkdf2-sha256$1000$$" + hash;
        // Dropping one digit leaves 63, which cannot form whole bytes.
        QTest::newRow("odd hash hex") << "pbkdf2-sha256$1000$" + salt + "$" + hash.mid(1);
        QTest::newRow("short hash") << "pbkdf2-sha256$1000$" + salt + "$abcd";
    }

    void malformed()
    {
        QFETCH(QString, stored);
        QVERIFY(!isPasswordHash(stored));
        // The empty password is tried too, so that an empty or damaged stored value never matches
        // it.
        QVERIFY(!verifyPassword(QString(), stored));
        QVERIFY(!verifyPassword(QStringLiteral("Ab12"), stored));
    }
};

QTEST_MAIN(tst_PasswordHash)
#include "tst_passwordhash.moc"
