#pragma once
// The database connection a session works on. A session's thread keeps its
// connection open after the session ends, so the next session there does not
// pay for opening it and reading the schema again; a session still has the
// connection to itself, and gets it rolled back and reset.
#include "server/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <memory>

class IniFile;

class SessionDb {
public:
    SessionDb();
    ~SessionDb();
    SessionDb(const SessionDb&) = delete;
    SessionDb& operator=(const SessionDb&) = delete;

    // Connects for a new session from IP.ini in dir, keeping the open
    // connection when the settings and the database file are unchanged.
    // statementTimeoutMs becomes PostgreSQL's statement_timeout (0: none).
    bool acquire(const QString& dir, int statementTimeoutMs, QString* error);
    // The session is over: rolls back what it left open and resets the
    // connection for the next one; closes it when that fails.
    void release();
    void close();

    bool isOpen() const { return m_open; }
    QSqlDatabase& db() { return m_db; }
    bool isPostgres() const { return m_pg; }
    // The engine's own view: a transaction is open on the connection.
    bool inTransaction() const;
    // PostgreSQL: a statement of the open transaction failed, so the
    // transaction can only be rolled back.
    bool transactionFailed() const;
    // Stops the statement running on the connection. Safe from another
    // thread while that statement runs.
    void interrupt();

private:
    bool setUp(QString* error);
    bool run(const QString& sql, QString* error = nullptr);

    struct Handles;
    std::unique_ptr<Handles> h;
    std::unique_ptr<IniFile> m_ini;
    QString m_name;
    QSqlDatabase m_db;
    DbSettings m_settings;
    bool m_open = false;
    bool m_pg = false;
    int m_timeoutMs = -1;  // statement_timeout in force on PostgreSQL
    std::atomic<bool> m_cancelled{false};
};

// Limits SQLite on a session's connection to the shop's data: no attaching
// or detaching of files (VACUUM INTO attaches its target), no pragma that
// changes files, the journal or the schema; defensive mode on.
bool guardSqliteConnection(QSqlDatabase& db, QString* error);
