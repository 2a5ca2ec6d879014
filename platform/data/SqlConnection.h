#pragma once
// The client's one connection to the application server and the provider
// connection that names the server class.
#include "platform/wire/WireClient.h"

#include <QObject>

class SqlConnection : public QObject {
    Q_OBJECT
public:
    explicit SqlConnection(QObject* parent = nullptr);

    void setHostName(const QString& h) { m_client.setHost(h); }
    QString hostName() const { return m_client.host(); }
    void setPort(quint16 p) { m_client.setPort(p); }
    quint16 port() const { return m_client.port(); }
    void setServerClass(const QString& cls) { m_client.setServerClass(cls); }

    // false ends the server session; true connects at once and opens the new
    // session with the first request (a refusal is raised by that request).
    void setConnected(bool on);
    bool connected() const { return m_client.isOpen(); }
    // setConnected(false) then (true), keeping a sound connection to the
    // server: its session ends and a new one starts with the next request.
    void reconnect();
    // Has the server answer the open of the new session now.
    void confirmSession() { m_client.confirmOpen(); }

    // Session transaction around a business commit that spans several statements.
    void startTransaction();
    // Refused when the session that began the transaction has ended: the
    // server rolled it back with the session.
    void commit();
    void rollback();
    // From the begin until its commit or rollback, also when the session
    // ended meanwhile.
    bool inTransaction() const { return m_inTransaction; }

    wire::WireClient& client() { return m_client; }
    // The road for one statement of a dataset. Inside a transaction whose
    // session has ended (dropped, or closed by a reconnect) it refuses: a
    // new session would run the statement on its own, outside the
    // transaction that was rolled back.
    wire::WireClient& statementClient();

signals:
    void sessionClosed();

private:
    wire::WireClient m_client;
    bool m_inTransaction = false;
    // The session of the open transaction has ended.
    bool m_txLost = false;
};

class ProviderConnection {
public:
    explicit ProviderConnection(SqlConnection* conn = nullptr) : SQLConnection(conn) {}
    void setSqlConnection(SqlConnection* c) { SQLConnection = c; }
    SqlConnection* sqlConnection() const { return SQLConnection; }
    void setServerClassName(const QString& n) { m_serverClass = n; }
    QString serverClassName() const { return m_serverClass; }

private:
    SqlConnection* SQLConnection;
    QString m_serverClass = QStringLiteral("tServerMethods1");
};

namespace txn {
// How often a bracket runs when other workstations' work keeps crossing it.
constexpr int kTries = 10;
// A short pause of random length before try n, so that the crossing
// workstations do not meet again at once.
void pauseBeforeRetry(int tried);
// What the person is told when every try met another workstation's work.
QString busyText();
// Brackets run again in this program so far (the benchmarks print it).
void countRetry();
quint64 retries();
}  // namespace txn

// Runs fn inside a session transaction: commit on success, rollback on any
// error (before the error travels on to the message box). When PostgreSQL
// undid it because another workstation's work crossed it (also on the
// commit), fn runs again from the start, a few times, without the person
// seeing it: fn must be safe to run again (questions and messages outside,
// nothing gathered outside it). When every try met a crossing, a
// wire::ConflictError with txn::busyText() goes on, nothing stored.
template <class Fn>
void inTransaction(SqlConnection* c, Fn fn) {
    for (int tried = 1;; ++tried) {
        c->startTransaction();
        try {
            fn();
            c->commit();
            return;
        } catch (const wire::ConflictError&) {
            try {
                c->rollback();
            } catch (...) {
            }
            if (tried >= txn::kTries) throw wire::ConflictError(txn::busyText());
        } catch (...) {
            try {
                c->rollback();
            } catch (...) {
            }
            throw;
        }
        txn::countRetry();
        txn::pauseBeforeRetry(tried);
    }
}
