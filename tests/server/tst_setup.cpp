// Setting up from the command line as a new shop does: `qvhost --init-db`
// makes the keys and the super administrator, `qvhost --set-db-login` the
// database login of IP.ini. Run as the real program in a fresh folder.
#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Scramble.h"
#include "server/Database.h"
#include "server/DbLogin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSec = QStringLiteral("DataIP");
// These must be accepted by scrambleKeyFromHex after --init-db. LianJieMiYao is not in the list
// because it has another form, 32 hex digits, and is checked by itself.
const QStringList kScrambleKeys{QStringLiteral("PeiZhiMiYao"), QStringLiteral("YuanGongMiMaMiYao"),
                                QStringLiteral("DuanXinMiMaMiYao")};

// code stays -1 when the program does not end in time or crashes, a value that no test here
// expects.
struct Run {
    int code = -1;
    QString err;
};

// The rights of the current user, which Qt reports on Unix beside the owner's, are taken out
// before comparing. Exactly 0600 gives true; 0644, 0400 or a missing file gives false.
bool ownerOnly(const QString& path)
{
    const QFileDevice::Permissions p =
        QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    return p == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A missing file gives the same empty array as an empty one, so callers that need the file to
// exist have to check that separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because QVERIFY leaves the function without a value when it fails.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

// Each test has a new folder that holds IP.ini, install.ini and the database and is the working
// directory of the child process. The command-line tests run qvhost there and then read the files
// it left and its error text. The last two tests call writeDbLogin and openDatabase in this
// process, where InstallSettings is shared, so init() and cleanup() put it back.
class tst_Setup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString file(const QString& name) const { return m_dir->filePath(name); }

    // qvhost in the test folder, with install.ini of that folder and no
    // password in its environment unless given.
    Run qvhost(const QStringList& args, const QMap<QString, QString>& env = {}, const QByteArray& input = {})
    {
        QProcess p;
        // QVHOST_PATH has to be defined by the build as a string literal.
        p.setProgram(QStringLiteral(QVHOST_PATH));
        p.setArguments(args);
        p.setWorkingDirectory(m_dir->path());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // The passwords of the surrounding environment go first and env is applied afterwards, so
        // one that a test passes is kept.
        e.remove(QStringLiteral("QV_ADMIN_PASSWORD"));
        e.remove(QStringLiteral("QV_DB_PASSWORD"));
        e.insert(QStringLiteral("QV_INSTALL_INI"), file(QStringLiteral("install.ini")));
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
        // A null array, the default, means no input: the null device is at its end at once, so a
        // question cannot block the test. The redirection must be set before start().
        if (input.isNull())
            p.setStandardInputFile(QProcess::nullDevice());
        p.start();
        if (!input.isNull()) {
            // Writing needs the started process. Closing the channel afterwards gives the program
            // the end of its input.
            p.write(input);
            p.closeWriteChannel();
        }
        Run r;
        // After 60 seconds the default Run goes back with code -1, and the destructor of QProcess
        // kills the program.
        if (!p.waitForFinished(60000))
            return r;
        // exitCode() means something only after a normal exit, so a crash is turned into -1.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QString installValue(const QString& key) const
    {
        return IniFile(file(QStringLiteral("install.ini"))).readString(QStringLiteral("Keys"), key);
    }

    // The super administrators of the SQLite file: name -> stored password.
    QMap<QString, QString> superAdmins(const QString& dbFile)
    {
        QMap<QString, QString> out;
        {
            // The connection and the query stay in this block, because removeDatabase below wants
            // both gone.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(dbFile);
            if (db.open()) {
                QSqlQuery q(db);
                // Selects by CTQX and not by name, because the name is what --admin-name changes.
                q.prepare(QStringLiteral("SELECT C_XingMing, C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CTQX = ?"));
                q.addBindValue(QStringLiteral("超级管理员"));
                q.exec();
                while (q.next())
                    out.insert(q.value(0).toString(), q.value(1).toString());
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return out;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        InstallSettings::clearOverrides();
    }

    // Runs after a failed test too, so the variable set by setDbLogin and the override of
    // writeDbLoginRefusals do not reach the next one. The variable goes before reload(), which
    // would otherwise read the folder that is about to be deleted.
    void cleanup()
    {
        qunsetenv("QV_INSTALL_INI");
        InstallSettings::clearOverrides();
        InstallSettings::reload();
        m_dir.reset();
    }

    // --init-db gives install.ini the keys it lacks (making the file when
    // there is none) and leaves a valid key alone; the first account is the
    // super administrator under the name the login box is preset to, or the
    // one --admin-name gives.
    void initDb_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("existingFile");
        QTest::addColumn<QString>("name");
        QTest::newRow("no install.ini, default name") << QStringList() << false << QStringLiteral("超级管理员");
        QTest::newRow("server key only, named") << QStringList{QStringLiteral("--admin-name"), QStringLiteral("店长")}
                                                << true << QStringLiteral("店长");
    }
    void initDb()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, existingFile);
        QFETCH(QString, name);
        writeFile(file(QStringLiteral("IP.ini")), "[DataIP]\nDriver=SQLite\nCatalog=shop.db\n");
        // The prepared file has one valid key, one of the wrong form and two missing, so a single
        // run shows keeping, replacing and adding. The comment and the Server section are there to
        // show that the rest of the file survives.
        if (existingFile)
            writeFile(file(QStringLiteral("install.ini")),
                      "; the shop's own\n[Keys]\nPeiZhiMiYao=0123456789ABCDEF\nLianJieMiYao=short\n[Server]\nPort=9100\n");

        const Run r = qvhost(QStringList{QStringLiteral("--init-db")} + extra,
                             {{QStringLiteral("QV_ADMIN_PASSWORD"), QStringLiteral("first-pw")}});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString ini = file(QStringLiteral("install.ini"));
        QVERIFY(QFile::exists(ini));
        for (const QString& k : kScrambleKeys)
            QVERIFY2(!scrambleKeyFromHex(installValue(k)).isEmpty(), qPrintable(k));
        // 32 upper-case hex digits, that is 16 bytes. The prepared value "short" does not match,
        // so a match in that case means it was replaced.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(installValue(QStringLiteral("LianJieMiYao"))).hasMatch());
        QVERIFY(!QRegularExpression(QStringLiteral("^0+$")).match(installValue(QStringLiteral("YuanGongMiMaMiYao"))).hasMatch());
        // The rights and the listen address are checked only where the program made the file
        // itself; an existing file keeps its own content.
        if (existingFile) {
            QCOMPARE(installValue(QStringLiteral("PeiZhiMiYao")), QStringLiteral("0123456789ABCDEF"));
            QVERIFY(readAll(ini).startsWith("; the shop's own\n"));
            QCOMPARE(IniFile(ini).readString(QStringLiteral("Server"), QStringLiteral("Port")), QStringLiteral("9100"));
        } else {
            QVERIFY(ownerOnly(ini));
            QCOMPARE(IniFile(ini).readString(QStringLiteral("Server"), QStringLiteral("ListenAddress")),
                     QStringLiteral("127.0.0.1"));
        }
        // The key is made in both cases, once because it is missing and once because it is
        // unusable, and the output must mention it each time.
        QVERIFY(r.err.contains(QStringLiteral("LianJieMiYao")));

        QMap<QString, QString> admins = superAdmins(file(QStringLiteral("shop.db")));
        // Comparing the whole list also shows that there is no second super administrator.
        QCOMPARE(admins.keys(), QStringList{name});
        QVERIFY(verifyPassword(QStringLiteral("first-pw"), admins.value(name)));

        // A second run changes no key and adds no account.
        const QByteArray keys = readAll(ini);
        // No password and no name this time: the account exists, so the run must manage without
        // them and must not add one under the default name.
        const Run again = qvhost({QStringLiteral("--init-db")});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QCOMPARE(readAll(ini), keys);
        QCOMPARE(superAdmins(file(QStringLiteral("shop.db"))).keys(), QStringList{name});
    }

    void commandLineRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        // Code 2 goes with the usage text for a command line that cannot be understood, code 1
        // with a command that was understood but refused.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty admin name") << QStringList{QStringLiteral("--init-db"), QStringLiteral("--admin-name"), QString()}
                                          << 1 << QStringLiteral("超级管理员的名称不能为空");
        QTest::newRow("admin name alone") << QStringList{QStringLiteral("--admin-name"), QStringLiteral("x")} << 2
                                          << QStringLiteral("usage");
        QTest::newRow("login without name") << QStringList{QStringLiteral("--set-db-login")} << 2 << QStringLiteral("usage");
        QTest::newRow("two commands") << QStringList{QStringLiteral("--init-db"), QStringLiteral("--set-db-login"), QStringLiteral("a")}
                                      << 2 << QStringLiteral("usage");
        QTest::newRow("init without IP.ini") << QStringList{QStringLiteral("--init-db")} << 1 << QStringLiteral("配置文件不存在");
        QTest::newRow("login without IP.ini") << QStringList{QStringLiteral("--set-db-login"), QStringLiteral("a")} << 1
                                              << QStringLiteral("配置文件不存在");
        QTest::newRow("empty login") << QStringList{QStringLiteral("--set-db-login"), QString()} << 1
                                     << QStringLiteral("数据库登录名不能为空");
    }
    void commandLineRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The name of the data row decides whether IP.ini exists, so renaming a row that contains
        // these words changes what it tests.
        if (!QByteArray(QTest::currentDataTag()).contains("without IP.ini"))
            writeFile(file(QStringLiteral("IP.ini")), "[DataIP]\nDriver=SQLite\nCatalog=shop.db\n");
        // Both passwords are given, so that none of the refusals can come from a missing password.
        const Run r = qvhost(args, {{QStringLiteral("QV_ADMIN_PASSWORD"), QStringLiteral("pw")},
                                    {QStringLiteral("QV_DB_PASSWORD"), QStringLiteral("pw")}});
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refusal must come before any work: neither the database nor a file with new keys may
        // be left behind.
        QVERIFY(!QFile::exists(file(QStringLiteral("shop.db"))));
        QVERIFY(!QFile::exists(file(QStringLiteral("install.ini"))));
    }

    // --set-db-login writes the login and password scrambled with the
    // server key (made if missing); the session reads them back.
    void setDbLogin_data()
    {
        QTest::addColumn<bool>("fromEnvironment");
        QTest::newRow("QV_DB_PASSWORD") << true;
        QTest::newRow("standard input") << false;
    }
    void setDbLogin()
    {
        QFETCH(bool, fromEnvironment);
        const QString ip = file(QStringLiteral("IP.ini"));
        writeFile(ip, "[DataIP]\nDriver=PostgreSQL\nData=127.0.0.1:5432\nCatalog=qvshop\nID=\nPassword=\n");
        // The password comes from the environment or from standard input, never from the
        // arguments. The newline that ends the input is not part of it, as the comparison with
        // s.password below shows.
        const Run r = fromEnvironment
                          ? qvhost({QStringLiteral("--set-db-login"), QStringLiteral("shop_role")},
                                   {{QStringLiteral("QV_DB_PASSWORD"), QStringLiteral("db-Secret-1")}})
                          : qvhost({QStringLiteral("--set-db-login"), QStringLiteral("shop_role")}, {},
                                   QByteArray("db-Secret-1\n"));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QByteArray text = readAll(ip);
        QVERIFY(!text.contains("shop_role"));
        QVERIFY(!text.contains("db-Secret-1"));
        QVERIFY(ownerOnly(ip));

        // From here this process reads the login itself, so it needs the install.ini with the key
        // the program has just made; otherwise the text in IP.ini could not be turned back.
        qputenv("QV_INSTALL_INI", QFile::encodeName(file(QStringLiteral("install.ini"))));
        InstallSettings::reload();
        const DbSettings s = readDbSettings(m_dir->path());
        QCOMPARE(s.login, QStringLiteral("shop_role"));
        QCOMPARE(s.password, QStringLiteral("db-Secret-1"));
        // The other values of IP.ini must come through the rewriting unchanged.
        QCOMPARE(s.driver, QStringLiteral("PostgreSQL"));
        QCOMPARE(s.data, QStringLiteral("127.0.0.1:5432"));
        QCOMPARE(s.catalog, QStringLiteral("qvshop"));
    }

    void writeDbLoginRefusals_data()
    {
        QTest::addColumn<bool>("ipIni");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no IP.ini") << false << "shop_role" << "pw" << "配置文件不存在";
        // A single blank counts as an empty login. In the last row the blank stands at the end of
        // the password, not of the login.
        QTest::newRow("empty login") << true << " " << "pw" << "数据库登录名不能为空";
        QTest::newRow("Chinese login") << true << "店长" << "pw" << "只能使用西文字符";
        QTest::newRow("outer blank") << true << "shop_role" << "pw " << "首尾不能有空格";
    }
    void writeDbLoginRefusals()
    {
        QFETCH(bool, ipIni);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // Gives the server key in memory, so a row cannot fail for want of a key instead of for
        // the reason it names.
        InstallSettings::setOverride(QStringLiteral("Keys"), QStringLiteral("PeiZhiMiYao"), QStringLiteral("5A3C9E17B2D40F68"));
        const QByteArray before = "[DataIP]\nDriver=PostgreSQL\nID=\n";
        if (ipIni)
            writeFile(file(QStringLiteral("IP.ini")), before);
        QString error;
        QVERIFY(!writeDbLogin(m_dir->path(), login, password, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        // A refused login must leave IP.ini as it was byte for byte, and must not make the file
        // where there was none.
        if (ipIni)
            QCOMPARE(readAll(file(QStringLiteral("IP.ini"))), before);
        else
            QVERIFY(!QFile::exists(file(QStringLiteral("IP.ini"))));
    }

    // An empty login on PostgreSQL is refused before connecting: the client
    // library would otherwise log in as the operating-system user.
    void emptyPostgresLoginRefused()
    {
        DbSettings s;
        s.driver = QStringLiteral("PostgreSQL");
        s.data = QStringLiteral("127.0.0.1:1");
        s.catalog = QStringLiteral("qvshop");
        s.password = QStringLiteral("pw");
        // Set by hand because these settings do not come from readDbSettings; a file marked as
        // missing could be refused for that reason instead.
        s.fileFound = true;
        QString error;
        QVERIFY(!openDatabase(s, m_dir->path(), QStringLiteral("empty-login"), &error));
        // The message has to name the command that sets the login, which tells this refusal from a
        // failed connection, and the IP.ini it is about.
        QVERIFY2(error.contains(QStringLiteral("--set-db-login")), qPrintable(error));
        QVERIFY(error.contains(QDir::toNativeSeparators(file(QStringLiteral("IP.ini")))));
        // No connection may stay registered under the name after the refusal.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("empty-login")));
    }
};

QTEST_MAIN(tst_Setup)
#include "tst_setup.moc"
