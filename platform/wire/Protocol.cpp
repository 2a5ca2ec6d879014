/*
 * Turns requests and replies into byte payloads and back, and cuts length-prefixed frames out of a
 * stream. Writer appends big-endian numbers, length-prefixed texts and tagged values, and Reader
 * takes them off in the same order. The payload does not describe its own layout, so an encoder
 * and its decoder must change together. Large change lists can be checked whole and then read
 * singly through ChangeReader, and query replies can be written value by value through
 * QueryReplyWriter.
 */
#include "platform/wire/Protocol.h"

#include <QDateTime>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>

namespace wire {
namespace {

// These numbers travel as the byte before each value, so both ends must agree on them. Nothing
// follows Null.
enum class Tag : quint8 { Null = 0, Int = 1, Float = 2, String = 3, Bytes = 4 };

}  // namespace

// Not file-local: QueryReplyWriter::Impl holds one.
class Writer {
public:
    QByteArray buf;
    void u8(quint8 v) { buf.append(char(v)); }
    void u32(quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        buf.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void i64(qint64 v) {
        char b[8];
        qToBigEndian(v, b);
        buf.append(b, 8);
    }
    // Sends the bits of the double through the integer path, in the same byte order: 1.0 becomes
    // 3F F0 and six zero bytes.
    void f64(double v) {
        quint64 bits;
        static_assert(sizeof bits == sizeof v);
        memcpy(&bits, &v, sizeof bits);
        i64(qint64(bits));
    }
    void bytes(const QByteArray& b) {
        u32(quint32(b.size()));
        buf.append(b);
    }
    // UTF-8 straight into the buffer: a reply holds thousands of texts, and a
    // temporary array for each one was most of the cost of encoding.
    void str(const QString& s) {
        const qsizetype at = buf.size();
        QStringEncoder enc(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        // Makes room for the length and the longest possible encoding, then shrinks to what was
        // written. "中" encodes to 3 bytes, so the length is 3 and the buffer ends 7 bytes after
        // at.
        buf.resize(at + 4 + enc.requiredSpace(s.size()));
        char* begin = buf.data() + at + 4;
        char* end = enc.appendToBuffer(begin, s);
        const qsizetype n = end - begin;
        qToBigEndian(quint32(n), buf.data() + at);
        buf.resize(at + 4 + n);
    }
    void value(const QVariant& v) {
        // Tested before the type, so a typed null also goes out as the bare tag.
        if (!v.isValid() || v.isNull()) {
            u8(quint8(Tag::Null));
            return;
        }
        switch (fieldTypeOf(v.typeId())) {
        case FieldType::Integer:
            u8(quint8(Tag::Int));
            i64(v.toLongLong());
            break;
        case FieldType::Float:
            u8(quint8(Tag::Float));
            f64(v.toDouble());
            break;
        case FieldType::Bytes:
            u8(quint8(Tag::Bytes));
            bytes(v.toByteArray());
            break;
        case FieldType::String:
            u8(quint8(Tag::String));
            str(v.typeId() == QMetaType::QString ? v.toString() : toWireValue(v).toString());
        }
    }
};

namespace {

// The first failure sticks: later reads return zero or empty and do not advance, so callers can
// read several fields and test ok() once. Only a reference to the array is kept, so it must
// outlive the reader.
class Reader {
public:
    explicit Reader(const QByteArray& b, qsizetype pos = 0) : m_b(b), m_pos(pos) {}
    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    bool atEnd() const { return m_pos == m_b.size(); }
    QString why() const { return m_why; }

    quint8 u8() {
        if (!need(1)) return 0;
        return quint8(m_b[m_pos++]);
    }
    quint32 u32() {
        if (!need(4)) return 0;
        quint32 v = qFromBigEndian<quint32>(m_b.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    qint64 i64() {
        if (!need(8)) return 0;
        qint64 v = qFromBigEndian<qint64>(m_b.constData() + m_pos);
        m_pos += 8;
        return v;
    }
    double f64() {
        quint64 bits = quint64(i64());
        double v;
        memcpy(&v, &bits, sizeof v);
        return v;
    }
    QByteArray bytes() {
        quint32 n = u32();
        if (!need(n)) return {};
        QByteArray r = m_b.mid(m_pos, n);
        m_pos += n;
        return r;
    }
    QString str() {
        quint32 n = u32();
        if (!need(n)) return {};
        QString s = QString::fromUtf8(m_b.constData() + m_pos, qsizetype(n));
        m_pos += n;
        return s;
    }
    // A count of items that each take at least minBytes; refuses counts the
    // payload cannot hold so that garbage never makes us allocate.
    quint32 count(quint32 minBytes) {
        quint32 n = u32();
        // Multiplied in 64 bits, so the product cannot wrap. With 100 bytes left and minBytes 6, a
        // count of 16 passes and 17 is refused.
        if (m_ok && quint64(n) * minBytes > quint64(m_b.size() - m_pos)) fail("count beyond payload");
        return m_ok ? n : 0;
    }
    QVariant value() {
        // A failed u8() gives 0 and so reads as Null, leaving the first error in place.
        switch (Tag(u8())) {
        case Tag::Null: return QVariant();
        case Tag::Int: return QVariant(i64());
        case Tag::Float: return QVariant(f64());
        case Tag::String: return QVariant(str());
        case Tag::Bytes: return QVariant(bytes());
        }
        fail("unknown value tag");
        return {};
    }
    void fail(const QString& why) {
        if (m_ok) m_why = why;
        m_ok = false;
    }

private:
    bool need(quint64 n) {
        if (!m_ok) return false;
        if (quint64(m_pos) + n > quint64(m_b.size())) {
            fail(QStringLiteral("truncated payload"));
            return false;
        }
        return true;
    }
    const QByteArray& m_b;
    qsizetype m_pos;
    bool m_ok = true;
    QString m_why;
};

bool validType(quint8 t) { return t >= 1 && t <= 4; }

// Ends the decoding of a whole payload: bytes left over are as much a failure as missing ones.
bool finish(Reader& r, QString* why) {
    if (r.ok() && !r.atEnd()) r.fail(QStringLiteral("trailing bytes"));
    if (!r.ok() && why) *why = r.why();
    return r.ok();
}

}  // namespace

QByteArray encodeRequest(const Request& r) {
    Writer w;
    w.u8(quint8(r.op));
    switch (r.op) {
    case Op::Open:
        w.str(r.serverClass);
        w.bytes(r.key);
        break;
    case Op::Query:
    case Op::Execute:
        w.str(r.provider);
        w.str(r.sql);
        w.u32(quint32(r.params.size()));
        for (const auto& p : r.params) w.value(p);
        break;
    case Op::Apply:
        w.str(r.provider);
        w.i32(r.maxErrors);
        w.u32(quint32(r.changes.size()));
        for (const auto& c : r.changes) {
            w.u8(quint8(c.kind));
            w.u32(quint32(c.fields.size()));
            for (const auto& f : c.fields) {
                w.str(f.name);
                w.u8(quint8(f.type));
                // Bit 0 announces an old value and bit 1 a new one, so 3 means both follow. An
                // absent value sends nothing, whereas a null one sends its tag.
                w.u8(quint8((f.hasOld ? 1 : 0) | (f.hasNew ? 2 : 0)));
                if (f.hasOld) w.value(f.oldValue);
                if (f.hasNew) w.value(f.newValue);
            }
        }
        break;
    case Op::Echo: w.str(r.sql); break;
    case Op::Begin:
    case Op::Commit:
    case Op::Rollback: break;
    }
    return w.buf;
}

namespace {

// Reads one change into c, which may be reused from the one before. After a failure c is half
// filled, so callers check r.ok() first.
void readChange(Reader& r, Change* c, bool* overLimit) {
    quint8 kind = r.u8();
    if (r.ok() && (kind < 1 || kind > 3)) r.fail(QStringLiteral("unknown change kind"));
    c->kind = ChangeKind(kind);
    c->fields.clear();
    // A field takes at least 6 bytes: a 4-byte name length, the type and the flags.
    quint32 nf = r.count(6);
    if (r.ok() && nf > kMaxFields) {
        *overLimit = true;
        r.fail(QStringLiteral("更改的字段数 %1 超过上限 %2").arg(nf).arg(kMaxFields));
    }
    if (!r.ok()) return;
    c->fields.reserve(int(nf));
    for (quint32 j = 0; j < nf && r.ok(); ++j) {
        ChangeField f;
        f.name = r.str();
        quint8 t = r.u8();
        if (r.ok() && !validType(t)) r.fail(QStringLiteral("unknown field type"));
        f.type = FieldType(t);
        quint8 flags = r.u8();
        f.hasOld = flags & 1;
        f.hasNew = flags & 2;
        if (f.hasOld) f.oldValue = r.value();
        if (f.hasNew) f.newValue = r.value();
        c->fields.append(std::move(f));
    }
}

// Fills q and moves it to out only once the whole payload has passed, so a refused one leaves out
// as it was. overLimitOut tells a request with too many items from a malformed one.
bool decode(const QByteArray& payload, Request* out, QString* why, bool* overLimitOut, bool compact) {
    bool overLimit = false;
    Reader r(payload);
    Request q;
    quint8 op = r.u8();
    if (!r.ok() || op < quint8(Op::Open) || op > quint8(Op::Echo)) {
        if (why) *why = r.ok() ? QStringLiteral("unknown operation %1").arg(op) : r.why();
        if (overLimitOut) *overLimitOut = false;
        return false;
    }
    q.op = Op(op);
    switch (q.op) {
    case Op::Open:
        q.serverClass = r.str();
        // A request without the key is well formed; the key check refuses it.
        if (r.ok() && !r.atEnd()) q.key = r.bytes();
        break;
    case Op::Query:
    case Op::Execute: {
        q.provider = r.str();
        q.sql = r.str();
        quint32 n = r.count(1);
        if (r.ok() && n > kMaxParams) {
            overLimit = true;
            r.fail(QStringLiteral("参数个数 %1 超过上限 %2").arg(n).arg(kMaxParams));
        }
        if (r.ok()) q.params.reserve(int(n));
        for (quint32 i = 0; i < n && r.ok(); ++i) q.params.append(r.value());
        break;
    }
    case Op::Apply: {
        q.provider = r.str();
        q.maxErrors = r.i32();
        quint32 n = r.count(5);
        if (r.ok() && n > kMaxChanges) {
            overLimit = true;
            r.fail(QStringLiteral("更改的行数 %1 超过上限 %2").arg(n).arg(kMaxChanges));
        }
        if (compact) {
            // Validated here, decoded again one at a time by ChangeReader.
            q.changeOffset = r.pos();
            q.changeCount = int(n);
            Change c;
            for (quint32 i = 0; i < n && r.ok(); ++i) readChange(r, &c, &overLimit);
            // Kept only when the changes have passed; QByteArray shares its data, so no bytes are
            // copied.
            if (r.ok()) q.changeData = payload;
        } else {
            if (r.ok()) q.changes.reserve(int(n));
            for (quint32 i = 0; i < n && r.ok(); ++i) {
                Change c;
                readChange(r, &c, &overLimit);
                if (r.ok()) q.changes.append(std::move(c));
            }
        }
        break;
    }
    case Op::Echo: q.sql = r.str(); break;
    case Op::Begin:
    case Op::Commit:
    case Op::Rollback: break;
    }
    if (overLimitOut) *overLimitOut = overLimit;
    if (!finish(r, why)) return false;
    *out = std::move(q);
    return true;
}

}  // namespace

bool decodeRequest(const QByteArray& payload, Request* out, QString* why, bool* overLimit) {
    return decode(payload, out, why, overLimit, false);
}

bool decodeRequestCompact(const QByteArray& payload, Request* out, QString* why, bool* overLimit) {
    return decode(payload, out, why, overLimit, true);
}

// Starts where decode() noted the first change; a request without changeData yields none.
ChangeReader::ChangeReader(const Request& r)
    : m_data(r.changeData), m_pos(r.changeOffset), m_count(r.changeData.isNull() ? 0 : r.changeCount) {}

// Builds a Reader at the saved position and moves that position on only after a complete change.
// False means there are no more.
bool ChangeReader::next(Change* out) {
    if (m_read >= m_count) return false;
    Reader r(m_data, m_pos);
    bool overLimit = false;
    readChange(r, out, &overLimit);
    if (!r.ok()) {  // cannot happen for a validated payload
        m_read = m_count;
        return false;
    }
    m_pos = r.pos();
    ++m_read;
    return true;
}

// Keeps offsets of the bytes to be filled in later; unlike pointers, they stay good when the
// buffer grows.
struct QueryReplyWriter::Impl {
    Writer w;
    quint32 max;
    QVector<qsizetype> typeAt;  // offset of each column's type byte
    qsizetype rowCountAt = 0;
};

QueryReplyWriter::QueryReplyWriter(quint32 maxPayload) : d(new Impl) { d->max = maxPayload; }
QueryReplyWriter::~QueryReplyWriter() { delete d; }

// Writes status 0, the columns and a row count of 0 that finish() overwrites. Call it once, before
// the first value.
void QueryReplyWriter::begin(const QVector<Column>& columns) {
    d->w.u8(0);
    d->w.u32(quint32(columns.size()));
    for (const auto& c : columns) {
        d->w.str(c.name);
        d->typeAt.append(d->w.buf.size());
        d->w.u8(quint8(c.type));
    }
    d->rowCountAt = d->w.buf.size();
    d->w.u32(0);
}

// Overwrites the single byte noted by begin(), so it can also be called after values have been
// written.
void QueryReplyWriter::setColumnType(int column, FieldType type) { d->w.buf[d->typeAt.at(column)] = char(type); }

// Rows carry no mark or length: the decoder splits the values by column count, so a row must
// supply one for each column, nulls included.
void QueryReplyWriter::value(const QVariant& v) { d->w.value(v); }

void QueryReplyWriter::reserve(qsizetype bytes) { d->w.buf.reserve(bytes); }

// Writing does not stop at the limit; the caller has to ask. Exactly max bytes still fit.
bool QueryReplyWriter::overLimit() const { return quint64(d->w.buf.size()) > d->max; }

qsizetype QueryReplyWriter::size() const { return d->w.buf.size(); }

QByteArray QueryReplyWriter::finish() {
    // Needs the offset set by begin(). The buffer then goes to the caller, so the writer is used
    // up.
    qToBigEndian(m_rows, d->w.buf.data() + d->rowCountAt);
    return std::move(d->w.buf);
}

QByteArray encodeReply(Op op, const Reply& r) {
    Writer w;
    // 0 is success, 2 a conflict and 1 another failure; conflict counts only when ok is false.
    w.u8(r.ok ? 0 : r.conflict ? 2 : 1);
    if (!r.ok) {
        w.str(r.error);
        return w.buf;
    }
    switch (op) {
    case Op::Query: {
        // Writes its own status byte and returns its own buffer, so w is dropped here.
        QueryReplyWriter q(0xFFFFFFFFu);
        // An estimate to spare regrowth: 100 rows of 5 columns reserve 64 + 500 * 24 = 12064
        // bytes.
        q.reserve(64 + r.result.rows.size() * r.result.columns.size() * 24);
        q.begin(r.result.columns);
        for (const auto& row : r.result.rows) {
            for (const auto& v : row) q.value(v);
            q.endRow();
        }
        return q.finish();
    }
    case Op::Execute: w.i64(r.affected); break;
    case Op::Apply:
        w.i32(r.apply.errorCount);
        w.u32(quint32(r.apply.failed.size()));
        for (const auto& f : r.apply.failed) {
            w.u32(quint32(f.index));
            w.str(f.text);
        }
        break;
    case Op::Echo: w.str(r.text); break;
    default: break;
    }
    return w.buf;
}

// op must be that of the request being answered, since the reply does not name it. A true result
// means the reply was readable; p.ok says whether the request succeeded.
bool decodeReply(Op op, const QByteArray& payload, Reply* out, QString* why) {
    Reader r(payload);
    Reply p;
    quint8 status = r.u8();
    if (r.ok() && status > 2) r.fail(QStringLiteral("bad reply status"));
    p.ok = status == 0;
    p.conflict = status == 2;
    if (!p.ok) {
        p.error = r.str();
    } else {
        switch (op) {
        case Op::Query: {
            quint32 nc = r.count(5);
            for (quint32 i = 0; i < nc && r.ok(); ++i) {
                Column c;
                c.name = r.str();
                quint8 t = r.u8();
                if (!validType(t)) r.fail(QStringLiteral("unknown column type"));
                c.type = FieldType(t);
                p.result.columns.append(c);
            }
            // Each value takes at least its tag byte: with 3 columns and 30 bytes left, 10 rows
            // are the most that pass.
            quint32 nr = r.count(nc);
            // Without columns a row needs 0 bytes and count() accepts any number, so this prevents
            // a loop over empty rows.
            if (nc == 0 && nr > 0) r.fail(QStringLiteral("rows without columns"));
            if (r.ok()) p.result.rows.reserve(nr);
            for (quint32 i = 0; i < nr && r.ok(); ++i) {
                QVector<QVariant> row;
                row.reserve(nc);
                for (quint32 j = 0; j < nc && r.ok(); ++j) row.append(r.value());
                p.result.rows.append(std::move(row));
            }
            break;
        }
        case Op::Execute: p.affected = r.i64(); break;
        case Op::Apply: {
            p.apply.errorCount = r.i32();
            quint32 n = r.count(8);
            for (quint32 i = 0; i < n && r.ok(); ++i) {
                FailedRow f;
                f.index = int(r.u32());
                f.text = r.str();
                p.apply.failed.append(f);
            }
            break;
        }
        case Op::Echo: p.text = r.str(); break;
        default: break;
        }
    }
    if (!finish(r, why)) return false;
    *out = std::move(p);
    return true;
}

// The length leaves out its own 4 bytes: a payload of 10 bytes gives a frame of 14.
QByteArray frame(const QByteArray& payload) {
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), out.data());
    out.append(payload);
    return out;
}

// Takes one frame off the front. A single read may bring several, so call it until it returns
// something other than Frame; those results leave the buffer untouched.
FrameBuffer::Status FrameBuffer::take(QByteArray* payload) {
    if (m_buf.size() < 4) return Status::NeedMore;
    quint32 n = qFromBigEndian<quint32>(m_buf.constData());
    // Judged from the length alone, before waiting for the rest of the frame to arrive.
    if (n > m_max) return Status::TooBig;
    if (quint64(m_buf.size()) < quint64(n) + 4) return Status::NeedMore;
    *payload = m_buf.mid(4, n);
    m_buf.remove(0, qsizetype(n) + 4);
    return Status::Frame;
}

FieldType fieldTypeOf(int metaTypeId) {
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::QByteArray: return FieldType::Bytes;
    default: return FieldType::String;
    }
}

// Gives v the form it has after a trip over the wire: an int 5 becomes a 64-bit 5, a null an
// invalid variant, a date its text.
QVariant toWireValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (fieldTypeOf(v.typeId())) {
    case FieldType::Integer: return QVariant(v.toLongLong());
    case FieldType::Float: return QVariant(v.toDouble());
    case FieldType::Bytes: return v;
    case FieldType::String: break;
    }
    switch (v.typeId()) {
    case QMetaType::QString: return v;
    case QMetaType::QDate: return QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Milliseconds are dropped: 14:07:09.250 becomes 14:07:09.
    case QMetaType::QDateTime: return QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    default: return QVariant(v.toString());
    }
}

QString searchTextTooLong() { return QStringLiteral("搜索内容过长（超过 %1 个字）").arg(kMaxSearchText); }

// The product settles short texts without encoding them. Were the limit 30, 10 characters would
// pass at once and 20 letters by the second test.
bool storedTextFits(const QString& text) {
    // A UTF-16 unit is at most three bytes of UTF-8.
    return text.size() * 3 <= kStoredTextLimit || text.toUtf8().size() <= kStoredTextLimit;
}

// Keeps the longest beginning that fits without splitting a character. Were the limit 10, three 汉字
// of 3 bytes each would make 9 and a fourth 12, so three stay.
QString storedTextCut(const QString& text) {
    if (storedTextFits(text)) return text;
    qsizetype bytes = 0, i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character of 4 bytes; a lone half is counted by itself as 3.
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : char32_t(text.at(i).unicode());
        const int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + n > kStoredTextLimit) break;
        bytes += n;
        i += c >= 0x10000 ? 2 : 1;
    }
    return text.left(i);
}

// The limit is in bytes: a letter or digit takes one, a common 汉字 three, hence the division.
QString storedTextTooLong(const QString& what) {
    return what + QStringLiteral("过长（最多 %1 个字母或数字，约 %2 个汉字）").arg(kStoredTextLimit).arg(kStoredTextLimit / 3);
}

}  // namespace wire
