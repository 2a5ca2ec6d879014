#pragma once
// In-memory dataset filled by one query through the application server.
// Keeps each row's values as loaded so that edits can be applied back.
#include "platform/data/SqlConnection.h"
#include "platform/ui/AppError.h"
#include "platform/wire/Protocol.h"

#include <QObject>
#include <QVariant>
#include <QVector>

class ClientDataSet;

class DataSetError : public AppError {
public:
    using AppError::AppError;
};

// A handle on one column of the current row.
class Field {
public:
    Field(ClientDataSet* ds, int column) : m_ds(ds), m_col(column) {}
    QString fieldName() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    QByteArray asBytes() const;
    void setValue(const QVariant& v);
    void setAsString(const QString& v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void clear() { setValue(QVariant()); }
    int index() const { return m_col; }

private:
    ClientDataSet* m_ds;
    int m_col;
};

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(QObject* parent = nullptr);
    ClientDataSet(ProviderConnection* remote, const QString& provider, QObject* parent = nullptr);

    void setProviderName(const QString& p) { m_provider = p; }
    QString providerName() const { return m_provider; }
    void setRemoteServer(ProviderConnection* r) { m_remote = r; }
    ProviderConnection* remoteServer() const { return m_remote; }

    void setCommandText(const QString& sql) { m_sql = sql; }
    QString commandText() const { return m_sql; }
    void setParams(const QVariantList& p) { m_params = p; }
    void addParam(const QVariant& p) { m_params.append(p); }
    void clearParams() { m_params.clear(); }
    QVariantList params() const { return m_params; }

    // Runs the command text and keeps all rows.
    void open();
    // Runs the command text as a statement; the dataset holds nothing after.
    void execute();
    void close();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Close, set text and parameters, then open / execute.
    void query(const QString& sql, const QVariantList& params = {});
    void exec(const QString& sql, const QVariantList& params = {});

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_cur; }  // 0-based, -1 when empty
    void setRecNo(int row);
    bool locate(const QString& field, const QVariant& value);

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int i) const { return m_columns.value(i).name; }
    int fieldIndex(const QString& name) const;  // -1 when missing; case-insensitive
    Field fieldByName(const QString& name);
    Field field(int i) { return Field(this, i); }
    const QVector<wire::Column>& columns() const { return m_columns; }
    QVariant valueAt(int row, int col) const;

    void edit();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Sends the change log; returns the number of rows that failed.
    int applyUpdates(int maxErrors);
    int changeCount() const;
    QStringList lastApplyErrors() const { return m_lastErrors; }
    // The rows as they stand, pending changes and current row included: an
    // apply inside a transaction that is then undone has dropped changes
    // that were never stored, and the work starts again from these.
    class Pending;
    Pending pending() const;
    void restorePending(const Pending& p);
    // Rows the last execute() changed.
    qint64 rowsAffected() const { return m_rowsAffected; }

signals:
    void reset();                // opened, closed, rows added or removed
    void rowChanged(int row);    // values of a row changed
    void currentChanged(int row);

private:
    friend class Field;
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        enum Status { Unchanged, Inserted, Modified } status = Unchanged;
    };

public:
    class Pending {
        friend class ClientDataSet;
        State state = State::Inactive;
        QVector<wire::Column> columns;
        QVector<Row> rows;
        QVector<Row> deleted;
        Row editBackup;
        int cur = -1;
        bool eof = true;
        bool bof = true;
    };

private:
    wire::WireClient& client();
    void requireActive() const;
    void requireRow() const;
    void setValue(int col, const QVariant& v);
    void moveTo(int row);

    ProviderConnection* m_remote = nullptr;
    QString m_provider = QStringLiteral("SQL");
    QString m_sql;
    QVariantList m_params;
    State m_state = State::Inactive;
    QVector<wire::Column> m_columns;
    QVector<Row> m_rows;
    QVector<Row> m_deleted;
    Row m_editBackup;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    QStringList m_lastErrors;
    qint64 m_rowsAffected = 0;
};
