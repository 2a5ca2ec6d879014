#pragma once
// QVDESKID.ini, the one file through which the client and the phone-line
// monitor talk: the monitor hands the newest call to the client, the client
// asks the monitor to dial, the monitor mirrors its line status and keeps its
// own settings. Both programs use this class, so keys, the status map and
// the order of writes and reads live in one place.
//
// A writer writes the data keys first and the marker or flag last (HaoMa,
// ShiJian, then BianHao; HaoMa, then KaiQi), and a reader reads the marker
// or flag first. Every write reaches the disk before it returns
// (platform/ini) and holds the file's lock file (QVDESKID.ini.lock) from its
// read to its replacement, so a key one program writes is never undone by
// the other replacing the file with an older copy.
//
// Nothing here creates the file: it ships with the installation, and every
// write is refused while it is missing.

#include "platform/ini/IniFile.h"

#include <QDateTime>
#include <QString>

class SharedFile
{
public:
    // The sections and keys.
    static const QString kCallSection;   // DianHuaJianShi
    static const QString kDialSection;   // BrivonJK
    static const QString kId;            // BianHao
    static const QString kNumber;        // HaoMa
    static const QString kTime;          // ShiJian
    static const QString kFlag;          // KaiQi
    static const QString kStatus;        // YunXing
    static const QString kOpenBox;       // SheBei
    static const QString kFolder;        // WeiZhi

    // "QVDESKID.ini" in the current folder, which client and monitor share.
    static QString defaultPath();

    explicit SharedFile(const QString& path = defaultPath());

    QString path() const { return m_ini.path(); }
    bool exists() const { return m_ini.exists(); }
    // Why the last write failed (also a refused number).
    QString errorString() const { return m_error; }

    // ---- numbers -----------------------------------------------------------
    // The most characters a number dials.
    static constexpr int kNumberMax = 20;
    // The longest number text, separators included.
    static constexpr int kNumberTextMax = 2 * kNumberMax;
    // What a telephone takes: digits, '*', '#' and '+' are dialled, blanks,
    // '-' and parentheses only group them; at most kNumberMax dialled
    // characters (and kNumberTextMax in all). Empty passes.
    static bool numberAllowed(const QString& number);
    // The characters of an allowed number that are dialled.
    static QString dialled(const QString& number);
    // Why a number is refused, for the person.
    static QString numberRule();

    // The caller of a call whose number was withheld or is not a telephone
    // number (a letter, say).
    static const QString kUnknownCaller;   // 未知号码
    // The number a caller id is kept and announced as.
    static QString callerNumber(const QString& callerId);
    // What the newest call may carry: an allowed number or kUnknownCaller.
    static bool callerAllowed(const QString& number);
    // Whether a caller's number is a number at all, to dial, message or
    // look up: neither empty nor kUnknownCaller (a withheld caller).
    static bool knownNumber(const QString& number);

    // ---- newest call (monitor to client) ------------------------------------
    struct Call
    {
        QString id;     // "LD" + yyyyMMddhhmmss
        QString number;
        QString time;   // yyyy-MM-dd hh:mm:ss
    };
    // The id of a call stamped at `now`. Ids must differ and grow, or the
    // client takes the second of two calls in one second for the first: a
    // stamp not after the last id's is moved to the last plus one second.
    static QString callId(const QDateTime& now, const QString& lastId = QString());
    static QString callTime(const QDateTime& now);
    // The moment an id stands for; invalid when it is not an id.
    static QDateTime idStamp(const QString& id);

    // HaoMa, ShiJian, then BianHao. Refuses a number that is not a caller's
    // (callerAllowed) and a missing file (false, nothing written).
    bool writeCall(const Call& call);
    // BianHao first, then the data; read again when a newer call came in
    // between, so the three always belong together.
    Call readCall() const;
    QString readCallId() const;
    // The client at start-up: forget any call from before.
    bool writeCallId(const QString& id);

    // ---- dial request (client to monitor) -----------------------------------
    struct DialRequest
    {
        bool waiting = false; // KaiQi is "Yes"
        QString number;
    };
    // HaoMa, then KaiQi = "Yes". Refuses a number that is not allowed.
    bool writeDialRequest(const QString& number);
    // KaiQi first, then HaoMa.
    DialRequest readDialRequest() const;
    // KaiQi = "No": the request is carried out (or withdrawn).
    bool writeDialDone();
    QString readDialFlag() const;

    // ---- line status (monitor to client) -------------------------------------
    // The YunXing text for a monitor status text; empty when that status is
    // not mirrored.
    static QString statusForClient(const QString& monitorStatus);
    // Writes YunXing for monitorStatus when it is mirrored; false when it is
    // not (nothing written) or the write failed.
    bool mirrorStatus(const QString& monitorStatus);
    QString readStatus() const;
    // The monitor leaves: KaiQi = "No", then YunXing = "设备打开中。。。。".
    bool writeMonitorExit();

    // ---- the monitor's settings ----------------------------------------------
    struct MonitorSettings
    {
        bool startWithSystem = false; // KaiQi of DianHuaJianShi
        bool openBoxAtStart = false;  // SheBei
        QString folder;               // WeiZhi, ending in the folder separator
    };
    MonitorSettings readMonitorSettings() const;
    // KaiQi, SheBei, WeiZhi, in this order.
    bool writeMonitorSettings(const MonitorSettings& s);
    bool openBoxAtStart() const;
    QString recordingFolder() const;

private:
    bool write(const QString& section, const QString& key, const QString& value);
    bool refuseNumber(const QString& number);

    IniFile m_ini;
    QString m_error;
};
