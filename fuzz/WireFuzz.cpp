/*
 * Puts one input through the frame reader and the two decoders and gives back the first check that
 * fails, in words. The length prefixes are first read by a simple loop that shares no code with
 * FrameBuffer, and its frames are what the buffer's are compared with. Only when both agree do the
 * payloads go on to the decoders. An empty string means that a check held, so the steps stop at
 * the first string that is not empty.
 */
#include "fuzz/WireFuzz.h"

#include "platform/wire/Protocol.h"

#include <QtEndian>

namespace wirefuzz {
namespace {

using wire::FrameBuffer;

// The frames a plain reading of the stream gives, and how it ends.
struct Plain {
    QVector<QByteArray> frames;
    FrameBuffer::Status end = FrameBuffer::Status::NeedMore;
    qsizetype rest = 0;  // bytes after the last whole frame
};

// The length is held against kMaxFrame before the bytes present are counted, so an oversize length
// ends as TooBig even when its payload has not come. Example: 00 00 00 02 41 42 00 gives the frame
// "AB"; one byte is left, fewer than four, so end stays NeedMore and rest is 1.
Plain readPlain(const QByteArray& in) {
    Plain p;
    qsizetype pos = 0;
    for (;;) {
        if (in.size() - pos < 4) break;
        const quint32 n = qFromBigEndian<quint32>(in.constData() + pos);
        if (n > kMaxFrame) {
            p.end = FrameBuffer::Status::TooBig;
            break;
        }
        if (quint64(in.size() - pos - 4) < n) break;
        p.frames.append(in.mid(pos + 4, qsizetype(n)));
        pos += 4 + qsizetype(n);
    }
    p.rest = in.size() - pos;
    return p;
}

QString checkFrameReader(const QByteArray& in, const Plain& plain) {
    FrameBuffer buf(kMaxFrame);
    QVector<QByteArray> got;
    FrameBuffer::Status last = FrameBuffer::Status::NeedMore;
    // Pieces of 1 to 64 bytes, in an order fixed by the input's size.
    quint32 lcg = quint32(in.size()) * 2654435761u + 1;
    qsizetype pos = 0;
    while (pos < in.size() && last != FrameBuffer::Status::TooBig) {
        // The top six bits of the state, 0 to 63, plus one make the piece's length. One input is
        // thus cut the same way on each run, and a fault can be replayed.
        lcg = lcg * 1664525u + 1013904223u;
        const qsizetype piece = qMin<qsizetype>(1 + (lcg >> 26), in.size() - pos);
        buf.append(in.mid(pos, piece));
        pos += piece;
        QByteArray payload;
        while ((last = buf.take(&payload)) == FrameBuffer::Status::Frame) got.append(payload);
    }
    if (got.size() != plain.frames.size()) return QStringLiteral("frame reader cut %1 frames, expected %2").arg(got.size()).arg(plain.frames.size());
    for (int i = 0; i < got.size(); ++i)
        if (got[i] != plain.frames[i]) return QStringLiteral("frame %1 differs from the plain reading").arg(i);
    if (last != plain.end) return QStringLiteral("frame reader ended in state %1, expected %2").arg(int(last)).arg(int(plain.end));
    if (last == FrameBuffer::Status::NeedMore && buf.pending() != plain.rest)
        return QStringLiteral("frame reader holds %1 bytes, expected %2").arg(buf.pending()).arg(plain.rest);
    return {};
}

// A refusal counts as held when it gives a reason. The two encodings are compared with each other
// and not with the payload, so an input written otherwise than the encoder writes is no fault by
// itself.
QString checkRequest(const QByteArray& payload, Outcome* o) {
    wire::Request q;
    QString why;
    if (!wire::decodeRequest(payload, &q, &why)) {
        if (why.isEmpty()) return QStringLiteral("request refused without a reason");
        return {};
    }
    ++o->requests;
    const QByteArray once = wire::encodeRequest(q);
    wire::Request again;
    if (!wire::decodeRequest(once, &again, &why)) return QStringLiteral("re-encoded request does not decode: ") + why;
    if (wire::encodeRequest(again) != once) return QStringLiteral("request changes on a second round trip");
    return {};
}

// Found faults waiting for their mend, by shape.
bool knownFault(wire::Op, const QByteArray&) {
    return false;  // none at present
}

QString checkReply(wire::Op op, const QByteArray& payload, Outcome* o, bool skipKnown) {
    if (skipKnown && knownFault(op, payload)) return {};
    wire::Reply r;
    QString why;
    if (!wire::decodeReply(op, payload, &r, &why)) {
        if (why.isEmpty()) return QStringLiteral("reply refused without a reason");
        return {};
    }
    ++o->replies;
    const QByteArray once = wire::encodeReply(op, r);
    wire::Reply again;
    if (!wire::decodeReply(op, once, &again, &why)) return QStringLiteral("re-encoded reply does not decode: ") + why;
    if (wire::encodeReply(op, again) != once) return QStringLiteral("reply changes on a second round trip");
    return {};
}

QString checkPayload(const QByteArray& payload, Outcome* o, bool skipKnown) {
    QString f = checkRequest(payload, o);
    // A payload does not say which operation it answers, so it is tried as a reply to each. The
    // loop relies on Open being the lowest and Echo the highest value of the enumeration.
    for (int op = int(wire::Op::Open); f.isEmpty() && op <= int(wire::Op::Echo); ++op) {
        f = checkReply(wire::Op(op), payload, o, skipKnown);
        if (!f.isEmpty()) f = QStringLiteral("op %1: ").arg(op) + f;
    }
    return f;
}

}  // namespace

Outcome run(const uint8_t* data, size_t size, bool skipKnown) {
    Outcome o;
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    const Plain plain = readPlain(in);
    o.frames = int(plain.frames.size());
    o.fault = checkFrameReader(in, plain);
    if (!o.fault.isEmpty()) return o;
    for (const QByteArray& p : plain.frames) {
        o.fault = checkPayload(p, &o, skipKnown);
        if (!o.fault.isEmpty()) return o;
    }
    // A stream with no whole frame still reaches the decoders, so that a
    // mutated length does not hide the payload from them.
    if (plain.frames.isEmpty() && in.size() > 4) o.fault = checkPayload(in.mid(4), &o, skipKnown);
    return o;
}

}  // namespace wirefuzz
