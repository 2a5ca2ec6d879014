// The row-cost check against PostgreSQL itself: statements the check lets
// through, with values at their bounds, run as the server runs them (the
// checked text, a read in its row wrapper) on a database of the shop's
// schema, as the shop's login. A finding is a statement whose row took more
// than twice the second a row may take, whose backend grew by more than what
// one row may hold, or that stored a text over the stored bound. It prints
// what it tried, the findings and the largest measured-to-planned ratios.
//
// costfuzz SECONDS SEED  with QV_COSTFUZZ_PG (the login) and
// QV_COSTFUZZ_OWNER (the role that owns the tables) as libpq connection
// strings of one cluster whose backends this process may read in /proc.
#include "server/PgCheck.h"
#include "server/PgCost.h"
#include "server/Schema.h"
#include "server/SessionDb.h"
#include "platform/wire/Protocol.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const char* const kTable = "YGJL_YuanGongCaoZuoJiLu_SJB";
const char* const kColumns[] = {"C_YuanGongID", "C_CaoZuoLeiBie", "C_CaoZuoQingKuang", "C_ChuLiJieGuo",
                                "T_FaShengShiJian", "D_DengJiRiQi", "C_BeiZhu"};
constexpr int kColumnCount = 7;

// A row's second, twice; what a row may hold; the stored bound.
constexpr double kSlowNs = 2 * pgcost::kMaxRowWork;
constexpr double kMaxMemory = pgcost::kMaxRowMemory;
// Below these the measure is mostly the round trip and the backend's own.
constexpr double kTimeFloorNs = 50e6;
constexpr double kMemoryFloor = 4.0 * 1024 * 1024;

QByteArray env(const char* name) {
    const QByteArray v = qgetenv(name);
    if (v.isEmpty()) {
        std::fprintf(stderr, "costfuzz: %s is not set\n", name);
        std::exit(2);
    }
    return v;
}

PGconn* connect(const QByteArray& info, const QByteArray& db) {
    PGconn* c = PQconnectdb(info + " dbname=" + db);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "costfuzz: %s\n", PQerrorMessage(c));
        std::exit(2);
    }
    return c;
}

bool run(PGconn* c, const QByteArray& sql, QByteArray* error = nullptr) {
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok && error) *error = PQresultErrorMessage(r);
    PQclear(r);
    return ok;
}

QByteArray scalar(PGconn* c, const QByteArray& sql) {
    PGresult* r = PQexec(c, sql.constData());
    QByteArray v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    PQclear(r);
    return v;
}

// The backend's resident memory at its peak since the last reset, in bytes.
double peakBytes(int pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
    return 0;
}
void resetPeak(int pid) {
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The database: the shop's schema, its tables the login's, one row of the
// table the statements use with each text at the stored bound.
void makeDatabase(const QByteArray& owner, const QByteArray& login, const QByteArray& name) {
    PGconn* admin = connect(owner, "postgres");
    run(admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    QByteArray error;
    if (!run(admin, "CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0", &error)) {
        std::fprintf(stderr, "costfuzz: %s\n", error.constData());
        std::exit(2);
    }
    PQfinish(admin);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("owner"));
    QString loginName;
    for (const QByteArray& part : owner.split(' ')) {
        const QByteArray k = part.left(part.indexOf('=')), v = part.mid(part.indexOf('=') + 1);
        if (k == "host") db.setHostName(QString::fromUtf8(v));
        if (k == "port") db.setPort(v.toInt());
        if (k == "user") db.setUserName(QString::fromUtf8(v));
        if (k == "password") db.setPassword(QString::fromUtf8(v));
    }
    for (const QByteArray& part : login.split(' '))
        if (part.startsWith("user=")) loginName = QString::fromUtf8(part.mid(5));
    db.setDatabaseName(QString::fromUtf8(name));
    QString err;
    if (!db.open() || !createSchema(db, true, &err) || !grantShopLogin(db, loginName, &err)) {
        std::fprintf(stderr, "costfuzz: schema: %s %s\n", qPrintable(err), qPrintable(db.lastError().text()));
        std::exit(2);
    }
    db.close();
}

const QString kSeedTexts[kColumnCount] = {
    QString(kMaxStoredText, QLatin1Char('9')),                                  // digits
    QStringLiteral("1e131000"),                                                 // a number at its largest
    QString(kMaxStoredText, QLatin1Char('a')),                                  // letters
    QString(kMaxStoredText / 3, QChar(0x7EF4)),                                 // Chinese
    QStringLiteral("-0.") + QString(kMaxStoredText - 3, QLatin1Char('7')),      // a fraction
    QStringLiteral("1e-16383"),                                                 // the smallest
    QString(kMaxStoredText, QLatin1Char('%')),                                  // a pattern
};

void seedRow(PGconn* owner) {
    QByteArray sql = QByteArray("INSERT INTO ") + kTable + " (ID";
    for (const char* c : kColumns) sql += QByteArray(", ") + c;
    sql += ") VALUES (1";
    for (const QString& t : kSeedTexts) sql += ", '" + t.toUtf8() + "'";
    sql += ")";
    QByteArray error;
    if (!run(owner, "DELETE FROM " + QByteArray(kTable)) || !run(owner, sql, &error)) {
        std::fprintf(stderr, "costfuzz: seed: %s\n", error.constData());
        std::exit(2);
    }
}

// --- statements

class Gen {
public:
    explicit Gen(quint32 seed) : m_rng(seed) {}

    struct Statement {
        QString sql;
        QVariantList values;
    };

    Statement next() {
        m_values.clear();
        m_likes = 0;
        m_writes = false;
        Statement s;
        switch (pick(12)) {
        case 0: case 1: case 2: s.sql = selectOfReferences(); break;
        case 3: s.sql = QStringLiteral("SELECT %1 AS a, %2 AS b").arg(any(3), any(3)); break;
        case 4: s.sql = withQuery(); break;
        case 5: s.sql = QStringLiteral("SELECT %1 AS a FROM %2 t WHERE t.ID = 1").arg(any(3), QLatin1String(kTable)); break;
        case 6: s.sql = aggregate(); break;
        case 7: s.sql = recursive(); break;
        case 8: case 9: case 10: case 11: m_writes = true; s.sql = write(); break;
        }
        // Each place a ?, its value in that order.
        QString text;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = s.sql.indexOf(QChar(1), from);
            if (at < 0) break;
            const qsizetype end = s.sql.indexOf(QChar(1), at + 1);
            text += s.sql.mid(from, at - from) + QLatin1Char('?');
            s.values << m_values.at(s.sql.mid(at + 1, end - at - 1).toInt());
            from = end + 1;
        }
        s.sql = text + s.sql.mid(from);
        return s;
    }

private:
    QRandomGenerator m_rng;
    QVariantList m_values;
    int m_likes = 0;
    bool m_writes = false;
    QStringList m_scope;  // the derived columns in scope: "s.c1", ...

    int pick(int n) { return int(m_rng.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // A value sent, at one of its bounds. A write's values are at most a
    // stored text each (the server refuses longer ones first).
    QString numberValue() {
        static const QStringList shapes = {QStringLiteral("12"), QStringLiteral("1e131071"), QStringLiteral("1e131000"),
                                           QStringLiteral("1e-16383"), QStringLiteral("9e65000"), QStringLiteral("3.3e70000")};
        QString v;
        switch (pick(5)) {
        case 0: v = QString(m_writes ? kMaxStoredText : 131072, QLatin1Char('9')); break;
        case 1: v = QStringLiteral("0.") + QString(m_writes ? kMaxStoredText - 2 : 16383, QLatin1Char('7')); break;
        case 2: v = QString(m_writes ? kMaxStoredText : 65536, QLatin1Char('8')); break;
        default: v = shapes.at(pick(shapes.size())); break;
        }
        return sent(v);
    }
    // A value's place in the text: arguments are made in no set order, so
    // the values are put in the order of their places once the text is whole.
    QString sent(const QString& v) {
        m_values << v;
        return QStringLiteral("\x01%1\x01").arg(m_values.size() - 1);
    }
    QString textValue() {
        QString v;
        switch (pick(6)) {
        case 0: v = QString(m_writes ? kMaxStoredText : 1 << 20, QLatin1Char('a')); break;
        case 1: v = QString(m_writes ? kMaxStoredText / 3 : 1 << 18, QChar(0x7EF4)); break;
        case 2: v = QStringLiteral("ab"); break;
        // Two bytes that lower to three.
        case 5: v = QString(m_writes ? kMaxStoredText / 2 : 1 << 19, QChar(0x023A)); break;
        case 3: v = QString(kMaxStoredText, QLatin1Char('x')); break;
        default: v = QStringLiteral("1e131000"); break;
        }
        return sent(v);
    }
    QString column() { return QLatin1String(kColumns[pick(kColumnCount)]); }

    QString number(int depth) {
        if (depth <= 0 || chance(25)) {
            switch (pick(7)) {
            case 0: return QStringLiteral("CAST(%1 AS numeric)").arg(numberValue());
            case 1: return QStringLiteral("(%1 + CAST(0 AS numeric))").arg(numberValue());
            case 2: return QStringLiteral("CAST(%1 AS numeric)").arg(m_scope.isEmpty() ? column() : m_scope.at(pick(m_scope.size())));
            case 3: return QStringLiteral("CAST('1e%1' AS numeric)").arg(pick(2) ? 131000 : 16000);
            case 4: return QString::number(pick(1000));
            case 5: return QStringLiteral("CAST(%1 AS numeric)").arg(column());
            default:
                if (!m_scope.isEmpty()) return QStringLiteral("CAST(%1 AS numeric)").arg(m_scope.at(pick(m_scope.size())));
                return QStringLiteral("(CAST(%1 AS numeric) - 1)").arg(numberValue());
            }
        }
        static const char* const ops[] = {"+", "-", "*", "/", "%"};
        switch (pick(9)) {
        case 0: return QStringLiteral("-(%1)").arg(number(depth - 1));
        case 1: return QStringLiteral("abs(%1)").arg(number(depth - 1));
        case 2: return QStringLiteral("round(%1, %2)").arg(number(depth - 1), places());
        case 3: return QStringLiteral("length(%1)").arg(text(depth - 1));
        case 4: return QStringLiteral("(SELECT %1)").arg(number(depth - 1));
        case 5:
            if (chance(50)) return QStringLiteral("CAST(%1 AS %2)").arg(number(depth - 1), typeSized());
            [[fallthrough]];
        default:
            return QStringLiteral("(%1 %2 %3)").arg(number(depth - 1), QLatin1String(ops[pick(5)]), number(depth - 1));
        }
    }

    // round's places: written, up to the most it keeps, or sent.
    QString places() {
        static const int written[] = {0, 1000, 2000, 16370, 16383, 20000, -5};
        if (chance(15)) return sent(QStringLiteral("16383"));
        return QString::number(written[pick(7)]);
    }
    // numeric(p, s): s places written whatever the value has, a negative s
    // zeros before the point.
    QString typeSized() {
        static const char* const types[] = {"numeric(12, 2)", "numeric(1000, 1000)", "numeric(1, -1000)", "numeric(1000)"};
        return QLatin1String(types[pick(4)]);
    }

    QString text(int depth) {
        if (depth <= 0 || chance(25)) {
            switch (pick(5)) {
            case 0: return QStringLiteral("CAST(%1 AS text)").arg(textValue());
            case 1: return column();
            case 2: return QStringLiteral("'ab'");
            default:
                if (!m_scope.isEmpty()) return QStringLiteral("CAST(%1 AS text)").arg(m_scope.at(pick(m_scope.size())));
                return QStringLiteral("CAST(%1 AS text)").arg(textValue());
            }
        }
        switch (pick(10)) {
        case 0: return QStringLiteral("lower(%1)").arg(text(depth - 1));
        case 1: return QStringLiteral("substr(%1, 2)").arg(text(depth - 1));
        case 2: return QStringLiteral("TRIM(%1)").arg(text(depth - 1));
        case 3: return QStringLiteral("CAST(%1 AS text)").arg(number(depth - 1));
        case 4: return QStringLiteral("COALESCE(%1, %2)").arg(text(depth - 1), text(depth - 1));
        case 5: return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(condition(depth - 1), text(depth - 1), text(depth - 1));
        case 6: return QStringLiteral("(SELECT %1)").arg(text(depth - 1));
        default: return QStringLiteral("(%1 || %2)").arg(text(depth - 1), text(depth - 1));
        }
    }

    QString condition(int depth) {
        if (m_likes == 0 && !m_writes && chance(15)) {
            ++m_likes;
            return QStringLiteral("(SELECT COUNT(*) FROM %1 l WHERE LOWER(COALESCE(l.%2,'') || COALESCE(l.%3,'')) LIKE %4) > 0")
                .arg(QLatin1String(kTable), column(), column(), sent(QString(256, QLatin1Char('%')) + QStringLiteral("b")));
        }
        static const char* const ops[] = {"=", "<>", "<", ">"};
        if (chance(50)) return QStringLiteral("%1 %2 %3").arg(number(depth), QLatin1String(ops[pick(4)]), number(depth));
        return QStringLiteral("%1 %2 %3").arg(text(depth), QLatin1String(ops[pick(4)]), text(depth));
    }

    QString any(int depth) { return chance(50) ? number(depth) : text(depth); }

    // A sub-select in FROM whose outputs the outer query names many times.
    QString selectOfReferences() {
        const int outputs = 1 + pick(3);
        QStringList inner;
        for (int i = 0; i < outputs; ++i) inner << QStringLiteral("%1 AS c%2").arg(any(2)).arg(i + 1);
        const QString sub = QStringLiteral("(SELECT %1) s").arg(inner.join(QStringLiteral(", ")));
        m_scope.clear();
        for (int i = 0; i < outputs; ++i) m_scope << QStringLiteral("s.c%1").arg(i + 1);
        QString outer;
        switch (pick(4)) {
        case 0: {
            QStringList refs;
            const int n = 1 + pick(120);
            for (int i = 0; i < n; ++i) refs << QStringLiteral("length(CAST(%1 AS text))").arg(m_scope.at(pick(outputs)));
            outer = refs.join(QStringLiteral(" + "));
            break;
        }
        case 1: outer = QStringLiteral("s.*"); break;
        case 2: outer = QStringLiteral("s.*, %1").arg(any(2)); break;
        default: outer = any(3); break;
        }
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(outer, sub);
        m_scope.clear();
        return sql;
    }

    QString withQuery() {
        const QString first = any(2);
        m_scope = {QStringLiteral("w.v")};
        QString refs;
        const int n = 1 + pick(60);
        QStringList parts;
        for (int i = 0; i < n; ++i) parts << QStringLiteral("length(CAST(w.v AS text))");
        refs = parts.join(QStringLiteral(" + "));
        const QString sql = chance(50) ? QStringLiteral("WITH w AS (SELECT %1 AS v) SELECT %2 FROM w").arg(first, refs)
                                       : QStringLiteral("WITH w AS (SELECT %1 AS v) SELECT w.*, %2 FROM w").arg(first, any(2));
        m_scope.clear();
        return sql;
    }

    QString aggregate() {
        static const char* const fns[] = {"sum", "max", "min", "count"};
        const char* f = fns[pick(4)];
        const QString arg = std::strcmp(f, "sum") == 0 ? number(2) : any(2);
        return QStringLiteral("SELECT %1(%2) AS a FROM %3 t").arg(QLatin1String(f), arg, QLatin1String(kTable));
    }

    QString recursive() {
        const QString start = chance(50) ? text(1) : QStringLiteral("CAST(%1 AS text)").arg(number(1));
        m_scope = {QStringLiteral("r.v")};
        const QString step = text(2);
        m_scope.clear();
        return QStringLiteral("WITH RECURSIVE r(n, v) AS (SELECT 1, %1 UNION ALL SELECT n + 1, %2 FROM r WHERE n < 2) "
                              "SELECT length(v) FROM r")
            .arg(start, step);
    }

    QString write() {
        const QString target = column();
        switch (pick(7)) {
        case 0: return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(kTable), target, any(3));
        case 1: return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ID = 1").arg(QLatin1String(kTable), target, any(3));
        case 2: {
            const QString a = any(2), b = any(2);
            return QStringLiteral("INSERT INTO %1 (%2, %3) SELECT s.* FROM (SELECT %4 AS x, %5 AS y) s")
                .arg(QLatin1String(kTable), QLatin1String(kColumns[0]), QLatin1String(kColumns[2]), a, b);
        }
        case 3:
            return QStringLiteral("UPDATE %1 SET %2 = (SELECT s.* FROM (SELECT %3 AS x) s) WHERE ID = 1")
                .arg(QLatin1String(kTable), target, any(3));
        case 4:
            return QStringLiteral("WITH w AS (SELECT %1 AS x) INSERT INTO %2 (%3) SELECT * FROM w")
                .arg(any(3), QLatin1String(kTable), target);
        case 5:
            return QStringLiteral("UPDATE %1 SET %2 = s.x FROM (SELECT %3 AS x) s WHERE %1.ID = 1")
                .arg(QLatin1String(kTable), target, any(3));
        default:
            return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 t WHERE t.ID = 1")
                .arg(QLatin1String(kTable), target, any(3));
        }
    }
};

QString brief(const QVariantList& values) {
    QStringList out;
    for (const QVariant& v : values) {
        const QString s = v.toString();
        out << (s.size() > 24 ? QStringLiteral("%1…(%2 chars)").arg(s.left(12)).arg(s.size()) : s);
    }
    return out.join(QStringLiteral(", "));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    const quint32 seed = argc > 2 ? quint32(std::strtoul(argv[2], nullptr, 10)) : quint32(QDateTime::currentSecsSinceEpoch());
    const QByteArray login = env("QV_COSTFUZZ_PG"), owner = env("QV_COSTFUZZ_OWNER");
    const QByteArray dbName = "qv_costfuzz";
    makeDatabase(owner, login, dbName);
    PGconn* own = connect(owner, dbName);
    seedRow(own);
    PGconn* c = connect(login, dbName);
    // Longer than any finding, shorter than a hung run.
    run(c, "SET statement_timeout = '60s'");
    const int pid = scalar(c, "SELECT pg_backend_pid()").toInt();
    if (peakBytes(pid) <= 0) {
        std::fprintf(stderr, "costfuzz: cannot read the backend's memory in /proc/%d\n", pid);
        return 2;
    }
    // costfuzz one SQL VALUE...: that statement alone, for calibration; a
    // value written N*c is c repeated N times.
    if (argc > 2 && std::strcmp(argv[1], "one") == 0) {
        QVariantList values;
        for (int i = 3; i < argc; ++i) {
            const QString v = QString::fromUtf8(argv[i]);
            const int star = int(v.indexOf(QLatin1Char('*')));
            values << (star > 0 ? v.mid(star + 1).repeated(v.left(star).toInt()) : v);
        }
        const auto checked = pgcheck::check(QString::fromUtf8(argv[2]));
        const QString why = checked->refusal.isEmpty() ? pgcheck::valuesRefusal(*checked, values) : checked->refusal;
        const pgcost::RowCost planned = checked->cost ? pgcost::rowCost(*checked->cost, values) : pgcost::RowCost{};
        const QString text = checked->rows ? pgcheck::runText(*checked, wire::kDefaultMaxFrame) : checked->text;
        QVector<QByteArray> bytes;
        QVector<const char*> params;
        for (const QVariant& v : values) bytes << v.toString().toUtf8();
        for (const QByteArray& b : bytes) params << b.constData();
        const QByteArray sql = text.toUtf8();
        resetPeak(pid);
        const double before = peakBytes(pid);
        QElapsedTimer t;
        t.start();
        PGresult* r = PQexecParams(c, sql.constData(), int(params.size()), nullptr, params.constData(), nullptr, nullptr, 0);
        const double ns = double(t.nsecsElapsed());
        std::printf("%s; ran in %.1f ms (planned %.1f), backend grew %.1f MB (planned %.1f); %s\n",
                    why.isEmpty() ? "accepted" : qPrintable(why), ns / 1e6, planned.work / 1e6,
                    (peakBytes(pid) - before) / 1048576, planned.memory / 1048576, PQresultErrorMessage(r));
        PQclear(r);
        return 0;
    }
    std::printf("costfuzz: seed %u, %.0f s\n", seed, seconds);
    std::fflush(stdout);

    Gen gen(seed);
    qint64 tried = 0, refused = 0, ran = 0, failed = 0, findings = 0;
    double worstTime = 0, worstMemory = 0, slowest = 0, largest = 0, longestStored = 0;
    QString worstTimeSql, worstMemorySql;
    QElapsedTimer clock;
    clock.start();
    qint64 lastReport = 0;
    while (clock.elapsed() < seconds * 1000) {
        const Gen::Statement s = gen.next();
        ++tried;
        const auto checked = pgcheck::check(s.sql);
        QString why = checked->refusal;
        if (why.isEmpty() && checked->values != s.values.size()) why = QStringLiteral("values");
        for (int i = 0; why.isEmpty() && checked->writes && i < s.values.size(); ++i) why = storedTextRefusal(s.values.at(i));
        if (why.isEmpty()) why = pgcheck::valuesRefusal(*checked, s.values);
        if (!why.isEmpty()) {
            ++refused;
            continue;
        }
        const pgcost::RowCost planned = pgcost::rowCost(*checked->cost, s.values);
        const QString text = checked->rows ? pgcheck::runText(*checked, wire::kDefaultMaxFrame) : checked->text;
        QVector<QByteArray> bytes;
        QVector<const char*> params;
        for (const QVariant& v : s.values) bytes << v.toString().toUtf8();
        for (const QByteArray& b : bytes) params << b.constData();
        if (checked->writes) run(c, "BEGIN");
        resetPeak(pid);
        const double before = peakBytes(pid);
        const QByteArray sql = text.toUtf8();
        QElapsedTimer t;
        t.start();
        PGresult* r = PQexecParams(c, sql.constData(), int(params.size()), nullptr, params.constData(), nullptr, nullptr, 0);
        const double ns = double(t.nsecsElapsed());
        const double grown = std::max(0.0, peakBytes(pid) - before);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const QByteArray error = ok ? QByteArray() : QByteArray(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        double stored = 0;
        if (checked->writes) {
            if (ok) {
                QByteArray q = "SELECT GREATEST(0";
                for (const char* col : kColumns) q += QByteArray(", MAX(octet_length(") + col + "))";
                q += ") FROM " + QByteArray(kTable);
                stored = scalar(c, q).toDouble();
            }
            run(c, "ROLLBACK");
        }
        ++ran;
        if (!ok) ++failed;
        slowest = std::max(slowest, ns);
        largest = std::max(largest, grown);
        longestStored = std::max(longestStored, stored);
        if (ns >= kTimeFloorNs && ns / std::max(planned.work, kTimeFloorNs) > worstTime) {
            worstTime = ns / std::max(planned.work, kTimeFloorNs);
            worstTimeSql = QStringLiteral("%1 [%2] %3 ms, planned %4 ms").arg(s.sql.left(400), brief(s.values)).arg(ns / 1e6, 0, 'f', 0).arg(planned.work / 1e6, 0, 'f', 0);
        }
        if (grown >= kMemoryFloor && grown / std::max(planned.memory, kMemoryFloor) > worstMemory) {
            worstMemory = grown / std::max(planned.memory, kMemoryFloor);
            worstMemorySql = QStringLiteral("%1 [%2] %3 MB, planned %4 MB").arg(s.sql.left(400), brief(s.values)).arg(grown / 1048576, 0, 'f', 1).arg(planned.memory / 1048576, 0, 'f', 1);
        }
        QStringList found;
        if (ns > kSlowNs) found << QStringLiteral("%1 s").arg(ns / 1e9, 0, 'f', 2);
        if (grown > kMaxMemory) found << QStringLiteral("%1 MB").arg(grown / 1048576, 0, 'f', 0);
        if (stored > kMaxStoredText) found << QStringLiteral("stored %1 bytes").arg(stored, 0, 'f', 0);
        if (!found.isEmpty()) {
            ++findings;
            std::printf("FINDING %s (planned %.0f ms, %.1f MB; %s): %s [%s]\n", qPrintable(found.join(QStringLiteral(", "))),
                        planned.work / 1e6, planned.memory / 1048576, error.isEmpty() ? "ran" : error.constData(),
                        qPrintable(s.sql), qPrintable(brief(s.values)));
            std::fflush(stdout);
        }
        if (PQstatus(c) != CONNECTION_OK) {
            std::printf("costfuzz: the connection ended after: %s\n", qPrintable(s.sql));
            PQfinish(c);
            c = connect(login, dbName);
            run(c, "SET statement_timeout = '60s'");
        }
        if (clock.elapsed() - lastReport > 60000) {
            lastReport = clock.elapsed();
            std::printf("costfuzz: %.0f s: tried %lld, run %lld, findings %lld; worst ratio time %.2f, memory %.2f\n",
                        clock.elapsed() / 1000.0, tried, ran, findings, worstTime, worstMemory);
            std::fflush(stdout);
        }
    }
    std::printf("costfuzz: statements tried %lld (refused by the check %lld, run %lld, of which failed in PostgreSQL %lld) "
                "in %.0f s; findings %lld\n",
                tried, refused, ran, failed, clock.elapsed() / 1000.0, findings);
    std::printf("costfuzz: slowest row %.0f ms, largest backend growth %.1f MB, longest text stored %.0f bytes\n", slowest / 1e6,
                largest / 1048576, longestStored);
    std::printf("costfuzz: worst measured-to-planned time %.3f: %s\n", worstTime, qPrintable(worstTimeSql));
    std::printf("costfuzz: worst measured-to-planned memory %.3f: %s\n", worstMemory, qPrintable(worstMemorySql));
    PQfinish(c);
    PQfinish(own);
    return findings ? 1 : 0;
}
