/*
 * Samples, from a background thread, the resident memory of the server processes that serve one
 * login in one database, and keeps the highest figure seen. The constructor connects, starts the
 * thread and returns after the first sampling pass, so work begun afterwards is already watched.
 * Each pass asks the server for process ids, reads their figures from /proc, and asks the server
 * to terminate a process past the limit. Stopping joins the thread, which alone uses the
 * connection once it runs.
 */
#include "support/BackendWatch.h"

#include <QFile>
#include <QVector>

#include <libpq-fe.h>

#include <chrono>
#include <cstring>
#include <future>

namespace {

qint64 residentBytes(const QByteArray& pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(pid)));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The field is in kB: "VmRSS:     2048 kB" yields 2048 * 1024 = 2097152 bytes.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    // A process that exits between the query and this read counts as 0, so it neither raises the
    // peak nor passes a non-negative limit.
    return 0;
}

}  // namespace

BackendWatch::BackendWatch(const QString& database, qint64 endPastBytes) {
    // As the tables' owner where there is one (it may end the login's
    // processes), so that the watch is no process of the login.
    const QByteArray conninfo = qgetenv("QV_TEST_PG"), name = database.toUtf8();
    QByteArray login, owner, ownerPassword;
    auto read = [](const QByteArray& text, QByteArray* user, QByteArray* password) {
        PQconninfoOption* o = PQconninfoParse(text.constData(), nullptr);
        for (PQconninfoOption* i = o; i && i->keyword; ++i) {
            if (i->val && std::strcmp(i->keyword, "user") == 0) *user = i->val;
            if (i->val && password && std::strcmp(i->keyword, "password") == 0) *password = i->val;
        }
        PQconninfoFree(o);
    };
    read(conninfo, &login, nullptr);
    read(qgetenv("QV_TEST_PG_OWNER"), &owner, &ownerPassword);
    // The first dbname is expanded as a connection string; later entries override it, so the
    // database name, and the owner's user if set, win.
    QVector<const char*> keys{"dbname", "dbname"}, values{conninfo.constData(), name.constData()};
    if (!owner.isEmpty()) {
        keys << "user" << "password";
        values << owner.constData() << ownerPassword.constData();
    }
    keys << nullptr;
    values << nullptr;
    PGconn* c = PQconnectdbParams(keys.constData(), values.constData(), 1);
    if (PQstatus(c) != CONNECTION_OK || login.isEmpty()) {
        // A failed connection still has to be freed; no thread starts, so stop() finds nothing to
        // join.
        PQfinish(c);
        return;
    }
    m_ok = true;
    std::promise<void> started;
    std::future<void> first = started.get_future();
    m_thread = std::thread([this, c, login, endPastBytes, &started] {
        bool once = false;
        const char* role[] = {login.constData()};
        while (!m_stop) {
            PGresult* r = PQexecParams(c, "SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND usename = $1 AND pid <> pg_backend_pid()",
                                       1, nullptr, role, nullptr, nullptr, 0);
            for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
                const QByteArray pid(PQgetvalue(r, i, 0));
                const qint64 bytes = residentBytes(pid);
                if (bytes > m_peak) m_peak = bytes;
                if (bytes > endPastBytes) {
                    PQclear(PQexec(c, QByteArray("SELECT pg_terminate_backend(" + pid + ")").constData()));
                    ++m_ended;
                }
            }
            PQclear(r);
            // A promise can be set only once; a second set_value() would throw.
            if (!once) {
                once = true;
                started.set_value();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        PQfinish(c);
    });
    first.wait();
}

BackendWatch::~BackendWatch() { stop(); }

qint64 BackendWatch::peak() {
    // Joining first makes the figure final, and also ends the watch.
    stop();
    return m_peak;
}

void BackendWatch::stop() {
    m_stop = true;
    // Not joinable after the first join, so the destructor may follow peak().
    if (m_thread.joinable()) m_thread.join();
}
