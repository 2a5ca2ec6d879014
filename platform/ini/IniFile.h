#pragma once

#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// A section/key/value text file with the profile-string rules the programs
// were built around: names match without regard to case, values are trimmed
// and lose one pair of surrounding double quotes, anything missing reads as
// the default. Every write reaches the disk at once (temporary file, then
// rename), so another program polling the file never sees half a file.
//
// Reads keep a parsed copy and only go back to the disk when the file's
// stamp (modification time, size, inode) changed; the client and the monitor
// poll their settings file every few milliseconds.
class IniFile
{
public:
    explicit IniFile(const QString& path);

    QString path() const { return m_path; }
    bool exists() const;

    QString readString(const QString& section, const QString& key,
                       const QString& def = QString()) const;
    bool writeString(const QString& section, const QString& key, const QString& value);

    bool sectionExists(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // True when the file on disk differs from what the last read saw.
    bool changedSinceLastRead() const;

    // Mode given to every file this object writes (e.g. owner-only for files
    // holding credentials). Without it a rewritten file keeps its old mode.
    void setFileMode(QFileDevice::Permissions mode);

    // For a file that several programs write: every write holds the lock
    // file path() + ".lock" from its read of the file to the replacement, so
    // no writer replaces the file with a copy read before another's write.
    void setWriteLock(bool on) { m_writeLock = on; }
    bool writeLock() const { return m_writeLock; }

    QString errorString() const { return m_error; }

    // Points where a test puts another writer's work between two steps of
    // a write, deterministically; empty in the programs.
    struct WriteHooks
    {
        // The file has been read; it is about to be replaced.
        std::function<void(const QString& path)> afterRead;
        // The write lock is held by another writer; this one now waits.
        std::function<void(const QString& path)> lockBusy;
    };
    static WriteHooks& writeHooks();

private:
    struct Stamp
    {
        bool valid = false;   // a stat was taken
        bool exists = false;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        bool operator==(const Stamp& o) const
        {
            return valid == o.valid && exists == o.exists && size == o.size
                   && mtimeNs == o.mtimeNs && inode == o.inode;
        }
        bool operator!=(const Stamp& o) const { return !(*this == o); }
    };

    struct Section
    {
        QString name;                   // as first written in the file
        QStringList keyOrder;           // keys as written, first occurrence
        QHash<QString, QString> values; // lower-case key -> value
    };

    Stamp statFile() const;
    void ensureFresh() const;
    void parse(const QByteArray& data) const;
    const Section* findSection(const QString& section) const;

    QString m_path;
    QString m_error;
    bool m_hasFileMode = false;
    bool m_writeLock = false;
    QFileDevice::Permissions m_fileMode;

    mutable Stamp m_stamp;
    mutable QList<Section> m_sections;
    mutable QHash<QString, int> m_sectionIndex; // lower-case name -> m_sections index
};
