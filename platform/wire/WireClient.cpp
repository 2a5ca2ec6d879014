#include "platform/wire/WireClient.h"

#include "platform/sys/InstallSettings.h"

#include <QElapsedTimer>

namespace wire {

WireClient::WireClient() = default;
WireClient::~WireClient() { close(); }

bool WireClient::isOpen() const {
    return m_sessionOpen && m_sock && m_sock->state() == QAbstractSocket::ConnectedState;
}

void WireClient::failTransport(const QString& what) {
    QString text = what;
    if (m_sock && !m_sock->errorString().isEmpty() && m_sock->error() != QAbstractSocket::UnknownSocketError)
        text += QStringLiteral(": ") + m_sock->errorString();
    close();
    throw TransportError(text);
}

void WireClient::open() {
    close();
    m_inTransaction = false;
    m_sock = std::make_unique<QTcpSocket>();
    m_sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_sock->connectToHost(m_host, m_port);
    if (!m_sock->waitForConnected(m_timeoutMs))
        failTransport(QStringLiteral("无法连接到服务器 %1:%2").arg(m_host).arg(m_port));
    Request r;
    r.op = Op::Open;
    r.serverClass = m_serverClass;
    r.key = m_keySet ? m_key : InstallSettings::connectionKey();
    Reply rep = roundTrip(r);
    if (!rep.ok) {
        close();
        throw WireError(rep.error);
    }
    m_sessionOpen = true;
}

void WireClient::close() {
    m_sessionOpen = false;
    if (m_sock) {
        m_sock->abort();
        m_sock.reset();
    }
}

Reply WireClient::roundTrip(const Request& req) {
    QByteArray out = frame(encodeRequest(req));
    if (m_sock->write(out) != out.size()) failTransport(QStringLiteral("与服务器的连接已断开"));
    QElapsedTimer t;
    t.start();
    m_sock->flush();  // usually sends it all, so no wait for writability
    while (m_sock->bytesToWrite() > 0) {
        if (!m_sock->waitForBytesWritten(int(qMax<qint64>(1, m_timeoutMs - t.elapsed()))))
            failTransport(QStringLiteral("与服务器的连接已断开"));
    }
    FrameBuffer buf;
    QByteArray payload;
    for (;;) {
        auto st = buf.take(&payload);
        if (st == FrameBuffer::Status::Frame) break;
        if (st == FrameBuffer::Status::TooBig) failTransport(QStringLiteral("服务器应答过大"));
        if (m_sock->bytesAvailable() == 0) {
            qint64 left = m_timeoutMs - t.elapsed();
            if (left <= 0 || !m_sock->waitForReadyRead(int(left)))
                failTransport(QStringLiteral("与服务器的连接已断开"));
        }
        buf.append(m_sock->readAll());
    }
    Reply rep;
    QString why;
    if (!decodeReply(req.op, payload, &rep, &why)) failTransport(QStringLiteral("服务器应答无法识别：") + why);
    return rep;
}

Reply WireClient::call(const Request& req) {
    if (req.op == Op::Commit || req.op == Op::Rollback) m_inTransaction = false;
    if (!isOpen()) {
        // A new session would run the rest of the transaction's statements
        // on their own.
        if (m_inTransaction) {
            m_inTransaction = false;
            close();
            throw TransportError(QStringLiteral("与服务器的会话已断开，未提交的更改已撤销"));
        }
        open();
    }
    Reply rep = roundTrip(req);
    if (!rep.ok) throw WireError(rep.error);
    return rep;
}

ResultSet WireClient::query(const QString& provider, const QString& sql, const QVariantList& params) {
    Request r;
    r.op = Op::Query;
    r.provider = provider;
    r.sql = sql;
    r.params = params;
    return call(r).result;
}

qint64 WireClient::execute(const QString& provider, const QString& sql, const QVariantList& params) {
    Request r;
    r.op = Op::Execute;
    r.provider = provider;
    r.sql = sql;
    r.params = params;
    return call(r).affected;
}

ApplyResult WireClient::apply(const QString& provider, const QVector<Change>& changes, int maxErrors) {
    Request r;
    r.op = Op::Apply;
    r.provider = provider;
    r.changes = changes;
    r.maxErrors = maxErrors;
    return call(r).apply;
}

void WireClient::begin() {
    Request r;
    r.op = Op::Begin;
    call(r);
    m_inTransaction = true;
}
void WireClient::commit() {
    Request r;
    r.op = Op::Commit;
    call(r);
}
void WireClient::rollback() {
    Request r;
    r.op = Op::Rollback;
    call(r);
}

}  // namespace wire
