#include "server/ServerContainerUnit1.h"

#include "platform/sys/InstallSettings.h"
#include "server/LogLines.h"
#include "server/MemoryBudget.h"
#include "server/ServerMethodsUnit1.h"
#include "server/SessionDb.h"
#include "server/StatementWatch.h"

#include <QDir>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace {

// Threads kept waiting, with their database connections, for new sessions.
constexpr int kIdleWorkers = 8;
// Connections being told that they are refused, at most.
constexpr int kMaxRefusing = 16;
// Descriptors a session costs (its connection, its thread's wake-up, the
// database files) and those the rest of the program keeps free.
constexpr int kFdPerSession = 6;
constexpr int kFdReserve = 32;
// Connections without a key always allowed, whatever the descriptors.
constexpr int kMinUnkeyed = 16;
// Connections taken in one go before this thread's other events (the bytes
// of those taken, sessions ended, time limits) get their turn.
constexpr int kAcceptBurst = 64;
constexpr int kListenBacklog = 1024;
// What the socket reads ahead of the session.
constexpr qint64 kReadAhead = 256 * 1024;
// Blocks from this size on are mapped on their own (see TServerContainer1).
constexpr int kMapThreshold = 256 * 1024;

// A large frame's body must come, and a large reply be taken, at its pace
// (MemoryBudget::paceMs) once its room is held: past it, while another
// workstation waits for room, the room is given up and the connection
// closed (checked again every kPaceRecheckMs while none waits), so that one
// workstation's client that stops reading or sending keeps no other's read
// waiting.
constexpr int kPaceRecheckMs = 250;
int paceMs(qint64 bytes) { return MemoryBudget::paceMs(bytes); }

const QString kDenied = QStringLiteral("拒绝访问");

// A client's address as its workstation: an IPv4 client of an IPv6 socket as IPv4.
QString workstationOf(QHostAddress a) {
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    if (v4) a = QHostAddress(ip);
    return a.toString();
}

// Lines about connections refused or dropped before their key: a flood of
// them writes a few lines a period and then how many were left out.
loglines::Rate& refusalLog() {
    static loglines::Rate log("refused connections");
    return log;
}

int msSetting(const char* key, int def) {
    const QString text = InstallSettings::value(QStringLiteral("Server"), QString::fromLatin1(key)).trimmed();
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || seconds < 0 || seconds > 2000000) return def;  // a timer counts milliseconds in an int
    return int(seconds * 1000);
}

// Compared in full whatever the bytes, so that the time taken tells nothing.
bool sameKey(const QByteArray& given, const QByteArray& expected) {
    unsigned diff = unsigned(given.size() ^ expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= unsigned(uchar(expected[i]) ^ uchar(i < given.size() ? given[i] : 0));
    return diff == 0 && !expected.isEmpty();
}

QByteArray errorPayload(const QString& text) {
    wire::Reply r;
    r.ok = false;
    r.error = text;
    return wire::encodeReply(wire::Op::Open, r);
}

}  // namespace

ServerLimits ServerLimits::fromSettings(quint32 maxFrame) {
    ServerLimits l;
    bool ok = false;
    const int cap = InstallSettings::value(QStringLiteral("Server"), QStringLiteral("MaxConnections")).trimmed().toInt(&ok);
    if (ok && cap > 0) l.maxConnections = cap;
    l.frameTimeoutMs = msSetting("FrameTimeoutSeconds", l.frameTimeoutMs);
    l.idleTransactionMs = msSetting("IdleTransactionSeconds", l.idleTransactionMs);
    l.transactionLimitMs = msSetting("TransactionLimitSeconds", l.transactionLimitMs);
    l.statementTimeoutMs = msSetting("StatementTimeoutSeconds", l.statementTimeoutMs);
    l.dbIdleTransactionMs = msSetting("DbIdleTransactionSeconds", l.dbIdleTransactionMs);
    l.openTimeoutMs = msSetting("OpenTimeoutSeconds", l.openTimeoutMs);
    const int unkeyed = InstallSettings::value(QStringLiteral("Server"), QStringLiteral("UnkeyedConnections")).trimmed().toInt(&ok);
    if (ok && unkeyed > 0) l.maxUnkeyed = unkeyed;
    if (!maxFrame) maxFrame = InstallSettings::value(QStringLiteral("Server"), QStringLiteral("MaxFrameBytes")).trimmed().toUInt();
    if (maxFrame) l.maxFrame = maxFrame;
    const qint64 budget = InstallSettings::value(QStringLiteral("Server"), QStringLiteral("MemoryBudgetBytes")).trimmed().toLongLong(&ok);
    if (ok && budget > 0) l.memoryBudget = budget;
    // A larger value would let one workstation take the database's
    // connections and memory, which this bound is there to keep.
    const QString perAddress = InstallSettings::value(QStringLiteral("Server"), QStringLiteral("MaxConnectionsPerAddress")).trimmed();
    if (!perAddress.isEmpty()) {
        const int n = perAddress.toInt(&ok);
        if (ok && n >= 1 && n <= kMaxPerAddress)
            l.maxPerAddress = n;
        else
            l.error = QStringLiteral("安装配置文件 %1 中的 Server/MaxConnectionsPerAddress 不是 1 到 %2 之间的整数")
                          .arg(QDir::toNativeSeparators(InstallSettings::filePath()))
                          .arg(kMaxPerAddress);
    }
    return l;
}

qint64 ServerLimits::requestCost(const wire::Request& req, bool postgres) {
    if (req.op == wire::Op::Apply) return frameCost(quint32(qMin<qsizetype>(req.changeData.size(), UINT_MAX)), postgres);
    qint64 bytes = 0, characters = 0;
    for (const QVariant& v : req.params) {
        if (v.typeId() == QMetaType::QByteArray) bytes += static_cast<const QByteArray*>(v.constData())->size();
        if (v.typeId() == QMetaType::QString) characters += static_cast<const QString*>(v.constData())->size();
    }
    const qint64 held = 2 * (req.sql.size() + req.provider.size() + req.serverClass.size()) + req.key.size() +
                        kValueBytes * req.params.size() + bytes + 2 * characters;
    return held + (postgres ? kPgBytesCopies * bytes + kPgTextCopies * characters : 0);
}

// Serves one client connection on the thread of its worker: one request at
// a time, each read whole, carried out and answered before the next.
class SessionConnection : public QObject {
    Q_OBJECT
public:
    // first: the open request the connection sent before it was handed over.
    SessionConnection(qintptr handle, const QByteArray& first, const QString& dir, const ServerLimits& limits,
                      const QByteArray& key, SessionDb* db, StatementWatch* watch, std::shared_ptr<MemoryBudget> budget,
                      QObject* parent)
        : QObject(parent), m_handle(handle), m_first(first), m_dir(dir), m_limits(limits), m_key(key), m_db(db),
          m_watch(watch), m_hold(std::move(budget)) {}

    void start() {
        m_sock = new QTcpSocket(this);
        if (!m_sock->setSocketDescriptor(m_handle)) {
            ::close(int(m_handle));
            finish(QStringLiteral("cannot take the connection: ") + m_sock->errorString());
            return;
        }
        m_peer = QStringLiteral("%1:%2").arg(m_sock->peerAddress().toString()).arg(m_sock->peerPort());
        m_sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_sock->setReadBufferSize(kReadAhead);
        m_hold.setWorkstation(workstationOf(m_sock->peerAddress()));
        m_transferTimer.setSingleShot(true);
        m_idleTimer.setSingleShot(true);
        m_paceTimer.setSingleShot(true);
        connect(&m_paceTimer, &QTimer::timeout, this, [this] { guarded([this] { paceDue(); }); });
        connect(&m_transferTimer, &QTimer::timeout, this, [this] {
            if (m_waitingForRoom) return guarded([this] { tellNoRoom(); });
            finish(m_sending ? QStringLiteral("reply not taken within the time limit")
                             : QStringLiteral("request not complete within the time limit"));
        });
        connect(&m_idleTimer, &QTimer::timeout, this, [this] {
            guarded([this] {
                // A transaction whose time is up as well ends as such: the
                // session stays to tell its client.
                if (m_methods) m_methods->endOverdueTransaction();
                if (m_methods && !m_methods->inTransaction()) return watchTransaction();
                finish(QStringLiteral("transaction left open too long; rolled back"));
            });
        });
        // The transaction's time is up: rolled back now, so that the others
        // get the write turn, while the session waits for its client.
        m_txTimer.setSingleShot(true);
        m_txTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_txTimer, &QTimer::timeout, this, [this] {
            guarded([this] {
                if (!m_methods) return;
                m_methods->endOverdueTransaction();
                if (!m_methods->inTransaction()) m_idleTimer.stop();
                watchTransaction();
            });
        });
        connect(m_sock, &QTcpSocket::readyRead, this, [this] { guarded([this] { pump(); }); });
        connect(m_sock, &QTcpSocket::bytesWritten, this, [this] {
            guarded([this] {
                written();
                pump();
            });
        });
        connect(m_sock, &QTcpSocket::disconnected, this, [this] { finish(QString()); });
        guarded([this] {
            take(std::exchange(m_first, QByteArray()));
            pump();  // bytes may have come with the open request
        });
    }

    // Ends the session when the server stops.
    void stop() { finish(QString()); }

signals:
    void finished();

private:
    template <class Fn>
    void guarded(Fn fn) {
        // Nothing may leave a session's handler: a failure ends this session
        // only, with a last word to its client when one can still be said.
        QString text;
        try {
            fn();
            return;
        } catch (const std::bad_alloc&) {
            text = QStringLiteral("服务器内存不足，会话已结束");
        } catch (const std::exception& e) {
            text = QStringLiteral("服务器内部错误，会话已结束：%1").arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            text = QStringLiteral("服务器内部错误，会话已结束");
        }
        try {
            if (m_sock && !m_done) {
                m_sock->write(wire::frame(errorPayload(text)));
                m_sock->flush();
            }
        } catch (...) {
        }
        finish(text, true);
    }

    // Reads on while no reply is on its way.
    void pump() {
        while (!m_done) {
            if (m_discard > 0) {
                if (!discard()) return;
                if (m_discard > 0) break;
                continue;
            }
            if (m_sending || m_waitingForRoom) break;
            if (m_headerLen < 4) {
                const qint64 got = m_sock->read(m_header + m_headerLen, 4 - m_headerLen);
                if (got < 0) return finish(QStringLiteral("read error"));
                m_headerLen += int(got);
                if (m_headerLen < 4) break;
                m_need = qFromBigEndian<quint32>(m_header);
                if (m_need > m_limits.maxFrame) return finish(QStringLiteral("frame over the size limit"));
                m_payload = QByteArray();
                // A large body is read only once the budget has room for it;
                // until then it stays with the sender.
                if (m_need > MemoryBudget::kUnmetered &&
                    !m_hold.ask(ServerLimits::frameCost(m_need, m_db->isPostgres()), [this] {
                        QMetaObject::invokeMethod(this, [this] { guarded([this] { roomGranted(); }); },
                                                  Qt::QueuedConnection);
                    }, frameDueMs())) {
                    m_waitingForRoom = true;
                    break;
                }
                if (m_need > MemoryBudget::kUnmetered) m_paceTimer.start(paceMs(m_need));
            }
            if (quint32(m_payload.size()) < m_need) {
                const qint64 avail = m_sock->bytesAvailable();
                if (avail <= 0) break;
                const qsizetype at = m_payload.size();
                const qsizetype take = qsizetype(qMin<qint64>(avail, qint64(m_need) - at));
                // Grows with what arrives, so that a length alone costs nothing.
                if (m_payload.capacity() < at + take)
                    m_payload.reserve(qMin<qsizetype>(qsizetype(m_need), qMax<qsizetype>(at + take, 2 * m_payload.capacity())));
                m_payload.resize(at + take);
                const qint64 got = m_sock->read(m_payload.data() + at, take);
                if (got < 0) return finish(QStringLiteral("read error"));
                m_payload.resize(at + qsizetype(got));
                if (quint32(m_payload.size()) < m_need) break;
            }
            m_headerLen = 0;
            m_paceTimer.stop();
            take(std::exchange(m_payload, QByteArray()));
            // The request's memory is gone: what stays held is its reply's,
            // until it is out.
            if (m_sending && !m_done) m_hold.settle(m_replyBytes > MemoryBudget::kUnmetered ? m_replyBytes : 0);
        }
        updateTransferTimer();
    }

    void roomGranted() {
        if (!m_waitingForRoom || m_hold.asking()) return;
        m_waitingForRoom = false;
        // The memory is held from now on: the body has the whole time
        // limit from here to arrive, at its pace.
        m_transferTimer.stop();
        m_paceTimer.start(paceMs(m_need));
        pump();
    }

    // A frame waiting for room is served first, and the others' reads
    // give their room back, at its pace, never past a turn's length.
    int frameDueMs() const {
        const int pace = paceMs(m_need);
        return m_limits.transactionLimitMs > 0 ? qMin(pace, m_limits.transactionLimitMs) : pace;
    }

    // A large frame's body, or a large reply, behind its pace: given up
    // once another workstation waits for room.
    void paceDue() {
        const bool body = !m_sending && !m_waitingForRoom && m_headerLen == 4 && m_need > MemoryBudget::kUnmetered &&
                          quint32(m_payload.size()) < m_need;
        const bool out = m_sending && m_replyBytes > MemoryBudget::kUnmetered;
        if (m_done || (!body && !out)) return;
        if (!m_hold.othersWaiting()) return m_paceTimer.start(kPaceRecheckMs);
        finish(out ? QStringLiteral("reply not taken at its pace while another workstation waits for room")
                   : QStringLiteral("request not coming at its pace while another workstation waits for room"));
    }

    // A frame's time ran out while it waited for room: nothing of it runs.
    // Its sender is told, and its body is read and dropped, so that the
    // session goes on with the next request.
    void tellNoRoom() {
        m_waitingForRoom = false;
        m_hold.release();
        m_discard = m_need;
        m_headerLen = 0;
        reply(errorPayload(QStringLiteral("服务器正忙，请求等待超过 %1 秒仍未能处理，没有执行，请稍后重试")
                               .arg(m_limits.frameTimeoutMs / 1000.0)));
        pump();
    }

    // False when the session ended.
    bool discard() {
        char scratch[16384];
        while (m_discard > 0) {
            const qint64 got = m_sock->read(scratch, qMin<qint64>(m_discard, qint64(sizeof scratch)));
            if (got < 0) {
                finish(QStringLiteral("read error"));
                return false;
            }
            if (got == 0) break;
            m_discard -= got;
        }
        return true;
    }

    void take(QByteArray payload) {
        const bool metered = payload.size() > MemoryBudget::kUnmetered;
        // This workstation's next frame that waits for room is read only now.
        const auto carried = qScopeGuard([this, metered] {
            if (metered) m_hold.carriedOut();
        });
        wire::Request req;
        QString why;
        bool overLimit = false;
        const bool decoded = wire::decodeRequestCompact(payload, &req, &why, &overLimit);
        payload = QByteArray();  // an apply's changes keep it, the rest is decoded
        if (!decoded) {
            if (overLimit && m_methods) return reply(errorPayload(QStringLiteral("请求超过上限：") + why));
            return finish(QStringLiteral("malformed request: ") + why);
        }
        m_idleTimer.stop();
        // The frame's room becomes its request's, what the decoded request
        // holds, until its last byte goes: while it waits (for the turn, a
        // reading thread, its reply's room) and while it runs. Its reply
        // takes room beside it as the reply grows.
        const qint64 held = metered ? ServerLimits::requestCost(req, m_db->isPostgres()) : 0;
        m_hold.settle(held);
        if (req.op == wire::Op::Open) return reply(open(req));
        if (!m_methods) return finish(QStringLiteral("request before the session was opened"));
        const QByteArray out = m_methods->handle(req, held);
        req = wire::Request();
        if (held > 0) m_hold.settle(qMax<qint64>(0, m_hold.bytes() - held));
        reply(out);
    }

    QByteArray open(const wire::Request& req) {
        if (!sameKey(req.key, m_key)) {
            if (refusalLog().allow())
                qWarning("qvhost: refusing connection %s: wrong connection key", qPrintable(m_peer));
            m_closeAfterReply = true;
            return errorPayload(kDenied);
        }
        if (req.serverClass.compare(QStringLiteral("tServerMethods1"), Qt::CaseInsensitive) != 0)
            return errorPayload(QStringLiteral("服务器上没有名为 %1 的服务类").arg(req.serverClass));
        if (m_methods) {
            // A client reconnecting over the same connection: its session
            // ends here as if it had disconnected, and a new one begins.
            m_idleTimer.stop();
            m_txTimer.stop();
            m_methods.reset();
            m_db->release();
        }
        SessionContext ctx;
        ctx.db = m_db;
        ctx.watch = m_watch;
        ctx.socketFd = int(m_sock->socketDescriptor());
        ctx.statementTimeoutMs = m_limits.statementTimeoutMs;
        ctx.dbIdleTransactionMs = m_limits.dbIdleTransactionMs;
        ctx.transactionLimitMs = m_limits.transactionLimitMs;
        ctx.workstation = workstationOf(m_sock->peerAddress());
        ctx.maxReply = m_limits.maxFrame;
        ctx.memory = &m_hold;
        ctx.replyRoom = m_limits.replyCost(false);
        ctx.pgReplyRoom = m_limits.replyCost(true);
        ctx.roomWaitMs = qMax(0, m_limits.frameTimeoutMs);
        auto methods = std::make_unique<TServerMethods1>(m_dir, ctx);
        QString err;
        if (!methods->DSServerModuleCreate(&err)) {
            methods.reset();
            m_db->release();
            return errorPayload(err);
        }
        m_methods = std::move(methods);
        return wire::encodeReply(wire::Op::Open, wire::Reply());
    }

    void reply(const QByteArray& payload) {
        m_replyBytes = payload.size();
        char header[4];
        qToBigEndian(quint32(payload.size()), header);
        m_sock->write(header, 4);
        m_sock->write(payload);
        // Send now: a buffered socket would wait for the next pass of the
        // event loop, and the client is blocked until the reply arrives.
        m_sock->flush();
        m_sending = true;
        m_transferTimer.stop();
        if (m_replyBytes > MemoryBudget::kUnmetered) m_paceTimer.start(paceMs(m_replyBytes));
        written();  // pump() goes on with the next request once this one is out
    }

    // The next request is read only once the reply has gone out.
    void written() {
        if (!m_sending || m_done || m_sock->bytesToWrite() > 0) {
            updateTransferTimer();
            return;
        }
        m_sending = false;
        m_transferTimer.stop();
        m_paceTimer.stop();
        m_hold.release();
        if (m_closeAfterReply) return finish(QString(), true);
        if (m_methods && m_limits.idleTransactionMs > 0 && m_methods->inTransaction()) m_idleTimer.start(m_limits.idleTransactionMs);
        watchTransaction();
    }

    // Set for the end of the session transaction's time, if one is open.
    void watchTransaction() {
        const qint64 left = m_methods ? m_methods->msLeftInTransaction() : -1;
        if (left < 0)
            m_txTimer.stop();
        else
            m_txTimer.start(int(qMin<qint64>(left, INT_MAX)));
    }

    // Runs while the open request, a request or a reply is on its way; it
    // is not restarted by the bytes that trickle in meanwhile.
    void updateTransferTimer() {
        if (m_done || m_limits.frameTimeoutMs <= 0) return;
        const bool busy = m_sending || !m_methods || m_headerLen > 0 || m_discard > 0 || m_sock->bytesAvailable() > 0;
        if (!busy)
            m_transferTimer.stop();
        else if (!m_transferTimer.isActive())
            m_transferTimer.start(m_limits.frameTimeoutMs);
    }

    void finish(const QString& reason, bool graceful = false) {
        if (m_done) return;
        m_done = true;
        if (!reason.isEmpty()) qWarning("qvhost: closing connection %s: %s", qPrintable(m_peer), qPrintable(reason));
        m_transferTimer.stop();
        m_paceTimer.stop();
        m_idleTimer.stop();
        m_txTimer.stop();
        m_methods.reset();
        m_waitingForRoom = false;
        m_hold.release();
        if (m_sock) {
            m_sock->disconnect(this);
            // After a last reply the connection is closed in order, so that
            // the client reads the reply rather than a reset.
            if (graceful)
                m_sock->disconnectFromHost();
            else
                m_sock->abort();
        }
        emit finished();
    }

    qintptr m_handle;
    QByteArray m_first;
    QString m_dir;
    ServerLimits m_limits;
    QByteArray m_key;
    SessionDb* m_db;
    StatementWatch* m_watch;
    QString m_peer;
    QTcpSocket* m_sock = nullptr;
    char m_header[4] = {};
    int m_headerLen = 0;
    quint32 m_need = 0;
    QByteArray m_payload;
    MemoryBudget::Hold m_hold;
    bool m_waitingForRoom = false;  // the frame's body waits for room in the budget
    qint64 m_discard = 0;           // bytes of a frame refused for want of room, still to be dropped
    qint64 m_replyBytes = 0;        // the reply on its way
    bool m_sending = false;
    bool m_closeAfterReply = false;
    QTimer m_transferTimer;
    QTimer m_idleTimer;
    QTimer m_txTimer;
    QTimer m_paceTimer;  // a large frame's body or reply on its way, at its pace
    std::unique_ptr<TServerMethods1> m_methods;
    bool m_done = false;
};

// A thread with its database connection, serving one session after another.
class SessionWorker : public QObject {
    Q_OBJECT
public:
    SessionWorker(const QString& dir, const QByteArray& key, std::shared_ptr<StatementWatch> watch,
                  std::shared_ptr<MemoryBudget> budget)
        : m_dir(dir), m_key(key), m_watch(std::move(watch)), m_budget(std::move(budget)) {}

    // On the worker's thread.
    void serve(qintptr handle, const QByteArray& first, const ServerLimits& limits) {
        try {
            m_session = new SessionConnection(handle, first, m_dir, limits, m_key, &m_db, m_watch.get(), m_budget, this);
            connect(m_session, &SessionConnection::finished, this, &SessionWorker::sessionEnded, Qt::QueuedConnection);
            m_session->start();
        } catch (...) {
            qWarning("qvhost: a session could not start");
            if (!m_session) ::close(int(handle));
            sessionEnded();
        }
    }

    // On the worker's thread: ends the session and the thread.
    void shutDown() {
        if (m_session) m_session->stop();
        delete m_session;
        m_session = nullptr;
        m_db.close();
        thread()->quit();
    }

signals:
    void done();

private:
    void sessionEnded() {
        delete m_session;
        m_session = nullptr;
        try {
            m_db.release();
        } catch (...) {
            m_db.close();
        }
        emit done();
    }

    QString m_dir;
    QByteArray m_key;
    std::shared_ptr<StatementWatch> m_watch;
    std::shared_ptr<MemoryBudget> m_budget;
    SessionDb m_db;
    SessionConnection* m_session = nullptr;
};

// A connection whose key is not checked yet, held on the listening thread:
// it reads no more than the open request, only once its length is known to
// be small, and hands the connection on when that request is read whole.
class KeyGate : public QObject {
public:
    KeyGate(TcpTransport* transport, qintptr handle, const ServerLimits& limits)
        : QObject(transport), m_transport(transport), m_fd(int(handle)), m_limits(limits),
          m_notifier(int(handle), QSocketNotifier::Read) {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { drop("open request not complete within the time limit"); });
        int ms = m_limits.openTimeoutMs;
        if (m_limits.frameTimeoutMs > 0 && (ms <= 0 || m_limits.frameTimeoutMs < ms)) ms = m_limits.frameTimeoutMs;
        if (ms > 0) m_timer.start(ms);
    }
    ~KeyGate() override {
        if (m_fd >= 0) ::close(m_fd);
    }

    // Takes what has arrived (the connection may be handed over).
    void readArrived() { read(); }

    // reason: nullptr when the client went away by itself.
    void drop(const char* reason) {
        if (m_fd < 0) return;
        if (reason && refusalLog().allow()) qWarning("qvhost: closing a connection before its key: %s", reason);
        m_notifier.setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
        m_transport->gateDone(this);
    }

private:
    // Exactly the bytes of the open request: whatever follows it stays in
    // the socket for the session.
    void read() {
        while (m_fd >= 0) {
            const bool inHeader = m_got < 4;
            const qsizetype want = inHeader ? 4 - m_got : qsizetype(m_need) - (m_got - 4);
            char* to = inHeader ? m_header + m_got : m_payload.data() + (m_got - 4);
            const ssize_t n = ::recv(m_fd, to, size_t(want), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) return drop(n == 0 ? nullptr : "read error");
            m_got += n;
            if (inHeader && m_got == 4) {
                m_need = qFromBigEndian<quint32>(m_header);
                if (m_need == 0 || m_need > ServerLimits::kMaxOpenFrame)
                    return drop("first frame too large for an open request");
                m_payload.resize(qsizetype(m_need));
            }
            if (m_got == 4 + qsizetype(m_need) && m_got > 4) return handOver();
        }
    }

    void handOver() {
        m_notifier.setEnabled(false);
        m_timer.stop();
        const int fd = std::exchange(m_fd, -1);
        m_transport->gateDone(this);
        m_transport->admit(fd, m_payload, m_limits);
    }

    TcpTransport* m_transport;
    int m_fd;
    ServerLimits m_limits;
    QSocketNotifier m_notifier;
    QTimer m_timer;
    char m_header[4] = {};
    qsizetype m_got = 0;
    quint32 m_need = 0;
    QByteArray m_payload;
};

TcpTransport::TcpTransport(const QString& dir, quint32 maxFrame, const QByteArray& key, QObject* parent)
    : QTcpServer(parent), m_dir(dir), m_maxFrame(maxFrame), m_key(key), m_watch(std::make_shared<StatementWatch>()),
      m_budget(std::make_shared<MemoryBudget>(ServerLimits::fromSettings(maxFrame).budgetBytes())) {
    setMaxPendingConnections(1);  // see incomingConnection()
    // Connections the system completes before they are taken: a burst of
    // them beyond this has its handshakes dropped, and a workstation caught
    // in one waits a second or more to connect.
    setListenBacklogSize(kListenBacklog);
    // Out of descriptors, the listening socket pauses; it tries again.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        if (!m_stopping) QTimer::singleShot(200, this, [this] { resumeAccepting(); });
    });
}

TcpTransport::~TcpTransport() {
    m_stopping = true;
    close();
    qDeleteAll(std::exchange(m_gates, {}));
    for (const auto& w : std::as_const(m_workers))
        if (w) QMetaObject::invokeMethod(w, [w] { w->shutDown(); }, Qt::QueuedConnection);
    m_watch->interruptAll();
    // A thread that ends now queues its deleteLater to this thread, which may
    // never run its loop again: delete it here.
    for (const auto& t : std::as_const(m_threads))
        if (t && t->wait(5000)) delete t.data();
}

int TcpTransport::activeSessions() const { return m_active.loadRelaxed(); }

bool TcpTransport::descriptorsLeft(qintptr handle) const {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return true;
    const quint64 inUse =
        quint64(m_active.loadRelaxed() + m_idle.size() + m_refusing + 1) * kFdPerSession + quint64(m_gates.size()) + kFdReserve;
    if (inUse > rl.rlim_cur) return false;
    if (inUse * 2 < rl.rlim_cur) return true;
    // Near the limit: make sure by taking a few for a moment. A thread that
    // cannot get its wake-up descriptor would end the whole program.
    int fds[kFdPerSession * 2];
    int got = 0;
    for (; got < kFdPerSession * 2; ++got) {
        fds[got] = fcntl(int(handle), F_DUPFD_CLOEXEC, 0);
        if (fds[got] < 0) break;
    }
    for (int i = 0; i < got; ++i) ::close(fds[i]);
    return got == kFdPerSession * 2;
}

// The cap on connections without a key, within the descriptors that the
// sessions allowed would leave.
int TcpTransport::unkeyedCap(const ServerLimits& limits) const {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return limits.maxUnkeyed;
    const qint64 sessions = qint64(limits.maxConnections + kIdleWorkers + kMaxRefusing) * kFdPerSession + kFdReserve;
    const qint64 room = qMax<qint64>(kMinUnkeyed, qint64(rl.rlim_cur) - sessions);
    return int(qMin<qint64>(limits.maxUnkeyed, room));
}

void TcpTransport::incomingConnection(qintptr handle) {
    if (m_stopping) {
        ::close(int(handle));
        return;
    }
    // QTcpServer takes connections for as long as there are any: under a
    // flood that is for ever, and nothing else of this thread would run.
    // A pending connection of its own stops it until the events had a turn.
    if (m_burst++ == 0) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_burst = 0;
                while (hasPendingConnections()) delete nextPendingConnection();  // takes connections again
            },
            Qt::QueuedConnection);
    }
    if (m_burst == kAcceptBurst) addPendingConnection(new QTcpSocket(this));
    const ServerLimits limits = ServerLimits::fromSettings(m_maxFrame);
    m_budget->setCapacity(limits.budgetBytes());
    // Keyed clients never wait for these: the one that has waited longest
    // makes way, after what it sent by now is read (its open may be there).
    const int cap = unkeyedCap(limits);
    while (!m_gates.isEmpty() && m_gates.size() >= cap) {
        KeyGate* oldest = m_gates.first();
        oldest->readArrived();
        if (!m_gates.isEmpty() && m_gates.first() == oldest) oldest->drop("too many connections without a key");
    }
    auto* g = new KeyGate(this, handle, limits);
    m_gates.append(g);
    g->readArrived();  // an open sent with the connection is served at once
}

void TcpTransport::gateDone(KeyGate* g) {
    if (m_gates.removeOne(g)) g->deleteLater();
}

// A connection whose first frame is read whole: a session once its key is right.
void TcpTransport::admit(qintptr handle, const QByteArray& openPayload, const ServerLimits& limits) {
    wire::Request req;
    QString why;
    if (m_stopping || !wire::decodeRequestCompact(openPayload, &req, &why) || req.op != wire::Op::Open) {
        if (refusalLog().allow()) qWarning("qvhost: closing a connection: its first request is not an open request");
        ::close(int(handle));
        return;
    }
    if (!sameKey(req.key, m_key)) return refuse(handle, kDenied, "wrong connection key");
    if (!limits.error.isEmpty()) return refuse(handle, limits.error, "MaxConnectionsPerAddress in install.ini is malformed");
    const QString from = peerOf(handle);
    if (m_perAddress.value(from) >= limits.maxPerAddress)
        return refuse(handle,
                      QStringLiteral("本工作站的连接数已达上限（%1 个），请关闭不用的程序后重试").arg(limits.maxPerAddress),
                      qPrintable(QStringLiteral("too many connections from %1").arg(from)));
    if (m_active.loadRelaxed() >= limits.maxConnections)
        return refuse(handle, QStringLiteral("服务器连接已满（%1 个），请稍后再试").arg(limits.maxConnections),
                      "connection limit reached");
    if (!descriptorsLeft(handle))
        return refuse(handle, QStringLiteral("服务器资源不足，请稍后再试"), "too few file descriptors left");
    SessionWorker* w = takeWorker();
    if (!w) return refuse(handle, QStringLiteral("服务器资源不足，请稍后再试"), "cannot start a thread");
    m_active.ref();
    ++m_perAddress[from];
    m_workerAddress.insert(w, from);
    QMetaObject::invokeMethod(w, [w, handle, openPayload, limits] { w->serve(handle, openPayload, limits); },
                              Qt::QueuedConnection);
}

// The client's address (its workstation).
QString TcpTransport::peerOf(qintptr handle) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (::getpeername(int(handle), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return QString();
    return workstationOf(QHostAddress(reinterpret_cast<const sockaddr*>(&sa)));
}

SessionWorker* TcpTransport::takeWorker() {
    if (!m_idle.isEmpty()) return m_idle.takeLast();
    auto* thread = new QThread;
    auto* w = new SessionWorker(m_dir, m_key, m_watch, m_budget);
    w->moveToThread(thread);
    connect(w, &SessionWorker::done, this, [this, w] { workerDone(w); }, Qt::QueuedConnection);
    connect(thread, &QThread::finished, w, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {  // the system gave no thread
        delete w;
        delete thread;
        return nullptr;
    }
    m_threads.removeIf([](const QPointer<QThread>& t) { return t.isNull(); });
    m_threads.append(thread);
    m_workers.removeIf([](const QPointer<SessionWorker>& x) { return x.isNull(); });
    m_workers.append(w);
    return w;
}

void TcpTransport::workerDone(SessionWorker* w) {
    m_active.deref();
    // The session has ended and its database connection is reset: its
    // address may open another.
    const QString from = m_workerAddress.take(w);
    if (--m_perAddress[from] <= 0) m_perAddress.remove(from);
    if (m_stopping) return;
    if (m_idle.size() < kIdleWorkers)
        m_idle.append(w);
    else
        retire(w);
}

void TcpTransport::retire(SessionWorker* w) {
    // Its thread deletes it once it ends, which may be while this transport
    // goes: no longer one of ours to look at then.
    m_workers.removeIf([w](const QPointer<SessionWorker>& x) { return x.data() == w; });
    QMetaObject::invokeMethod(w, [w] { w->shutDown(); }, Qt::QueuedConnection);
}

// The client sent its open request and waits: it reads why, instead of a
// connection that simply breaks. What else it sent is read and dropped, so
// that the close does not reset the connection before the answer is read.
void TcpTransport::refuse(qintptr handle, const QString& text, const char* reason) {
    if (refusalLog().allow()) qWarning("qvhost: refusing a connection: %s", reason);
    if (m_refusing >= kMaxRefusing) {
        ::close(int(handle));
        return;
    }
    auto* sock = new QTcpSocket(this);
    if (!sock->setSocketDescriptor(handle)) {
        ::close(int(handle));
        delete sock;
        return;
    }
    ++m_refusing;
    auto* timer = new QTimer(sock);
    auto done = [this, sock] {
        if (sock->property("qvDone").toBool()) return;
        sock->setProperty("qvDone", true);
        --m_refusing;
        sock->disconnect(this);
        sock->abort();
        sock->deleteLater();
    };
    connect(sock, &QTcpSocket::readyRead, sock, [sock] { sock->readAll(); });
    connect(sock, &QTcpSocket::disconnected, this, done);
    connect(timer, &QTimer::timeout, this, done);
    timer->start(2000);
    sock->write(wire::frame(errorPayload(text)));
    sock->flush();
    if (sock->bytesToWrite() == 0) ::shutdown(int(sock->socketDescriptor()), SHUT_WR);
}

TServerContainer1::TServerContainer1(const QString& dir, const QHostAddress& address, quint16 port, QObject* parent,
                                     quint32 maxFrame)
    : QObject(parent) {
    // Each connection takes descriptors: use all the system allows.
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }
    // Frames and replies of many megabytes come and go on the sessions'
    // threads: each is mapped on its own and goes back to the system when
    // freed. By default the allocator raises this threshold after the first
    // such block is freed and keeps the later ones in the arena of the
    // thread that used them, where they stay after the sessions end.
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    const QByteArray key = InstallSettings::connectionKey();
    DSTCPServerTransport1 = new TcpTransport(dir, maxFrame, key, this);
    if (key.isEmpty()) {
        m_error = QStringLiteral("%1 中没有连接密钥（[Keys] LianJieMiYao，32 位十六进制数字），服务器不接受连接")
                      .arg(InstallSettings::filePath());
        return;
    }
    if (const QString bad = ServerLimits::fromSettings(maxFrame).error; !bad.isEmpty()) {
        m_error = bad;
        return;
    }
    DSTCPServerTransport1->listen(address, port);
}

bool TServerContainer1::isListening() const { return DSTCPServerTransport1->isListening(); }
quint16 TServerContainer1::port() const { return DSTCPServerTransport1->serverPort(); }
QString TServerContainer1::errorString() const {
    return m_error.isEmpty() ? DSTCPServerTransport1->errorString() : m_error;
}

#include "ServerContainerUnit1.moc"
