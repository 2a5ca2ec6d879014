#include "support/BackendMemoryGuard.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <libpq-fe.h>

#include <chrono>
#include <csignal>
#include <future>

#include <sys/types.h>

namespace {

// A process's own memory (RssAnon: not the shared buffers it touched);
// -1 when it cannot be read.
qint64 ownMemory(int pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

}  // namespace

BackendMemoryGuard::BackendMemoryGuard(const QString& database, qint64 limit) : m_limit(limit) {
    const QByteArray conninfo = qgetenv("QV_TEST_PG");
    if (conninfo.isEmpty()) return;
    std::promise<void> started;
    m_thread = std::thread([this, conninfo, database, &started] {
        const QByteArray name = database.toUtf8();
        // Named, so that it is not counted as one of the server's.
        const char* keys[] = {"dbname", "dbname", "application_name", nullptr};
        const char* values[] = {conninfo.constData(), name.constData(), "qv-test-guard", nullptr};
        PGconn* c = PQconnectdbParams(keys, values, 1);
        // Its own process is a sure one to read.
        if (PQstatus(c) == CONNECTION_OK) m_watching = ownMemory(PQbackendPID(c)) >= 0;
        started.set_value();
        if (m_watching) {
            QHash<int, qint64> first;  // each process's memory when first seen
            QElapsedTimer listed;
            QList<int> pids;
            while (!m_stop) {
                if (!listed.isValid() || listed.elapsed() >= 100) {
                    listed.start();
                    pids.clear();
                    // A killed process restarts every other one, this one's too.
                    if (PQstatus(c) != CONNECTION_OK) PQreset(c);
                    PGresult* r = PQexec(c, "SELECT pid FROM pg_stat_activity WHERE usename = current_user "
                                            "AND datname = current_database() AND pid <> pg_backend_pid()");
                    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
                        pids << QByteArray(PQgetvalue(r, i, 0)).toInt();
                    PQclear(r);
                }
                for (const int pid : pids) {
                    const qint64 m = ownMemory(pid);
                    if (m < 0) continue;
                    const qint64 base = first.value(pid, -1) < 0 ? *first.insert(pid, m) : first.value(pid);
                    if (m - base > m_growth) m_growth = m - base;
                    if (m <= m_limit) continue;
                    // The planner looks for no terminate either: the signal that always ends it.
                    const QByteArray end = "SELECT pg_terminate_backend(" + QByteArray::number(pid) + ")";
                    PQclear(PQexec(c, end.constData()));
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (ownMemory(pid) >= 0) ::kill(pid, SIGKILL);
                    ++m_ended;
                    pids.removeAll(pid);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        PQfinish(c);
    });
    started.get_future().wait();
}

BackendMemoryGuard::~BackendMemoryGuard() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}
