/*
 * Creates the shop's tables, indexes and seed rows on SQLite or PostgreSQL from the SQL files
 * built into the program. The statements are turned into the engine's dialect as text and run one
 * by one, each unique index being checked against the rows already there first. runInitDb drives
 * the whole: install keys, settings, connection, ownership of the tables, schema, seed rows and,
 * on PostgreSQL, the workstation login's rights last, since these can be given only on tables that
 * exist. Failures come back as text through the error pointer, which must not be null; warnings go
 * beside them and stop nothing.
 */
#include "server/Schema.h"

#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Terminal.h"
#include "server/Database.h"
#include "server/PgCheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {
// Serves twice: as the role stored in CTQX, by which hasSuperAdmin finds the account, and as the
// account's preset name. Changing it would make existing administrators go unrecognised.
const QString kSuperAdmin = QStringLiteral("超级管理员");

}  // namespace

// Stands outside any namespace because Q_INIT_RESOURCE declares a function of the global one. The
// call keeps the resource registered even when it is linked in from a static library.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

// Files are taken in order of name, so a table must stand in an earlier file, or earlier in the
// same file, than whatever refers to it. The text is not parsed: a semicolon or a double hyphen
// inside a string literal would be cut as if it were SQL syntax.
QStringList schemaStatements(bool postgres) {
    initSchemaResource();
    QStringList out;
    QDir dir(QStringLiteral(":/db"));
    const auto files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    for (const auto& name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString text = QString::fromUtf8(f.readAll());
        // Comments go before the split below, so that a semicolon in one does not break a
        // statement in two.
        text.remove(comment);
        if (postgres) {
            // The space in front keeps the replacement to a word that begins with BLOB: "x BLOB"
            // becomes "x BYTEA", while a name such as MYBLOB stays.
            text.replace(QStringLiteral(" BLOB"), QStringLiteral(" BYTEA"));
        } else {
            // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY,
            // so the whole phrase is replaced, not the type alone.
            text.replace(QStringLiteral("SERIAL PRIMARY KEY"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        }
        for (const auto& stmt : text.split(QLatin1Char(';'))) {
            const QString s = stmt.trimmed();
            // The text after a file's last semicolon is usually just a line break; it is dropped
            // rather than run as an empty statement.
            if (!s.isEmpty()) out << s;
        }
    }
    return out;
}

namespace {
// The rows that keep a unique index about to be created out: the table, its
// key columns, some of the repeated keys, how many keys repeat and how many
// rows they have. Empty when the index can be made.
struct Doubles {
    QString table, columns;
    QStringList keys;
    qint64 groups = 0, rows = 0;
};

// Asks the database beforehand what CREATE UNIQUE INDEX would trip over, by grouping the table on
// the index's columns. Any statement that is not such an index gives an empty result, so
// createSchema can pass every statement through here.
Doubles doublesAgainst(QSqlDatabase db, const QString& statement) {
    // Takes plain names only: an index with a WHERE clause, an expression in parentheses or a
    // quoted name does not match, and is run unchecked.
    static const QRegularExpression unique(
        QStringLiteral("^CREATE UNIQUE INDEX IF NOT EXISTS (\\w+) ON (\\w+) \\(([\\w, ]+)\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    Doubles d;
    // simplified() turns line breaks and runs of blanks into single spaces, which the pattern
    // counts on.
    const auto m = unique.match(statement.simplified());
    if (!m.hasMatch()) return d;
    QStringList columns = m.captured(3).split(QLatin1Char(','));
    for (QString& c : columns) c = c.trimmed();
    const QString list = columns.join(QStringLiteral(", "));
    QStringList present;
    for (const QString& c : columns) present << c + QStringLiteral(" IS NOT NULL");
    // A key with a NULL in it never collides, on either engine.
    const QString repeated = QStringLiteral("SELECT %1, COUNT(*) AS n FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1")
                                 .arg(list, m.captured(2), present.join(QStringLiteral(" AND ")));
    // The outer query counts the groups and adds up their sizes: keys A, A, B, B, B, C give the
    // groups A (2) and B (3), so 2 groups and 5 rows.
    QSqlQuery q(db);
    // A table this run is creating has no rows yet.
    if (!q.exec(QStringLiteral("SELECT COUNT(*), SUM(n) FROM (%1) r").arg(repeated)) || !q.next()
        || q.value(0).toLongLong() == 0)
        return d;
    // All that is needed of this row is read before q runs again below, which discards it.
    d.table = m.captured(2);
    d.columns = columns.size() == 1 ? list : QStringLiteral("(") + list + QStringLiteral(")");
    d.groups = q.value(0).toLongLong();
    d.rows = q.value(1).toLongLong();
    // The order makes repeated runs name the same keys, and five are enough to find the trouble;
    // groups still holds the full count.
    if (q.exec(repeated + QStringLiteral(" ORDER BY %1 LIMIT 5").arg(list))) {
        while (q.next()) {
            QStringList key;
            // A key of several columns is shown as one text: the values 7 and 2 become "7/2".
            for (int i = 0; i < columns.size(); ++i) key << q.value(i).toString();
            d.keys << key.join(QLatin1Char('/'));
        }
    }
    return d;
}

// Tables that must not share a number: one document each (a transfer sale
// stands in the sales history too, and a loan in the cash history, so
// those pairs are left out).
struct NumberPair {
    // Each side's table and the column its number is in. The names go into the SQL as they stand,
    // so they must be constants, never input.
    const char *a, *aColumn, *b, *bColumn;
};
// The join finds a shared number from either side, so a pair is listed once, in one direction.
// Three tables that must all differ need three entries, as the I_DH tables have.
const NumberPair kNumberPairs[] = {
    {"CWGL_GongSiXianJinShouZhiQing_SJB", "C_DB", "CWGL_GongSiShouZhiShenHeQingKuang_SJB", "C_DB"},
    {"CWGL_KeHuXianJinJieZhi_SJB", "I_DH", "CWGL_ShangJiaJinEJieHuanXiangXi_SJB", "I_DH"},
    {"CWGL_KeHuXianJinJieZhi_SJB", "I_DH", "CWGL_YuanGongXianJinJieZhi_SJB", "I_DH"},
    {"CWGL_ShangJiaJinEJieHuanXiangXi_SJB", "I_DH", "CWGL_YuanGongXianJinJieZhi_SJB", "I_DH"},
    {"XSLB_XiaoShouChanPinDingDan_SJB", "I_XSDH", "CXZX_ChanPinXiaoShouLiShiDan_SJB", "I_XSDH"},
    {"XSLB_XiaoShouChanPinDingDan_SJB", "I_XSDH", "CWGL_KeHuDingGouXiaoShouChanPinDan_SJB", "I_XSDH"},
    {"XSLB_ChanPinCaiGouDanLinShi_SJB", "C_CGDH", "XSLB_ChanPinCaiGouDan_SJB", "C_CGDH"},
    {"XSLB_ChanPinCaiGouDanLinShi_SJB", "C_CGDH", "CXZX_ChanPinRuKuLiShiDan_SJB", "C_CGDH"},
    {"XSLB_ChanPinCaiGouDan_SJB", "C_CGDH", "CXZX_ChanPinRuKuLiShiDan_SJB", "C_CGDH"},
};

// Numbers stored before they were taken through GGMK_DanJuBianHao_SJB and
// shared by two documents: the rows stay, the person is told which.
void nameSharedNumbers(QSqlDatabase db, QStringList* warnings) {
    QSqlQuery q(db);
    for (const NumberPair& p : kNumberPairs) {
        const QString a = QLatin1String(p.a), b = QLatin1String(p.b);
        // Rows without a number are no clash: the empty text is filtered out here and NULL equals
        // nothing in the join. A pair whose query fails is passed over, as these are warnings
        // only.
        if (!q.exec(QStringLiteral("SELECT DISTINCT A.%2 FROM %1 A JOIN %3 B ON B.%4 = A.%2 WHERE A.%2 <> '' "
                                   "ORDER BY 1 LIMIT 5")
                        .arg(a, QLatin1String(p.aColumn), b, QLatin1String(p.bColumn))))
            continue;
        QStringList shared;
        while (q.next()) shared << q.value(0).toString();
        if (!shared.isEmpty())
            *warnings << QStringLiteral("%1 与 %2 有相同的单号（%3），两边的记录均已保留，请核对后改正")
                             .arg(a, b, shared.join(QStringLiteral("、")));
    }
}
}  // namespace

// Opens no transaction of its own: at the first statement that fails it stops, and without one of
// the caller's the earlier statements stay done. warnings may be null; then the search for shared
// numbers is left out as well.
bool createSchema(QSqlDatabase db, bool postgres, QString* error, QStringList* warnings) {
    QSqlQuery q(db);
    for (const auto& s : schemaStatements(postgres)) {
        // Checked just before its own statement, not for all in advance, so that tables made by
        // earlier statements exist by then.
        const Doubles d = doublesAgainst(db, s);
        if (d.groups > 0) {
            // The keys end in 等 when there are more than were fetched: 7 repeated keys show 5 and
            // the mark, while 3 show all 3 without it.
            if (warnings)
                *warnings << QStringLiteral("%1 的 %2 有重复的值（%3），共 %4 组 %5 行，唯一索引未建立；请先改正后再运行 --init-db")
                                 .arg(d.table, d.columns,
                                      d.keys.join(QStringLiteral("、")) + (d.groups > d.keys.size() ? QStringLiteral("等") : QString()))
                                 .arg(d.groups)
                                 .arg(d.rows);
            continue;
        }
        if (!q.exec(s)) {
            *error = sqlErrorText(q.lastError());
            return false;
        }
    }
    // Comes after the loop because it reads tables that the loop may only just have made.
    if (warnings) nameSharedNumbers(db, warnings);
    return true;
}

namespace {
// Identifiers cannot be bound as parameters, so names are put into the SQL in quotes with inner
// quotes doubled: a"b becomes "a""b". Quoting also stops PostgreSQL from folding the name to lower
// case, so it must be spelled as the catalog has it.
QString quotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Puts the statement in front of the engine's message, since the caller runs a long list and the
// message alone need not tell which one failed.
bool run(QSqlQuery& q, const QString& sql, QString* error) {
    if (q.exec(sql)) return true;
    *error = QStringLiteral("%1：%2").arg(sql, sqlErrorText(q.lastError()));
    return false;
}
}  // namespace

// Looks at ordinary and partitioned tables (r and p) of the current schema, and keeps those that
// pgcheck::shopTables() names; other tables in the same schema are no concern here.
QMap<QString, QString> shopTablesOwnedByOthers(QSqlDatabase db) {
    QMap<QString, QString> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT c.relname, pg_get_userbyid(c.relowner) FROM pg_class c "
                               "WHERE c.relkind IN ('r', 'p') AND c.relowner <> (SELECT oid FROM pg_roles WHERE rolname = current_user) "
                               "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())")))
        return out;
    while (q.next())
        if (pgcheck::shopTables().contains(q.value(0).toString().toUtf8()))
            out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Revokes before it grants, so running it again gives the same rights whatever the login had
// before. PUBLIC has to lose its rights too, because every role has what PUBLIC has and a revoke
// from the login alone would not take that away. The login's role must exist already, or the first
// statement naming it fails and all is rolled back.
bool grantShopLogin(QSqlDatabase db, const QString& login, QString* error) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT current_user, current_database(), current_schema()")) || !q.next()) {
        *error = sqlErrorText(q.lastError());
        return false;
    }
    const QString self = q.value(0).toString(), database = quotedName(q.value(1).toString()),
                  schema = quotedName(q.value(2).toString());
    q.finish();
    // An owner can alter and drop its tables whatever has been granted or revoked, so limits on
    // such a login would mean nothing.
    if (login == self) {
        *error = QStringLiteral("工作站的登录名 %1 不能是拥有数据库表的角色").arg(login);
        return false;
    }
    const QString who = quotedName(login);
    // Every sequence a shop table's column takes its numbers from.
    if (!q.exec(QStringLiteral("SELECT s.relname, t.relname FROM pg_depend d "
                               "JOIN pg_class s ON s.oid = d.objid AND s.relkind = 'S' "
                               "JOIN pg_class t ON t.oid = d.refobjid "
                               "WHERE d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass "
                               "AND d.deptype IN ('a', 'i') AND t.relnamespace = s.relnamespace "
                               "AND s.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"))) {
        *error = sqlErrorText(q.lastError());
        return false;
    }
    const QSet<QByteArray>& tables = pgcheck::shopTables();
    QStringList sequences;
    // An INSERT that lets a serial column number itself calls nextval on the sequence, which needs
    // rights of its own; with the table's rights alone it would be refused. Sequences of other
    // tables are left out.
    while (q.next())
        if (tables.contains(q.value(1).toString().toUtf8())) sequences << quotedName(q.value(0).toString());
    q.finish();
    // The login gets what the windows need and nothing else: no temporary
    // objects, nothing made in the schema, rows only.
    QStringList sql{QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(database),
                    QStringLiteral("REVOKE ALL ON DATABASE %1 FROM %2").arg(database, who),
                    QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(database, who),
                    QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(schema),
                    QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM %2").arg(schema, who),
                    QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, who)};
    for (const QByteArray& t : tables) {
        sql << QStringLiteral("REVOKE ALL ON %1.%2 FROM %3").arg(schema, quotedName(QString::fromUtf8(t)), who)
            << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.%2 TO %3").arg(schema, quotedName(QString::fromUtf8(t)), who);
    }
    for (const QString& s : sequences) {
        // s was quoted when it was collected; quoting it again would name another sequence.
        sql << QStringLiteral("REVOKE ALL ON SEQUENCE %1.%2 FROM %3").arg(schema, s, who)
            << QStringLiteral("GRANT USAGE, SELECT ON SEQUENCE %1.%2 TO %3").arg(schema, s, who);
    }
    // All or nothing: a login is never left with half of them.
    if (!db.transaction()) {
        *error = sqlErrorText(db.lastError());
        return false;
    }
    // GRANT and REVOKE take part in PostgreSQL's transactions, so the rollback below also undoes
    // the revokes that had already run.
    for (const QString& s : sql) {
        if (!run(q, s, error)) {
            q.finish();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = sqlErrorText(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

// Goes by the role and not by the name, so an administrator under a chosen name counts. A failed
// query gives false as well.
bool hasSuperAdmin(QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CTQX = ?"));
    q.addBindValue(kSuperAdmin);
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

// Each part is inserted only when missing, so a later run keeps the company details and the
// password the shop has set since. adminPassword is not used when an administrator exists.
bool seedRows(QSqlDatabase db, const QString& adminName, const QString& adminPassword, QString* error) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM XTWH_GongSiJiBenXinXi_SJB")) || !q.next()) {
        *error = sqlErrorText(q.lastError());
        return false;
    }
    if (q.value(0).toLongLong() == 0) {
        q.prepare(QStringLiteral("INSERT INTO XTWH_GongSiJiBenXinXi_SJB (C_MingCheng, C_JianCheng, I_DianBua, "
                                 "I_ChuanZhen, C_DiZhi, C_JianJie) VALUES (?, ?, ?, ?, ?, ?)"));
        for (const char* v : {"家电维修服务中心", "维修中心", "", "", "", ""}) q.addBindValue(QString::fromUtf8(v));
        if (!q.exec()) {
            *error = sqlErrorText(q.lastError());
            return false;
        }
    }
    if (!hasSuperAdmin(db)) {
        // Read once, so that the 14-digit ID and the creation date below cannot fall on different
        // days around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        q.prepare(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID, C_XingMing, C_MiMa, "
                                 "CTQX, M_YeWuJinE, T_ChuangJianRiQi, C_BuMenID) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(now.toString(QStringLiteral("yyyyMMddhhmmss")));
        q.addBindValue(adminName);
        q.addBindValue(hashPassword(adminPassword));
        q.addBindValue(kSuperAdmin);
        q.addBindValue(QStringLiteral("0"));
        q.addBindValue(now.toString(QStringLiteral("yyyy-MM-dd")));
        q.addBindValue(QString());
        if (!q.exec()) {
            *error = sqlErrorText(q.lastError());
            return false;
        }
    }
    return true;
}

// Prints the path and what was generated only when something was, so a run with all keys in place
// is silent here.
bool createInstallKeys() {
    QString err;
    QStringList written;
    if (!InstallSettings::createMissingKeys(&err, &written)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    if (!written.isEmpty())
        fprintf(stderr, "%s\n", qPrintable(QStringLiteral("已在 %1 中生成密钥：%2")
                                               .arg(QDir::toNativeSeparators(InstallSettings::filePath()),
                                                    written.join(QStringLiteral("、")))));
    return true;
}

QString defaultAdminName() { return kSuperAdmin; }

// Every check that needs no database comes before the connection is opened; up to there a failure
// returns at once, after it rc carries the result to the end.
int runInitDb(const QString& dir, const QString& adminName) {
    const QString name = adminName.trimmed();
    if (name.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(QStringLiteral("超级管理员的名称不能为空")));
        return 1;
    }
    // Tested before anything is written, so that a run in the wrong folder makes no keys.
    const QString ipIni = QDir(dir).filePath(QStringLiteral("IP.ini"));
    if (!QFileInfo::exists(ipIni)) {
        fprintf(stderr, "%s\n", qPrintable(QStringLiteral("配置文件不存在：") + QDir::toNativeSeparators(ipIni)));
        return 1;
    }
    // IP.ini's login is read with the server key, so the keys come first.
    if (!createInstallKeys()) return 1;
    DbSettings s;
    try {
        s = readDbSettings(dir);
    } catch (const std::exception& e) {
        fprintf(stderr, "IP.ini: %s\n", e.what());
        return 1;
    }
    const bool pg = isPostgres(s);
    // Kept aside because s.login is replaced by the owner's name below, while the rights at the
    // end go to this one.
    const QString login = s.login;
    if (pg) {
        if (login.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(QStringLiteral("%1 中没有工作站的数据库登录名（ID）：请先用 qvhost --set-db-login 设置")
                                                   .arg(QDir::toNativeSeparators(ipIni))));
            return 1;
        }
        // The tables are made and owned by another role than the login, so
        // that no workstation's statement can change them.
        s.login = (qEnvironmentVariableIsSet("QV_DB_OWNER") ? qEnvironmentVariable("QV_DB_OWNER")
                                                            : readLine(QStringLiteral("请输入拥有数据库表的角色名：")))
                      .trimmed();
        // A variable that is set but empty counts as set: nothing is asked, and an empty owner
        // name ends here.
        if (s.login.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(QStringLiteral("拥有数据库表的角色名不能为空")));
            return 1;
        }
        if (s.login == login) {
            fprintf(stderr, "%s\n", qPrintable(QStringLiteral("拥有数据库表的角色不能是工作站的登录名 %1：请另建一个角色拥有这些表").arg(login)));
            return 1;
        }
        s.password = qEnvironmentVariableIsSet("QV_DB_OWNER_PASSWORD")
                         ? qEnvironmentVariable("QV_DB_OWNER_PASSWORD")
                         : readSecretLine(QStringLiteral("请输入角色“%1”的密码：").arg(s.login));
    }
    if (!pg && !s.catalog.trimmed().isEmpty()) {
        // The one place that creates the SQLite file; readable by its owner
        // only, as are the WAL and shared-memory files SQLite makes beside it.
        QFile f(QDir(dir).absoluteFilePath(s.catalog.trimmed()));
        // Only a missing file is opened, since WriteOnly would empty an existing database. SQLite
        // takes the empty file as a new database, and the permissions hold from its creation on.
        if (!f.exists() && f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) f.close();
    }
    const QString conn = QStringLiteral("qv-init-db");
    QString err;
    if (!openDatabase(s, dir, conn, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    // From here failures set rc instead of returning, so that each path reaches the close and the
    // removal of the connection.
    int rc = 0;
    {
        // db lives in this inner block because Qt wants no QSqlDatabase or QSqlQuery of a
        // connection left when removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::database(conn);
        // PostgreSQL's notices (a table or index already there, skipped)
        // would bury the warnings below, which are what the person is to read.
        if (pg) QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
        QStringList warnings;
        // Looked up before the schema runs: PostgreSQL lets only a table's owner index it or grant
        // on it as of right, and the person gets the statements to run instead of a bare refusal.
        const QMap<QString, QString> others = pg ? shopTablesOwnedByOthers(db) : QMap<QString, QString>();
        if (!others.isEmpty()) {
            // Made before the tables had an owner of their own: they move once, by a superuser.
            QStringList roles = others.values();
            // The map has one entry for each table, so a role owning 40 of them would otherwise
            // give 40 equal statements.
            roles.removeDuplicates();
            QStringList moves;
            for (const QString& r : roles) moves << QStringLiteral("REASSIGN OWNED BY %1 TO %2;").arg(quotedName(r), quotedName(s.login));
            fprintf(stderr, "%s\n", qPrintable(QStringLiteral("数据库中已有的表属于角色 %1，不属于 %2（如 %3）。请先以 PostgreSQL 超级用户连接数据库 %4 执行：%5 然后再运行 --init-db")
                                                   .arg(roles.join(QStringLiteral("、")), s.login, others.firstKey(),
                                                        s.catalog, moves.join(QLatin1Char(' ')))));
            rc = 1;
        } else if (!createSchema(db, pg, &err, &warnings)) {
            fprintf(stderr, "%s\n", qPrintable(err));
            rc = 1;
        } else {
            // Warnings leave rc at 0: an index left out or a shared number does not make the run a
            // failure.
            for (const QString& w : warnings) fprintf(stderr, "%s\n", qPrintable(w));
            QString password;
            // The password is asked for only when an account will be made; otherwise it stays
            // empty and seedRows ignores it.
            if (!hasSuperAdmin(db)) {
                password = qEnvironmentVariableIsSet("QV_ADMIN_PASSWORD")
                               ? qEnvironmentVariable("QV_ADMIN_PASSWORD")
                               : readSecretLine(QStringLiteral("请输入超级管理员“%1”的密码：").arg(name));
            } else if (name != kSuperAdmin) {
                fprintf(stderr, "%s\n", qPrintable(QStringLiteral("超级管理员已存在，--admin-name 未使用")));
            }
            // The rights come last and only after the seed rows went in; on SQLite, which has no
            // roles, the second half is skipped.
            if (!seedRows(db, name, password, &err) || (pg && !grantShopLogin(db, login, &err))) {
                fprintf(stderr, "%s\n", qPrintable(err));
                rc = 1;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    if (rc == 0) fprintf(stderr, "database ready\n");
    return rc;
}
