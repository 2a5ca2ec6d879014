#include "server/EngineWords.h"

#include "platform/wire/WireClient.h"
#include "server/Database.h"
#include "server/LogLines.h"
#include "server/SqliteGuard.h"

#include <QSqlError>

#include <sqlite3.h>

namespace {

QString pgWords(const QString& code) {
    if (code == QLatin1String("40001") || code == QLatin1String("40P01")) return wire::conflictText();
    if (code == QLatin1String("23505")) return QStringLiteral("与已有的记录重复（唯一约束）");
    if (code == QLatin1String("23502")) return QStringLiteral("必填的列没有值（非空约束）");
    if (code == QLatin1String("23503")) return QStringLiteral("引用的记录不存在或仍被引用（外键约束）");
    if (code.startsWith(QLatin1String("23"))) return QStringLiteral("值不符合表的约束");
    if (code == QLatin1String("22012")) return QStringLiteral("除数为零");
    if (code.startsWith(QLatin1String("22"))) return QStringLiteral("值的格式或范围不正确");
    if (code == QLatin1String("3B001")) return QStringLiteral("保存点不存在");
    if (code == QLatin1String("25P02"))
        return QStringLiteral("本次事务中已有语句失败，其后的语句不再执行，请撤销后重新操作");
    if (code.startsWith(QLatin1String("42"))) return QStringLiteral("语句有误（名称不存在或写法不对）");
    if (code.startsWith(QLatin1String("55")) || code.startsWith(QLatin1String("57")))
        return QStringLiteral("数据库暂时不能执行本条语句，请稍后重试");
    return QString();
}

QString sqliteWords(int code, const QString& text) {
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID: return QStringLiteral("与已有的记录重复（唯一约束）");
    case SQLITE_CONSTRAINT_NOTNULL: return QStringLiteral("必填的列没有值（非空约束）");
    case SQLITE_CONSTRAINT_FOREIGNKEY: return QStringLiteral("引用的记录不存在或仍被引用（外键约束）");
    default: break;
    }
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT: return QStringLiteral("值不符合表的约束");
    case SQLITE_MISMATCH: return QStringLiteral("值的格式或范围不正确");
    case SQLITE_RANGE: return QStringLiteral("语句的参数不对");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("数据库正忙，请稍后重试");
    case SQLITE_FULL: return QStringLiteral("数据库磁盘空间不足");
    case SQLITE_ERROR:
        // SQLite gives one code to a misspelt statement and to an unknown
        // savepoint; its text tells them apart.
        if (text.startsWith(QLatin1String("no such savepoint"))) return QStringLiteral("保存点不存在");
        return QStringLiteral("语句有误（名称不存在或写法不对）");
    default: return QString();
    }
}

}  // namespace

// A shop trigger's own refusal (PostgreSQL's RAISE EXCEPTION, SQLSTATE
// P0001; SQLite's RAISE, SQLITE_CONSTRAINT_TRIGGER): its words are the
// shop's administrator's, not the engine's. PostgreSQL's text as the driver
// keeps it: the severity, the message, its context lines, then the code in
// brackets.
static QString raisedWords(const QSqlError& e, bool postgres) {
    const QString text = sqlErrorText(e);
    if (!postgres) return e.nativeErrorCode().toInt() == SQLITE_CONSTRAINT_TRIGGER ? text : QString();
    if (e.nativeErrorCode() != QLatin1String("P0001")) return QString();
    QString first = text.section(QLatin1Char('\n'), 0, 0);
    if (first.endsWith(QLatin1String("(P0001)"))) first.chop(7);
    const qsizetype colon = first.indexOf(QLatin1Char(':'));
    return (colon < 0 ? first : first.mid(colon + 1)).trimmed();
}

QString engineWords(const QSqlError& e, bool postgres) {
    const QString text = sqlErrorText(e);
    const QString code = e.nativeErrorCode();
    // The server's own functions on SQLite refuse in its words, known by
    // the code they refuse with, whatever the words hold.
    if (!postgres && code.toInt() == kOwnFunctionRefused) return text;
    loglines::refusedStatement("the database", text);
    // A trigger's words are told as raised, and only a trigger's: every
    // other refusal in the server's words by its code, whatever the
    // engine's text quotes.
    if (const QString raised = raisedWords(e, postgres); !raised.isEmpty()) return raised;
    const QString why = postgres ? pgWords(code) : sqliteWords(code.toInt(), text);
    return QStringLiteral("数据库未能执行本条语句") + (why.isEmpty() ? QString() : QStringLiteral("：") + why);
}

QString lockTableSetting(const QString& sqlstate, const QString& text) {
    if (sqlstate != QLatin1String("53200")) return QString();
    for (const char* setting : {"max_pred_locks_per_transaction", "max_locks_per_transaction"})
        if (text.contains(QLatin1String(setting))) return QString::fromLatin1(setting);
    return QString();
}

QString lockTableFullText(const QString& setting, bool inTransaction) {
    const QString table = setting.startsWith(QLatin1String("max_pred")) ? QStringLiteral("谓词锁表") : QStringLiteral("锁表");
    return QStringLiteral("数据库的%1已满，语句已中止，").arg(table) +
           (inTransaction ? QStringLiteral("本次事务已撤销，没有保存任何内容，请稍后重新操作")
                          : QStringLiteral("没有保存任何内容，请稍后重试")) +
           QStringLiteral("；如一再出现，请通知管理员调大数据库的%1（%2）").arg(table, setting);
}
