#include "server/Schema.h"

#include "platform/sys/PasswordHash.h"
#include "server/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
const QString kSuperAdmin = QStringLiteral("超级管理员");

QString readPasswordFromTerminal() {
    fprintf(stderr, "请输入超级管理员的密码：");
    fflush(stderr);
    termios old{};
    bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    QString line = in.readLine();
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
    fprintf(stderr, "\n");
    return line;
}
}  // namespace

static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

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
        text.remove(comment);
        if (postgres) {
            text.replace(QStringLiteral(" BLOB"), QStringLiteral(" BYTEA"));
        } else {
            text.replace(QStringLiteral("SERIAL PRIMARY KEY"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        }
        for (const auto& stmt : text.split(QLatin1Char(';'))) {
            const QString s = stmt.trimmed();
            if (!s.isEmpty()) out << s;
        }
    }
    return out;
}

bool createSchema(QSqlDatabase db, bool postgres, QString* error) {
    QSqlQuery q(db);
    for (const auto& s : schemaStatements(postgres)) {
        if (!q.exec(s)) {
            *error = sqlErrorText(q.lastError());
            return false;
        }
    }
    return true;
}

bool hasSuperAdmin(QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CTQX = ?"));
    q.addBindValue(kSuperAdmin);
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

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

int runInitDb(const QString& dir) {
    DbSettings s;
    try {
        s = readDbSettings(dir);
    } catch (const std::exception& e) {
        fprintf(stderr, "IP.ini: %s\n", e.what());
        return 1;
    }
    if (!s.fileFound) {
        fprintf(stderr, "%s\n", qPrintable(QStringLiteral("配置文件不存在：") + QDir(dir).filePath(QStringLiteral("IP.ini"))));
        return 1;
    }
    const bool pg = isPostgres(s);
    if (!pg && !s.catalog.trimmed().isEmpty()) {
        // The one place that creates the SQLite file; readable by its owner
        // only, as are the WAL and shared-memory files SQLite makes beside it.
        QFile f(QDir(dir).absoluteFilePath(s.catalog.trimmed()));
        if (!f.exists() && f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) f.close();
    }
    const QString conn = QStringLiteral("qv-init-db");
    QString err;
    if (!openDatabase(s, dir, conn, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(conn);
        if (!createSchema(db, pg, &err)) {
            fprintf(stderr, "%s\n", qPrintable(err));
            rc = 1;
        } else {
            QString name = qEnvironmentVariable("QV_ADMIN_NAME", QStringLiteral("admin"));
            QString password;
            if (!hasSuperAdmin(db)) {
                password = qEnvironmentVariableIsSet("QV_ADMIN_PASSWORD") ? qEnvironmentVariable("QV_ADMIN_PASSWORD")
                                                                          : readPasswordFromTerminal();
            }
            if (!seedRows(db, name, password, &err)) {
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
