/*
 * Reads WAV headers, converts between linear samples and G.711 codes, and writes WAV files that
 * can grow. Writer::open lays down a header with zero sizes and notes where they stand; append
 * encodes samples at the end of the file and counts them; flush turns that count into the header's
 * sizes through writeSizes, and close does the same before it lets the file go.
 */
#include "platform/ubox/Wav.h"

#include <QtEndian>

namespace wav {

namespace {

void putU16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void putU32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

quint16 bytesPerSample(Format f) { return f == Pcm ? 2 : 1; }

} // namespace

Info readInfo(const QString& path)
{
    // Fields are filled as they are read, so a failed return can still hold a format or a rate;
    // valid is set last and decides whether they count.
    Info info;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return info;
    const QByteArray head = f.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return info;
    bool haveFmt = false;
    // Walk the chunks up to "data"; sizes are checked against the file.
    for (int guard = 0; guard < 64; ++guard) {
        const QByteArray ch = f.read(8);
        if (ch.size() != 8)
            return info;
        const QByteArray id = ch.left(4);
        const quint32 size = qFromLittleEndian<quint32>(ch.constData() + 4);
        if (id == "fmt ") {
            // The bits per sample sit at offset 14, so the block must have at least 16 bytes; the
            // upper limit keeps a damaged size from causing a huge read.
            if (size < 16 || size > 64)
                return info;
            const QByteArray fmt = f.read(size);
            if (fmt.size() != int(size))
                return info;
            info.format = qFromLittleEndian<quint16>(fmt.constData());
            info.channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            info.sampleRate = qFromLittleEndian<quint32>(fmt.constData() + 4);
            info.bitsPerSample = qFromLittleEndian<quint16>(fmt.constData() + 14);
            haveFmt = true;
        } else if (id == "data") {
            // Zero channels, bits or rate would make a divisor below zero.
            if (!haveFmt || info.channels == 0 || info.sampleRate == 0 || info.bitsPerSample == 0)
                return info;
            const qint64 left = f.size() - f.pos();
            // A size beyond the end of the file is cut to what is there. 16000 bytes of 8 kHz mono
            // A-law give 2000 ms.
            info.dataBytes = quint32(qMin<qint64>(size, left));
            const qint64 frameBytes = qint64(info.channels) * ((info.bitsPerSample + 7) / 8);
            const qint64 frames = info.dataBytes / frameBytes;
            info.durationMs = frames * 1000 / info.sampleRate;
            info.valid = true;
            return info;
        } else {
            // Chunks start at even offsets, so an odd size has a pad byte after it: size 5 skips
            // 6.
            if (!f.seek(f.pos() + size + (size & 1)))
                return info;
        }
    }
    return info;
}

// G.711 encoders, from the segment tables of the standard.
quint8 linearToALaw(qint16 sample)
{
    // 1000 becomes 125, which lies in segment 2 with step 15; 0x2F xor 0xD5 gives 0xFA.
    int pcm = sample >> 3; // 13-bit
    quint8 mask;
    if (pcm >= 0) {
        mask = 0xD5;
    } else {
        mask = 0x55;
        // The extra -1 maps -4096 to 4095, which the last segment still holds.
        pcm = -pcm - 1;
    }
    static const int segEnd[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int seg = 0;
    while (seg < 8 && pcm > segEnd[seg])
        ++seg;
    if (seg >= 8)
        return quint8(0x7F ^ mask);
    quint8 aval = quint8(seg << 4);
    aval |= seg < 2 ? quint8((pcm >> 1) & 0x0F) : quint8((pcm >> seg) & 0x0F);
    return quint8(aval ^ mask);
}

// Returns the middle of the coded step, so a round trip loses detail: 1000 is coded as 0xFA and
// comes back as 1008.
qint16 aLawToLinear(quint8 code)
{
    code ^= 0x55;
    int t = (code & 0x0F) << 4;
    const int seg = (code & 0x70) >> 4;
    switch (seg) {
    case 0: t += 8; break;
    case 1: t += 0x108; break;
    default: t += 0x108; t <<= seg - 1;
    }
    return qint16((code & 0x80) ? t : -t);
}

quint8 linearToMuLaw(qint16 sample)
{
    const int bias = 0x84;
    const int clip = 32635;
    int pcm = sample;
    int sign = 0;
    if (pcm < 0) {
        pcm = -pcm;
        sign = 0x80;
    }
    // Clipped so that adding the bias gives at most 32767.
    if (pcm > clip)
        pcm = clip;
    pcm += bias;
    int exponent = 7;
    // The bias guarantees a set bit at 0x80 or higher, where the search stops. 1000 becomes 1132:
    // exponent 3, mantissa 1, code 0xCE.
    for (int mask = 0x4000; (pcm & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (pcm >> (exponent + 3)) & 0x0F;
    return quint8(~(sign | (exponent << 4) | mantissa));
}

Writer::~Writer()
{
    close();
}

bool Writer::open(const QString& path, Format format, quint32 sampleRate)
{
    // Finishes a file still open while its sample count and offsets are intact; they are
    // overwritten below.
    close();
    m_format = format;
    m_rate = sampleRate;
    m_samples = 0;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const quint16 bps = bytesPerSample(format);
    QByteArray h;
    h += "RIFF";
    putU32(h, 0);
    h += "WAVE";
    h += "fmt ";
    putU32(h, format == Pcm ? 16 : 18);
    putU16(h, format);
    putU16(h, 1);
    putU32(h, sampleRate);
    putU32(h, sampleRate * bps);
    putU16(h, bps);
    putU16(h, quint16(bps * 8));
    // -1 tells writeSizes that there is no fact chunk, as in PCM files.
    m_factOffset = -1;
    if (format != Pcm) {
        putU16(h, 0); // no extra format bytes
        h += "fact";
        putU32(h, 4);
        m_factOffset = h.size();
        putU32(h, 0);
    }
    h += "data";
    putU32(h, 0);
    m_dataOffset = h.size();
    if (m_file.write(h) != h.size()) {
        m_file.close();
        return false;
    }
    return flush();
}

bool Writer::append(const qint16* samples, qint64 count)
{
    if (!m_file.isOpen() || count <= 0)
        return m_file.isOpen();
    QByteArray out;
    out.reserve(int(count * bytesPerSample(m_format)));
    for (qint64 i = 0; i < count; ++i) {
        switch (m_format) {
        case Pcm: putU16(out, quint16(samples[i])); break;
        case ALaw: out.append(char(linearToALaw(samples[i]))); break;
        case MuLaw: out.append(char(linearToMuLaw(samples[i]))); break;
        }
    }
    // Seeks first because writeSizes moves the position into the header.
    if (!m_file.seek(m_file.size()) || m_file.write(out) != out.size())
        return false;
    m_samples += count;
    return true;
}

// Needs the offsets noted by open. 8000 A-law samples with a 58-byte header give a data size of
// 8000, a RIFF size of 8050 and a fact count of 8000.
bool Writer::writeSizes()
{
    const quint32 data = quint32(m_samples * bytesPerSample(m_format));
    char c[4];
    const qint64 end = m_file.size();
    qToLittleEndian(quint32(m_dataOffset - 8 + data), c);
    if (!m_file.seek(4) || m_file.write(c, 4) != 4)
        return false;
    if (m_factOffset >= 0) {
        qToLittleEndian(quint32(m_samples), c);
        if (!m_file.seek(m_factOffset) || m_file.write(c, 4) != 4)
            return false;
    }
    qToLittleEndian(data, c);
    if (!m_file.seek(m_dataOffset - 4) || m_file.write(c, 4) != 4)
        return false;
    return m_file.seek(end);
}

bool Writer::flush()
{
    if (!m_file.isOpen())
        return false;
    return writeSizes() && m_file.flush();
}

bool Writer::close()
{
    if (!m_file.isOpen())
        return true;
    // The sizes can be written only while the file is open; it is closed even if that fails, and
    // the result reports the failure.
    const bool ok = flush();
    m_file.close();
    return ok;
}

} // namespace wav
