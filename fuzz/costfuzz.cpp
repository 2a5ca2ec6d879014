// The check against what PostgreSQL itself builds: statements of every kind
// and clause the check lets through, nested, with values at their bounds.
// Each accepted one is planned on the owner's connection (PostgreSQL's own
// print of the planned tree: its expression nodes and distinct sub-plans)
// and run as the server runs it (the checked text, a read in its row
// wrapper) on a database of the shop's schema, as the shop's login, its
// backend's peak memory read in /proc. A finding: a row over twice the
// second a row may take; a backend grown past what one row may hold (and
// the plan, Checked::held, when that is counted), or past Checked::held +
// the row's memory + 16 MiB when that is counted; plan nodes over
// 2 x Checked::planned + 200; sub-plans over Checked::subPlans; a text
// stored over the stored bound; PostgreSQL's "out of memory" under the
// cluster's address-space limit. It prints what it tried,
// the refusals by class, the findings and the largest measured-to-counted
// ratio of each measure.
//
// costfuzz SECONDS SEED  with QV_COSTFUZZ_PG (the login) and
// QV_COSTFUZZ_OWNER (the role that owns the tables) as libpq connection
// strings of one cluster whose backends this process may read in /proc
// and signal.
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
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <signal.h>

namespace {

// The table that seedRow fills and the generated writes change. Its row with ID 1 is the one the
// statements name.
const char* const kTable = "YGJL_YuanGongCaoZuoJiLu_SJB";
const char* const kColumns[] = {"C_YuanGongID", "C_CaoZuoLeiBie", "C_CaoZuoQingKuang", "C_ChuLiJieGuo",
                                "T_FaShengShiJian", "D_DengJiRiQi", "C_BeiZhu"};
// Must be the length of kColumns and of kSeedTexts: seedRow pairs the two by position, and with
// unequal lengths its INSERT would have more columns than values or the reverse.
constexpr int kColumnCount = 7;

// A row's second, twice; what a row may hold; the stored bound.
constexpr double kSlowNs = 2 * pgcost::kMaxRowWork;
constexpr double kMaxMemory = pgcost::kMaxRowMemory;
// Below these the measure is mostly the round trip and the backend's own.
constexpr double kTimeFloorNs = 50e6;
// Also the least divisor of a ratio, so that a tiny count does not make a large one. A row counted
// at 0.1 MB whose backend grew by 6 MB is rated 6 / 4 = 1.5, not 60. kTimeFloorNs does the same
// for time: 200 ms against a counted 10 ms is rated 200 / 50 = 4.
constexpr double kMemoryFloor = 4.0 * 1024 * 1024;

// Ends the process with code 2 when the variable is missing or empty. Code 2 stands for a run that
// could not be set up, apart from the 1 that main returns for findings.
QByteArray env(const char* name) {
    const QByteArray v = qgetenv(name);
    if (v.isEmpty()) {
        std::fprintf(stderr, "costfuzz: %s is not set\n", name);
        std::exit(2);
    }
    return v;
}

// The database is appended as one more key, so info has to be in the keyword=value form and not a
// URI. The caller owns the connection and ends it with PQfinish; a failed one ends the process.
PGconn* connect(const QByteArray& info, const QByteArray& db) {
    PGconn* c = PQconnectdb(info + " dbname=" + db);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "costfuzz: %s\n", PQerrorMessage(c));
        std::exit(2);
    }
    return c;
}

// Runs a statement whose rows are not wanted. The message is copied into error before PQclear,
// because it lives in the result; on success error is left as it was.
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
    // The kernel writes the figure in kB: "VmHWM: 20480 kB" gives 20480 * 1024 = 20971520 bytes. A
    // process that is gone, or a file that cannot be read, gives 0, which main takes at the start
    // as a sign that nothing can be measured.
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
    return 0;
}
// Writing 5 to clear_refs sets the kernel's peak back to what the process holds at that moment.
// Without it the peak of an earlier, larger statement would hide the growth of the next one.
void resetPeak(int pid) {
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The database: the shop's schema, its tables the login's, one row of the
// table the statements use with each text at the stored bound.
void makeDatabase(const QByteArray& owner, const QByteArray& login, const QByteArray& name) {
    // Connected to the postgres database, since a database cannot be dropped by a session of its
    // own. FORCE ends sessions that an earlier run left open. The result of the drop is not looked
    // at: if the old database stays, CREATE DATABASE fails on its name and ends the run.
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
    // Qt's driver takes the parts of the connection string one by one, so it is taken apart here.
    // The split is at single spaces, so a value may hold none, and quotes around a value would be
    // taken as part of it.
    for (const QByteArray& part : owner.split(' ')) {
        const QByteArray k = part.left(part.indexOf('=')), v = part.mid(part.indexOf('=') + 1);
        if (k == "host") db.setHostName(QString::fromUtf8(v));
        if (k == "port") db.setPort(v.toInt());
        if (k == "user") db.setUserName(QString::fromUtf8(v));
        if (k == "password") db.setPassword(QString::fromUtf8(v));
    }
    // The login's name is needed for the grants. It is read from the user= part of the login's
    // string, which therefore has to be written there and not left to libpq's default.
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

// Texts at the edges of length and of numeric size. The bound counts bytes, and U+7EF4 takes three
// in UTF-8, hence the division by 3; "-0." and its sevens together make exactly kMaxStoredText.
// "1e131000" is only eight characters, yet as a numeric it has 131001 digits.
const QString kSeedTexts[kColumnCount] = {
    QString(kMaxStoredText, QLatin1Char('9')),                                  // digits
    QStringLiteral("1e131000"),                                                 // a number at its largest
    QString(kMaxStoredText, QLatin1Char('a')),                                  // letters
    QString(kMaxStoredText / 3, QChar(0x7EF4)),                                 // Chinese
    QStringLiteral("-0.") + QString(kMaxStoredText - 3, QLatin1Char('7')),      // a fraction
    QStringLiteral("1e-16383"),                                                 // the smallest
    QString(kMaxStoredText, QLatin1Char('%')),                                  // a pattern
};

// Leaves the table with exactly one row, ID 1. The texts go between quotes as they are, which
// works because none of them holds a quote.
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

// The tables the generated statements read: the shop's, a row of each.
struct Table {
    const char* name;
    QStringList columns;
};
// The first entry has to stay kTable: next() and write() read kTables[0] under the alias t, and
// seedTables starts at the second entry because seedRow has filled the first. The lists leave out
// ID, which the statements name by itself where they need it.
const Table kTables[] = {
    {kTable, {QStringLiteral("C_YuanGongID"), QStringLiteral("C_CaoZuoLeiBie"), QStringLiteral("C_CaoZuoQingKuang"),
              QStringLiteral("C_ChuLiJieGuo"), QStringLiteral("T_FaShengShiJian"), QStringLiteral("D_DengJiRiQi"),
              QStringLiteral("C_BeiZhu")}},
    {"CWGL_ZiJinDiaoBoDanHao_SJB", {QStringLiteral("C_DanHao"), QStringLiteral("T_FaShengShiJian"), QStringLiteral("C_CaoZuoYuanGong")}},
    {"GGMK_DanJuBianHao_SJB", {QStringLiteral("C_DanHao"), QStringLiteral("T_FaShengShiJian")}},
    {"CWGL_GongSiZhangHuXiangXi_SJB", {QStringLiteral("C_GongSiZhangHao"), QStringLiteral("C_ZhangHuMingCheng"),
                                       QStringLiteral("C_KaiHuXingMing"), QStringLiteral("C_BeiZhu")}},
};
constexpr int kTableCount = int(sizeof kTables / sizeof kTables[0]);

// Makes random statements from one seed. next() picks a shape; the shapes build their parts from
// number(), text() and condition(), which call each other with a smaller depth until they end in a
// leaf. Three members carry state through a statement: m_values collects the values sent, m_scope
// the columns that an expression may name at that point, and m_forms the clauses used. A function
// that opens a sub-select must put m_scope back, or the outer query would name columns it cannot
// see.
class Gen {
public:
    explicit Gen(quint32 seed) : m_rng(seed) {}

    struct Statement {
        QString sql;
        QVariantList values;
        QStringList forms;  // the kinds and clauses it is made of
    };

    // Clears the state of the last statement, then draws one of 27 numbers; a shape with two case
    // labels comes twice as often as one with a single label. Number 26 alone falls to the
    // default.
    Statement next() {
        m_values.clear();
        m_likes = 0;
        m_writes = false;
        m_scope.clear();
        m_forms.clear();
        m_alias = 0;
        Statement s;
        switch (pick(27)) {
        case 0: case 1: s.sql = selectOfReferences(); break;
        case 2: s.sql = QStringLiteral("SELECT %1 AS a, %2 AS b").arg(any(3), any(3)); break;
        case 3: s.sql = withQuery(); break;
        case 4: {
            // The table comes first, in a statement of its own: from() puts the columns in scope
            // that any() then draws on. Within the arguments of arg() the order of the two calls
            // would be open.
            const QString f = from(kTables[0], QStringLiteral("t"));
            s.sql = QStringLiteral("SELECT %1 AS a FROM %2 WHERE t.ID = 1").arg(any(3), f);
            break;
        }
        case 5: s.sql = aggregate(); break;
        case 6: s.sql = recursive(); break;
        case 7: case 8: case 9: m_writes = true; s.sql = write(); break;
        case 10: case 11: s.sql = joins(); break;
        case 12: case 13: s.sql = unionWith(); break;
        case 14: s.sql = unionTop(); break;
        case 15: case 16: s.sql = grouped(); break;
        case 17: case 18: s.sql = groupedNamed(); break;
        case 19: case 20: s.sql = nested(); break;
        case 21: s.sql = tableRead(); break;
        case 22: s.sql = chain(); break;
        case 23: case 24: s.sql = joinKeys(); break;
        case 25: s.sql = existsNest(); break;
        default: {
            const QString f = from(kTables[0], QStringLiteral("t"));
            const QString a = any(3);
            s.sql = QStringLiteral("SELECT %1 AS a FROM %2 WHERE %3").arg(a, f, condition(3));
            break;
        }
        }
        s.forms = QStringList(m_forms.begin(), m_forms.end());
        s.forms.sort();
        // Each place a ?, its value in that order.
        QString text;
        qsizetype from = 0;
        for (;;) {
            // A marker is the character 1, an index into m_values and the character 1 again. If
            // the second value made stands first in the text, its marker holds index 1, and its
            // value becomes the first of s.values. A part written twice into the text yields two
            // question marks and its value twice, and a value whose text was dropped does not come
            // along.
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
    // Counts the LIKE sub-selects; condition() makes one only while this is 0, so a statement has
    // at most one.
    int m_likes = 0;
    // Set by next() before write() is called. It keeps the values within the stored bound and
    // rules out the LIKE form.
    bool m_writes = false;
    QStringList m_scope;  // the columns in scope: "s.c1", "a1.C_BeiZhu", ...
    QSet<QString> m_forms;
    // Runs on through the whole statement, so that no alias made by alias() hides another one of
    // an outer query.
    int m_alias = 0;

    int pick(int n) { return int(m_rng.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    void form(const char* name) { m_forms.insert(QLatin1String(name)); }
    QString alias(const char* prefix) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(++m_alias); }
    const Table& table() { return kTables[pick(kTableCount)]; }
    // A table under an alias, its columns put in scope.
    QString from(const Table& t, const QString& a) {
        // Adds to the scope and clears nothing. The caller clears it first, or keeps a copy to put
        // back, according to whether the outer columns may be named.
        for (const QString& c : t.columns) m_scope << a + QLatin1Char('.') + c;
        return QStringLiteral("%1 %2").arg(QLatin1String(t.name), a);
    }
    // A column in scope; with none, a value sent in its place.
    QString scoped() {
        return m_scope.isEmpty() ? QStringLiteral("CAST(%1 AS text)").arg(textValue()) : m_scope.at(pick(int(m_scope.size())));
    }
    // A column as a text: a table's as it is, a query's output (of any
    // type) cast.
    static QString asText(const QString& c) {
        // Tells the two apart by spelling: after the dot a table's column has a capital and an
        // underscore. "a1.C_BeiZhu" stays as it is, while "s.c1" becomes CAST(s.c1 AS text). The
        // text that scoped() gives with an empty scope is a cast already and is left alone.
        const qsizetype dot = c.indexOf(QLatin1Char('.'));
        const bool tables = dot > 0 && c.size() > dot + 2 && c.at(dot + 1).isUpper() && c.at(dot + 2) == QLatin1Char('_');
        return tables || c.startsWith(QLatin1String("CAST(")) ? c : QStringLiteral("CAST(%1 AS text)").arg(c);
    }
    QString scopedText() { return asText(scoped()); }

    // A value sent, at one of its bounds. A write's values are at most a
    // stored text each (the server refuses longer ones first).
    QString numberValue() {
        // PostgreSQL's numeric keeps up to 131072 digits before the point and 16383 after it, and
        // the shapes lie at or near those ends. "1e131071" is the largest power of ten that fits,
        // sent in eight characters, so the size of the value sent says little about the size of
        // the number made of it.
        static const QStringList shapes = {QStringLiteral("12"), QStringLiteral("1e131071"), QStringLiteral("1e131000"),
                                           QStringLiteral("1e-16383"), QStringLiteral("9e65000"), QStringLiteral("3.3e70000")};
        QString v;
        switch (pick(5)) {
        case 0: v = QString(m_writes ? kMaxStoredText : 131072, QLatin1Char('9')); break;
        case 1: v = QStringLiteral("0.") + QString(m_writes ? kMaxStoredText - 2 : 16383, QLatin1Char('7')); break;
        case 2: v = QString(m_writes ? kMaxStoredText : 65536, QLatin1Char('8')); break;
        default: v = shapes.at(pick(int(shapes.size()))); break;
        }
        return sent(v);
    }
    // A value's place in the text: arguments are made in no set order, so
    // the values are put in the order of their places once the text is whole.
    QString sent(const QString& v) {
        // The index is that of the value just appended, so the marker stays right however the
        // pieces of text are later put together.
        m_values << v;
        return QStringLiteral("\x01%1\x01").arg(m_values.size() - 1);
    }
    QString textValue() {
        // The lengths are in characters: 1 << 18 of U+7EF4 are 768 KiB, and 1 << 19 of U+023A are
        // 1 MiB that lower() turns into 1.5 MiB. For a write the bound is divided by 3 and by 2,
        // the bytes each of these characters takes.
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

    // An expression of numeric or integer type. At depth 0, and by chance in a quarter of the
    // other cases, it is a leaf; else it is an operation whose operands get a depth one lower, so
    // the recursion ends.
    QString number(int depth) {
        if (depth <= 0 || chance(25)) {
            switch (pick(7)) {
            case 0: return QStringLiteral("CAST(%1 AS numeric)").arg(numberValue());
            // The value has no cast of its own here: PostgreSQL gives a parameter of unknown type
            // the type of the other operand, so it is read as numeric.
            case 1: return QStringLiteral("(%1 + CAST(0 AS numeric))").arg(numberValue());
            case 2: return QStringLiteral("CAST(%1 AS numeric)").arg(scoped());
            case 6: return QStringLiteral("length(%1)").arg(scopedText());
            case 3: return QStringLiteral("CAST('1e%1' AS numeric)").arg(pick(2) ? 131000 : 16000);
            case 4: return QString::number(pick(1000));
            default: return QStringLiteral("(CAST(%1 AS numeric) - 1)").arg(numberValue());
            }
        }
        static const char* const ops[] = {"+", "-", "*", "/", "%"};
        switch (pick(15)) {
        case 0: return QStringLiteral("-(%1)").arg(number(depth - 1));
        case 1: return QStringLiteral("abs(%1)").arg(number(depth - 1));
        case 2: return QStringLiteral("round(%1, %2)").arg(number(depth - 1), places());
        case 3: return QStringLiteral("length(%1)").arg(text(depth - 1));
        case 4: form("scalar-sub"); return QStringLiteral("(SELECT %1)").arg(number(depth - 1));
        case 5:
            if (chance(50)) return QStringLiteral("CAST(%1 AS %2)").arg(number(depth - 1), typeSized());
            return QStringLiteral("(%1 %2 %3)").arg(number(depth - 1), QLatin1String(ops[pick(5)]), number(depth - 1));
        case 6: form("coalesce"); return QStringLiteral("COALESCE(%1, %2)").arg(number(depth - 1), number(depth - 1));
        case 7: form("nullif"); return QStringLiteral("NULLIF(%1, %2)").arg(number(depth - 1), number(depth - 1));
        case 8: return caseOf(depth, [this](int d) { return number(d); });
        case 9: return scalarSub(depth, true);
        default:
            return QStringLiteral("(%1 %2 %3)").arg(number(depth - 1), QLatin1String(ops[pick(5)]), number(depth - 1));
        }
    }

    // CASE, with and without an operand.
    template <class F>
    QString caseOf(int depth, F value) {
        // The callback makes either numbers or texts for all the results, so that the CASE has one
        // type. With an operand the WHENs hold values of that same kind to compare with it;
        // without one they hold conditions.
        const int whens = 1 + pick(3);
        QString s = QStringLiteral("CASE");
        const bool operand = chance(50);
        if (operand) {
            form("case-operand");
            s += QLatin1Char(' ') + value(depth - 1);
        } else {
            form("case");
        }
        for (int i = 0; i < whens; ++i)
            s += QStringLiteral(" WHEN %1 THEN %2").arg(operand ? value(depth - 1) : condition(depth - 1), value(depth - 1));
        if (chance(70)) s += QStringLiteral(" ELSE %1").arg(value(depth - 1));
        return s + QStringLiteral(" END");
    }

    // A scalar sub-select over a table, named to the row around it or not.
    QString scalarSub(int depth, bool numeric) {
        // Without an aggregate the sub-select may give at most one row, or PostgreSQL ends the
        // statement with an error. That holds because each table is seeded with one row and main
        // rolls the writes back.
        form("scalar-sub-table");
        const QStringList outer = m_scope;
        const QString a = alias("q");
        const QString f = from(table(), a);
        QString value;
        if (chance(40)) {
            // Over the inner table's columns only: an aggregate of the
            // outer row's would be the outer query's.
            form("aggregate");
            const QStringList all = m_scope;
            m_scope = all.mid(outer.size());
            value = numeric ? QStringLiteral("max(%1)").arg(number(depth - 1)) : QStringLiteral("min(%1)").arg(text(depth - 1));
            m_scope = all;
        } else {
            value = numeric ? number(depth - 1) : text(depth - 1);
        }
        QString sql = QStringLiteral("(SELECT %1 FROM %2").arg(value, f);
        // The scope is now the outer columns followed by the inner table's, so positions from
        // outer.size() on belong to the inner one. The comparison takes its left side from there
        // and its right side from the outer columns, which ties the sub-select to the row around
        // it.
        if (!outer.isEmpty() && chance(60)) {
            form("correlated");
            sql += QStringLiteral(" WHERE %1 = %2").arg(m_scope.at(int(outer.size()) + pick(int(m_scope.size() - outer.size()))),
                                                         asText(outer.at(pick(int(outer.size())))));
        } else if (chance(50)) {
            sql += QStringLiteral(" WHERE %1").arg(condition(depth - 1));
        }
        m_scope = outer;
        return sql + QLatin1Char(')');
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
        // A type can be too narrow for the value: numeric(1000, 1000) has no digit before the
        // point and takes only numbers smaller than 1 in size, numeric(12, 2) only those below ten
        // thousand million. Such a statement fails when it runs and is counted among the failures.
        static const char* const types[] = {"numeric(12, 2)", "numeric(1000, 1000)", "numeric(1, -1000)", "numeric(1000)"};
        return QLatin1String(types[pick(4)]);
    }

    // The counterpart of number() for texts, with the same rule for leaves and depth. The two call
    // each other through length() and CAST, so a text can hold numbers at several levels.
    QString text(int depth) {
        if (depth <= 0 || chance(25)) {
            switch (pick(5)) {
            case 0: return QStringLiteral("CAST(%1 AS text)").arg(textValue());
            case 1: return scopedText();
            case 2: return QStringLiteral("'ab'");
            default: return QStringLiteral("CAST(%1 AS text)").arg(m_scope.isEmpty() ? textValue() : scoped());
            }
        }
        switch (pick(14)) {
        case 0: return QStringLiteral("lower(%1)").arg(text(depth - 1));
        case 1: return QStringLiteral("substr(%1, 2)").arg(text(depth - 1));
        case 2: return QStringLiteral("TRIM(%1)").arg(text(depth - 1));
        case 3: return QStringLiteral("CAST(%1 AS text)").arg(number(depth - 1));
        case 4: form("coalesce"); return QStringLiteral("COALESCE(%1, %2)").arg(text(depth - 1), text(depth - 1));
        case 5: return caseOf(depth, [this](int d) { return text(d); });
        case 6: form("scalar-sub"); return QStringLiteral("(SELECT %1)").arg(text(depth - 1));
        case 7: form("nullif"); return QStringLiteral("NULLIF(%1, %2)").arg(text(depth - 1), text(depth - 1));
        case 8: return scalarSub(depth, false);
        default: return QStringLiteral("(%1 || %2)").arg(text(depth - 1), text(depth - 1));
        }
    }

    QString condition(int depth) {
        // This form is made at whatever depth is left, since its size does not depend on it. It
        // reads kTable under its own alias l and names nothing of the scope around it.
        if (m_likes == 0 && !m_writes && chance(10)) {
            ++m_likes;
            form("like");
            return QStringLiteral("(SELECT COUNT(*) FROM %1 l WHERE LOWER(COALESCE(l.%2,'') || COALESCE(l.%3,'')) LIKE %4) > 0")
                .arg(QLatin1String(kTable), column(), column(), sent(QString(256, QLatin1Char('%')) + QStringLiteral("b")));
        }
        static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        // Drawn once for the whole condition, so that both sides of a comparison, the bounds of
        // BETWEEN and the items of IN are of one kind. Drawn anew for each operand, many
        // statements would compare a text with a number and fail before they are planned.
        const bool numeric = chance(50);
        auto value = [&](int d) { return numeric ? number(d) : text(d); };
        if (depth > 0) switch (pick(12)) {
            case 0: {
                form("between");
                // The parser writes BETWEEN out as comparisons: "a BETWEEN b AND c" names a twice.
                // SYMMETRIC tries the bounds both ways round, so a stands four times in the tree,
                // and b and c twice each.
                const char* kinds[] = {"BETWEEN", "NOT BETWEEN", "BETWEEN SYMMETRIC", "NOT BETWEEN SYMMETRIC"};
                const int k = pick(4);
                if (k) form(k == 1 ? "not-between" : "between-symmetric");
                return QStringLiteral("%1 %2 %3 AND %4").arg(value(depth - 1), QLatin1String(kinds[k]), value(depth - 1), value(depth - 1));
            }
            case 1: {
                form("in-values");
                QStringList items;
                // One list in five may have up to 200 items, the others up to 8. Values written in
                // the text and values sent are mixed within a list.
                const int n = 1 + pick(chance(20) ? 200 : 8);
                for (int i = 0; i < n; ++i)
                    items << (numeric ? (chance(50) ? numberValue() : QString::number(pick(1000)))
                                      : (chance(50) ? textValue() : QStringLiteral("'v%1'").arg(i)));
                return QStringLiteral("%1 %2IN (%3)").arg(value(depth - 1), chance(30) ? QStringLiteral("NOT ") : QString(),
                                                          items.join(QStringLiteral(", ")));
            }
            case 2: {
                form("in-columns");
                QStringList items;
                const int n = 1 + pick(12);
                for (int i = 0; i < n; ++i) items << (numeric ? QStringLiteral("CAST(%1 AS numeric)").arg(scoped()) : scopedText());
                return QStringLiteral("%1 IN (%2)").arg(value(depth - 1), items.join(QStringLiteral(", ")));
            }
            case 3: return exists(depth);
            case 4: form("or"); return QStringLiteral("(%1 OR %2)").arg(condition(depth - 1), condition(depth - 1));
            case 5: return QStringLiteral("(%1 AND %2)").arg(condition(depth - 1), condition(depth - 1));
            case 6: return QStringLiteral("NOT (%1)").arg(condition(depth - 1));
            case 7: return QStringLiteral("%1 IS %2NULL").arg(value(depth - 1), chance(50) ? QStringLiteral("NOT ") : QString());
            default: break;
            }
        return QStringLiteral("%1 %2 %3").arg(value(depth), QLatin1String(ops[pick(6)]), value(depth));
    }

    // EXISTS over a plain select of a table, named to the row around it.
    QString exists(int depth) {
        form("exists");
        const bool negated = chance(30);
        if (negated) form("not-exists");
        const QStringList outer = m_scope;
        const QString a = alias("e");
        const QString f = from(table(), a);
        // Built while both the outer and the inner columns are in scope, and the outer scope is
        // put back only afterwards. The first condition ties an inner column to an outer one; with
        // nothing outside, the sub-select may end up without a WHERE.
        QStringList where;
        if (!outer.isEmpty())
            where << QStringLiteral("%1 = %2").arg(m_scope.at(int(outer.size()) + pick(int(m_scope.size() - outer.size()))),
                                                   asText(outer.at(pick(int(outer.size())))));
        if (chance(50)) where << condition(depth - 1);
        m_scope = outer;
        return QStringLiteral("%1EXISTS (SELECT 1 FROM %2%3)")
            .arg(negated ? QStringLiteral("NOT ") : QString(), f,
                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    }

    QString any(int depth) { return chance(50) ? number(depth) : text(depth); }

    // An output list of n expressions c1.., each over what is in scope.
    QString outputs(int n, int depth, bool texts = false) {
        // The outputs are named c1 to cn, and nested(), unionWith() and groupedNamed() count on
        // these names when they put a sub-select's columns in scope.
        QStringList out;
        for (int i = 0; i < n; ++i) out << QStringLiteral("%1 AS c%2").arg(texts ? text(depth) : any(depth)).arg(i + 1);
        return out.join(QStringLiteral(", "));
    }
    // Many references to the columns in scope.
    QString references(int most) {
        // Between one and most mentions, added up. length() over a cast makes an integer of a
        // column of whatever type, so that the sum is valid for texts and numbers alike.
        QStringList refs;
        const int n = 1 + pick(most);
        for (int i = 0; i < n; ++i) refs << QStringLiteral("length(CAST(%1 AS text))").arg(scoped());
        return refs.join(QStringLiteral(" + "));
    }

    // A sub-select in FROM whose outputs the outer query names many times.
    QString selectOfReferences() {
        form("from-sub");
        const int outputs = 1 + pick(3);
        QStringList inner;
        // The scope is still empty here, so the inner expressions name no column. When PostgreSQL
        // merges the sub-select into the outer query, it puts the expression of an output at each
        // place that names it: 100 mentions of s.c1 then stand for 100 copies, though the text
        // holds the expression once.
        for (int i = 0; i < outputs; ++i) inner << QStringLiteral("%1 AS c%2").arg(any(2)).arg(i + 1);
        const QString sub = QStringLiteral("(SELECT %1) s").arg(inner.join(QStringLiteral(", ")));
        m_scope.clear();
        for (int i = 0; i < outputs; ++i) m_scope << QStringLiteral("s.c%1").arg(i + 1);
        QString outer;
        switch (pick(4)) {
        case 0: outer = references(120); break;
        case 1: outer = QStringLiteral("s.*"); break;
        case 2: outer = QStringLiteral("s.*, %1").arg(any(2)); break;
        default: outer = any(3); break;
        }
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(outer, sub);
        if (chance(40)) sql += QStringLiteral(" WHERE %1").arg(condition(2));
        m_scope.clear();
        return sql;
    }

    // Sub-selects in FROM over sub-selects, each level naming the one under
    // it many times.
    QString nested() {
        form("from-sub-nested");
        const int levels = 2 + pick(4);
        QString inner;
        const QString a = alias("n");
        m_scope.clear();
        int made = 1 + pick(2);
        if (chance(50)) {
            const QString f = from(table(), a);
            inner = QStringLiteral("SELECT %1 FROM %2").arg(outputs(made, 1), f);
        } else {
            inner = QStringLiteral("SELECT %1").arg(outputs(made, 1));
        }
        // Each round wraps the query made so far and puts only its outputs in scope; made is how
        // many those are. An output of references(4) names the level below up to four times, so
        // with five levels one output at the top can stand for 4^5 = 1024 copies of one at the
        // bottom.
        for (int l = 0; l < levels; ++l) {
            const QString s = alias("s");
            m_scope.clear();
            for (int i = 0; i < made; ++i) m_scope << QStringLiteral("%1.c%2").arg(s).arg(i + 1);
            const int n = 1 + pick(2);
            QStringList out;
            for (int i = 0; i < n; ++i) out << QStringLiteral("(%1) AS c%2").arg(chance(50) ? references(4) : any(1)).arg(i + 1);
            QString level = QStringLiteral("SELECT %1 FROM (%2) %3").arg(out.join(QStringLiteral(", ")), inner, s);
            if (chance(30)) level += QStringLiteral(" WHERE %1").arg(condition(1));
            inner = level;
            made = n;
        }
        m_scope.clear();
        return inner;
    }

    QString withQuery() {
        form("with");
        // Made before w.v comes into scope, because a WITH query cannot name its own output.
        const QString first = any(2);
        m_scope = {QStringLiteral("w.v")};
        const QString sql = chance(50) ? QStringLiteral("WITH w AS (SELECT %1 AS v) SELECT %2 FROM w").arg(first, references(60))
                                       : QStringLiteral("WITH w AS (SELECT %1 AS v) SELECT w.*, %2 FROM w").arg(first, any(2));
        m_scope.clear();
        return sql;
    }

    // One branch of a union: a select of n outputs, over a table or none.
    QString branch(int n) {
        // The scope is cleared before and after, so that a branch names its own table only. A
        // caller that goes on to use the union's outputs has to set its scope after the last
        // branch is made.
        m_scope.clear();
        QString f;
        if (chance(50)) f = QStringLiteral(" FROM ") + from(table(), alias("b"));
        // Texts: the branches' outputs are of one type.
        QString sql = QStringLiteral("SELECT %1%2").arg(outputs(n, 2, true), f);
        if (!f.isEmpty() && chance(40)) sql += QStringLiteral(" WHERE %1").arg(condition(1));
        m_scope.clear();
        return sql;
    }

    // A WITH query of many UNION ALL branches, its outputs filtered and
    // named many times: the filter is copied into every branch.
    QString unionWith() {
        form("with-union-all");
        // From 2 to 7 branches, and in a fifth of the cases from 2 to 31. A filter with ten nodes
        // over 31 branches is thus some 310 nodes once it stands in each of them.
        const int n = 1 + pick(3), branches = 2 + pick(chance(20) ? 30 : 6);
        QStringList parts;
        for (int i = 0; i < branches; ++i) parts << branch(n);
        const QString w = alias("w");
        m_scope.clear();
        for (int i = 0; i < n; ++i) m_scope << QStringLiteral("%1.c%2").arg(w).arg(i + 1);
        QString sql = QStringLiteral("WITH %1 AS (%2) SELECT %3 FROM %1").arg(w, parts.join(QStringLiteral(" UNION ALL ")),
                                                                            chance(50) ? references(20) : outputs(1 + pick(2), 2));
        if (chance(70)) {
            form("where-on-union");
            sql += QStringLiteral(" WHERE %1").arg(condition(3));
        }
        m_scope.clear();
        return sql;
    }

    QString unionTop() {
        form("union-all");
        const int n = 1 + pick(3), branches = 2 + pick(chance(20) ? 40 : 8);
        QStringList parts;
        for (int i = 0; i < branches; ++i) parts << branch(n);
        return parts.join(QStringLiteral(" UNION ALL "));
    }

    // An aggregate, DISTINCT or ordered.
    QString aggregateOf(int depth) {
        static const char* const fns[] = {"sum", "max", "min", "count"};
        const char* f = fns[pick(4)];
        // PostgreSQL has no sum of texts, so sum gets a number; max, min and count take either
        // kind.
        const QString arg = std::strcmp(f, "sum") == 0 ? number(depth) : any(depth);
        switch (pick(5)) {
        case 0: form("aggregate-distinct"); return QStringLiteral("%1(DISTINCT %2)").arg(QLatin1String(f), arg);
        case 1: form("aggregate-order"); return QStringLiteral("%1(%2 ORDER BY %3)").arg(QLatin1String(f), arg, any(depth));
        case 2: form("aggregate"); return QStringLiteral("count(*)");
        default: form("aggregate"); return QStringLiteral("%1(%2)").arg(QLatin1String(f), arg);
        }
    }

    QString aggregate() {
        m_scope.clear();
        const QString f = from(kTables[0], QStringLiteral("t"));
        QStringList out;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; ++i) out << QStringLiteral("%1 AS a%2").arg(aggregateOf(2)).arg(i + 1);
        m_scope.clear();
        return QStringLiteral("SELECT %1 FROM %2").arg(out.join(QStringLiteral(", ")), f);
    }

    // GROUP BY and HAVING, or HAVING alone (copied into WHERE).
    QString grouped() {
        m_scope.clear();
        const QString f = from(table(), alias("g"));
        const QString key = scoped();
        // With GROUP BY the output may name the key beside the aggregate. Without it the key is
        // left out, since a plain column next to an aggregate is an error there.
        const bool group = chance(60);
        QString sql = QStringLiteral("SELECT %1%2 AS a FROM %3")
                          .arg(group ? key + QStringLiteral(", ") : QString(), aggregateOf(2), f);
        if (chance(40)) sql += QStringLiteral(" WHERE %1").arg(condition(2));
        if (group) {
            form("group-by");
            sql += QStringLiteral(" GROUP BY %1").arg(key);
        }
        if (chance(80)) {
            form(group ? "having" : "having-no-group");
            // A HAVING names the key or aggregates.
            const QStringList kept = m_scope;
            // Narrowed while the HAVING is made: the key is the one plain column allowed there,
            // and without GROUP BY there is none, so the expressions fall back on values sent. The
            // full scope is put back afterwards.
            m_scope = group ? QStringList{key} : QStringList{};
            const QString cond = chance(50) ? QStringLiteral("CAST(%1 AS text) > %2").arg(aggregateOf(1), text(1)) : condition(2);
            m_scope = kept;
            sql += QStringLiteral(" HAVING %1").arg(cond);
        }
        if (chance(30)) {
            form("order-by");
            sql += QStringLiteral(" ORDER BY 1");
        }
        m_scope.clear();
        return sql;
    }

    // A grouped sub-select in FROM whose outputs are named many times.
    QString groupedNamed() {
        form("grouped-sub-named");
        m_scope.clear();
        const QString f = from(table(), alias("g"));
        const QString key = scoped();
        QString inner = QStringLiteral("SELECT %1 AS c1, %2 AS c2 FROM %3").arg(key, aggregateOf(2), f);
        // Without GROUP BY the key has to stand inside an aggregate, so the else branch makes the
        // sub-select anew. The values sent for the text it replaces stay in m_values, but next()
        // picks values by the markers in the final text and passes them over.
        if (chance(70)) inner += QStringLiteral(" GROUP BY %1").arg(key);
        else inner = QStringLiteral("SELECT max(%1) AS c1, %2 AS c2 FROM %3").arg(key, aggregateOf(1), f);
        if (chance(50)) {
            form("having");
            inner += QStringLiteral(" HAVING count(*) > %1").arg(pick(3));
        }
        const QString s = alias("s");
        m_scope = {s + QStringLiteral(".c1"), s + QStringLiteral(".c2")};
        QString sql = QStringLiteral("SELECT %1 FROM (%2) %3").arg(chance(50) ? references(40) : outputs(1 + pick(3), 3), inner, s);
        if (chance(50)) sql += QStringLiteral(" WHERE %1").arg(condition(2));
        m_scope.clear();
        return sql;
    }

    // Joins of many tables, their clauses ORs over several of them.
    QString joins() {
        form("join");
        // From 2 to 5 tables, and in 30 of 100 cases from 2 to 12. The same table may be drawn
        // several times, under a new alias each time.
        const int n = 2 + pick(chance(30) ? 11 : 4);
        if (n > 5) form("join-many");
        m_scope.clear();
        QString f;
        QStringList aliases;
        const bool comma = chance(30);
        for (int i = 0; i < n; ++i) {
            const Table& t = table();
            const QString a = alias("j");
            // Where the new table's columns begin in m_scope. The ON clause takes one side from
            // there on and the other from below it, so it names only tables that are already
            // joined, as JOIN ... ON demands. With the commas the conditions go into the WHERE
            // instead, which is therefore made in each such case.
            const qsizetype before = m_scope.size();
            const QString item = from(t, a);
            if (i == 0) {
                f = item;
            } else if (comma) {
                f += QStringLiteral(", ") + item;
            } else {
                const QString mine = m_scope.at(before + pick(int(m_scope.size() - before)));
                const QString theirs = m_scope.at(pick(int(before)));
                QString on = QStringLiteral("%1 = %2").arg(mine, theirs);
                if (chance(50)) {
                    form("join-or");
                    on = QStringLiteral("(%1 OR %2 = %3)").arg(on, m_scope.at(before + pick(int(m_scope.size() - before))),
                                                               m_scope.at(pick(int(before))));
                }
                if (chance(20)) on += QStringLiteral(" AND %1").arg(condition(1));
                f += QStringLiteral(" %1JOIN %2 ON %3").arg(chance(30) ? QStringLiteral("LEFT ") : QString(), item, on);
            }
        }
        QStringList where;
        if (comma || chance(60)) {
            const int k = 1 + pick(3);
            for (int i = 0; i < k; ++i) {
                QString c = QStringLiteral("%1 = %2").arg(scopedText(), scopedText());
                if (chance(60)) {
                    form("join-or");
                    c = QStringLiteral("(%1 OR %2 = %3 OR %4)").arg(c, scopedText(), scopedText(), condition(1));
                }
                where << c;
            }
        }
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(chance(50) ? outputs(1 + pick(3), 2) : references(20), f);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        if (chance(20)) {
            form("order-by");
            sql += QStringLiteral(" ORDER BY 1 LIMIT 10");
        }
        m_scope.clear();
        return sql;
    }

    // Joins of many keys: NATURAL and USING over copies of a table, and
    // comma lists of copies whose equalities make one pair's keys, a chain
    // of neighbours', a clique's or classes of columns equal over every
    // copy (equivclass.c merges them), or an EXISTS's made a join; as many
    // as a join problem may have, or a few more.
    QString joinKeys() {
        form("join-keys");
        m_scope.clear();
        // One table for all the copies k0, k1 and so on, so that a column named alike on both
        // sides of a key has the same type.
        const Table& t = table();
        // n is the number of copies, 2 to 4 or 2 to 11; k is the number of keys aimed at, 1 to 8
        // or 1 to 16. Some of the shapes below end with fewer keys than k or with more.
        const int n = 2 + pick(chance(50) ? 3 : 10);
        const int k = 1 + pick(chance(70) ? 8 : 16);
        QStringList items, on;
        for (int i = 0; i < n; ++i) items << from(t, QStringLiteral("k%1").arg(i));
        // A key: two copies' IDs with an offset (no class merges them), or a column alike.
        const auto key = [&](int a, int b, int j) {
            // For copies 0 and 1 and j = 3 this gives either "k0.ID + 3 = k1.ID + 3" or the
            // equality of the fourth column of both. Once j is past the last column, only the
            // first kind is left. The offset makes the keys of one pair differ from each other.
            return chance(50) || j >= t.columns.size()
                       ? QStringLiteral("k%1.ID + %3 = k%2.ID + %3").arg(a).arg(b).arg(j)
                       : QStringLiteral("k%1.%3 = k%2.%3").arg(a).arg(b).arg(t.columns.at(j));
        };
        QString sql;
        switch (pick(7)) {
        case 0:
            form("natural");
            // NATURAL JOIN equates the columns of the same name by itself, so k has no part in
            // this shape.
            sql = QStringLiteral("SELECT count(*) AS c FROM %1").arg(items.join(QStringLiteral(" NATURAL JOIN ")));
            break;
        case 1: {
            form("using");
            QStringList using_;
            for (int j = 0; j < std::min(k, int(t.columns.size())); ++j) using_ << t.columns.at(j);
            sql = QStringLiteral("SELECT count(*) AS c FROM %1").arg(items.first());
            for (int i = 1; i < n; ++i) sql += QStringLiteral(" JOIN %1 USING (%2)").arg(items.at(i), using_.join(QStringLiteral(", ")));
            break;
        }
        case 2:
            form("keys-pair");
            for (int j = 0; j < k; ++j) on << key(0, 1, j);
            break;
        case 3:
            form("keys-chain");
            // The keys are shared out among the n - 1 neighbouring pairs, with at least one for
            // each, or a copy would be joined to nothing. With n = 4 and k = 8 a pair gets 8 / 3 =
            // 2 keys, 6 in all; with n = 11 and k = 3 it gets one, 10 in all.
            for (int i = 0; i + 1 < n; ++i)
                for (int j = 0; j < std::max(1, k / (n - 1)); ++j) on << key(i, i + 1, j);
            break;
        case 4:
            form("keys-clique");
            // One key for each pair of copies until k is reached or the pairs run out: four copies
            // have six pairs, so k = 8 yields 6 keys.
            for (int a = 0; a < n && on.size() < k; ++a)
                for (int b = a + 1; b < n && on.size() < k; ++b) on << key(a, b, pick(4));
            break;
        case 5:
            form("keys-class");
            // k is looked at only between columns, and a column brings n - 1 equalities at once.
            // With n = 4 and k = 4 the first column gives 3, the second brings them to 6, and the
            // loop ends.
            for (int j = 0; j < t.columns.size() && on.size() < k; ++j)
                for (int i = 1; i < n; ++i) on << QStringLiteral("k0.%1 = k%2.%1").arg(t.columns.at(j)).arg(i);
            break;
        default: {
            form("keys-exists");
            QStringList inner;
            // Copy n - 1 leaves the outer list and becomes the table of the EXISTS, with its k
            // keys to copy 0. The copies that stay outside, 0 to n - 2, are chained by one key
            // each; with n = 2 only copy 0 is left and there is no such key.
            for (int j = 0; j < k; ++j) inner << key(0, n - 1, j);
            const QString last = items.takeLast();
            on << QStringLiteral("%1EXISTS (SELECT 1 FROM %2 WHERE %3)")
                      .arg(chance(30) ? QStringLiteral("NOT ") : QString(), last, inner.join(QStringLiteral(" AND ")));
            for (int i = 0; i + 2 < n; ++i) on << key(i, i + 1, 0);
            break;
        }
        }
        // The NATURAL and USING shapes have written their statement already. The others have only
        // gathered keys in on, and get their statement here.
        if (sql.isEmpty()) sql = respelled(t, items, on);
        m_scope.clear();
        return sql;
    }

    // The keys as PostgreSQL makes them from other spellings before it
    // plans: each equality negated twice, ORed with an arm that folds,
    // compared with true or the result of a CASE whose condition folds;
    // all of them common to every arm of an OR, in a HAVING without
    // aggregate, or between the outputs of a FROM sub-select or WITH query
    // (merged, or not: ORDER BY keeps it a query of its own).
    QString respelled(const Table& t, const QStringList& items, QStringList on) {
        const QString list = items.join(QStringLiteral(", "));
        if (on.isEmpty() || chance(30)) {
            QString sql = QStringLiteral("SELECT count(*) AS c FROM %1").arg(list);
            return on.isEmpty() ? sql : sql + QStringLiteral(" WHERE ") + on.join(QStringLiteral(" AND "));
        }
        const QRegularExpression eq(QStringLiteral("^(.*) = (.*)$"));
        // Rewrites the equalities of on in place; on is a copy, so the caller's list does not
        // change. An EXISTS arm has " = " inside it and would match the pattern too, with its text
        // cut in the wrong place, so it is passed over.
        const auto each = [&](const char* name, const auto& spell) {
            form(name);
            for (QString& arm : on) {
                const QRegularExpressionMatch m = eq.match(arm);
                if (m.hasMatch() && !arm.contains(QStringLiteral("EXISTS"))) arm = spell(m.captured(1), m.captured(2));
            }
        };
        const QString where = QStringLiteral("SELECT count(*) AS c FROM %1 WHERE %2");
        switch (pick(9)) {
        case 0:
            each("keys-not", [](const QString& l, const QString& r) { return QStringLiteral("NOT (%1 <> %2)").arg(l, r); });
            break;
        case 1:
            each("keys-or-folded", [this](const QString& l, const QString& r) {
                return QStringLiteral("(%1 = %2 OR %3 = 0)").arg(l, r, chance(50) ? QStringLiteral("1") : QStringLiteral("CAST(%1 AS int8)").arg(sent(QStringLiteral("1"))));
            });
            break;
        case 2:
            each("keys-true", [this](const QString& l, const QString& r) {
                return chance(50) ? QStringLiteral("(%1 = %2) = (1 = 1)").arg(l, r)
                                  : QStringLiteral("CASE WHEN 1 = 1 THEN %1 = %2 ELSE 1 = 0 END").arg(l, r);
            });
            break;
        case 3:
            each("keys-not-or", [](const QString& l, const QString& r) { return QStringLiteral("NOT (%1 <> %2 OR 1 = 0)").arg(l, r); });
            break;
        case 4: {
            // Both arms of the OR hold all the keys. PostgreSQL takes what the arms have in common
            // out of the OR, which leaves the keys joined by AND and only the tests of k0.ID under
            // the OR.
            form("keys-or-common");
            const QString all = on.join(QStringLiteral(" AND "));
            return where.arg(list, QStringLiteral("(%1 AND k0.ID = 1) OR (%1 AND k0.ID = 2)").arg(all));
        }
        case 5: {
            // Every column that a key can name is also grouped by, since HAVING may name no other
            // plain column. A HAVING without aggregate can be applied to the rows before they are
            // grouped, and the keys are then join conditions again.
            form("keys-having");
            QStringList group;
            for (int i = 0; i < items.size(); ++i) {
                group << QStringLiteral("k%1.ID").arg(i);
                for (const QString& c : t.columns) group << QStringLiteral("k%1.%2").arg(i).arg(c);
            }
            return QStringLiteral("SELECT count(*) AS c FROM %1 GROUP BY %2 HAVING %3")
                .arg(list, group.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")));
        }
        default: {
            // Every copy's columns as outputs s.k<i>_<column>, the keys between them.
            QStringList outputs;
            for (int i = 0; i < items.size(); ++i) {
                outputs << QStringLiteral("k%1.ID AS k%1_ID").arg(i);
                for (const QString& c : t.columns) outputs << QStringLiteral("k%1.%2 AS k%1_%2").arg(i).arg(c);
            }
            QString keys = on.join(QStringLiteral(" AND "));
            // The copy inside an EXISTS is not among the outputs of the sub-select, so such keys
            // stay in a plain WHERE.
            if (keys.contains(QStringLiteral("EXISTS"))) return where.arg(list, keys);
            // Renames the columns to the outputs made above: "k0.C_DanHao = k1.C_DanHao" becomes
            // "s.k0_C_DanHao = s.k1_C_DanHao", and "k1.ID + 3" becomes "s.k1_ID + 3". The copy's
            // number in the name keeps the outputs of two copies apart.
            keys.replace(QRegularExpression(QStringLiteral("\\bk(\\d+)\\.(\\w+)")), QStringLiteral("s.k\\1_\\2"));
            const QString sub = QStringLiteral("SELECT %1 FROM %2").arg(outputs.join(QStringLiteral(", ")), list);
            const int how = pick(4);
            if (how == 0) {
                form("keys-with");
                return QStringLiteral("WITH s AS (%1) SELECT count(*) AS c FROM s WHERE %2").arg(sub, keys);
            }
            if (how == 1) {
                form("keys-unmerged");
                return QStringLiteral("SELECT count(*) AS c FROM (%1 ORDER BY 1) s WHERE %2").arg(sub, keys);
            }
            form("keys-outputs");
            return QStringLiteral("SELECT count(*) AS c FROM (%1) s WHERE %2").arg(sub, keys);
        }
        }
        return where.arg(list, on.join(QStringLiteral(" AND ")));
    }

    // An EXISTS in an EXISTS whose inner EXISTS names the query two levels
    // out (and the one between, or not): kept a sub-plan, hashed, or joins.
    QString existsNest() {
        form("exists-nest");
        m_scope.clear();
        const Table& t = table();
        const QString c = t.columns.at(pick(int(t.columns.size())));
        const QString d = t.columns.at(pick(int(t.columns.size())));
        // Makes one nested test and writes its columns out by name, without m_scope. For i = 0 a
        // short one reads: EXISTS over x0 where x0.c = o.c and EXISTS over y0 where y0.c = x0.c
        // and y0.d = o.d. The y level names o, two levels out, while its link to x is left away in
        // 30 of 100 cases. The number i keeps the aliases of several tests apart.
        const auto nest = [&](int i) {
            const QString inner = chance(50) ? QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 z%2 WHERE z%2.%3 = y%2.%3 AND z%2.%4 = o.%4)")
                                                   .arg(QLatin1String(t.name)).arg(i).arg(c, d)
                                             : QStringLiteral("y%1.%2 = o.%2").arg(i).arg(d);
            return QStringLiteral("%1EXISTS (SELECT 1 FROM %2 x%3 WHERE x%3.%4 = o.%4 AND %5EXISTS (SELECT 1 FROM %2 y%3 WHERE %6%7))")
                .arg(chance(30) ? QStringLiteral("NOT ") : QString(), QLatin1String(t.name)).arg(i)
                .arg(c, chance(30) ? QStringLiteral("NOT ") : QString(),
                     chance(70) ? QStringLiteral("y%1.%2 = x%1.%2 AND ").arg(i).arg(c) : QString(), inner);
        };
        QStringList where;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; ++i) where << nest(i);
        m_scope.clear();
        return QStringLiteral("SELECT count(*) AS c FROM %1 o WHERE %2").arg(QLatin1String(t.name), where.join(QStringLiteral(" AND ")));
    }

    // Each level's test names the level under it once in the text; the
    // parser copies it (BETWEEN's left side twice, IN's once per column).
    QString chain() {
        form("copy-chain");
        m_scope.clear();
        const QString f = from(table(), alias("c"));
        QString e = chance(50) ? scopedText() : text(2);
        const int levels = 2 + pick(6);
        // The text grows by about the same amount per level, the parsed tree by a factor: seven
        // levels of BETWEEN hold the innermost expression 2^7 = 128 times, and seven levels of IN
        // with five columns hold it 5^7 = 78125 times. The CASE around each test makes a text
        // again, so that the next level can compare it with a column.
        for (int i = 0; i < levels; ++i) {
            QString test;
            switch (pick(3)) {
            case 0:
                form("between");
                test = QStringLiteral("%1 BETWEEN %2 AND %3").arg(e, scopedText(), scopedText());
                break;
            case 1: {
                form("in-columns");
                QStringList items;
                const int n = 2 + pick(4);
                for (int k = 0; k < n; ++k) items << scopedText();
                test = QStringLiteral("%1 IN (%2)").arg(e, items.join(QStringLiteral(", ")));
                break;
            }
            default:
                form("coalesce");
                test = QStringLiteral("COALESCE(%1, %2) = %3").arg(e, scopedText(), scopedText());
                break;
            }
            e = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(test, scopedText(), scopedText());
        }
        const QString sql = QStringLiteral("SELECT %1 AS c1 FROM %2 WHERE %3 IS NOT NULL").arg(chance(50) ? e : scopedText(), f, e);
        m_scope.clear();
        return sql;
    }

    // A plain read of a table, with the clauses of the windows' reads.
    QString tableRead() {
        m_scope.clear();
        const QString f = from(table(), alias("t"));
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(outputs(1 + pick(3), 2), f, condition(3));
        if (chance(20)) {
            form("distinct");
            // Position 6 is just after the word SELECT. With DISTINCT the order is by output 1 and
            // not by a column in scope, because PostgreSQL then sorts only by expressions of the
            // output list.
            sql.insert(6, QStringLiteral(" DISTINCT"));
            if (chance(50)) sql += QStringLiteral(" ORDER BY 1");
        } else if (chance(40)) {
            form("order-by");
            sql += QStringLiteral(" ORDER BY %1").arg(scoped());
        }
        m_scope.clear();
        return sql;
    }

    QString recursive() {
        form("recursive");
        // The type of v is that of the first branch, and the second has to match it, so both are
        // texts. The test n < 2 lets the step run once: the query gives n = 1 and n = 2 and ends.
        const QString start = chance(50) ? text(1) : QStringLiteral("CAST(%1 AS text)").arg(number(1));
        m_scope = {QStringLiteral("r.v")};
        const QString step = text(2);
        m_scope.clear();
        return QStringLiteral("WITH RECURSIVE r(n, v) AS (SELECT 1, %1 UNION ALL SELECT n + 1, %2 FROM r WHERE n < 2) "
                              "SELECT length(v) FROM r")
            .arg(start, step);
    }

    QString write() {
        form("write");
        // The forms differ in the way a value reaches the column: directly, through s.* of a
        // sub-select, through a WITH query, through UPDATE ... FROM, or from the row with ID 1.
        // The target takes a number or a text, as any() gives either.
        const QString target = column();
        switch (pick(8)) {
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
        case 6: {
            // The one form of write whose value may name the columns of the row it reads. v and c
            // are made while t is in scope, and the scope is cleared before the text is put
            // together.
            m_scope.clear();
            const QString f = from(kTables[0], QStringLiteral("t"));
            const QString v = any(3), c = condition(2);
            m_scope.clear();
            return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE t.ID = 1 AND %5")
                .arg(QLatin1String(kTable), target, v, f, c);
        }
        default:
            return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 t WHERE t.ID = 1")
                .arg(QLatin1String(kTable), target, any(3));
        }
    }
};

QString brief(const QVariantList& values) {
    // Keeps the printed lines short: a value of over 24 characters is cut to its first 12 and its
    // length, so a megabyte of a prints as "aaaaaaaaaaaa…(1048576 chars)".
    QStringList out;
    for (const QVariant& v : values) {
        const QString s = v.toString();
        out << (s.size() > 24 ? QStringLiteral("%1…(%2 chars)").arg(s.left(12)).arg(s.size()) : s);
    }
    return out.join(QStringLiteral(", "));
}

// A row in each other table the statements read, its texts at the bound.
void seedTables(PGconn* owner) {
    // Starts at 1, as seedRow has filled table 0. The texts are shifted by the table's number: the
    // first column of table 1 gets kSeedTexts[1], that of table 2 kSeedTexts[2], so columns at the
    // same place hold different texts.
    for (int t = 1; t < kTableCount; ++t) {
        QByteArray sql = QByteArray("INSERT INTO ") + kTables[t].name + " (ID";
        for (const QString& c : kTables[t].columns) sql += ", " + c.toUtf8();
        sql += ") VALUES (1";
        for (int i = 0; i < kTables[t].columns.size(); ++i) sql += ", '" + kSeedTexts[(t + i) % kColumnCount].toUtf8() + "'";
        sql += ")";
        QByteArray error;
        if (!run(owner, "DELETE FROM " + QByteArray(kTables[t].name)) || !run(owner, sql, &error)) {
            std::fprintf(stderr, "costfuzz: seed: %s\n", error.constData());
            std::exit(2);
        }
    }
}

// What PostgreSQL plans of a text: its own print of the planned tree
// (debug_print_plan, sent to the owner's connection as a notice), read by
// node. The plan is the generic one (the values stay parameters, none folded
// into a constant), the most nodes the text can plan to.
struct PlanCount {
    // True only when the EXPLAIN succeeded and a plan was printed. The two counts mean nothing
    // otherwise, and main compares them only when this is set.
    bool ok = false;
    QByteArray error;
    double nodes = 0;     // expression nodes: all but plan nodes and the range table's
    double subPlans = 0;  // distinct sub-plans (InitPlans and SubPlans), each its own plan and work_mem
};

QByteArray g_notice;  // the last plan printed
// Called by libpq while a statement runs on the owner's connection, in the thread that runs it, so
// g_notice needs no lock. Messages other than the plan pass by. The detail belongs to the result,
// and the assignment copies it.
void takeNotice(void*, const PGresult* r) {
    const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL);
    const char* message = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    if (detail && message && std::strcmp(message, "plan:") == 0) g_notice = detail;
}

bool notExpression(const QByteArray& name) {
    // Node names as the printed tree writes them, in capitals. A name that is not in the set
    // counts as an expression, so a kind of plan node left out here would raise the count of
    // nodes.
    static const QSet<QByteArray> plan = {
        "PLANNEDSTMT", "RANGETBLENTRY", "ALIAS", "PLANROWMARK", "PLANINVALITEM", "NESTLOOPPARAM", "PARTITIONPRUNEINFO",
        "RESULT", "PROJECTSET", "MODIFYTABLE", "APPEND", "MERGEAPPEND", "RECURSIVEUNION", "BITMAPAND", "BITMAPOR",
        "SEQSCAN", "SAMPLESCAN", "INDEXSCAN", "INDEXONLYSCAN", "BITMAPINDEXSCAN", "BITMAPHEAPSCAN", "TIDSCAN",
        "TIDRANGESCAN", "SUBQUERYSCAN", "FUNCTIONSCAN", "TABLEFUNCSCAN", "VALUESSCAN", "CTESCAN", "NAMEDTUPLESTORESCAN",
        "WORKTABLESCAN", "FOREIGNSCAN", "CUSTOMSCAN", "NESTLOOP", "MERGEJOIN", "HASHJOIN", "AGG", "WINDOWAGG", "GROUP",
        "MATERIAL", "MEMOIZE", "SORT", "INCREMENTALSORT", "UNIQUE", "HASH", "SETOP", "LOCKROWS", "GATHER",
        "GATHERMERGE", "LIMIT"};
    return plan.contains(name);
}

PlanCount countPlan(PGconn* own, const QByteArray& sql, int values) {
    PlanCount out;
    // Emptied first, so that an EXPLAIN that prints no plan cannot be taken for the one before it.
    g_notice.clear();
    PGresult* p = PQprepare(own, "q", sql.constData(), 0, nullptr);
    const bool prepared = PQresultStatus(p) == PGRES_COMMAND_OK;
    if (!prepared) out.error = PQresultErrorMessage(p);
    PQclear(p);
    if (!prepared) return out;
    // An EXECUTE needs one argument for each parameter; for three values this makes "EXPLAIN
    // EXECUTE q(NULL, NULL, NULL)". Nulls will do, because the session forces the generic plan,
    // which does not look at the values. The name q is given up afterwards whether the EXPLAIN
    // worked or not, or the next PQprepare would find it taken.
    QByteArray explain = "EXPLAIN EXECUTE q";
    for (int i = 0; i < values; ++i) explain += i ? ", NULL" : "(NULL";
    if (values) explain += ")";
    out.ok = run(own, explain, &out.error) && !g_notice.isEmpty();
    run(own, "DEALLOCATE q");
    if (!out.ok) return out;
    // A node prints as {NAME :field value ...}; no constant prints a brace.
    QSet<QByteArray> plans;
    const char* s = g_notice.constData();
    const qsizetype n = g_notice.size();
    // Goes through the print once and reads a name after each opening brace: "{OPEXPR :opno" gives
    // OPEXPR and counts one. An opening brace without a capital behind it is no node and is passed
    // over.
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != '{') continue;
        qsizetype j = i + 1;
        while (j < n && (std::isupper(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
        const QByteArray name(s + i + 1, j - i - 1);
        if (name.isEmpty() || notExpression(name)) continue;
        ++out.nodes;
        // A sub-plan can be named at several places of the tree, so the ids go into a set and each
        // counts once. The search text ":plan_id " is 9 characters long, hence the offsets.
        if (name == "SUBPLAN") {
            const qsizetype at = g_notice.indexOf(":plan_id ", j);
            // The print breaks its lines anywhere: the id is the digits.
            qsizetype end = at + 9;
            while (end < n && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
            if (at > 0) plans.insert(g_notice.mid(at + 9, end - at - 9));
        }
    }
    out.subPlans = plans.size();
    g_notice.clear();
    return out;
}

// Ends a backend grown past the bound, so that no statement takes the
// machine down: SIGTERM, then SIGKILL a second later (the throw-away
// cluster restarts its backends).
class Guard {
public:
    // 1.5 GiB of resident memory, written as a double to compare with the figure from /proc.
    static constexpr double kMostBytes = 1.5 * 1024 * 1024 * 1024;
    // Slot 0 is the backend that runs the statements, slot 1 the one that plans them; 0 means
    // nothing to watch. main sets a slot to 0 before it closes the connection, so that a number
    // the system has given to another process is not watched.
    std::atomic<int> pids[2] = {0, 0};
    std::atomic<int> ended{0};
    std::atomic<double> endedBytes{0};  // the last backend ended: its size then
    Guard() : m_thread([this] { watch(); }) {}
    // The flag has to be set before the join, or the loop in watch() would not end. The join can
    // take a little over a second when the thread is waiting between its two signals.
    ~Guard() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    // Declared last on purpose of order: members are made in the order they are declared, and the
    // thread reads m_stop and pids from its first moment.
    std::thread m_thread;
    // What the process holds now, not its peak as in peakBytes. A process that has ended gives 0,
    // and watch() then leaves out the SIGKILL.
    static double rss(int pid) {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
        return 0;
    }
    void watch() {
        while (!m_stop) {
            for (auto& p : pids) {
                const int pid = p.load();
                // An empty slot counts as 0 bytes and is passed over below. That matters, for
                // kill() with process number 0 would signal this process's own group.
                const double bytes = pid > 0 ? rss(pid) : 0;
                if (bytes <= kMostBytes) continue;
                endedBytes = bytes;
                ::kill(pid, SIGTERM);
                std::this_thread::sleep_for(std::chrono::seconds(1));
                if (rss(pid) > 0) ::kill(pid, SIGKILL);
                ++ended;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

// The factors past which a measure is a finding (scripts/costfuzz's notes).
constexpr double kNodeFactor = 2, kNodeFloor = 200;
// Added to the counted bytes and not a factor: with 10 MB held and 20 MB of row memory, growth is
// a finding above 46 MB. For nodes both are used: 100 counted make a finding above 2 * 100 + 200 =
// 400.
constexpr double kHeldFloor = 16.0 * 1024 * 1024;

// A refusal's class: its words without the numbers and the parser's detail.
QString refusalClass(QString why) {
    // Makes refusals that differ only in their figures or names fall together. The first line is
    // cut at a full-width colon, then quoted parts and digits are replaced: 'value 12 of "abc" too
    // long' becomes 'value N of "…" too long'. The closing quote is optional, so a quotation cut
    // off by the colon is still replaced.
    why = why.section(QLatin1Char('\n'), 0, 0).trimmed();
    const qsizetype colon = why.indexOf(QChar(0xFF1A));
    if (colon > 0) why = why.left(colon);
    why.replace(QRegularExpression(QStringLiteral("\"[^\"]*\"?")), QStringLiteral("\"…\""));
    why.replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("N"));
    return why.left(70);
}

struct Worst {
    double ratio = 0;
    QString what;
    void offer(double r, const QString& sql, const QVariantList& values, const QString& figures) {
        // Of equal ratios the first is kept. A ratio of 0 is not recorded, so what stays empty
        // when nothing was measured.
        if (r <= ratio) return;
        ratio = r;
        what = QStringLiteral("%1 [%2] %3").arg(sql.left(600), brief(values), figures);
    }
};

PGconn* session(const QByteArray& info, const QByteArray& db, bool owner) {
    // Opens one of the two kinds of session. The owner's only plans, and has the plan sent to it
    // as a message; the login's runs the statements. The settings belong to the session, so a
    // connection that is replaced has to come from here again.
    PGconn* c = connect(info, db);
    // Longer than any finding, shorter than a hung run.
    run(c, "SET statement_timeout = '30s'");
    if (owner) {
        // Both parts are needed: client_min_messages = log sends the printed plan to the client,
        // and the receiver set here puts it into g_notice.
        PQsetNoticeReceiver(c, takeNotice, nullptr);
        run(c, "SET plan_cache_mode = force_generic_plan");
        run(c, "SET debug_pretty_print = off");
        run(c, "SET debug_print_plan = on");
        run(c, "SET client_min_messages = log");
        // As the server's sessions: no hash join, no JIT.
        run(c, "SET enable_hashjoin = off");
        run(c, "SET jit = off");
    } else {
        run(c, "SET enable_hashjoin = off");
        run(c, "SET jit = off");
    }
    return c;
}

}  // namespace

// Sets up the database and two sessions, then repeats until the time is over: make a statement,
// have it checked, count its plan on the owner's session, run it on the login's, and hold the
// measures against what the check counted. A statement counts as one finding however many measures
// it breaks. The process returns 1 when there were findings, 0 when there were none, and 2 when
// the set-up or a new connection failed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    const quint32 seed = argc > 2 ? quint32(std::strtoul(argv[2], nullptr, 10)) : quint32(QDateTime::currentSecsSinceEpoch());
    const QByteArray login = env("QV_COSTFUZZ_PG"), owner = env("QV_COSTFUZZ_OWNER");
    const QByteArray dbName = "qv_costfuzz";
    makeDatabase(owner, login, dbName);
    PGconn* own = connect(owner, dbName);
    seedRow(own);
    seedTables(own);
    PQfinish(own);
    own = session(owner, dbName, true);
    PGconn* c = session(login, dbName, false);
    // A failed query gives 0 here, and /proc/0 does not exist, so the test below catches that too.
    // Without a readable peak the growth would come out as 0 each time, and no memory finding
    // could arise.
    int pid = scalar(c, "SELECT pg_backend_pid()").toInt();
    if (peakBytes(pid) <= 0) {
        std::fprintf(stderr, "costfuzz: cannot read the backend's memory in /proc/%d\n", pid);
        return 2;
    }
    Guard guard;
    guard.pids[0] = pid;
    guard.pids[1] = scalar(own, "SELECT pg_backend_pid()").toInt();
    // costfuzz one SQL VALUE...: that statement alone, for calibration; a
    // value written N*c is c repeated N times.
    if (argc > 2 && std::strcmp(argv[1], "one") == 0) {
        QVariantList values;
        for (int i = 3; i < argc; ++i) {
            const QString v = QString::fromUtf8(argv[i]);
            // "3*ab" gives "ababab". The star has to have something before it: a value that starts
            // with one is taken as it is.
            const int star = int(v.indexOf(QLatin1Char('*')));
            values << (star > 0 ? v.mid(star + 1).repeated(v.left(star).toInt()) : v);
        }
        const auto checked = pgcheck::check(QString::fromUtf8(argv[2]));
        const QString why = checked->refusal.isEmpty() ? pgcheck::valuesRefusal(*checked, values) : checked->refusal;
        // A refusal does not stop this mode: it is printed, and the statement runs all the same.
        // Hence the guards here and below, which put zeros in place of what a refused statement
        // may lack.
        const pgcost::RowCost planned = checked->cost ? pgcost::rowCost(*checked->cost, values) : pgcost::RowCost{};
        const QString text = checked->rows ? pgcheck::runText(*checked, wire::kDefaultMaxFrame) : checked->text;
        const PlanCount plan = checked->text.isEmpty() ? PlanCount{} : countPlan(own, checked->text.toUtf8(), checked->values);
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
        std::printf("%s; ran in %.1f ms (planned %.1f), backend grew %.1f MB (planned %.1f, held %.1f); "
                    "plan nodes %.0f (counted %.0f), sub-plans %.0f (counted %.0f)%s; %s\n",
                    why.isEmpty() ? "accepted" : qPrintable(why), ns / 1e6, planned.work / 1e6,
                    (peakBytes(pid) - before) / 1048576, planned.memory / 1048576,
                    (checked->held + pgcheck::foldedValues(*checked, values)) / 1048576, plan.nodes,
                    checked->planned, plan.subPlans, checked->subPlans, plan.ok ? "" : " (no plan read)",
                    PQresultErrorMessage(r));
        PQclear(r);
        return 0;
    }
    std::printf("costfuzz: seed %u, %.0f s\n", seed, seconds);
    std::fflush(stdout);

    Gen gen(seed);
    // A statement tried is either refused or run, so tried - refused equals ran. failed and
    // unplanned are parts of ran: a statement whose plan could not be read is still run and
    // measured.
    qint64 tried = 0, refused = 0, ran = 0, failed = 0, findings = 0, unplanned = 0;
    double slowest = 0, largest = 0, longestStored = 0, mostNodes = 0, mostSubPlans = 0;
    Worst worstTime, worstMemory, worstNodes, worstSubPlans, worstHeld;
    QMap<QString, qint64> refusals, findingClasses, formFindings, formRuns, failures;
    QElapsedTimer clock;
    clock.start();
    qint64 lastReport = 0;
    while (clock.elapsed() < seconds * 1000) {
        const Gen::Statement s = gen.next();
        ++tried;
        const auto checked = pgcheck::check(s.sql);
        // The tests go on only while why is empty, so the first reason is the one counted: the
        // check's own, then the number of values, then for a write the length of each value to be
        // stored, and last what the check says of the values. Past this block the statement is
        // accepted, and the code below relies on its cost being there.
        QString why = checked->refusal;
        if (why.isEmpty() && checked->values != s.values.size()) why = QStringLiteral("values");
        for (int i = 0; why.isEmpty() && checked->writes && i < s.values.size(); ++i) why = storedTextRefusal(s.values.at(i));
        if (why.isEmpty()) why = pgcheck::valuesRefusal(*checked, s.values);
        if (!why.isEmpty()) {
            ++refused;
            ++refusals[refusalClass(why)];
            continue;
        }
        const pgcost::RowCost planned = pgcost::rowCost(*checked->cost, s.values);
        const QString text = checked->rows ? pgcheck::runText(*checked, wire::kDefaultMaxFrame) : checked->text;
        // What PostgreSQL plans of the checked text, on the owner's connection.
        const PlanCount plan = countPlan(own, checked->text.toUtf8(), checked->values);
        if (!plan.ok) {
            ++unplanned;
            ++failures[QStringLiteral("plan: ") + refusalClass(QString::fromUtf8(plan.error).trimmed())];
        }
        QVector<QByteArray> bytes;
        // Holds pointers into bytes, which therefore has to stay alive and unchanged until
        // PQexecParams returns. With no lengths or formats given, libpq takes the values as texts
        // that end in a zero byte.
        QVector<const char*> params;
        for (const QVariant& v : s.values) bytes << v.toString().toUtf8();
        for (const QByteArray& b : bytes) params << b.constData();
        // A write runs in a transaction that is rolled back below, so the table is back at its one
        // seeded row for the next statement.
        if (checked->writes) run(c, "BEGIN");
        const int endedBefore = guard.ended;
        // The order matters: after the reset the peak equals what the backend holds, and that is
        // read as the base. If it holds 20 MB now and peaks at 50 MB, the growth is 30 MB. Read
        // before the reset, the base would be the peak of some earlier statement.
        resetPeak(pid);
        const double before = peakBytes(pid);
        const QByteArray sql = text.toUtf8();
        QElapsedTimer t;
        t.start();
        PGresult* r = PQexecParams(c, sql.constData(), int(params.size()), nullptr, params.constData(), nullptr, nullptr, 0);
        const double ns = double(t.nsecsElapsed());
        // If the backend is gone its peak reads as 0 and the difference is negative, which the max
        // turns into 0.
        double grown = std::max(0.0, peakBytes(pid) - before);
        if (guard.ended > endedBefore) grown = std::max(grown, guard.endedBytes - before);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const QByteArray error = ok ? QByteArray() : QByteArray(PQresultErrorMessage(r)).trimmed();
        // Points into the result, so it is compared before PQclear. It is null when the statement
        // succeeded. 53200 is PostgreSQL's code for out of memory.
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const bool outOfMemory = state && std::strcmp(state, "53200") == 0;
        PQclear(r);
        double stored = 0;
        if (checked->writes) {
            // Asked inside the transaction, while the written row can still be seen, and only
            // after a success, since a failed statement leaves a transaction that refuses further
            // queries. The query gives the longest text of all seven columns in bytes; GREATEST
            // passes over nulls. The seeded texts are among them, but they lie within the bound.
            if (ok) {
                QByteArray q = "SELECT GREATEST(0";
                for (const char* col : kColumns) q += QByteArray(", MAX(octet_length(") + col + "))";
                q += ") FROM " + QByteArray(kTable);
                stored = scalar(c, q).toDouble();
            }
            run(c, "ROLLBACK");
        }
        ++ran;
        for (const QString& f : s.forms) ++formRuns[f];
        if (!ok) {
            ++failed;
            ++failures[QStringLiteral("run: ") + refusalClass(QString::fromUtf8(error))];
        }
        slowest = std::max(slowest, ns);
        largest = std::max(largest, grown);
        longestStored = std::max(longestStored, stored);
        mostNodes = std::max(mostNodes, plan.nodes);
        mostSubPlans = std::max(mostSubPlans, plan.subPlans);
        const QString values = brief(s.values);
        // Ratios are offered whether or not they make a finding, so that the report at the end
        // shows how near the counts come to the measures. Short runs are left out, as their time
        // is mostly the round trip.
        if (ns >= kTimeFloorNs)
            worstTime.offer(ns / std::max(planned.work, kTimeFloorNs), s.sql, s.values,
                            QStringLiteral("%1 ms, row work %2 ms").arg(ns / 1e6, 0, 'f', 0).arg(planned.work / 1e6, 0, 'f', 0));
        if (grown >= kMemoryFloor)
            worstMemory.offer(grown / std::max(planned.memory, kMemoryFloor), s.sql, s.values,
                              QStringLiteral("%1 MB, row memory %2 MB").arg(grown / 1048576, 0, 'f', 1).arg(planned.memory / 1048576, 0, 'f', 1));
        if (plan.ok)
            worstNodes.offer(plan.nodes / std::max(checked->planned, 1.0), s.sql, s.values,
                             QStringLiteral("%1 plan nodes, counted %2").arg(plan.nodes).arg(checked->planned));
        if (plan.ok && plan.subPlans > 0)
            worstSubPlans.offer(plan.subPlans / std::max(checked->subPlans, 1.0), s.sql, s.values,
                                QStringLiteral("%1 sub-plans, counted %2").arg(plan.subPlans).arg(checked->subPlans));
        // The plan holds the values folded into it besides.
        const double held = checked->held + pgcheck::foldedValues(*checked, s.values);
        // A held of 0 stands for a statement whose plan memory was not counted, and such a one
        // gets no ratio here.
        if (checked->held > 0 && grown >= kMemoryFloor)
            worstHeld.offer(grown / (held + planned.memory), s.sql, s.values,
                            QStringLiteral("%1 MB, held %2 MB, row memory %3 MB")
                                .arg(grown / 1048576, 0, 'f', 1)
                                .arg(held / 1048576, 0, 'f', 1)
                                .arg(planned.memory / 1048576, 0, 'f', 1));
        // The two lists grow together: found has the figures for the printed line, classes the
        // names for the tallies. One statement can fall into several classes, so the tallies by
        // measure can add up to more than findings.
        QStringList found, classes;
        if (ns > kSlowNs) {
            found << QStringLiteral("%1 s").arg(ns / 1e9, 0, 'f', 2);
            classes << QStringLiteral("time");
        }
        // What the plan holds (Checked::held) is held besides the row's own.
        if (grown > kMaxMemory + std::max(held, 0.0) || guard.ended > endedBefore) {
            found << QStringLiteral("%1 MB%2").arg(grown / 1048576, 0, 'f', 0).arg(guard.ended > endedBefore ? QStringLiteral(" (ended by the guard)") : QString());
            classes << QStringLiteral("row memory");
        }
        // The process holds the plan's and the row's own values (the values sent, their copies) at once.
        if (checked->held > 0 && grown > held + planned.memory + kHeldFloor) {
            found << QStringLiteral("%1 MB over held %2 MB and row memory %3 MB")
                         .arg(grown / 1048576, 0, 'f', 0)
                         .arg(held / 1048576, 0, 'f', 1)
                         .arg(planned.memory / 1048576, 0, 'f', 1);
            classes << QStringLiteral("held");
        }
        if (plan.ok && plan.nodes > kNodeFactor * checked->planned + kNodeFloor) {
            found << QStringLiteral("%1 plan nodes over counted %2").arg(plan.nodes).arg(checked->planned);
            classes << QStringLiteral("nodes");
        }
        // PostgreSQL's own refusal under the cluster's address-space limit.
        if (outOfMemory) {
            found << QStringLiteral("out of memory");
            classes << QStringLiteral("out of memory");
        }
        // No allowance here, unlike for the nodes: one distinct sub-plan more than counted is a
        // finding.
        if (plan.ok && plan.subPlans > checked->subPlans) {
            found << QStringLiteral("%1 sub-plans over counted %2").arg(plan.subPlans).arg(checked->subPlans);
            classes << QStringLiteral("sub-plans");
        }
        if (stored > kMaxStoredText) {
            found << QStringLiteral("stored %1 bytes").arg(stored, 0, 'f', 0);
            classes << QStringLiteral("stored");
        }
        if (!found.isEmpty()) {
            ++findings;
            for (const QString& k : classes) ++findingClasses[k];
            for (const QString& k : classes)
                for (const QString& f : s.forms) ++formFindings[k + QStringLiteral(" / ") + f];
            std::printf("FINDING %s (row work %.0f ms, row memory %.1f MB, held %.1f MB; plan nodes %.0f, counted %.0f; "
                        "sub-plans %.0f, counted %.0f; forms %s; %s): %s [%s]\n",
                        qPrintable(found.join(QStringLiteral(", "))), planned.work / 1e6, planned.memory / 1048576,
                        checked->held / 1048576, plan.nodes, checked->planned, plan.subPlans, checked->subPlans,
                        qPrintable(s.forms.join(QLatin1Char(' '))), error.isEmpty() ? "ran" : error.constData(),
                        qPrintable(s.sql.left(4000)), qPrintable(values));
            std::fflush(stdout);
        }
        // Either connection lost means that both are replaced, as the loss of one backend can take
        // the others down with it. The guard's slots are emptied first and filled again from the
        // new sessions.
        if (PQstatus(c) != CONNECTION_OK || PQstatus(own) != CONNECTION_OK) {
            std::printf("costfuzz: a connection ended after: %s\n", qPrintable(s.sql.left(400)));
            guard.pids[0] = 0;
            guard.pids[1] = 0;
            PQfinish(c);
            PQfinish(own);
            // A backend killed restarts the cluster's backends: wait for it.
            for (int i = 0; i < 30; ++i) {
                // Tries up to 30 times, a second apart, with connections that are closed again at
                // once. If the server is still not back, session() fails to connect and ends the
                // process with code 2.
                PGconn* probe = PQconnectdb(login + " dbname=" + dbName);
                const bool up = PQstatus(probe) == CONNECTION_OK;
                PQfinish(probe);
                if (up) break;
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            c = session(login, dbName, false);
            own = session(owner, dbName, true);
            pid = scalar(c, "SELECT pg_backend_pid()").toInt();
            guard.pids[0] = pid;
            guard.pids[1] = scalar(own, "SELECT pg_backend_pid()").toInt();
        }
        // A short account about once a minute, written out at once so that a run whose output goes
        // to a file can be followed.
        if (clock.elapsed() - lastReport > 60000) {
            lastReport = clock.elapsed();
            std::printf("costfuzz: %.0f s: tried %lld, run %lld, findings %lld; worst ratio time %.2f, memory %.2f, "
                        "nodes %.2f\n",
                        clock.elapsed() / 1000.0, tried, ran, findings, worstTime.ratio, worstMemory.ratio, worstNodes.ratio);
            std::fflush(stdout);
        }
    }
    std::printf("costfuzz: statements tried %lld, accepted %lld, run %lld (failed in PostgreSQL %lld, plan not read %lld), "
                "refused by the check %lld, in %.0f s; findings %lld\n",
                tried, tried - refused, ran, failed, unplanned, refused, clock.elapsed() / 1000.0, findings);
    std::printf("costfuzz: refused by class:\n");
    // The map is in the order of its texts, so the pairs are copied and sorted by count, the
    // largest first; classes with equal counts come in falling order of their text.
    QList<std::pair<qint64, QString>> byCount;
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it) byCount << std::pair{it.value(), it.key()};
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    for (const auto& [n, k] : byCount) std::printf("  %8lld  %s\n", n, qPrintable(k));
    std::printf("costfuzz: failed in PostgreSQL by class:\n");
    for (auto it = failures.cbegin(); it != failures.cend(); ++it) std::printf("  %8lld  %s\n", it.value(), qPrintable(it.key()));
    std::printf("costfuzz: statements run by form:");
    for (auto it = formRuns.cbegin(); it != formRuns.cend(); ++it) std::printf(" %s %lld;", qPrintable(it.key()), it.value());
    std::printf("\ncostfuzz: findings by measure:");
    for (auto it = findingClasses.cbegin(); it != findingClasses.cend(); ++it)
        std::printf(" %s %lld;", qPrintable(it.key()), it.value());
    std::printf("\ncostfuzz: findings by measure and form (of the statements run with that form):\n");
    // A key reads "time / join". What follows the first " / " is the form, by which the number of
    // statements run with it is looked up, so that a form's findings stand beside how often it was
    // tried. The name of a measure may therefore not hold " / " itself.
    for (auto it = formFindings.cbegin(); it != formFindings.cend(); ++it)
        std::printf("  %8lld of %8lld  %s\n", it.value(), formRuns.value(it.key().mid(it.key().indexOf(QStringLiteral(" / ")) + 3)),
                    qPrintable(it.key()));
    std::printf("costfuzz: slowest row %.0f ms, largest backend growth %.1f MB, longest text stored %.0f bytes, "
                "most plan nodes %.0f, most sub-plans %.0f\n",
                slowest / 1e6, largest / 1048576, longestStored, mostNodes, mostSubPlans);
    std::printf("costfuzz: worst measured-to-counted time (row work) %.3f: %s\n", worstTime.ratio, qPrintable(worstTime.what));
    std::printf("costfuzz: worst measured-to-counted memory (row memory) %.3f: %s\n", worstMemory.ratio, qPrintable(worstMemory.what));
    std::printf("costfuzz: worst measured-to-counted plan nodes (planned) %.3f: %s\n", worstNodes.ratio, qPrintable(worstNodes.what));
    std::printf("costfuzz: worst measured-to-counted sub-plans (subPlans, 1 when not counted) %.3f: %s\n", worstSubPlans.ratio,
                qPrintable(worstSubPlans.what));
    std::printf("costfuzz: worst measured-to-counted memory (held, when counted) %.3f: %s\n", worstHeld.ratio,
                qPrintable(worstHeld.what));
    // The guard's thread runs until main returns, so its slots are emptied before the connections
    // close and the system is free to give the numbers to other processes.
    guard.pids[0] = 0;
    guard.pids[1] = 0;
    PQfinish(c);
    PQfinish(own);
    return findings ? 1 : 0;
}
