#pragma once
// The real server core on a free loopback port with a fresh database:
// SQLite by default, PostgreSQL when QV_TEST_PG holds a connection
// ("host=... port=... dbname=... user=... password=..."). On PostgreSQL the
// server logs in as QV_TEST_PG's user, and the fixture makes the databases
// and tables as QV_TEST_PG_OWNER's ("user=... password=...", a role that may
// create databases), which gives the login the shop's rights; without it,
// the one role does both.
#include <QHostAddress>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class QCoreApplication;
class QThread;
class TServerContainer1;
namespace wire {
class WireClient;
}

class DbFixture {
public:
    static constexpr const char* kAdminName = "admin";
    static constexpr const char* kAdminPassword = "admin-pass";

    DbFixture();
    ~DbFixture();

    // Fresh schema and seed rows for the next test function.
    void reset();
    // PostgreSQL writes out now what the set-up left in its buffers, so that
    // a benchmark's clock does not pay for it (a login that may not: nothing).
    void checkpoint();

    quint16 port() const { return m_port; }
    // A wire client for the server, not yet connected (timeoutMs 0: the client's default).
    std::unique_ptr<wire::WireClient> wireClient(int timeoutMs = 0) const;
    // Sessions of the server that have not ended yet.
    int activeSessions() const;
    // Waits until the server has let go of all but `left` sessions: a
    // client's close reaches the server later, and until its session has
    // ended it counts against its address's cap (MaxConnectionsPerAddress).
    // False when more are still open after ms.
    bool sessionsEnded(int left = 0, int ms = 30000) const;
    // The server's memory budget now: the bytes its sessions hold, and the
    // sessions waiting for room.
    qint64 memoryInUse() const;
    int memoryWaiting() const;
    QString dir() const { return m_dir.path(); }
    bool postgres() const { return m_pg; }

    // A direct connection to the same database as the role that owns the
    // tables, for setting up and checking rows.
    QSqlDatabase db();
    // PostgreSQL: the login the server uses is not the tables' owner.
    bool restrictedLogin() const { return m_pg && m_pgOwner != m_pgUser; }
    // PostgreSQL, as the owner: an empty database of that name, and its end.
    void createDatabase(const QString& name);
    void dropDatabase(const QString& name);
    // PostgreSQL: ends the server's connections to the test's database, as
    // the database would, and waits until they have ended; returns how many.
    int endServerConnections();
    // PostgreSQL: ends the server's connections whose statement waits for a
    // lock, as an administrator ends a runaway statement, and waits until
    // they have ended; returns how many.
    int endWaitingServerStatements();
    // PostgreSQL: the statements the server's connections are running now
    // (those whose text has textHas, in any case; the driver sends a
    // statement's values in its text).
    int serverStatementsRunning(const QString& textHas = QString());
    // Runs a statement directly; fails the test on error.
    void exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row of a query, or an invalid variant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Grows when a session starts waiting for another one's lock (SQLite:
    // waits begun so far; PostgreSQL: sessions waiting now).
    int lockWaiters();
    int count(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    // A column of the one row of table where key = value, as text.
    QString field(const QString& table, const QString& column, const QString& key, const QVariant& value);

    // Rewrites IP.ini (the server re-reads it for every new session).
    void writeIpIni(const QString& catalogOverride = QString());
    void removeIpIni();

    static void installTestSettings();
    // For a test's or benchmark's child process that serves: writes the
    // server's port as a line to standard output, then runs app until
    // standard input closes; returns app's exit code.
    int serveUntilInputEnds(QCoreApplication& app) const { return serveUntilInputEnds(app, m_port); }
    // The same for a server of the child's own on port.
    static int serveUntilInputEnds(QCoreApplication& app, quint16 port);
    // A loopback port nobody listens on.
    static quint16 closedPort();

private:
    void startServer();
    void createPgDatabase();
    // Runs a statement on the maintenance connection; stops the test on error.
    QVariant asLogin(const QString& sql);
    void maintain(const QString& sql);
    void openDirect();
    void closeDirect();

    QTemporaryDir m_dir;
    bool m_pg = false;
    QString m_pgHost, m_pgDb, m_pgUser, m_pgPassword, m_pgOwner, m_pgOwnerPassword;
    QString m_pgBase;  // the binary's databases: <base>_t, the template; <base>_<n>, test n
    int m_pgPort = 5432;
    QString m_catalog;
    int m_generation = 0;
    quint16 m_port = 0;
    QThread* m_thread = nullptr;
    TServerContainer1* m_server = nullptr;
    QString m_template;
};
