/*
 * Drives InstallSettings against an ini file found through the QV_INSTALL_INI variable: lookup,
 * overrides, key decoding and key creation. The test functions run in the order they are declared
 * and share one file, which initTestCase writes with one valid key, one malformed key and the
 * others absent. The tests of key errors rely on those gaps, so they must stay ahead of
 * createMissingKeys, which fills them in. The last test points the variable at other paths and has
 * to put it back.
 */
#include "platform/sys/InstallSettings.h"
#include "platform/ui/AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_InstallSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Empty bytes stand both for an empty file and for one that cannot be opened.
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("install.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Keys]\n"
                "PeiZhiMiYao=0123456789abcdef\n"
                "YuanGongMiMaMiYao=not-a-key\n"
                "[Server]\n"
                "Port=9009\n");
        // Closing flushes the text to disk, which has to happen before reload() reads the path set
        // below.
        f.close();
        qputenv("QV_INSTALL_INI", QFile::encodeName(path));
        InstallSettings::reload();
        QCOMPARE(InstallSettings::filePath(), path);
    }

    void fileAndOverride()
    {
        // Section and key are asked for in another case than the file uses, and still match.
        QCOMPARE(InstallSettings::value("server", "PORT"), QStringLiteral("9009"));
        // The file has no ListenAddress, so the third argument comes back.
        QCOMPARE(InstallSettings::value("Server", "ListenAddress", "127.0.0.1"),
                 QStringLiteral("127.0.0.1"));

        // An override wins over the file's 9009 and survives reload(); only clearOverrides()
        // uncovers the file's value again.
        InstallSettings::setOverride("Server", "Port", "7007");
        QCOMPARE(InstallSettings::value("Server", "Port"), QStringLiteral("7007"));
        InstallSettings::reload();
        QCOMPARE(InstallSettings::value("Server", "Port"), QStringLiteral("7007"));
        InstallSettings::clearOverrides();
        QCOMPARE(InstallSettings::value("Server", "Port"), QStringLiteral("9009"));
    }

    // A missing or malformed key is an error naming the file and the key,
    // never the value; data scrambled with a made-up key could not be read back.
    void keys()
    {
        QCOMPARE(InstallSettings::serverKey(), QByteArray::fromHex("0123456789abcdef"));

        // Turns a thrown AppError into its message; an empty string means the getter returned a
        // key.
        auto failure = [](QByteArray (*get)()) {
            try {
                get();
            } catch (const AppError& e) {
                return e.message();
            }
            return QString();
        };
        const QString malformed = failure(&InstallSettings::employeeKey);
        QVERIFY(malformed.contains(QDir::toNativeSeparators(InstallSettings::filePath())));
        QVERIFY(malformed.contains(QStringLiteral("Keys/YuanGongMiMaMiYao")));
        QVERIFY(!malformed.contains(QStringLiteral("not-a-key")));
        QVERIFY(failure(&InstallSettings::smsKey).contains(QStringLiteral("Keys/DuanXinMiMaMiYao")));

        // Sixteen F digits decode to eight 0xff bytes, so an override can supply a key the file
        // lacks.
        InstallSettings::setOverride("Keys", "DuanXinMiMaMiYao", "FFFFFFFFFFFFFFFF");
        QCOMPARE(InstallSettings::smsKey(), QByteArray(8, '\xff'));
        InstallSettings::clearOverrides();
        QVERIFY(!failure(&InstallSettings::smsKey).isEmpty());
    }

    // Missing and malformed keys get random values; a valid key stays.
    void createMissingKeys()
    {
        const QString path = InstallSettings::filePath();
        QStringList written;
        QString error;
        QVERIFY2(InstallSettings::createMissingKeys(&error, &written), qPrintable(error));
        // PeiZhiMiYao is not listed because its value was already valid.
        QCOMPARE(written, (QStringList{"YuanGongMiMaMiYao", "DuanXinMiMaMiYao", "LianJieMiYao"}));
        QCOMPARE(InstallSettings::serverKey(), QByteArray::fromHex("0123456789abcdef"));
        QCOMPARE(InstallSettings::employeeKey().size(), 8);
        QVERIFY(InstallSettings::employeeKey() != InstallSettings::smsKey());
        QCOMPARE(InstallSettings::connectionKey().size(), 16);
        QCOMPARE(InstallSettings::value("Server", "Port"), QStringLiteral("9009"));

        // A second run finds nothing to replace, so it must report no keys and leave the file byte
        // for byte the same.
        const QByteArray before = readAll(path);
        written.clear();
        QVERIFY(InstallSettings::createMissingKeys(&error, &written));
        QVERIFY(written.isEmpty());
        QCOMPARE(readAll(path), before);
    }

    // With no file, one is made from the shipped defaults, owner-only.
    void createMissingKeysMakesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("install.ini"));
        qputenv("QV_INSTALL_INI", QFile::encodeName(path));
        InstallSettings::reload();
        QString error;
        QVERIFY2(InstallSettings::createMissingKeys(&error), qPrintable(error));
        // On Unix, Qt also reports the current user's rights as the User bits; they are masked out
        // so that only owner, group and other bits are compared.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(InstallSettings::serverKey().size(), 8);
        QCOMPARE(InstallSettings::connectionKey().size(), 16);
        QCOMPARE(InstallSettings::value("Server", "ListenAddress"), QStringLiteral("127.0.0.1"));
        // The defaults' comment lines have to survive the writing of the keys.
        QVERIFY(readAll(path).contains("; Server key"));

        // A folder that cannot take the file: the error names it.
        const QString blocked = dir.filePath(QStringLiteral("no-such-folder/install.ini"));
        qputenv("QV_INSTALL_INI", QFile::encodeName(blocked));
        InstallSettings::reload();
        QVERIFY(!InstallSettings::createMissingKeys(&error));
        QVERIFY(error.contains(QDir::toNativeSeparators(blocked)));
        // The environment belongs to the whole process and dir is deleted on return, so the shared
        // file is selected again.
        qputenv("QV_INSTALL_INI", QFile::encodeName(m_dir.filePath(QStringLiteral("install.ini"))));
        InstallSettings::reload();
    }
};

QTEST_MAIN(tst_InstallSettings)
#include "tst_installsettings.moc"
