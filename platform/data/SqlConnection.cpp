#include "platform/data/SqlConnection.h"

SqlConnection::SqlConnection(QObject* parent) : QObject(parent) {}

void SqlConnection::setConnected(bool on) {
    if (!on) {
        const bool was = m_client.isOpen();
        m_client.close();
        m_inTransaction = false;
        if (was) emit sessionClosed();
        return;
    }
    if (!m_client.isOpen()) m_client.open();
}

void SqlConnection::startTransaction() {
    m_client.begin();
    m_inTransaction = true;
}

void SqlConnection::commit() {
    m_inTransaction = false;
    m_client.commit();
}

void SqlConnection::rollback() {
    m_inTransaction = false;
    if (m_client.isOpen()) m_client.rollback();
}
