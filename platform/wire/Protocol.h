#pragma once
// The five-operation dataset protocol spoken between the client and the
// application server, plus the session transaction operations.
// A frame is a 4-byte big-endian length followed by the payload.
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

namespace wire {

enum class Op : quint8 { Open = 1, Query, Execute, Apply, Begin, Commit, Rollback, Echo };
enum class FieldType : quint8 { String = 1, Integer, Float, Bytes };
enum class ChangeKind : quint8 { Insert = 1, Modify, Delete };

struct Column {
    QString name;
    FieldType type = FieldType::String;
};

struct ResultSet {
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows;
};

struct ChangeField {
    QString name;
    FieldType type = FieldType::String;
    bool hasOld = false;
    bool hasNew = false;
    QVariant oldValue;
    QVariant newValue;
};

struct Change {
    ChangeKind kind = ChangeKind::Insert;
    QVector<ChangeField> fields;
};

struct FailedRow {
    int index = 0;  // position of the change in the request
    QString text;
};

struct ApplyResult {
    int errorCount = 0;
    QVector<FailedRow> failed;
};

struct Request {
    Op op = Op::Query;
    QString serverClass;  // Open
    QString provider;     // Query, Execute, Apply
    QString sql;          // Query, Execute; the text for Echo
    QVariantList params;  // Query, Execute
    QVector<Change> changes;  // Apply
    int maxErrors = 0;        // Apply
};

struct Reply {
    bool ok = true;
    QString error;
    ResultSet result;     // Query
    ApplyResult apply;    // Apply
    qint64 affected = 0;  // Execute
    QString text;         // Echo
};

constexpr quint32 kDefaultMaxFrame = 64u * 1024u * 1024u;

QByteArray encodeRequest(const Request& r);
bool decodeRequest(const QByteArray& payload, Request* out, QString* why);
QByteArray encodeReply(Op op, const Reply& r);
bool decodeReply(Op op, const QByteArray& payload, Reply* out, QString* why);

// Frames a payload with its length prefix.
QByteArray frame(const QByteArray& payload);

// Collects bytes from a stream and cuts them into frames.
class FrameBuffer {
public:
    explicit FrameBuffer(quint32 maxFrame = kDefaultMaxFrame) : m_max(maxFrame) {}
    enum class Status { Frame, NeedMore, TooBig };
    void append(const QByteArray& data) { m_buf.append(data); }
    Status take(QByteArray* payload);
    bool empty() const { return m_buf.isEmpty(); }
    qsizetype pending() const { return m_buf.size(); }

private:
    QByteArray m_buf;
    quint32 m_max;
};

// The wire's kind of a value of the given meta type.
FieldType fieldTypeOf(int metaTypeId);

// Normalises a database value to one of the wire's value kinds.
QVariant toWireValue(const QVariant& v);

}  // namespace wire
