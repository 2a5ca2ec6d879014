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
    QByteArray key;       // Open: the installation's connection key
    QString provider;     // Query, Execute, Apply
    QString sql;          // Query, Execute; the text for Echo
    QVariantList params;  // Query, Execute
    QVector<Change> changes;  // Apply
    int maxErrors = 0;        // Apply
    // Apply as decodeRequestCompact leaves it: the changes stay encoded in
    // the payload (read them with ChangeReader) and `changes` is empty.
    QByteArray changeData;
    qsizetype changeOffset = 0;
    int changeCount = 0;
};

struct Reply {
    bool ok = true;
    QString error;
    // The error is PostgreSQL's serialization failure or deadlock: the
    // transaction was undone and the same work may be tried again.
    bool conflict = false;
    ResultSet result;     // Query
    ApplyResult apply;    // Apply
    qint64 affected = 0;  // Execute
    QString text;         // Echo
};

constexpr quint32 kDefaultMaxFrame = 64u * 1024u * 1024u;

// How long a client waits for a reply by default: the server answers a
// writer still waiting for its turn to write before that.
constexpr int kReplyWaitMs = 120000;

// What one request may carry. Parameters: SQLite's own limit per statement;
// fields: the most columns a table of either engine can have.
constexpr quint32 kMaxParams = 32766;
constexpr quint32 kMaxChanges = 100000;
constexpr quint32 kMaxFields = 2000;

// What a person may search for, in characters as typed (a pair of
// surrogates is one): the client refuses more before it asks, and the
// server takes a LIKE pattern of it with the two wildcards around it.
constexpr int kMaxSearchText = 256;
QString searchTextTooLong();

// What a workstation may store in one text column, in UTF-8 bytes (some
// 5,461 Chinese characters): the server refuses a longer value, so the
// client checks against the same figure before anything it cannot undo.
constexpr int kStoredTextLimit = 16 << 10;
bool storedTextFits(const QString& text);
// The longest start of text that fits, cut between two characters.
QString storedTextCut(const QString& text);
// What a person is told of a text that does not fit, after what names it
// ("短信内容"), the same from the client and the server: a clerk counts
// characters, and a letter or digit takes one byte, a Chinese character three.
QString storedTextTooLong(const QString& what = QStringLiteral("保存的文字"));

QByteArray encodeRequest(const Request& r);
// A request over the limits above fails like a malformed one; *overLimit
// (when given) tells the two apart: the frame itself was well cut.
bool decodeRequest(const QByteArray& payload, Request* out, QString* why, bool* overLimit = nullptr);
// The same checks, but an apply's changes are only validated and stay in the
// payload, so that a request costs little more memory than its frame.
bool decodeRequestCompact(const QByteArray& payload, Request* out, QString* why, bool* overLimit = nullptr);

// Reads the changes of a request from decodeRequestCompact one at a time.
class ChangeReader {
public:
    explicit ChangeReader(const Request& r);
    int count() const { return m_count; }
    // The next change; false after the last one.
    bool next(Change* out);

private:
    QByteArray m_data;
    qsizetype m_pos;
    int m_count;
    int m_read = 0;
};

// Builds the payload of a query reply while the rows are read, so that a
// reply over the frame limit is noticed before every row is in memory.
class QueryReplyWriter {
public:
    explicit QueryReplyWriter(quint32 maxPayload = kDefaultMaxFrame);
    ~QueryReplyWriter();
    // Column types may still change until finish() (a type first seen in a value).
    void begin(const QVector<Column>& columns);
    void reserve(qsizetype bytes);
    void setColumnType(int column, FieldType type);
    void value(const QVariant& v);
    void endRow() { ++m_rows; }
    // True once the payload has passed the limit.
    bool overLimit() const;
    qsizetype size() const;
    QByteArray finish();

private:
    QueryReplyWriter(const QueryReplyWriter&) = delete;
    QueryReplyWriter& operator=(const QueryReplyWriter&) = delete;
    struct Impl;
    Impl* d;
    quint32 m_rows = 0;
};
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
