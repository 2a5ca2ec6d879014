// Creating the database: `qvhost --init-db` makes what is missing and leaves
// what exists alone.
#include "platform/ini/IniFile.h"
#include "platform/sys/PasswordHash.h"
#include "server/Database.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TstSchema : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    void secondRunKeepsTablesAndRows() {
        fx->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('kept')"));
        QString err;
        QVERIFY2(createSchema(fx->db(), fx->postgres(), &err), qPrintable(err));
        QVERIFY2(seedRows(fx->db(), QStringLiteral("other"), QStringLiteral("pw"), &err), qPrintable(err));
        QCOMPARE(fx->count(QStringLiteral("XTWH_GongSiJiBenXinXi_SJB")), 1);
        QCOMPARE(fx->count(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB")), 1);
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'kept'")), 1);
    }

    void superAdministratorPasswordIsHashed() {
        const QString stored = fx->scalar(QStringLiteral("SELECT C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CTQX = ?"),
                                          {QStringLiteral("超级管理员")}).toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(QString::fromLatin1(DbFixture::kAdminPassword), stored));
        QVERIFY(!stored.contains(QString::fromLatin1(DbFixture::kAdminPassword)));
    }

    void initDbInTheFolderOfIpIni() {
        if (fx->postgres()) QSKIP("the SQLite file case");
        QTemporaryDir dir;
        IniFile ini(QDir(dir.path()).filePath(QStringLiteral("IP.ini")));
        ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Catalog"), QStringLiteral("shop.db"));
        qputenv("QV_ADMIN_PASSWORD", "secret-1");
        QCOMPARE(runInitDb(dir.path()), 0);
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("shop.db"))));
        qputenv("QV_ADMIN_PASSWORD", "secret-2");
        QCOMPARE(runInitDb(dir.path()), 0);  // nothing is replaced
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(QDir(dir.path()).filePath(QStringLiteral("shop.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB")));
            QVERIFY(q.next());
            QVERIFY(verifyPassword(QStringLiteral("secret-1"), q.value(0).toString()));
            QVERIFY(!q.next());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        qunsetenv("QV_ADMIN_PASSWORD");
    }

    // The database file and the WAL beside it hold the shop's data and the
    // password hashes: readable by their owner only.
    void databaseFilesAreOwnerOnly() {
        if (fx->postgres()) QSKIP("the SQLite file case");
        QTemporaryDir dir;
        IniFile ini(QDir(dir.path()).filePath(QStringLiteral("IP.ini")));
        ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Catalog"), QStringLiteral("shop.db"));
        qputenv("QV_ADMIN_PASSWORD", "secret-1");
        QCOMPARE(runInitDb(dir.path()), 0);
        qunsetenv("QV_ADMIN_PASSWORD");
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QString db = QDir(dir.path()).filePath(QStringLiteral("shop.db"));
        QCOMPARE(QFile(db).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
        QString err;
        QVERIFY2(openDatabase(readDbSettings(dir.path()), dir.path(), QStringLiteral("modes"), &err), qPrintable(err));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("modes")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('x')")));
            QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
            QCOMPARE(QFile(db + QStringLiteral("-wal")).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     ownerOnly);
            QSqlDatabase::database(QStringLiteral("modes")).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("modes"));
    }

    void missingSettingsFileFails() {
        QTemporaryDir dir;
        QCOMPARE(runInitDb(dir.path()), 1);
    }
};

QTEST_MAIN(TstSchema)
#include "tst_schema.moc"
