#include "server/ServerMethodsUnit1.h"

#include "platform/ui/AppError.h"
#include "server/Database.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace wire;

namespace {

QAtomicInteger<quint64> g_sessionCounter;

const QString kNotFound = QStringLiteral("Record not found or changed by another user");
const QString kNoTable = QStringLiteral("Unable to resolve records.  Table name not found.");

Reply failure(const QString& text) {
    Reply r;
    r.ok = false;
    r.error = text;
    return r;
}


// Large objects and long texts take no part in finding a row again.
bool usableInWhere(const ChangeField& f) {
    if (f.type == FieldType::Bytes || f.oldValue.typeId() == QMetaType::QByteArray) return false;
    if (f.oldValue.typeId() == QMetaType::QString && f.oldValue.toString().toUtf8().size() >= 8192) return false;
    return true;
}

}  // namespace

TServerMethods1::TServerMethods1(const QString& dir)
    : m_dir(dir), m_connName(QStringLiteral("qvsession-%1").arg(++g_sessionCounter)) {}

TServerMethods1::~TServerMethods1() {
    if (ADOConnection1.isValid()) {
        if (m_inSessionTransaction) ADOConnection1.rollback();
        ADOConnection1.close();
        ADOConnection1 = QSqlDatabase();
    }
    if (QSqlDatabase::contains(m_connName)) QSqlDatabase::removeDatabase(m_connName);
}

bool TServerMethods1::DSServerModuleCreate(QString* error) {
    try {
        DbSettings s = readDbSettings(m_dir);
        if (!openDatabase(s, m_dir, m_connName, error)) return false;
    } catch (const AppError& e) {
        *error = e.message();
        return false;
    }
    ADOConnection1 = QSqlDatabase::database(m_connName, false);
    return true;
}

bool TServerMethods1::isProvider(const QString& name) {
    static const QStringList names = {QStringLiteral("SQL"),   QStringLiteral("GOSQL"), QStringLiteral("SQL_a"),
                                      QStringLiteral("SQL_b"), QStringLiteral("SQL_c"), QStringLiteral("SQL_d")};
    return names.contains(name);
}

QString TServerMethods1::tableOfCommand(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([\\w.]+)"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
    auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

Reply TServerMethods1::handle(const Request& req) {
    switch (req.op) {
    case Op::Query: return query(req);
    case Op::Execute: return execute(req);
    case Op::Apply: return apply(req);
    case Op::Begin:
    case Op::Commit:
    case Op::Rollback: return transaction(req.op);
    case Op::Echo: {
        Reply r;
        r.text = EchoString(req.sql);
        return r;
    }
    case Op::Open: return failure(QStringLiteral("Session is already open"));
    }
    return failure(QStringLiteral("Unknown operation"));
}

// The provider takes the text as its command text, then runs it.
bool TServerMethods1::runCommand(const Request& req, QSqlQuery& q, QString* error) {
    if (!isProvider(req.provider)) {
        *error = QStringLiteral("Provider not found: %1").arg(req.provider);
        return false;
    }
    m_commandText[req.provider] = req.sql;
    q.setForwardOnly(true);
    bool ok;
    if (req.params.isEmpty()) {
        ok = q.exec(req.sql);
    } else {
        ok = q.prepare(req.sql);
        for (const auto& p : req.params) q.addBindValue(p);
        ok = ok && q.exec();
    }
    if (!ok) *error = sqlErrorText(q.lastError());
    return ok;
}

Reply TServerMethods1::query(const Request& req) {
    QSqlQuery q(ADOConnection1);
    QString err;
    if (!runCommand(req, q, &err)) return failure(err);
    Reply r;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QVector<bool> typeKnown(n, false);
    for (int i = 0; i < n; ++i) {
        Column c;
        c.name = rec.fieldName(i);
        c.type = fieldTypeOf(rec.field(i).metaType().id());
        typeKnown[i] = rec.field(i).metaType().isValid() && rec.field(i).metaType().id() != QMetaType::UnknownType;
        r.result.columns.append(c);
    }
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = toWireValue(q.value(i));
            if (!typeKnown[i] && v.isValid()) {
                r.result.columns[i].type = fieldTypeOf(v.typeId());
                typeKnown[i] = true;
            }
            row.append(std::move(v));
        }
        r.result.rows.append(std::move(row));
    }
    if (q.lastError().isValid()) return failure(sqlErrorText(q.lastError()));
    return r;
}

Reply TServerMethods1::execute(const Request& req) {
    QSqlQuery q(ADOConnection1);
    QString err;
    if (!runCommand(req, q, &err)) return failure(err);
    Reply r;
    r.affected = q.numRowsAffected();
    return r;
}

Reply TServerMethods1::transaction(Op op) {
    if (op == Op::Begin) {
        if (m_inSessionTransaction) return failure(QStringLiteral("A transaction is already open"));
        if (!ADOConnection1.transaction()) return failure(sqlErrorText(ADOConnection1.lastError()));
        m_inSessionTransaction = true;
        return Reply();
    }
    if (!m_inSessionTransaction) return failure(QStringLiteral("No transaction is open"));
    m_inSessionTransaction = false;
    bool ok = op == Op::Commit ? ADOConnection1.commit() : ADOConnection1.rollback();
    if (!ok) {
        QString text = sqlErrorText(ADOConnection1.lastError());
        if (op == Op::Commit) ADOConnection1.rollback();
        return failure(text);
    }
    return Reply();
}

Reply TServerMethods1::apply(const Request& req) {
    if (!isProvider(req.provider)) return failure(QStringLiteral("Provider not found: %1").arg(req.provider));
    Reply r;
    if (req.changes.isEmpty()) return r;

    const QString table = tableOfCommand(m_commandText.value(req.provider));
    QSqlRecord columns;
    if (!table.isEmpty()) columns = ADOConnection1.record(table);
    // PostgreSQL folds unquoted names to lower case; the catalog holds them so.
    if (!table.isEmpty() && columns.isEmpty()) columns = ADOConnection1.record(table.toLower());
    if (table.isEmpty() || columns.isEmpty()) {
        for (int i = 0; i < req.changes.size(); ++i) r.apply.failed.append({i, kNoTable});
        r.apply.errorCount = int(req.changes.size());
        return r;
    }
    // Names from the change log are only used when the table really has them,
    // in the table's own spelling.
    auto column = [&columns](const QString& name) -> QString {
        for (int i = 0; i < columns.count(); ++i)
            if (columns.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return columns.fieldName(i);
        return QString();
    };
    auto isAuto = [&columns](const QString& name) {
        const QSqlField f = columns.field(name);
        return f.isAutoValue() || name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0;
    };

    const bool nested = m_inSessionTransaction;
    QSqlQuery tx(ADOConnection1);
    bool started = nested ? tx.exec(QStringLiteral("SAVEPOINT qv_apply")) : ADOConnection1.transaction();
    if (!started) return failure(sqlErrorText(nested ? tx.lastError() : ADOConnection1.lastError()));

    for (int i = 0; i < req.changes.size() && r.apply.errorCount <= req.maxErrors; ++i) {
        const Change& c = req.changes[i];
        QString sql;
        QVariantList values;
        QStringList where;
        QVariantList whereValues;
        QString missing;  // a field the table does not have
        if (c.kind != ChangeKind::Insert) {
            for (const auto& f : c.fields) {
                if (!f.hasOld || !usableInWhere(f)) continue;
                const QString name = column(f.name);
                if (name.isEmpty()) {
                    missing = f.name;
                    break;
                }
                if (f.oldValue.isNull()) {
                    where << name + QStringLiteral(" IS NULL");
                } else {
                    where << name + QStringLiteral(" = ?");
                    whereValues << f.oldValue;
                }
            }
        }
        if (c.kind == ChangeKind::Insert) {
            QStringList names, marks;
            for (const auto& f : c.fields) {
                const QString name = column(f.name);
                if (f.hasNew && name.isEmpty()) missing = f.name;
                if (!f.hasNew || name.isEmpty() || isAuto(name)) continue;
                names << name;
                marks << QStringLiteral("?");
                values << f.newValue;
            }
            sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        } else if (c.kind == ChangeKind::Modify) {
            QStringList sets;
            for (const auto& f : c.fields) {
                const QString name = column(f.name);
                if (f.hasNew && name.isEmpty()) missing = f.name;
                if (!f.hasNew || name.isEmpty() || isAuto(name)) continue;
                sets << name + QStringLiteral(" = ?");
                values << f.newValue;
            }
            if (sets.isEmpty() && missing.isEmpty()) continue;
            sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
            if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
            values += whereValues;
        } else {
            sql = QStringLiteral("DELETE FROM %1").arg(table);
            if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
            values = whereValues;
        }
        if (!missing.isEmpty()) {
            r.apply.failed.append({i, QStringLiteral("Field '%1' not found in table %2").arg(missing, table)});
            ++r.apply.errorCount;
            continue;
        }
        if (c.kind != ChangeKind::Insert && where.isEmpty()) {
            // Without any old value the row cannot be found again.
            r.apply.failed.append({i, kNotFound});
            ++r.apply.errorCount;
            continue;
        }
        QSqlQuery q(ADOConnection1);
        q.prepare(sql);
        for (const auto& v : values) q.addBindValue(v);
        if (!q.exec()) {
            r.apply.failed.append({i, sqlErrorText(q.lastError())});
            ++r.apply.errorCount;
        } else if (c.kind != ChangeKind::Insert && q.numRowsAffected() == 0) {
            r.apply.failed.append({i, kNotFound});
            ++r.apply.errorCount;
        }
    }

    const bool keep = r.apply.errorCount <= req.maxErrors;
    if (nested) {
        if (!keep) tx.exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_apply"));
        tx.exec(QStringLiteral("RELEASE SAVEPOINT qv_apply"));
    } else if (keep) {
        if (!ADOConnection1.commit()) {
            QString text = sqlErrorText(ADOConnection1.lastError());
            ADOConnection1.rollback();
            return failure(text);
        }
    } else {
        ADOConnection1.rollback();
    }
    return r;
}
