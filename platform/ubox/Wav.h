#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// WAV files of the telephone box: 8 kHz mono, A-law or mu-law (8 bit) or
// linear PCM (16 bit).
namespace wav {

enum Format : quint16 { Pcm = 1, ALaw = 6, MuLaw = 7 };

struct Info
{
    bool valid = false;
    quint16 format = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    quint32 dataBytes = 0;
    qint64 durationMs = 0;
};

// Reads the header of a WAV file; invalid when it is not one.
Info readInfo(const QString& path);

quint8 linearToALaw(qint16 sample);
quint8 linearToMuLaw(qint16 sample);
qint16 aLawToLinear(quint8 code);

// Writes a WAV file as it grows: the header first, then samples; the sizes
// in the header are brought up to date at every flush, so a file cut short
// by a crash still plays what it holds.
class Writer
{
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool open(const QString& path, Format format, quint32 sampleRate = 8000);
    bool isOpen() const { return m_file.isOpen(); }
    // Appends linear samples, encoded in the file's format.
    bool append(const qint16* samples, qint64 count);
    bool flush();
    bool close();
    qint64 samplesWritten() const { return m_samples; }
    QString errorString() const { return m_file.errorString(); }

private:
    bool writeSizes();

    QFile m_file;
    Format m_format = ALaw;
    quint32 m_rate = 8000;
    qint64 m_samples = 0;
    qint64 m_dataOffset = 0;
    qint64 m_factOffset = -1;
};

} // namespace wav
