#include "platform/wire/WireClient.h"

#include "platform/sys/InstallSettings.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtEndian>

#include <poll.h>

namespace wire {

WireClient::WireClient() = default;
WireClient::~WireClient() { close(); }

bool WireClient::isOpen() const {
    return (m_sessionOpen || !m_openFrame.isEmpty()) && m_sock && m_sock->state() == QAbstractSocket::ConnectedState;
}

void WireClient::failTransport(const QString& what) {
    // The socket's own words (Qt's, in English) go to the log only.
    if (m_sock && !m_sock->errorString().isEmpty() && m_sock->error() != QAbstractSocket::UnknownSocketError)
        qWarning("wire: %s: %s", qUtf8Printable(what), qUtf8Printable(m_sock->errorString()));
    close();
    throw TransportError(what);
}

// A connection that broke once a request was sent: what became of it, as
// far as the client can know. A commit, or a write outside a transaction,
// may have been stored or not; in a transaction the server undoes it with
// the session; nothing ran of what waited behind an unanswered open.
QString WireClient::brokenText(Op op) const {
    const QString broken = QStringLiteral("与服务器的连接已断开");
    if (m_openUnanswered || op == Op::Open || op == Op::Begin || op == Op::Rollback || op == Op::Echo) return broken;
    if (op == Op::Commit)
        return broken + QStringLiteral("，本次提交是否完成未能确认，请查看数据是否已保存后再操作");
    if (m_inTransaction) return broken + QStringLiteral("，未提交的更改已撤销");
    if (op == Op::Execute || op == Op::Apply)
        return broken + QStringLiteral("，本次修改是否完成未能确认，请查看数据是否已保存后再操作");
    return broken;
}

void WireClient::connectSocket() {
    close();
    m_inTransaction = false;
    m_sock = std::make_unique<QTcpSocket>();
    m_sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!m_local.isNull() && !m_sock->bind(m_local))
        failTransport(QStringLiteral("无法使用本机地址 %1").arg(m_local.toString()));
    m_sock->connectToHost(m_host, m_port);
    m_connectedTo = {m_host, m_port};
    if (!m_sock->waitForConnected(m_timeoutMs))
        failTransport(QStringLiteral("无法连接到服务器 %1:%2").arg(m_host).arg(m_port));
}

namespace {
Request openRequest(const QString& serverClass, const QByteArray& key) {
    Request r;
    r.op = Op::Open;
    r.serverClass = serverClass;
    r.key = key;
    return r;
}
}  // namespace

void WireClient::open() {
    connectSocket();
    openOnSocket();
}

void WireClient::openOnSocket() {
    for (int tried = 1;; ++tried) {
        try {
            Reply rep = roundTrip(openRequest(m_serverClass, m_keySet ? m_key : InstallSettings::connectionKey()));
            if (!rep.ok) {
                close();
                throw WireError(rep.error);
            }
            m_sessionOpen = true;
            return;
        } catch (const TransportError&) {
            if (!m_openUnanswered || tried >= kOpenTries) throw;
        }
        pauseBeforeOpening(tried);
        connectSocket();
    }
}

void WireClient::pauseBeforeOpening(int tried) {
    QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * tried);
}

void WireClient::openDeferred() {
    connectSocket();
    m_openFrame = frame(encodeRequest(openRequest(m_serverClass, m_keySet ? m_key : InstallSettings::connectionKey())));
}

// Between requests the server sends nothing: anything readable means it
// closed the connection (or broke the protocol).
bool WireClient::connectionQuiet() const {
    if (m_connectedTo != qMakePair(m_host, m_port)) return false;  // the server was changed meanwhile
    if (!m_sock || m_sock->state() != QAbstractSocket::ConnectedState || m_sock->bytesAvailable() > 0) return false;
    pollfd p{};
    p.fd = int(m_sock->socketDescriptor());
    p.events = POLLIN;
    return p.fd >= 0 && ::poll(&p, 1, 0) == 0;
}

void WireClient::renew() {
    if ((m_sessionOpen || !m_openFrame.isEmpty()) && connectionQuiet()) {
        m_sessionOpen = false;
        m_inTransaction = false;
        m_openFrame = frame(encodeRequest(openRequest(m_serverClass, m_keySet ? m_key : InstallSettings::connectionKey())));
        return;
    }
    openDeferred();
}

void WireClient::confirmOpen() {
    if (m_openFrame.isEmpty()) return;
    m_openFrame.clear();
    openOnSocket();
}

void WireClient::close() {
    m_sessionOpen = false;
    m_openFrame.clear();
    if (m_sock) {
        m_sock->abort();
        m_sock.reset();
    }
}

QByteArray WireClient::readFrame(QElapsedTimer& t, Op op) {
    // Exactly one frame: the answer to a deferred open is followed by the
    // next one, which stays in the socket's buffer.
    auto readExact = [&](qint64 n) {
        QByteArray out;
        out.reserve(n);
        while (out.size() < n) {
            if (m_sock->bytesAvailable() == 0) {
                const qint64 left = m_timeoutMs - t.elapsed();
                if (left <= 0 || !m_sock->waitForReadyRead(int(left))) {
                    if (t.elapsed() >= m_timeoutMs) m_openUnanswered = false;  // not dropped: no answer in time
                    failTransport(brokenText(op));
                }
            }
            const QByteArray got = m_sock->read(n - out.size());
            if (!got.isEmpty()) m_openUnanswered = false;
            out.append(got);
        }
        return out;
    };
    const QByteArray head = readExact(4);
    const quint32 len = qFromBigEndian<quint32>(head.constData());
    if (len > kDefaultMaxFrame) failTransport(QStringLiteral("服务器应答过大"));
    return readExact(qint64(len));
}

Reply WireClient::roundTrip(const Request& req) {
    const bool openFirst = !m_openFrame.isEmpty();
    // Until a byte of the answer to an open arrives, the server has run
    // nothing of what was sent with it.
    m_openUnanswered = openFirst || req.op == Op::Open;
    QByteArray out = m_openFrame + frame(encodeRequest(req));
    m_openFrame.clear();
    if (m_sock->write(out) != out.size()) failTransport(brokenText(req.op));
    QElapsedTimer t;
    t.start();
    m_sock->flush();  // usually sends it all, so no wait for writability
    while (m_sock->bytesToWrite() > 0) {
        if (!m_sock->waitForBytesWritten(int(qMax<qint64>(1, m_timeoutMs - t.elapsed())))) {
            if (t.elapsed() >= m_timeoutMs) m_openUnanswered = false;
            failTransport(brokenText(req.op));
        }
    }
    QString why;
    if (openFirst) {
        Reply opened;
        if (!decodeReply(Op::Open, readFrame(t, req.op), &opened, &why))
            failTransport(QStringLiteral("服务器应答无法识别：") + why);
        if (!opened.ok) {
            close();
            throw WireError(opened.error);
        }
        m_sessionOpen = true;
    }
    Reply rep;
    if (!decodeReply(req.op, readFrame(t, req.op), &rep, &why)) failTransport(QStringLiteral("服务器应答无法识别：") + why);
    return rep;
}

QString conflictText() { return QStringLiteral("其它工作站正在处理相同的数据，请稍后重试"); }

Reply WireClient::call(const Request& req) {
    if (m_beforeRequest) m_beforeRequest(req);
    if (req.op == Op::Commit || req.op == Op::Rollback) m_inTransaction = false;
    if (!isOpen()) {
        // A new session would run the rest of the transaction's statements
        // on their own.
        if (m_inTransaction) {
            m_inTransaction = false;
            close();
            throw TransportError(QStringLiteral("与服务器的会话已断开，未提交的更改已撤销"));
        }
        openDeferred();
    }
    Reply rep;
    for (int tried = 1;; ++tried) {
        const bool opening = !m_openFrame.isEmpty();
        try {
            rep = roundTrip(req);
            break;
        } catch (const TransportError&) {
            // A server busy with a burst of openings may drop a connection
            // before it has read its key; the request has not run: open again.
            if (!opening || !m_openUnanswered || tried >= kOpenTries) throw;
        }
        pauseBeforeOpening(tried);
        openDeferred();
    }
    if (!rep.ok && rep.conflict) throw ConflictError(conflictText());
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
