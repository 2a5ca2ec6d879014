#include "server/ServerContainerUnit1.h"

#include "server/ServerMethodsUnit1.h"
#include "platform/wire/Protocol.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSet>
#include <QTcpSocket>
#include <QThread>
#include <memory>

namespace {
QAtomicInt g_active;
}

// The sessions alive at this moment. A session enters on creation and leaves
// in its destructor, both under the lock, so the transport can reach every
// live session from its own thread without racing its deletion.
struct SessionRegistry {
    QMutex mutex;
    QSet<QObject*> live;
};

// Serves one client connection; lives on its own thread.
class SessionConnection : public QObject {
    Q_OBJECT
public:
    SessionConnection(qintptr handle, const QString& dir, quint32 maxFrame, std::shared_ptr<SessionRegistry> reg)
        : m_handle(handle), m_dir(dir), m_buf(maxFrame), m_reg(std::move(reg)) {
        QMutexLocker lock(&m_reg->mutex);
        m_reg->live.insert(this);
    }
    ~SessionConnection() override {
        QMutexLocker lock(&m_reg->mutex);
        m_reg->live.remove(this);
    }

public slots:
    void start() {
        g_active.ref();
        m_sock = new QTcpSocket(this);
        if (!m_sock->setSocketDescriptor(m_handle)) {
            finish(QStringLiteral("cannot take the connection: ") + m_sock->errorString());
            return;
        }
        m_peer = QStringLiteral("%1:%2").arg(m_sock->peerAddress().toString()).arg(m_sock->peerPort());
        m_sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_sock, &QTcpSocket::readyRead, this, &SessionConnection::onRead);
        connect(m_sock, &QTcpSocket::disconnected, this, [this] { finish(QString()); });
    }

    // Ends the session when the server stops; the database is closed on
    // the session's own thread.
    void stop() { finish(QString()); }

signals:
    void finished();

private:
    void onRead() {
        m_buf.append(m_sock->readAll());
        QByteArray payload;
        for (;;) {
            auto st = m_buf.take(&payload);
            if (st == wire::FrameBuffer::Status::NeedMore) return;
            if (st == wire::FrameBuffer::Status::TooBig) {
                finish(QStringLiteral("frame over the size limit"));
                return;
            }
            wire::Request req;
            QString why;
            if (!wire::decodeRequest(payload, &req, &why)) {
                finish(QStringLiteral("malformed request: ") + why);
                return;
            }
            wire::Reply rep;
            if (req.op == wire::Op::Open) {
                rep = open(req);
            } else if (!m_methods) {
                finish(QStringLiteral("request before the session was opened"));
                return;
            } else {
                rep = m_methods->handle(req);
            }
            m_sock->write(wire::frame(wire::encodeReply(req.op, rep)));
            // Send now: a buffered socket would wait for the next pass of the
            // event loop, and the client is blocked until the reply arrives.
            m_sock->flush();
            if (!m_sock || m_done) return;
        }
    }

    wire::Reply open(const wire::Request& req) {
        wire::Reply rep;
        if (req.serverClass.compare(QStringLiteral("tServerMethods1"), Qt::CaseInsensitive) != 0) {
            rep.ok = false;
            rep.error = QStringLiteral("Server class %1 not found").arg(req.serverClass);
            return rep;
        }
        if (m_methods) return rep;  // a second open of the same session is harmless
        auto methods = std::make_unique<TServerMethods1>(m_dir);
        QString err;
        if (!methods->DSServerModuleCreate(&err)) {
            rep.ok = false;
            rep.error = err;
            return rep;
        }
        m_methods = std::move(methods);
        return rep;
    }

    void finish(const QString& reason) {
        if (m_done) return;
        m_done = true;
        if (!reason.isEmpty()) qWarning("qvhost: closing connection %s: %s", qPrintable(m_peer), qPrintable(reason));
        m_methods.reset();
        if (m_sock) {
            m_sock->disconnect(this);
            m_sock->abort();
        }
        g_active.deref();
        emit finished();
    }

    qintptr m_handle;
    QString m_dir;
    QString m_peer;
    wire::FrameBuffer m_buf;
    QTcpSocket* m_sock = nullptr;
    std::unique_ptr<TServerMethods1> m_methods;
    bool m_done = false;
    std::shared_ptr<SessionRegistry> m_reg;
};

TcpTransport::TcpTransport(const QString& dir, quint32 maxFrame, QObject* parent)
    : QTcpServer(parent),
      m_dir(dir),
      m_maxFrame(maxFrame ? maxFrame : wire::kDefaultMaxFrame),
      m_sessions(std::make_shared<SessionRegistry>()) {}

TcpTransport::~TcpTransport() {
    close();
    {
        QMutexLocker lock(&m_sessions->mutex);
        for (QObject* conn : std::as_const(m_sessions->live)) QMetaObject::invokeMethod(conn, "stop", Qt::QueuedConnection);
    }
    // A session thread that ends now queues its deleteLater to this thread,
    // which may never run its loop again: delete it here.
    for (const auto& t : std::as_const(m_threads))
        if (t && t->wait(5000)) delete t.data();
}

int TcpTransport::activeSessions() const { return g_active.loadRelaxed(); }

void TcpTransport::incomingConnection(qintptr handle) {
    auto* thread = new QThread;
    auto* conn = new SessionConnection(handle, m_dir, m_maxFrame, m_sessions);
    conn->moveToThread(thread);
    connect(thread, &QThread::started, conn, &SessionConnection::start);
    connect(conn, &SessionConnection::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, conn, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.removeIf([](const QPointer<QThread>& t) { return t.isNull(); });
    m_threads.append(thread);
    thread->start();
}

TServerContainer1::TServerContainer1(const QString& dir, const QHostAddress& address, quint16 port, QObject* parent,
                                     quint32 maxFrame)
    : QObject(parent) {
    DSTCPServerTransport1 = new TcpTransport(dir, maxFrame, this);
    DSTCPServerTransport1->listen(address, port);
}

bool TServerContainer1::isListening() const { return DSTCPServerTransport1->isListening(); }
quint16 TServerContainer1::port() const { return DSTCPServerTransport1->serverPort(); }
QString TServerContainer1::errorString() const { return DSTCPServerTransport1->errorString(); }

#include "ServerContainerUnit1.moc"
