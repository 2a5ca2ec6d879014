#include "server/Database.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/Scramble.h"
#include "platform/ui/AppError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cerrno>
#include <poll.h>

DbSettings readDbSettings(const QString& dir) {
    return readDbSettings(IniFile(QDir(dir).filePath(QStringLiteral("IP.ini"))));
}

DbSettings readDbSettings(const IniFile& ini) {
    DbSettings s;
    s.fileFound = ini.exists();
    if (!s.fileFound) return s;
    const QString sec = QStringLiteral("DataIP");
    s.driver = ini.readString(sec, QStringLiteral("Driver"));
    s.data = ini.readString(sec, QStringLiteral("Data"));
    s.catalog = ini.readString(sec, QStringLiteral("Catalog"));
    const QByteArray key = InstallSettings::serverKey();
    try {
        s.login = CL_JieMi(ini.readString(sec, QStringLiteral("ID")), key).trimmed();
        s.password = CL_JieMi(ini.readString(sec, QStringLiteral("Password")), key).trimmed();
    } catch (const ConversionError& e) {
        throw AppError(e.message());
    }
    return s;
}

bool isPostgres(const DbSettings& s) {
    return s.driver.trimmed().compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

void splitHostPort(const QString& data, QString* host, int* port) {
    *host = data.trimmed();
    *port = 0;
    const int colon = int(host->lastIndexOf(QLatin1Char(':')));
    if (colon <= 0) return;
    bool ok = false;
    const int p = host->mid(colon + 1).toInt(&ok);
    if (!ok) return;
    *port = p;
    host->truncate(colon);
}

QString sqlErrorText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    return t;
}

QString sqliteHeapRefusal(int code) {
    if ((code & 0xff) != SQLITE_NOMEM) return QString();
    return QStringLiteral("服务器内存不足，未能打开数据库连接，请稍后重试");
}

QString pgRefusalText(PgRefusal why) {
    switch (why) {
    case PgRefusal::SlotsFull:
        return QStringLiteral("数据库连接数已满，请稍后重试；如一再出现，请通知管理员调大数据库的连接数（max_connections）");
    case PgRefusal::LoginLimit:
        return QStringLiteral("数据库登录名的连接数已达上限，请稍后重试；如一再出现，请通知管理员调大该登录名的连接数上限"
                              "（ALTER ROLE … CONNECTION LIMIT）");
    case PgRefusal::DatabaseLimit:
        return QStringLiteral("数据库的连接数已达上限，请稍后重试；如一再出现，请通知管理员调大该数据库的连接数上限"
                              "（ALTER DATABASE … CONNECTION LIMIT）");
    default:
        return QString();
    }
}

bool isPgRefusalText(const QString& text) {
    for (PgRefusal why : {PgRefusal::SlotsFull, PgRefusal::LoginLimit, PgRefusal::DatabaseLimit})
        if (text == pgRefusalText(why)) return true;
    return false;
}

PgRefusal pgRefusalOf(const DbSettings& s, int timeoutMs) {
    QString host;
    int port = 0;
    splitHostPort(s.data, &host, &port);
    const QByteArray h = host.toUtf8(), p = port ? QByteArray::number(port) : QByteArray(), d = s.catalog.toUtf8(),
                     u = s.login.toUtf8(), pw = s.password.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", "application_name", nullptr};
    const char* values[] = {h.isEmpty() ? nullptr : h.constData(), p.isEmpty() ? nullptr : p.constData(),
                            d.constData(), u.constData(), pw.constData(), "qvhost", nullptr};
    PGconn* c = PQconnectStartParams(keys, values, 0);
    if (!c) return PgRefusal::Other;
    // The verbose form puts the SQLSTATE, and where it was raised, into the text.
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    QElapsedTimer t;
    t.start();
    PostgresPollingStatusType st = PQstatus(c) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED && t.elapsed() < timeoutMs) {
        pollfd w{PQsocket(c), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int n = ::poll(&w, 1, int(qMax<qint64>(1, timeoutMs - t.elapsed())));
        if (n < 0 && errno != EINTR) break;
        if (n > 0) st = PQconnectPoll(c);
    }
    PgRefusal why = st == PGRES_POLLING_OK ? PgRefusal::None : PgRefusal::Other;
    if (why == PgRefusal::Other) {
        // "FATAL:  53300: …" and "LOCATION:  <function>, <file>:<line>",
        // whatever the language of the words: the login's limit is checked
        // where the login is taken on, the database's where the database
        // is; max_connections and its reserved slots elsewhere.
        static const QRegularExpression state(QStringLiteral(":  ([0-9A-Z]{5}): "));
        static const QRegularExpression where(QStringLiteral("\\nLOCATION:  ([A-Za-z_0-9]+), "));
        const QString text = QString::fromUtf8(PQerrorMessage(c));
        const QRegularExpressionMatch m = state.match(text);
        if (m.hasMatch() && m.captured(1) == QLatin1String("53300")) {
            const QString function = where.match(text).captured(1);
            why = function == QLatin1String("InitializeSessionUserId") ? PgRefusal::LoginLimit
                  : function == QLatin1String("CheckMyDatabase")       ? PgRefusal::DatabaseLimit
                                                                       : PgRefusal::SlotsFull;
        }
    }
    PQfinish(c);
    return why;
}

namespace {

// Each setting is read back: a connection that would run without WAL or
// without a full sync (a committed payment lost to a power cut) is refused.
// The log's file is cut back to 4 MiB (the engine's checkpoint size) when
// it starts again from its beginning, so that a long one does not stay.
bool applySqlitePragmas(QSqlDatabase& db, QString* error) {
    struct Setting {
        const char* set;
        const char* read;
        const char* expected;
    };
    static const Setting settings[] = {
        {"PRAGMA journal_mode=WAL", nullptr, "wal"},
        {"PRAGMA journal_size_limit=4194304", nullptr, "4194304"},
        {"PRAGMA synchronous=FULL", "PRAGMA synchronous", "2"},
        {nullptr, "PRAGMA busy_timeout", "10000"},
    };
    QSqlQuery q(db);
    const auto failed = [&](const QString& set) {
        *error = sqliteHeapRefusal(q.lastError().nativeErrorCode().toInt());
        if (error->isEmpty()) *error = QStringLiteral("数据库设置失败（%1）：%2").arg(set, sqlErrorText(q.lastError()));
        return false;
    };
    for (const auto& st : settings) {
        const QString set = QString::fromLatin1(st.set ? st.set : st.read);
        if (st.set && !q.exec(set)) return failed(set);
        if (st.read && !q.exec(QString::fromLatin1(st.read))) return failed(set);
        const QString got = q.next() ? q.value(0).toString() : QString();
        q.finish();
        if (got.compare(QLatin1String(st.expected), Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("数据库设置失败（%1）：得到 \"%2\"").arg(set, got);
            return false;
        }
    }
    return true;
}

}  // namespace

bool openDatabase(const DbSettings& s, const QString& dir, const QString& connName, QString* error) {
    const QString drv = s.driver.trimmed();
    if (!drv.isEmpty() && !isPostgres(s) && drv.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("Unknown database driver: %1").arg(drv);
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db;
        if (isPostgres(s) && s.login.isEmpty()) {
            // The client library would take the operating-system user instead.
            *error = QStringLiteral("%1 中没有数据库登录名（ID）：PostgreSQL 需要登录名，请用 qvhost --set-db-login 设置")
                         .arg(QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("IP.ini"))));
        } else if (isPostgres(s)) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
            QString host;
            int port = 0;
            splitHostPort(s.data, &host, &port);
            if (port) db.setPort(port);
            db.setHostName(host);
            db.setDatabaseName(s.catalog);
            db.setUserName(s.login);
            db.setPassword(s.password);
            db.setNumericalPrecisionPolicy(QSql::HighPrecision);
            // A host that does not answer would hold a session for the
            // system's own wait (minutes): a request while the database is
            // out of reach is told so within this.
            // Set at the connection's start, these are what RESET and DISCARD
            // ALL go back to, and a client can send neither SET nor
            // set_config. JIT compiling a statement's expressions takes some
            // 80 MB and a second before its first row, where no cancel
            // reaches, once its plan looks costly enough: the shop's
            // statements never are. A hash join keeps a batch of one key's
            // rows in memory, however many, as it cannot split it; a sort or
            // a merge join spills.
            // The check bounds what a plan may hold in these units
            // (pgcheck's held): work_mem for a sort, twice that for a hash
            // aggregate or a Memoize, all in the one process that runs the
            // plan; a parallel worker would be a process of its own with
            // its own work_mem at every node it runs.
            QString options = QStringLiteral("connect_timeout=10;options='-c jit=off -c enable_hashjoin=off "
                                             "-c work_mem=4MB -c hash_mem_multiplier=2 "
                                             "-c max_parallel_workers_per_gather=0'");
            for (const PgKeepAlive& k : kPgKeepAlives)
                options += QStringLiteral(";%1=%2").arg(QLatin1String(k.key), QLatin1String(k.value));
            db.setConnectOptions(options);
            // Refused for want of slots: told in words.
            for (int tried = 0; tried < 2; ++tried) {
                QElapsedTimer t;
                t.start();
                ok = db.open();
                if (ok) break;
                *error = sqlErrorText(db.lastError());
                const PgRefusal why = t.elapsed() < kPgAskWhyWithinMs ? pgRefusalOf(s, kPgAskWhyWithinMs) : PgRefusal::Other;
                if (const QString full = pgRefusalText(why); !full.isEmpty()) *error = full;
                if (why != PgRefusal::None) break;  // else a slot came free meanwhile
            }
        } else {
            if (s.catalog.trimmed().isEmpty()) {
                *error = QStringLiteral("Cannot open database: no database name is set");
            } else {
                const QString path = QDir(dir).absoluteFilePath(s.catalog.trimmed());
                if (!QFileInfo::exists(path)) {
                    *error = QStringLiteral("Cannot open database \"%1\": file not found").arg(s.catalog.trimmed());
                } else {
                    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
                    db.setDatabaseName(path);
                    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
                    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
                    ok = db.open();
                    if (!ok) {
                        *error = sqliteHeapRefusal(db.lastError().nativeErrorCode().toInt());
                        if (error->isEmpty()) *error = sqlErrorText(db.lastError());
                    } else {
                        ok = applySqlitePragmas(db, error);
                        if (!ok) db.close();
                    }
                }
            }
        }
    }
    if (!ok && QSqlDatabase::contains(connName)) QSqlDatabase::removeDatabase(connName);
    return ok;
}
