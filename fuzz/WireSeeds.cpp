/*
 * Builds the named byte streams the fuzzer starts from. request() and reply() fill one message for
 * an operation, and seeds() encodes and frames them for the valid seeds. The broken seeds are
 * mostly made from the same encodings by cutting, replacing or adding bytes at a place worked out
 * from the layout. They therefore depend on the exact contents of request() and reply(): a changed
 * provider or first column moves the byte that a broken seed means to hit.
 */
#include "fuzz/WireSeeds.h"

#include "platform/wire/Protocol.h"

#include <QtEndian>

namespace wirefuzz {
namespace {

using namespace wire;

QByteArray be32(quint32 v) {
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(v, b.data());
    return b;
}

Request request(Op op) {
    Request r;
    r.op = op;
    switch (op) {
    case Op::Open: r.serverClass = QStringLiteral("tServerMethods1"); break;
    case Op::Query:
        r.provider = QStringLiteral("SQL");
        r.sql = QStringLiteral("SELECT * FROM YGJL_YuanGongCaoZuoJiLu_SJB WHERE C_YuanGongID = ? AND ID > ? ORDER BY ID LIMIT 30 OFFSET ?");
        // One value of each kind: a text, a negative integer, a fraction, a null and bytes. The
        // size is given with the bytes because the first of them is zero and would end a C string.
        r.params = {QStringLiteral("YG0001"), qint64(-7), 2.5, QVariant(), QByteArray("\x00\xff", 2)};
        break;
    case Op::Execute:
        r.provider = QStringLiteral("GOSQL");
        r.sql = QStringLiteral("UPDATE XSYW_CangKuChanPinKuCunQingKuangXiangXi_SJB SET I_KunShuLiang = I_KunShuLiang - ? WHERE ID = ?");
        r.params = {qint64(3), qint64(12)};
        break;
    case Op::Apply: {
        r.provider = QStringLiteral("SQL_a");
        r.maxErrors = 0;
        Change ins;
        ins.kind = ChangeKind::Insert;
        ins.fields = {{QStringLiteral("C_BeiZhu"), FieldType::String, false, true, {}, QStringLiteral("新备注")},
                      {QStringLiteral("I_SL"), FieldType::Integer, false, true, {}, qint64(4)}};
        Change mod;
        mod.kind = ChangeKind::Modify;
        // ID carries an old value and no new one, its second flag false. C_BeiZhu below has an old
        // value that is null with its flag true, so that a null and an absent value both occur.
        mod.fields = {{QStringLiteral("ID"), FieldType::Integer, true, false, qint64(9), {}},
                      {QStringLiteral("C_BeiZhu"), FieldType::String, true, true, QVariant(), QStringLiteral("改")},
                      {QStringLiteral("M_DJ"), FieldType::Float, true, true, 1.25, 2.5}};
        Change del;
        del.kind = ChangeKind::Delete;
        del.fields = {{QStringLiteral("ID"), FieldType::Integer, true, false, qint64(10), {}},
                      {QStringLiteral("B_TuPian"), FieldType::Bytes, true, false, QByteArray("jpg"), {}}};
        r.changes = {ins, mod, del};
        break;
    }
    case Op::Echo: r.sql = QStringLiteral("回声"); break;
    case Op::Begin:
    case Op::Commit:
    case Op::Rollback: break;
    }
    return r;
}

Reply reply(Op op) {
    Reply r;
    switch (op) {
    case Op::Query:
        r.result.columns = {{QStringLiteral("ID"), FieldType::Integer},
                            {QStringLiteral("C_BeiZhu"), FieldType::String},
                            {QStringLiteral("M_DJ"), FieldType::Float},
                            {QStringLiteral("B_TuPian"), FieldType::Bytes}};
        r.result.rows = {{qint64(1), QStringLiteral("维修"), 12.5, QByteArray("\x89PNG", 4)},
                         {qint64(2), QVariant(), QVariant(), QVariant()}};
        break;
    case Op::Execute: r.affected = 3; break;
    case Op::Apply:
        r.apply.errorCount = 1;
        r.apply.failed = {{2, QStringLiteral("Record not found or changed by another user")}};
        break;
    case Op::Echo: r.text = QStringLiteral("回声"); break;
    // The replies to Open, Begin, Commit and Rollback carry nothing beyond the defaults.
    default: break;
    }
    return r;
}

QString opName(Op op) {
    switch (op) {
    case Op::Open: return QStringLiteral("open");
    case Op::Query: return QStringLiteral("query");
    case Op::Execute: return QStringLiteral("execute");
    case Op::Apply: return QStringLiteral("apply");
    case Op::Begin: return QStringLiteral("begin");
    case Op::Commit: return QStringLiteral("commit");
    case Op::Rollback: return QStringLiteral("rollback");
    case Op::Echo: return QStringLiteral("echo");
    }
    return QStringLiteral("op");
}

}  // namespace

QVector<Seed> seeds() {
    QVector<Seed> s;
    const QVector<Op> ops = {Op::Open, Op::Query, Op::Execute, Op::Apply, Op::Begin, Op::Commit, Op::Rollback, Op::Echo};
    for (Op op : ops) {
        s.append({QStringLiteral("ok-req-") + opName(op), frame(encodeRequest(request(op)))});
        s.append({QStringLiteral("ok-rep-") + opName(op), frame(encodeReply(op, reply(op)))});
    }
    Reply err;
    err.ok = false;
    err.error = QStringLiteral("no such table: KeineTabelle_SJB");
    s.append({QStringLiteral("ok-rep-error"), frame(encodeReply(Op::Query, err))});
    s.append({QStringLiteral("ok-req-empty-query"), frame(encodeRequest([] {
                  Request r;
                  r.op = Op::Query;
                  return r;
              }()))});

    // A whole session in one stream, as a client sends it.
    QByteArray session;
    for (Op op : {Op::Open, Op::Begin, Op::Query, Op::Execute, Op::Apply, Op::Commit, Op::Echo})
        session += frame(encodeRequest(request(op)));
    s.append({QStringLiteral("ok-session"), session});

    const QByteArray query = encodeRequest(request(Op::Query));
    const QByteArray apply = encodeRequest(request(Op::Apply));
    const QByteArray rows = encodeReply(Op::Query, reply(Op::Query));
    // Shapes whose last bytes are the field to break.
    Request oneNull = request(Op::Query);
    // With a single null parameter, the encoding ends in that value's tag byte, which
    // bad-unknown-value-tag replaces with 9.
    oneNull.params = {QVariant()};
    const QByteArray endsInTag = encodeRequest(oneNull);
    Request noParams = request(Op::Query);
    noParams.params.clear();
    const QByteArray endsInParamCount = encodeRequest(noParams);
    Request noChanges = request(Op::Apply);
    noChanges.changes.clear();
    const QByteArray endsInChangeCount = encodeRequest(noChanges);
    Reply noRows = reply(Op::Query);
    noRows.result.rows.clear();
    const QByteArray endsInRowCount = encodeReply(Op::Query, noRows);
    // Adds up to 18: one byte of operation, four of length and five of text for the provider, four
    // of max errors, four of count. Byte 18 is then the kind of the first change.
    const qsizetype kindAt = 1 + 4 + 5 + 4 + 4;     // op, provider "SQL_a", max errors, count
    // Adds up to 11: the name takes four bytes of length and two of text. It holds only while "ID"
    // is the first column of the query reply.
    const qsizetype columnTypeAt = 1 + 4 + 4 + 2;  // status, count, name "ID"

    s.append({QStringLiteral("bad-empty-frame"), frame(QByteArray())});
    s.append({QStringLiteral("bad-oversize-length"), be32(0xFFFFFFF0u) + query});
    s.append({QStringLiteral("bad-length-over-limit"), be32(kDefaultMaxFrame + 1) + query});
    // Cut after framing: the prefix promises more bytes than follow, so the frame reader waits for
    // more. The next seed is cut before framing, so its frame is whole and the decoder meets the
    // missing bytes.
    s.append({QStringLiteral("bad-truncated-frame"), frame(query).left(20)});
    s.append({QStringLiteral("bad-truncated-payload"), frame(query.left(query.size() - 3))});
    s.append({QStringLiteral("bad-trailing-bytes"), frame(query + "xx")});
    s.append({QStringLiteral("bad-unknown-op"), frame(QByteArray(1, char(99)))});
    s.append({QStringLiteral("bad-unknown-value-tag"), frame(endsInTag.left(endsInTag.size() - 1) + char(9))});
    // The last four bytes are the parameter count, as the list was emptied; the new count promises
    // 2147483647 parameters with no byte behind it.
    s.append({QStringLiteral("bad-huge-param-count"), frame(endsInParamCount.left(endsInParamCount.size() - 4) + be32(0x7FFFFFFFu))});
    s.append({QStringLiteral("bad-huge-change-count"), frame(endsInChangeCount.left(endsInChangeCount.size() - 4) + be32(0x7FFFFFFFu))});
    s.append({QStringLiteral("bad-unknown-change-kind"), frame(apply.left(kindAt) + char(7) + apply.mid(kindAt + 1))});
    s.append({QStringLiteral("bad-string-length"), frame(QByteArray(1, char(Op::Open)) + be32(0xFFFFFFFFu) + "tServerMethods1")});
    // The length is right and the text is not: ff and fe occur nowhere in UTF-8, and c3 needs a
    // continuation byte, which 28 is not.
    s.append({QStringLiteral("bad-invalid-utf8"), frame(QByteArray(1, char(Op::Open)) + be32(4) + "\xff\xfe\xc3\x28")});
    s.append({QStringLiteral("bad-reply-status"), frame(QByteArray(1, char(2)) + rows.mid(1))});
    s.append({QStringLiteral("bad-reply-huge-row-count"), frame(endsInRowCount.left(endsInRowCount.size() - 4) + be32(0x7FFFFFFFu))});
    // A query reply of no columns and many rows once made the reader reserve them all.
    s.append({QStringLiteral("bad-reply-rows-without-columns"), frame(QByteArray(1, char(0)) + be32(0) + be32(0x51515151u))});
    s.append({QStringLiteral("bad-reply-unknown-column-type"), frame(rows.left(columnTypeAt) + char(0) + rows.mid(columnTypeAt + 1))});
    // After two whole frames come three bytes, one too few for a length, so the reader ends
    // waiting with three bytes pending.
    s.append({QStringLiteral("bad-two-frames-then-garbage"),
              frame(encodeRequest(request(Op::Open))) + frame(encodeRequest(request(Op::Begin))) + QByteArray("\x00\x00\x10", 3)});
    return s;
}

}  // namespace wirefuzz
