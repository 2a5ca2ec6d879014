/*
 * Plays a WAV file as a position driven by a clock, with an aplay process beside it for the sound.
 * The position never comes from that process: while playing it is m_base plus the time since
 * m_started, otherwise m_base alone. No timer marks the end; mode() and position() work it out
 * when asked, so m_mode can still say Playing after the file has run out.
 */
#include "monitor/MediaPlayer.h"

#include "platform/ubox/Wav.h"
#include "platform/ui/AppError.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace {

qint64 steadyMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

} // namespace

MediaPlayer::MediaPlayer(QObject* parent)
    : QObject(parent)
    , m_soundProgram(QStandardPaths::findExecutable(QStringLiteral("aplay")))
{
}

MediaPlayer::~MediaPlayer()
{
    stopSound();
}

qint64 MediaPlayer::now() const
{
    return m_clock ? m_clock() : steadyMs();
}

void MediaPlayer::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

void MediaPlayer::setSoundOutput(bool on)
{
    m_soundProgram = on ? QStandardPaths::findExecutable(QStringLiteral("aplay")) : QString();
}

void MediaPlayer::open(const QString& fileName)
{
    // Closing first means a failed open leaves the player Closed, not on the old file.
    close();
    const wav::Info info = wav::readInfo(fileName);
    if (!info.valid)
        throw AppError(QStringLiteral("无法打开媒体文件：") + fileName);
    m_file = fileName;
    m_length = info.durationMs;
    m_base = 0;
    m_mode = Mode::Stopped;
}

void MediaPlayer::close()
{
    stopSound();
    m_file.clear();
    m_length = m_base = 0;
    m_mode = Mode::Closed;
}

MediaPlayer::Mode MediaPlayer::mode() const
{
    if (m_mode == Mode::Playing && position() >= m_length)
        return Mode::Stopped;
    return m_mode;
}

qint64 MediaPlayer::position() const
{
    if (m_mode != Mode::Playing)
        return m_base;
    // With m_base 2000, m_started 10000 and the clock at 10500 this gives 2500, capped at the
    // length.
    return qMin(m_length, m_base + (now() - m_started));
}

void MediaPlayer::play()
{
    if (m_mode == Mode::Closed)
        return;
    // A paused sound process must be continued; startSound() would end it and, past the start,
    // begin no new one.
    if (m_mode == Mode::Paused) {
        resume();
        return;
    }
    if (mode() == Mode::Playing)
        return;
    const qint64 pos = position();
    m_base = pos >= m_length ? 0 : pos;
    m_started = now();
    m_mode = Mode::Playing;
    startSound();
}

void MediaPlayer::pause()
{
    // Asks mode(), not m_mode, so a recording that has run out is not paused.
    if (mode() != Mode::Playing)
        return;
    // Must come before the mode changes: outside Playing, position() returns the old m_base.
    m_base = position();
    m_mode = Mode::Paused;
    if (m_sound && m_sound->state() == QProcess::Running)
        ::kill(pid_t(m_sound->processId()), SIGSTOP);
}

void MediaPlayer::resume()
{
    if (m_mode != Mode::Paused)
        return;
    m_started = now();
    m_mode = Mode::Playing;
    if (m_sound && m_sound->state() == QProcess::Running)
        ::kill(pid_t(m_sound->processId()), SIGCONT);
}

void MediaPlayer::startSound()
{
    stopSound();
    // The player program starts at the file's beginning only: sound goes
    // out when playing from the start, the position runs either way.
    if (m_soundProgram.isEmpty() || m_base != 0)
        return;
    m_sound = new QProcess(this);
    m_sound->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sound->setStandardOutputFile(QProcess::nullDevice());
    // "--" ends the options, so a file name starting with '-' is still taken as a file.
    m_sound->start(m_soundProgram, {QStringLiteral("-q"), QStringLiteral("--"), m_file});
}

void MediaPlayer::stopSound()
{
    if (!m_sound)
        return;
    if (m_sound->state() != QProcess::NotRunning) {
        ::kill(pid_t(m_sound->processId()), SIGCONT);
        m_sound->kill();
        m_sound->waitForFinished(1000);
    }
    delete m_sound;
    m_sound = nullptr;
}
