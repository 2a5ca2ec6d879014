/*
 * Runs a second piece of work in the middle of a first connection's requests, through a hook the
 * constructor sets on that connection. The hook counts the requests whose text holds the marker
 * and at the n-th one starts the thread. It then keeps the first caller inside its request until
 * the second is done or a new lock waiter shows up. The destructor takes the hook off before it
 * joins the thread, since the hook uses this object.
 */
#include "support/Between.h"

#include "support/DbFixture.h"

#include <QElapsedTimer>

#include <chrono>

#include <exception>

Between::Between(DbFixture& fx, SqlConnection* first, const QString& marker, std::function<void()> second, int nth)
    : m_fx(fx), m_first(first), m_marker(marker), m_second(std::move(second)), m_nth(nth) {
    m_first->client().setBeforeRequest([this](const wire::Request& r) {
        // With nth = 2 the first match raises m_seen to 1 and returns, the second raises it to 2
        // and starts. From then on m_started lets later matches pass.
        if (m_started || !r.sql.contains(m_marker, Qt::CaseInsensitive) || ++m_seen < m_nth) return;
        start();
    });
}

Between::~Between() {
    m_first->client().setBeforeRequest(nullptr);
    join();
}

void Between::start() {
    m_started = true;
    // Taken before the thread exists, so that only a waiter added afterwards ends the loop below.
    const int waitingBefore = m_fx.lockWaiters();
    m_thread = std::thread([this] {
        try {
            m_second();
        } catch (const std::exception& e) {
            m_error = QString::fromUtf8(e.what());
            // An empty text means success to join()'s caller, so an exception without a message
            // gets one.
            if (m_error.isEmpty()) m_error = QStringLiteral("error");
        }
        m_done = true;
    });
    // Until the second is over or held by the first one's lock. No events
    // are handled meanwhile: the first one is inside a call to the server.
    QElapsedTimer t;
    t.start();
    while (!m_done && m_fx.lockWaiters() <= waitingBefore) {
        if (t.hasExpired(20000)) {
            qWarning("Between: the second workstation neither ended nor waited for a lock");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

QString Between::join() {
    if (m_thread.joinable()) m_thread.join();
    return m_error;
}
