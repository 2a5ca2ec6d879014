// Creating the database: `qvhost --init-db` makes what is missing and leaves
// what exists alone.
#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "server/Database.h"
#include "server/DbLogin.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {
// What fn writes to standard error, where the person who runs it reads.
template <class Fn>
QByteArray standardError(Fn fn) {
    // Empties the buffer first, so text written before the switch reaches the real standard error
    // and stays out of the capture.
    std::fflush(stderr);
    FILE* to = std::tmpfile();
    // The duplicate keeps the real standard error reachable while descriptor 2 points at the
    // temporary file. Switching the descriptor also catches what C libraries write, not just the
    // output of Qt.
    const int saved = ::dup(2);
    ::dup2(::fileno(to), 2);
    fn();
    // Flushes while descriptor 2 still points at the file; after the switch back, buffered text
    // would go to the terminal and be missing from the result.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QByteArray out;
    // Descriptor 2 shared its file offset with `to`, so the position stands behind the captured
    // text; without rewind the first fread would find the end of the file.
    std::rewind(to);
    char buf[4096];
    // fread returns 0 at the end, which stops the loop: 5000 captured bytes arrive as 4096 and
    // then 904. The explicit length keeps zero bytes inside the text.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, to)) > 0;) out.append(buf, qsizetype(n));
    std::fclose(to);
    return out;
}
}  // namespace

// The schema tests start from the fixture's finished database, take away an index or a table to
// imitate an older one, and call createSchema again. The tests of --init-db call runInitDb on a
// temporary folder with its own IP.ini. Both ways check the rows left behind as well as the
// result, because a second run must not lose or double data.
class TstSchema : public QObject {
    Q_OBJECT
    DbFixture* fx = nullptr;

    // Runs a statement as the login of <dir>/IP.ini on a connection of its
    // own: its first value, or the database's text when it fails.
    static QString asLogin(const QString& dir, const QString& sql) {
        // The name is fixed, so calls must not overlap; each one removes the connection before the
        // next can take the name.
        const QString conn = QStringLiteral("as-login");
        QString out;
        {
            // A failed open comes back through the same string as a failed statement, so a caller
            // that compares with an empty string also notices a login that cannot connect.
            if (!openDatabase(readDbSettings(dir), dir, conn, &out)) return out;
            // db and q live in the inner block because removeDatabase wants no QSqlDatabase or
            // QSqlQuery of the connection left; Qt warns otherwise and the remaining queries stop
            // working.
            QSqlDatabase db = QSqlDatabase::database(conn);
            QSqlQuery q(db);
            // A statement without a result row, such as an INSERT, leaves the text empty, so an
            // empty result means success. A SELECT whose first value is empty looks the same.
            if (!q.exec(sql)) out = sqlErrorText(q.lastError());
            else if (q.next()) out = q.value(0).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        return out;
    }

private slots:
    void initTestCase() { fx = new DbFixture; }
    void cleanupTestCase() { delete fx; }
    // Qt Test calls this before each data row too, not just before each test function. The exact
    // row counts below depend on it.
    void init() { fx->reset(); }

    // The fixture's database already has its tables and first rows, so both calls here are
    // repeats. The seed gets a different name and password on purpose: had it ignored the existing
    // employee, a second one would show.
    void secondRunKeepsTablesAndRows() {
        fx->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('kept')"));
        QString err;
        QVERIFY2(createSchema(fx->db(), fx->postgres(), &err), qPrintable(err));
        QVERIFY2(seedRows(fx->db(), QStringLiteral("other"), QStringLiteral("pw"), &err), qPrintable(err));
        // A count of 1 tells both ways: the second seed added nothing and the schema run removed
        // nothing.
        QCOMPARE(fx->count(QStringLiteral("XTWH_GongSiJiBenXinXi_SJB")), 1);
        QCOMPARE(fx->count(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB")), 1);
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_BeiZhu = 'kept'")), 1);
    }

    // Customer numbers are unique in the database. A database made before
    // gets the index at the next run; rows that already repeat a number keep
    // it out (with a warning naming them) until they are put right.
    void uniqueCustomerNumberOnExistingDatabase() {
        const QString table = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
        const QString insert = QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID) VALUES (?)");
        // The result of exec() doubles as a probe for the index: with it a repeated number gives
        // false, without it true.
        const auto stored = [&](const QString& no) {
            QSqlQuery q(fx->db());
            q.prepare(insert);
            q.addBindValue(no);
            return q.exec();
        };
        QVERIFY(stored(QStringLiteral("KH1")));
        // Proves that the index is there at the start, so that its absence further down is the
        // work of DROP INDEX.
        QVERIFY(!stored(QStringLiteral("KH1")));

        // As a database from before the index.
        fx->exec(QStringLiteral("DROP INDEX UX_KeHu_BianHaoID"));
        // With the KH1 from above the table now holds KH1 twice and KH2 twice: four rows in two
        // groups.
        QVERIFY(stored(QStringLiteral("KH1")));
        QVERIFY(stored(QStringLiteral("KH2")));
        QVERIFY(stored(QStringLiteral("KH2")));
        QString err;
        QStringList warnings;
        // Repeated numbers are no error: createSchema still returns true and reports them through
        // the optional list of warnings, so init-db can go on.
        QVERIFY2(createSchema(fx->db(), fx->postgres(), &err, &warnings), qPrintable(err));
        QCOMPARE(warnings.size(), 1);
        // One warning covers the whole table and joins the repeated numbers with 、, instead of one
        // warning for each number.
        QVERIFY2(warnings[0].contains(table) && warnings[0].contains(QStringLiteral("KH1、KH2")), qPrintable(warnings[0]));
        QCOMPARE(fx->count(table), 4);  // nothing removed
        // Storing KH3 twice shows that no index was made, and it adds a third group for the
        // clean-up below.
        QVERIFY(stored(QStringLiteral("KH3")));
        QVERIFY(stored(QStringLiteral("KH3")));  // still no index

        // Keeps the row with the lowest ID for each number. Of two rows each for KH1, KH2 and KH3,
        // three remain, and a unique index can be built over them.
        fx->exec(QStringLiteral("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE ID NOT IN "
                                "(SELECT MIN(ID) FROM KHZL_KeHuZiLiaoXiangXi_SJB GROUP BY C_BianHaoID)"));
        // Drops the warning of the first run, so that isEmpty() below speaks of the second run
        // alone.
        warnings.clear();
        QVERIFY2(createSchema(fx->db(), fx->postgres(), &err, &warnings), qPrintable(err));
        QVERIFY(warnings.isEmpty());
        // The refusal of KH3 shows that the index is back. KH4 must still go in, which shows that
        // the value was refused and not the insert as such.
        QVERIFY(!stored(QStringLiteral("KH3")));
        QVERIFY(stored(QStringLiteral("KH4")));
    }

    // A month's wage line per employee and a permission row per employee
    // and module are held by unique keys of two columns. On a database made
    // before them the doubles are named (table, keys, rows), nothing is
    // removed, the rest of the run goes on, and the key comes with the first
    // run after they are put right.
    void uniquePairsOnExistingDatabase_data() {
        // Table, index and column names go into the SQL text, because identifiers cannot be bound;
        // key is bound as a value. The order of first and second matters, since the warning is
        // expected to print the columns and the values in that order.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("key");  // the second column's value that repeats
        QTest::newRow("wage lines") << "CWGL_YUanGongGongZiShengChengLinShi_SJB" << "UX_GongZiShengCheng_YueFen_YuanGong"
                                    << "D_GZYF" << "I_YuanGongID" << "2024年02月";
        QTest::newRow("permission rows") << "YGJBZL_YuanGongCaoZuoQuanXian_SJB" << "UX_QuanXian_YuanGong" << "C_YuanGongID"
                                         << "C_CaoZuoMingCheng" << "客户资料管理";
    }
    void uniquePairsOnExistingDatabase() {
        QFETCH(QString, table);
        QFETCH(QString, index);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, key);
        // Takes QVariant and not QString so that a null can be given for the first column.
        const auto stored = [&](const QVariant& a, const QVariant& b) {
            QSqlQuery q(fx->db());
            q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, first, second));
            q.addBindValue(a);
            q.addBindValue(b);
            return q.exec();
        };
        // Just the pair is unique: 7 and 8 may share the same second value, while 7 with that
        // value a second time is refused.
        QVERIFY(stored(QStringLiteral("7"), key));
        QVERIFY(!stored(QStringLiteral("7"), key));
        QVERIFY(stored(QStringLiteral("8"), key));

        // As a database from before the key: 7 three times, 8 twice; a row
        // without its first value repeats nothing.
        fx->exec(QStringLiteral("DROP INDEX ") + index);
        QVERIFY(stored(QStringLiteral("7"), key));
        QVERIFY(stored(QStringLiteral("7"), key));
        QVERIFY(stored(QStringLiteral("8"), key));
        // A null string variant is stored as NULL. A unique index counts NULLs as different from
        // each other, so these two rows repeat nothing and must neither be reported nor stand in
        // the way of the key.
        QVERIFY(stored(QVariant(QMetaType::fromType<QString>()), key));
        QVERIFY(stored(QVariant(QMetaType::fromType<QString>()), key));
        // With the employees gone, seedRows has something to do further down: the count can rise
        // from 0 to 1 only if seeding still works after a schema run that gave a warning.
        fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongJibenXinXi_SJB"));
        QString err;
        QStringList warnings;
        QVERIFY2(createSchema(fx->db(), fx->postgres(), &err, &warnings), qPrintable(err));
        QCOMPARE(warnings.size(), 1);
        const QString w = warnings[0];
        // Two groups and five rows: 7 three times and 8 twice. The two rows with NULL are left out
        // of the figure.
        QVERIFY2(w.contains(table) && w.contains(QStringLiteral("(%1, %2)").arg(first, second))
                     && w.contains(QStringLiteral("7/%1、8/%1").arg(key)) && w.contains(QStringLiteral("共 2 组 5 行")),
                 qPrintable(w));
        // Three rows with 7, two with 8 and two with NULL.
        QCOMPARE(fx->count(table), 7);  // nothing removed
        // The rest of the run went on: the seed rows come after the schema.
        QVERIFY2(seedRows(fx->db(), QStringLiteral("admin"), QStringLiteral("pw"), &err), qPrintable(err));
        QCOMPARE(fx->count(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB")), 1);
        // This is the third row with 8, so the table goes into the clean-up with eight rows.
        QVERIFY(stored(QStringLiteral("8"), key));  // still no key

        // GROUP BY puts both NULL rows into one group, so without IS NOT NULL one of them would be
        // deleted too. As written, two rows with 7 and two with 8 go, and eight rows become four:
        // one 7, one 8 and the two with NULL.
        fx->exec(QStringLiteral("DELETE FROM %1 WHERE %2 IS NOT NULL AND ID NOT IN (SELECT MIN(ID) FROM %1 GROUP BY %2, %3)")
                     .arg(table, first, second));
        warnings.clear();
        QVERIFY2(createSchema(fx->db(), fx->postgres(), &err, &warnings), qPrintable(err));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(fx->count(table), 4);
        QVERIFY(!stored(QStringLiteral("7"), key));
        QVERIFY(stored(QStringLiteral("9"), key));
    }

    // A database from before the number table: the numbers already stored
    // are taken, once each, and two documents sharing one are named while
    // init-db goes on and keeps them both.
    void documentNumbersOfAnExistingDatabase() {
        // Without its table of numbers the database looks like an older one; createSchema has to
        // make the table again and fill it from the documents inserted below.
        fx->exec(QStringLiteral("DROP TABLE GGMK_DanJuBianHao_SJB"));
        // Twelve rows with eight different numbers. ZJ1, JZ1, XS1 and CG1 each stand in two
        // tables, but a warning is expected for three of them: XS1 may stand in both of its
        // tables.
        for (const char* row : {"CWGL_GongSiXianJinShouZhiQing_SJB (C_DB) VALUES ('ZJ1')",
                                "CWGL_GongSiShouZhiShenHeQingKuang_SJB (C_DB) VALUES ('ZJ1')",
                                "CWGL_GongSiShouZhiShenHeQingKuang_SJB (C_DB) VALUES ('ZJ2')",
                                "CWGL_KeHuXianJinJieZhi_SJB (I_DH) VALUES ('JZ1')",
                                "CWGL_ShangJiaJinEJieHuanXiangXi_SJB (I_DH) VALUES ('JZ1')",
                                "CXZX_GongSiShouZhiJiLuXiangXi_SJB (C_DB) VALUES ('JZ2')",
                                "CXZX_ChanPinXiaoShouLiShiDan_SJB (I_XSDH) VALUES ('XS1')",
                                "CWGL_KeHuDingGouXiaoShouChanPinDan_SJB (I_XSDH) VALUES ('XS1')",
                                "XSLB_XiaoShouChanPinDingDan_SJB (I_XSDH) VALUES ('XS2')",
                                "XSLB_ChanPinCaiGouDanLinShi_SJB (C_CGDH) VALUES ('CG1')",
                                "XSLB_ChanPinCaiGouDan_SJB (C_CGDH) VALUES ('CG1')",
                                "CXZX_ChanPinRuKuLiShiDan_SJB (C_CGDH) VALUES ('CG2')"})
            fx->exec(QStringLiteral("INSERT INTO ") + QString::fromUtf8(row));
        QString err;
        QStringList warnings;
        // The first pass builds the table of numbers, the second finds it filled. Both must give
        // the same three warnings, and the second must not enter a number again.
        for (int run = 0; run < 2; ++run) {
            warnings.clear();
            QVERIFY2(createSchema(fx->db(), fx->postgres(), &err, &warnings), qPrintable(err));
            QCOMPARE(warnings.size(), 3);
            // The order of the warnings is part of the check: ZJ1, then JZ1, then CG1. The table
            // looked for is the one that comes second for that number in the list above.
            QVERIFY2(warnings[0].contains(QStringLiteral("CWGL_GongSiShouZhiShenHeQingKuang_SJB")) &&
                         warnings[0].contains(QStringLiteral("（ZJ1）")),
                     qPrintable(warnings[0]));
            QVERIFY2(warnings[1].contains(QStringLiteral("CWGL_ShangJiaJinEJieHuanXiangXi_SJB")) &&
                         warnings[1].contains(QStringLiteral("（JZ1）")),
                     qPrintable(warnings[1]));
            QVERIFY2(warnings[2].contains(QStringLiteral("XSLB_ChanPinCaiGouDan_SJB")) &&
                         warnings[2].contains(QStringLiteral("（CG1）")),
                     qPrintable(warnings[2]));
            // Twelve rows less the four numbers that occur twice give eight.
            QCOMPARE(fx->count(QStringLiteral("GGMK_DanJuBianHao_SJB")), 8);
            // The total alone could hide one number entered twice and another left out, so each is
            // counted by itself.
            for (const char* n : {"ZJ1", "ZJ2", "JZ1", "JZ2", "XS1", "XS2", "CG1", "CG2"})
                QCOMPARE(fx->count(QStringLiteral("GGMK_DanJuBianHao_SJB"), QStringLiteral("C_DanHao = ?"),
                                   {QString::fromUtf8(n)}),
                         1);
        }
        QCOMPARE(fx->count(QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB")), 1);  // nothing removed
        QCOMPARE(fx->count(QStringLiteral("CWGL_ShangJiaJinEJieHuanXiangXi_SJB")), 1);
        QCOMPARE(fx->count(QStringLiteral("XSLB_ChanPinCaiGouDan_SJB")), 1);
    }

    // Finds the account by its CTQX value, not by its name. The hash must accept the fixture's
    // password, and the stored text must not contain that password anywhere.
    void superAdministratorPasswordIsHashed() {
        const QString stored = fx->scalar(QStringLiteral("SELECT C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CTQX = ?"),
                                          {QStringLiteral("超级管理员")}).toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(QString::fromLatin1(DbFixture::kAdminPassword), stored));
        QVERIFY(!stored.contains(QString::fromLatin1(DbFixture::kAdminPassword)));
    }

    // A relative Catalog ends up beside IP.ini: runInitDb gets the folder, and shop.db must appear
    // in it. The second run has another password, and the account must still answer to the first.
    void initDbInTheFolderOfIpIni() {
        if (fx->postgres()) QSKIP("the SQLite file case");
        QTemporaryDir dir;
        IniFile ini(QDir(dir.path()).filePath(QStringLiteral("IP.ini")));
        ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Catalog"), QStringLiteral("shop.db"));
        // runInitDb takes the super administrator's password from this variable, so nothing has to
        // be typed during the test.
        qputenv("QV_ADMIN_PASSWORD", "secret-1");
        // Keys missing from the test's settings go to a file of this test, never beside the program.
        qputenv("QV_INSTALL_INI", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("install.ini"))));
        // Comes after QV_INSTALL_INI is set, so that the settings are read with the new path.
        InstallSettings::reload();
        QCOMPARE(runInitDb(dir.path()), 0);
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("shop.db"))));
        qputenv("QV_ADMIN_PASSWORD", "secret-2");
        QCOMPARE(runInitDb(dir.path()), 0);  // nothing is replaced
        {
            // A plain SQLite connection, so the check does not depend on openDatabase or on the
            // settings in IP.ini.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(QDir(dir.path()).filePath(QStringLiteral("shop.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB")));
            QVERIFY(q.next());
            QVERIFY(verifyPassword(QStringLiteral("secret-1"), q.value(0).toString()));
            // There is exactly one employee; an account added by the second run would be a second
            // row.
            QVERIFY(!q.next());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        // The environment belongs to the whole process, so the variables are taken back for the
        // tests that follow, and reload() comes last to read the settings without them.
        qunsetenv("QV_ADMIN_PASSWORD");
        qunsetenv("QV_INSTALL_INI");
        InstallSettings::reload();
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
        // On Unix Qt reports the rights of the current user beside those of the owner, and these
        // are masked out. What remains must be exactly 0600; a file with 0644 would keep ReadGroup
        // and ReadOther and fail.
        QCOMPARE(QFile(db).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
        QString err;
        // SQLite normally deletes the WAL when the last connection closes, so its rights can be
        // checked only while this connection is open and after it has written something.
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

    // The login the server uses owns nothing: PostgreSQL itself refuses it
    // any change of the schema, whatever statement reaches the database.
    void loginCannotChangeTheSchema_data() {
        // Whatever a statement would make is called qv_made, so the test can look for that one
        // name afterwards. DROP and TRUNCATE make nothing; they would show in the row count.
        QTest::addColumn<QString>("sql");
        QTest::newRow("drop table") << QStringLiteral("DROP TABLE YGJL_YuanGongCaoZuoJiLu_SJB");
        QTest::newRow("create table") << QStringLiteral("CREATE TABLE qv_made (a int)");
        QTest::newRow("create table in public") << QStringLiteral("CREATE TABLE public.qv_made (a int)");
        // TEMPORARY is a right on the database and not on the schema, and PostgreSQL gives it to
        // every role by default, so it needs a case of its own.
        QTest::newRow("temporary table") << QStringLiteral("CREATE TEMP TABLE qv_made (a int)");
        QTest::newRow("create function")
            << QStringLiteral("CREATE FUNCTION qv_made() RETURNS int LANGUAGE sql AS 'SELECT 1'");
        QTest::newRow("alter table") << QStringLiteral("ALTER TABLE YGJL_YuanGongCaoZuoJiLu_SJB ADD COLUMN qv_made TEXT");
        // The trigger function is built into PostgreSQL, so a refusal cannot come from a missing
        // function.
        QTest::newRow("trigger") << QStringLiteral("CREATE TRIGGER qv_made BEFORE INSERT ON YGJL_YuanGongCaoZuoJiLu_SJB "
                                                   "FOR EACH ROW EXECUTE FUNCTION suppress_redundant_updates_trigger()");
        QTest::newRow("truncate") << QStringLiteral("TRUNCATE YGJL_YuanGongCaoZuoJiLu_SJB");
    }
    void loginCannotChangeTheSchema() {
        QFETCH(QString, sql);
        if (!fx->restrictedLogin()) QSKIP("PostgreSQL with a login that is not the tables' owner (QV_TEST_PG_OWNER)");
        fx->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('kept')"));
        // What the windows do still goes, the sequence included.
        QCOMPARE(asLogin(fx->dir(), QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('by login')")),
                 QString());
        // PostgreSQL has two wordings: "permission denied" for a right that was not granted, and
        // "must be owner" for what goes with ownership, such as DROP and ALTER.
        const QString refused = asLogin(fx->dir(), sql);
        QVERIFY2(refused.contains(QStringLiteral("permission denied")) || refused.contains(QStringLiteral("must be owner")),
                 qPrintable(refused));
        // One row from the fixture's connection and one from the login; a TRUNCATE that got
        // through would leave none.
        QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB")), 2);
        // Each kind of object is looked up where PostgreSQL lists it: columns for ALTER TABLE,
        // pg_class for tables, pg_proc for functions and pg_trigger for triggers.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE column_name = 'qv_made'")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'qv_made'")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'qv_made'")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'qv_made'")).toInt(), 0);
    }

    // On PostgreSQL --init-db makes the tables as the owner named to it and
    // gives IP.ini's login the shop's rights; the owner is never the login,
    // and tables another role owns are named with how to move them.
    void initDbOnPostgres_data() {
        QTest::addColumn<QString>("case_");
        QTest::newRow("new database") << QStringLiteral("new");
        QTest::newRow("owner asked for") << QStringLiteral("asked");
        QTest::newRow("owner is the login") << QStringLiteral("same");
        QTest::newRow("tables of the login") << QStringLiteral("old");
    }
    // Works on a second database named after the fixture's with _init added. The owner is the role
    // of the fixture's connection, the login is the one in the fixture's IP.ini. The cases "same"
    // and "old" expect a refusal and return early; "new" and "asked" go on to the second run and
    // the checks of rights at the end.
    void initDbOnPostgres() {
        QFETCH(QString, case_);
        if (!fx->restrictedLogin()) QSKIP("PostgreSQL with a login that is not the tables' owner (QV_TEST_PG_OWNER)");
        const DbSettings shop = readDbSettings(fx->dir());
        const QString name = shop.catalog + QStringLiteral("_init");
        fx->createDatabase(name);
        QTemporaryDir dir;
        // The test leaves in several places, early returns and failed checks among them, and the
        // guard cleans up in each case. The variables go before reload(), which would otherwise
        // read the settings with them. Declared after dir, the guard runs before the folder is
        // deleted.
        const auto cleanup = qScopeGuard([&] {
            for (const char* v : {"QV_DB_OWNER", "QV_DB_OWNER_PASSWORD", "QV_ADMIN_PASSWORD", "QV_INSTALL_INI"}) qunsetenv(v);
            InstallSettings::reload();
            DbFixture::installTestSettings();
            fx->dropDatabase(name);
        });
        {
            // The block ends the IniFile object before writeDbLogin changes the same file.
            IniFile ini(QDir(dir.path()).filePath(QStringLiteral("IP.ini")));
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Driver"), QStringLiteral("PostgreSQL"));
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Data"), shop.data);
            ini.writeString(QStringLiteral("DataIP"), QStringLiteral("Catalog"), name);
        }
        QString err;
        QVERIFY2(writeDbLogin(dir.path(), shop.login, shop.password, &err), qPrintable(err));
        const QString owner = fx->db().userName();
        qputenv("QV_DB_OWNER", (case_ == QLatin1String("same") ? shop.login : owner).toUtf8());
        qputenv("QV_DB_OWNER_PASSWORD", fx->db().password().toUtf8());
        qputenv("QV_ADMIN_PASSWORD", "secret-1");
        qputenv("QV_INSTALL_INI", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("install.ini"))));
        InstallSettings::reload();
        DbFixture::installTestSettings();

        // Hides the static member of the same name and fixes the folder, so the statements below
        // run as the login in this test's IP.ini.
        const auto asLogin = [&](const QString& sql) { return TstSchema::asLogin(dir.path(), sql); };
        if (case_ == QLatin1String("same")) {
            QCOMPARE(runInitDb(dir.path()), 1);
            // The refusal must come before anything is made, so the public schema is still without
            // tables.
            QCOMPARE(asLogin(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")), QStringLiteral("0"));
            return;
        }
        if (case_ == QLatin1String("old")) {
            // As made before: the login created the tables itself.
            const QString grant = QStringLiteral("qv-init-grant");
            {
                // The owner replaces the login in this copy of the settings only; IP.ini keeps the
                // shop's login. The login needs CREATE on the schema to make a table itself, so
                // the owner grants it first.
                DbSettings s = readDbSettings(dir.path());
                s.login = owner;
                s.password = fx->db().password();
                QVERIFY2(openDatabase(s, dir.path(), grant, &err), qPrintable(err));
                QSqlDatabase db = QSqlDatabase::database(grant);
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("GRANT CREATE ON SCHEMA public TO \"%1\"").arg(shop.login)));
                db.close();
            }
            QSqlDatabase::removeDatabase(grant);
            QCOMPARE(asLogin(QStringLiteral("CREATE TABLE YGJL_YuanGongCaoZuoJiLu_SJB (ID SERIAL PRIMARY KEY)")), QString());
            QCOMPARE(runInitDb(dir.path()), 1);
            // Still the one table the login made: the run stopped without adding others beside it.
            QCOMPARE(asLogin(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")), QStringLiteral("1"));
            return;
        }
        if (case_ == QLatin1String("asked")) {
            // One line each, in the order asked: the owner, its password, the super administrator's.
            for (const char* v : {"QV_DB_OWNER", "QV_DB_OWNER_PASSWORD", "QV_ADMIN_PASSWORD"}) qunsetenv(v);
            const QString answers = QDir(dir.path()).filePath(QStringLiteral("answers"));
            QFile f(answers);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((owner + QLatin1Char('\n') + fx->db().password() + QStringLiteral("\nsecret-1\n")).toUtf8());
            f.close();
            // With the variables gone, runInitDb reads its answers from standard input, which is
            // this file for the moment.
            QVERIFY(std::freopen(QFile::encodeName(answers).constData(), "r", stdin));
            const int rc = runInitDb(dir.path());
            // freopen changes standard input for the whole process. It is turned away from the
            // answers before rc is compared, because a failed comparison leaves the function at
            // once.
            QVERIFY(std::freopen("/dev/null", "r", stdin));
            QCOMPARE(rc, 0);
            // Shows that the third line became the administrator's password, so the answers were
            // taken in the right order.
            const QString hash = asLogin(QStringLiteral("SELECT C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB"));
            QVERIFY2(verifyPassword(QStringLiteral("secret-1"), hash), qPrintable(hash));
            // The second run needs the owner again, and standard input has nothing more to give.
            // The administrator's password stays unset, since the account already exists.
            qputenv("QV_DB_OWNER", owner.toUtf8());
            qputenv("QV_DB_OWNER_PASSWORD", fx->db().password().toUtf8());
        } else {
            QCOMPARE(runInitDb(dir.path()), 0);
        }
        // Again: nothing changes, nothing fails, and nothing but its own
        // words comes (PostgreSQL's notices of what exists would bury them).
        int again = -1;
        const QByteArray told = standardError([&] { again = runInitDb(dir.path()); });
        QCOMPARE(again, 0);
        QCOMPARE(told, QByteArray("database ready\n"));
        QCOMPARE(asLogin(QStringLiteral("SELECT count(*) FROM YGJBZL_YuanGongJibenXinXi_SJB")), QStringLiteral("1"));
        QCOMPARE(asLogin(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_BeiZhu) VALUES ('x')")), QString());
        // Counts the tables that do not belong to the owner; a single one made as the login would
        // show here.
        QCOMPARE(asLogin(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tableowner <> '%1'").arg(owner)),
                 QStringLiteral("0"));
        QVERIFY(asLogin(QStringLiteral("CREATE TABLE qv_made (a int)")).contains(QStringLiteral("permission denied")));
        QVERIFY(asLogin(QStringLiteral("DROP TABLE YGJL_YuanGongCaoZuoJiLu_SJB")).contains(QStringLiteral("must be owner")));
        // Asks for the right itself. The driver returns a boolean, whose text in Qt is "false".
        QCOMPARE(asLogin(QStringLiteral("SELECT has_database_privilege(current_user, current_database(), 'TEMPORARY')")),
                 QStringLiteral("false"));
    }

    // The folder is empty, so there is no IP.ini to say which database is meant; the run must end
    // with 1.
    void missingSettingsFileFails() {
        QTemporaryDir dir;
        QCOMPARE(runInitDb(dir.path()), 1);
    }
};

// Makes main() for this test. The class with Q_OBJECT stands in a .cpp file, so the moc output has
// to be included after it.
QTEST_MAIN(TstSchema)
#include "tst_schema.moc"
