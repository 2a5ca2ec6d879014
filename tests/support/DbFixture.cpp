/*
 * Runs the real server on a thread of this process and gives each test a fresh database, on SQLite
 * or, when QV_TEST_PG is set, on PostgreSQL. A template with schema and seed rows is made once and
 * copied at every reset under a new numbered name. IP.ini carries that name to the server's new
 * sessions, so it is written again whenever the name changes. Tests look at the data through a
 * direct connection of their own, which on PostgreSQL logs in as the owner and not as the server's
 * login. Helpers that must act as the server's login open a short connection through asLogin().
 */
#include "support/DbFixture.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Scramble.h"
#include "server/Database.h"
#include "server/MemoryBudget.h"
#include "server/Schema.h"
#include "server/ServerContainerUnit1.h"
#include "server/SessionDb.h"
#include "server/SqliteGuard.h"
#include "server/WriteTurns.h"
#include "platform/wire/WireClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {
// Qt connection names: the first is the tests' view of the current database, replaced at each
// reset, the second stays open on PostgreSQL to create and drop databases.
const char* kDirect = "qv-test-direct";
const char* kMaint = "qv-test-maint";
}

// Fixed keys make scrambled values readable for both the tests and the server in this process. It
// can be called repeatedly, and reset() does so.
void DbFixture::installTestSettings() {
    InstallSettings::setOverride(QStringLiteral("Keys"), QStringLiteral("PeiZhiMiYao"), QStringLiteral("5A3C9E17B2D40F68"));
    InstallSettings::setOverride(QStringLiteral("Keys"), QStringLiteral("YuanGongMiMaMiYao"), QStringLiteral("13579BDF02468ACE"));
    InstallSettings::setOverride(QStringLiteral("Keys"), QStringLiteral("DuanXinMiMaMiYao"), QStringLiteral("F0E1D2C3B4A59687"));
    InstallSettings::setOverride(QStringLiteral("Keys"), QStringLiteral("LianJieMiYao"), QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0"));
    setPasswordHashIterations(1000);  // keeps the suite fast; production uses the default
}

DbFixture::DbFixture() {
    installTestSettings();
    const QString pg = qEnvironmentVariable("QV_TEST_PG");
    if (!pg.isEmpty()) {
        m_pg = true;
        for (const auto& part : pg.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Only the first = separates name and value, so password=a=b gives the value a=b.
            // Parts are split at spaces, so a value cannot hold one.
            const QString k = part.section(QLatin1Char('='), 0, 0), v = part.section(QLatin1Char('='), 1);
            if (k == QLatin1String("host")) m_pgHost = v;
            else if (k == QLatin1String("port")) m_pgPort = v.toInt();
            else if (k == QLatin1String("dbname")) m_pgDb = v;
            else if (k == QLatin1String("user")) m_pgUser = v;
            else if (k == QLatin1String("password")) m_pgPassword = v;
        }
        // The role that makes the databases and owns the tables; the server
        // logs in as QV_TEST_PG's user, as a shop's workstations do.
        m_pgOwner = m_pgUser;
        // Without QV_TEST_PG_OWNER the login is also the owner; each part given there replaces
        // just its own value.
        m_pgOwnerPassword = m_pgPassword;
        for (const auto& part : qEnvironmentVariable("QV_TEST_PG_OWNER").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString k = part.section(QLatin1Char('='), 0, 0), v = part.section(QLatin1Char('='), 1);
            if (k == QLatin1String("user")) m_pgOwner = v;
            else if (k == QLatin1String("password")) m_pgOwnerPassword = v;
        }
    }
    // The template must exist before reset() copies it. The server starts in between, because
    // reset() writes the IP.ini that its sessions will use.
    if (m_pg) createPgDatabase();
    startServer();
    reset();
}

// One set of databases per test binary so that binaries can run side by side:
// a template made once with the schema and seed rows, and a copy of it for
// each test function (copying is a fraction of what making the schema costs).
void DbFixture::createPgDatabase() {
    // Letters are lowered and the rest but digits and _ removed, so the name needs no quotes in
    // SQL: an application called Test-Stock gives qv_teststock.
    m_pgBase = QStringLiteral("qv_") + QCoreApplication::applicationName().toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9_]")));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(kMaint));
        d.setHostName(m_pgHost);
        d.setPort(m_pgPort);
        d.setDatabaseName(m_pgDb);
        d.setUserName(m_pgOwner);
        d.setPassword(m_pgOwnerPassword);
        if (!d.open()) qFatal("PostgreSQL: %s", qPrintable(sqlErrorText(d.lastError())));
    }
    const QString tpl = m_pgBase + QStringLiteral("_t");
    // A run that was broken off may have left its template behind. FORCE also ends connections
    // that are still open to it.
    maintain(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(tpl));
    maintain(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(tpl));
    // From here m_pgDb names the template and no longer the database given in QV_TEST_PG, so that
    // writeIpIni() and openDirect() lead to it.
    m_pgDb = tpl;
    writeIpIni();
    openDirect();
    QString err;
    if (!createSchema(db(), true, &err) ||
        !seedRows(db(), QString::fromLatin1(kAdminName), QString::fromLatin1(kAdminPassword), &err) ||
        (restrictedLogin() && !grantShopLogin(db(), m_pgUser, &err)))
        qFatal("schema: %s", qPrintable(err));
    // PostgreSQL refuses to copy a database that others are connected to, so the template must be
    // left before reset() uses it.
    closeDirect();
}

// Takes the database from IP.ini, so writeIpIni() has to come first. On PostgreSQL the login found
// there is replaced by the owner, who may change whatever a test needs to set up.
void DbFixture::openDirect() {
    QString err;
    DbSettings s = readDbSettings(dir());
    if (m_pg) {
        s.login = m_pgOwner;
        s.password = m_pgOwnerPassword;
    }
    if (!openDatabase(s, dir(), QString::fromLatin1(kDirect), &err))
        qFatal("%s: %s", m_pg ? "PostgreSQL" : "SQLite", qPrintable(err));
}

// Makes an empty database without the schema, unlike the copies made by reset(). One of the same
// name is dropped first.
void DbFixture::createDatabase(const QString& name) {
    maintain(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    maintain(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name));
}

void DbFixture::dropDatabase(const QString& name) { maintain(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }

int DbFixture::endServerConnections() {
    if (!m_pg) return 0;
    // The direct connection is spared by its process id, since it matches the login's name
    // whenever owner and login are the same role.
    const int direct = scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    // As the login: the owner may not end another role's connections. Each
    // is waited for, so that it has ended once this returns.
    return asLogin(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND usename = current_user AND pid <> pg_backend_pid() AND pid <> %1").arg(direct))
        .toInt();
}

// Ends just those connections of the login that are held up by a lock at this moment; idle ones
// and ones at work stay.
int DbFixture::endWaitingServerStatements() {
    if (!m_pg) return 0;
    return asLogin(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND usename = current_user AND pid <> pg_backend_pid() AND state = 'active' AND wait_event_type = 'Lock'"))
        .toInt();
}

int DbFixture::serverStatementsRunning(const QString& textHas) {
    if (!m_pg) return 0;
    // As the login: only it sees what its own connections run. The tests'
    // own watchers connect as the login too, under names of their own.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                 "AND usename = current_user AND pid <> pg_backend_pid() AND state = 'active' "
                                 "AND application_name NOT LIKE 'qv-test%'");
    // The text is compared without regard to case, and its quotes are doubled because it is put
    // into the statement itself: o'k becomes o''k.
    if (!textHas.isEmpty())
        sql += QStringLiteral(" AND strpos(lower(query), lower('%1')) > 0").arg(QString(textHas).replace(QLatin1Char('\''), QStringLiteral("''")));
    return asLogin(sql).toInt();
}

// Opens a connection with what IP.ini holds, runs one statement and gives back its first value.
// The connection is gone again on return. A failure or an empty result ends the test program.
QVariant DbFixture::asLogin(const QString& sql) {
    const QString conn = QStringLiteral("qv-test-login");
    QVariant v;
    {
        QString err;
        if (!openDatabase(readDbSettings(dir()), dir(), conn, &err)) qFatal("PostgreSQL: %s", qPrintable(err));
        QSqlQuery q(QSqlDatabase::database(conn));
        if (q.exec(sql) && q.next())
            v = q.value(0);
        else
            qFatal("PostgreSQL: %s", qPrintable(sqlErrorText(q.lastError())));
        QSqlDatabase::database(conn).close();
    }
    QSqlDatabase::removeDatabase(conn);
    return v;
}

void DbFixture::checkpoint() {
    // The maintenance connection is made for PostgreSQL only, so on SQLite this does nothing.
    if (!QSqlDatabase::contains(QString::fromLatin1(kMaint))) return;
    QSqlQuery q(QSqlDatabase::database(QString::fromLatin1(kMaint), false));
    q.exec(QStringLiteral("CHECKPOINT"));
}

void DbFixture::maintain(const QString& sql) {
    // The false keeps Qt from opening the connection again by itself. Statements run here outside
    // a transaction, as CREATE and DROP DATABASE require.
    QSqlQuery q(QSqlDatabase::database(QString::fromLatin1(kMaint), false));
    if (!q.exec(sql)) qFatal("PostgreSQL: %s: %s", qPrintable(sql), qPrintable(sqlErrorText(q.lastError())));
}

DbFixture::~DbFixture() {
    closeDirect();
    if (m_thread) {
        m_thread->quit();
        // A thread still running after 5 seconds is left undeleted, because destroying a running
        // QThread ends the program.
        if (m_thread->wait(5000)) delete m_thread;
    }
    if (QSqlDatabase::contains(QString::fromLatin1(kMaint))) {
        {
            QSqlQuery q(QSqlDatabase::database(QString::fromLatin1(kMaint), false));
            // Before the first reset m_pgDb does not name a copy; the template is dropped by its
            // own name on the next line.
            if (m_generation > 0) q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDb));
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1_t WITH (FORCE)").arg(m_pgBase));
        }
        QSqlDatabase::database(QString::fromLatin1(kMaint), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(kMaint));
    }
}

void DbFixture::startServer() {
    m_thread = new QThread;
    QSemaphore ready;
    const QString dir = m_dir.path();
    // started is emitted on the new thread and the lambda has no context object, so it runs there
    // and the server belongs to that thread. finished deletes it on the same thread.
    QObject::connect(m_thread, &QThread::started, [this, dir, &ready] {
        // Port 0 lets the system choose a free port, so that test binaries can run side by side.
        m_server = new TServerContainer1(dir, QHostAddress::LocalHost, 0);
        m_port = m_server->port();
        ready.release();
    });
    QObject::connect(m_thread, &QThread::finished, [this] { delete m_server; });
    m_thread->start();
    // Waits until m_server and m_port are set. It also keeps the local semaphore alive until the
    // lambda has used it.
    ready.acquire();
}

int DbFixture::activeSessions() const { return m_server->DSTCPServerTransport1->activeSessions(); }

// Returns true as soon as left sessions or fewer remain, false after ms. Events of the calling
// thread are handled while it waits.
bool DbFixture::sessionsEnded(int left, int ms) const {
    return QTest::qWaitFor([&] { return activeSessions() <= left; }, ms);
}

qint64 DbFixture::memoryInUse() const { return m_server->DSTCPServerTransport1->memoryBudget().inUse(); }

int DbFixture::memoryWaiting() const { return m_server->DSTCPServerTransport1->memoryBudget().waiting(); }

// An override changes only the catalog in the file: new sessions go to that database, while the
// direct connection that is already open stays where it is.
void DbFixture::writeIpIni(const QString& catalogOverride) {
    IniFile ini(QDir(dir()).filePath(QStringLiteral("IP.ini")));
    const QByteArray key = InstallSettings::serverKey();
    const QString sec = QStringLiteral("DataIP");
    if (m_pg) {
        ini.writeString(sec, QStringLiteral("Driver"), QStringLiteral("PostgreSQL"));
        ini.writeString(sec, QStringLiteral("Data"), QStringLiteral("%1:%2").arg(m_pgHost).arg(m_pgPort));
        ini.writeString(sec, QStringLiteral("Catalog"), catalogOverride.isEmpty() ? m_pgDb : catalogOverride);
        // Login and password are written scrambled with the server key, so installTestSettings()
        // must have set the keys before.
        ini.writeString(sec, QStringLiteral("ID"), CL_JiaMi(m_pgUser, key));
        ini.writeString(sec, QStringLiteral("Password"), CL_JiaMi(m_pgPassword, key));
    } else {
        ini.writeString(sec, QStringLiteral("Driver"), QStringLiteral("SQLite"));
        ini.writeString(sec, QStringLiteral("Data"), QString());
        ini.writeString(sec, QStringLiteral("Catalog"), catalogOverride.isEmpty() ? m_catalog : catalogOverride);
        ini.writeString(sec, QStringLiteral("ID"), QString());
        ini.writeString(sec, QStringLiteral("Password"), QString());
    }
}

void DbFixture::removeIpIni() { QFile::remove(QDir(dir()).filePath(QStringLiteral("IP.ini"))); }

void DbFixture::closeDirect() {
    if (QSqlDatabase::contains(QString::fromLatin1(kDirect))) {
        {
            // The handle lives in a block of its own, because removeDatabase() expects that none
            // is left for the connection.
            QSqlDatabase d = QSqlDatabase::database(QString::fromLatin1(kDirect), false);
            d.close();
        }
        QSqlDatabase::removeDatabase(QString::fromLatin1(kDirect));
    }
}

void DbFixture::reset() {
    // The last test's sessions have ended first: the next test's, from the
    // same address, would otherwise meet the cap on one address's sessions
    // while the server is still ending them. A test that keeps a session
    // across its reset is told here.
    if (m_server && !sessionsEnded(0, 10000))
        qWarning("DbFixture: %d sessions of the last test are still open", activeSessions());
    // A test may have cleared every override; the keys are needed from here on.
    installTestSettings();
    // The direct connection still points at the last test's database and its name is needed again
    // for the new one.
    closeDirect();
    QString err;
    if (m_pg) {
        // A new copy under a new name: new sessions read it from IP.ini, and
        // the server's idle connections to the last one are ended with it.
        const QString last = m_generation > 0 ? m_pgDb : QString();
        // The number grows with each reset: with the base qv_teststock the copies are
        // qv_teststock_1, qv_teststock_2 and so on, beside the template qv_teststock_t.
        m_pgDb = QStringLiteral("%1_%2").arg(m_pgBase).arg(++m_generation);
        maintain(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDb));
        maintain(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2_t").arg(m_pgDb, m_pgBase));
        if (!last.isEmpty()) maintain(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(last));
        if (restrictedLogin()) {
            // A copy's own rights are not the template's.
            maintain(QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(m_pgDb));
            maintain(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO \"%2\"").arg(m_pgDb, m_pgUser));
        }
        writeIpIni();
        openDirect();
        return;
    }
    // SQLite: a fresh copy of a template file per test; new sessions read the
    // new name from IP.ini.
    if (m_template.isEmpty()) {
        m_template = QDir(dir()).filePath(QStringLiteral("template.db"));
        m_catalog = QStringLiteral("template.db");
        writeIpIni();
        // SQLite takes a file of no length as an empty database, so creating it is enough for the
        // schema to be written into it.
        QFile f(m_template);
        f.open(QIODevice::WriteOnly);
        f.close();
        openDirect();
        {
            QSqlDatabase d = db();
            if (!createSchema(d, false, &err) ||
                !seedRows(d, QString::fromLatin1(kAdminName), QString::fromLatin1(kAdminPassword), &err))
                qFatal("schema: %s", qPrintable(err));
            // Moves what is still in the write-ahead log into the main file; leaving WAL mode then
            // removes the log. The copy below takes the one file, so rows left in a log would be
            // missing from it.
            QSqlQuery(d).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            QSqlQuery(d).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        closeDirect();
    }
    // A new name each time (test-1.db, test-2.db) matters because QFile::copy() does not overwrite
    // an existing file.
    m_catalog = QStringLiteral("test-%1.db").arg(++m_generation);
    QFile::copy(m_template, QDir(dir()).filePath(m_catalog));
    writeIpIni();
    openDirect();
}

QSqlDatabase DbFixture::db() { return QSqlDatabase::database(QString::fromLatin1(kDirect)); }

// A failure marks the running test as failed but does not leave it: the caller's next lines still
// run. Without parameters the text goes to the server unprepared.
void DbFixture::exec(const QString& sql, const QVariantList& params) {
    QSqlQuery q(db());
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const auto& p : params) q.addBindValue(p);
        ok = q.exec();
    }
    if (!ok) QTest::qFail(qPrintable(QStringLiteral("SQL failed: %1: %2").arg(sql, sqlErrorText(q.lastError()))), __FILE__, __LINE__);
}

QVariant DbFixture::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery q(db());
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const auto& p : params) q.addBindValue(p);
        ok = q.exec();
    }
    if (!ok) {
        QTest::qFail(qPrintable(QStringLiteral("SQL failed: %1: %2").arg(sql, sqlErrorText(q.lastError()))), __FILE__, __LINE__);
        return {};
    }
    // A missing row gives an invalid QVariant, which callers see as 0 or an empty text after
    // conversion, the same as they see for NULL.
    return q.next() ? q.value(0) : QVariant();
}

// The client is set up but not opened here. A timeout of 0 or less leaves the client's own in
// place.
std::unique_ptr<wire::WireClient> DbFixture::wireClient(int timeoutMs) const {
    auto c = std::make_unique<wire::WireClient>();
    c->setHost(QStringLiteral("127.0.0.1"));
    c->setPort(m_port);
    if (timeoutMs > 0) c->setTimeoutMs(timeoutMs);
    return c;
}

int DbFixture::lockWaiters() {
    if (!m_pg) return int(sqliteLockWaits() + WriteTurns::waits());
    // Its own connection: the test's direct one may be in use on this thread.
    // The server's sessions queue for the write turn in the process first.
    return scalar(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                 "WHERE NOT l.granted AND a.datname = current_database()"))
               .toInt() +
           WriteTurns::waiting();
}

// The condition is put into the statement as text, and its ? marks are filled from params in
// order; an empty one counts the whole table.
int DbFixture::count(const QString& table, const QString& where, const QVariantList& params) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql, params).toInt();
}

// Table, column and key are put in as text and only the value is bound, so the names have to come
// from the test itself. When several rows match, the first one returned is used.
QString DbFixture::field(const QString& table, const QString& column, const QString& key, const QVariant& value) {
    return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {value}).toString();
}

int DbFixture::serveUntilInputEnds(QCoreApplication& app, quint16 port) {
    std::printf("%u\n", unsigned(port));
    // Output to a pipe is buffered, so without the flush a parent process waiting for the port
    // would not get it.
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buf[64];
        // What arrives is thrown away; a read of 0 bytes means the other end has closed the input,
        // and the event loop then ends.
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) app.quit();
    });
    return app.exec();
}

// Binds a port that the system picks and releases it again, which gives a test a port number whose
// listener has just gone.
quint16 DbFixture::closedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}
