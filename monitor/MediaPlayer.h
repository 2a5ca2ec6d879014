#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QProcess;

// Plays a call recording: keeps the position over the WAV file's length
// while it plays, pauses and resumes, and stops back at the start. The
// sound goes out through the system's WAV player program (aplay) when there
// is one; without it the position still runs, so the window behaves alike.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Closed, Stopped, Playing, Paused };

    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    // Opens a file at its start, ending what played. Throws AppError when it
    // is not a WAV file this player reads.
    void open(const QString& fileName);
    QString fileName() const { return m_file; }
    // Milliseconds.
    qint64 length() const { return m_length; }
    qint64 position() const;
    Mode mode() const;

    void play();   // from the position; from the start once at the end
    void pause();
    void resume();
    void close();

    // Milliseconds on a steady clock (tests).
    void setClock(std::function<qint64()> clock);
    // Whether sound goes out (default: when the player program exists).
    void setSoundOutput(bool on);

private:
    qint64 now() const;
    void startSound();
    void stopSound();

    QString m_file;
    qint64 m_length = 0;
    qint64 m_base = 0;      // position when play() last started
    qint64 m_started = 0;   // clock at that moment
    Mode m_mode = Mode::Closed;
    std::function<qint64()> m_clock;
    QString m_soundProgram;
    QProcess* m_sound = nullptr;
};
