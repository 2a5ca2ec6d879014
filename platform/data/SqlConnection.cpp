/*
 * Owns the server session and tracks whether the open transaction still belongs to it. Closing or
 * renewing the session inside a transaction sets m_txLost; statementClient() and commit() then
 * throw until startTransaction(), commit() or rollback() clears the mark.
 */
#include "platform/data/SqlConnection.h"

#include <QAtomicInteger>
#include <QRandomGenerator>
#include <QThread>

namespace {
const char* const kTransactionLost = "与服务器的连接已中断，本次操作没有保存，请重新操作";
}

SqlConnection::SqlConnection(QObject* parent) : QObject(parent) {}

void SqlConnection::setConnected(bool on) {
    if (!on) {
        const bool was = m_client.isOpen();
        m_client.close();
        if (m_inTransaction) m_txLost = true;
        if (was) emit sessionClosed();
        return;
    }
    if (!m_client.isOpen()) {
        // Once the new session is open, isOpen() no longer reveals that the old one ended, so the
        // loss is recorded here.
        if (m_inTransaction) m_txLost = true;
        m_client.openDeferred();
    }
}

void SqlConnection::reconnect() {
    const bool was = m_client.isOpen();
    if (m_inTransaction) m_txLost = true;
    m_client.renew();
    if (was) emit sessionClosed();
}

wire::WireClient& SqlConnection::statementClient() {
    if (m_inTransaction && (m_txLost || !m_client.isOpen())) {
        m_txLost = true;
        throw wire::TransportError(QString::fromUtf8(kTransactionLost));
    }
    return m_client;
}

void SqlConnection::startTransaction() {
    m_txLost = false;
    m_client.begin();
    // Set after begin(), so a begin that throws leaves no transaction marked open.
    m_inTransaction = true;
}

void SqlConnection::commit() {
    // Worked out before the flags are cleared below.
    const bool lost = m_inTransaction && (m_txLost || !m_client.isOpen());
    m_inTransaction = false;
    m_txLost = false;
    if (lost) {
        m_client.forgetTransaction();
        throw wire::TransportError(QString::fromUtf8(kTransactionLost));
    }
    m_client.commit();
}

void SqlConnection::rollback() {
    const bool lost = m_txLost;
    m_inTransaction = false;
    m_txLost = false;
    if (lost) m_client.forgetTransaction();
    // A lost session took its transaction along; the new one has none.
    if (!lost && m_client.isOpen()) m_client.rollback();
}

namespace txn {

// Waits 5 to 24 ms after the first try, growing to 20 to 96 ms from the fourth on. It blocks the
// calling thread.
void pauseBeforeRetry(int tried) { QThread::msleep(QRandomGenerator::global()->bounded(5, 25) * qMin(tried, 4)); }

namespace {
QAtomicInteger<quint64> g_retries;
}
void countRetry() { ++g_retries; }
quint64 retries() { return g_retries.loadRelaxed(); }

QString busyText() { return wire::conflictText(); }

}  // namespace txn
