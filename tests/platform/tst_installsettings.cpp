#include "platform/sys/InstallSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_InstallSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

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
        f.close();
        qputenv("QV_INSTALL_INI", QFile::encodeName(path));
        InstallSettings::reload();
        QCOMPARE(InstallSettings::filePath(), path);
    }

    void fileAndOverride()
    {
        QCOMPARE(InstallSettings::value("server", "PORT"), QStringLiteral("9009"));
        QCOMPARE(InstallSettings::value("Server", "ListenAddress", "127.0.0.1"),
                 QStringLiteral("127.0.0.1"));

        InstallSettings::setOverride("Server", "Port", "7007");
        QCOMPARE(InstallSettings::value("Server", "Port"), QStringLiteral("7007"));
        InstallSettings::reload();
        QCOMPARE(InstallSettings::value("Server", "Port"), QStringLiteral("7007"));
        InstallSettings::clearOverrides();
        QCOMPARE(InstallSettings::value("Server", "Port"), QStringLiteral("9009"));
    }

    void keys()
    {
        QCOMPARE(InstallSettings::serverKey(), QByteArray::fromHex("0123456789abcdef"));

        // Malformed and missing keys fall back to zeros, warning once each
        // without the value.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^(?!.*not-a-key).*YuanGongMiMaMiYao.*all-zero"));
        QCOMPARE(InstallSettings::employeeKey(), QByteArray(8, '\0'));
        QCOMPARE(InstallSettings::employeeKey(), QByteArray(8, '\0'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DuanXinMiMaMiYao.*all-zero"));
        QCOMPARE(InstallSettings::smsKey(), QByteArray(8, '\0'));

        InstallSettings::setOverride("Keys", "DuanXinMiMaMiYao", "FFFFFFFFFFFFFFFF");
        QCOMPARE(InstallSettings::smsKey(), QByteArray(8, '\xff'));
        InstallSettings::clearOverrides();
    }
};

QTEST_MAIN(tst_InstallSettings)
#include "tst_installsettings.moc"
