/*
 * Carries calls, dial requests, line status and settings between the monitor and its client
 * through the keys of one INI file. Writing goes through write(), which fails on a missing file
 * and leaves the reason in m_error; the public writers clear m_error first, so it speaks of the
 * latest write. Keys are written singly, so order stands in for a transaction: a call's id and a
 * dial request's flag go last, once the data they announce is in place.
 */
#include "monitor/SharedFile.h"

#include <QDir>

const QString SharedFile::kCallSection = QStringLiteral("DianHuaJianShi");
const QString SharedFile::kDialSection = QStringLiteral("BrivonJK");
const QString SharedFile::kId = QStringLiteral("BianHao");
const QString SharedFile::kNumber = QStringLiteral("HaoMa");
const QString SharedFile::kTime = QStringLiteral("ShiJian");
// Used in both sections with different values: "1" or "0" for starting with the system in the call
// section, "Yes" or "No" for a waiting request in the dial section.
const QString SharedFile::kFlag = QStringLiteral("KaiQi");
const QString SharedFile::kStatus = QStringLiteral("YunXing");
const QString SharedFile::kOpenBox = QStringLiteral("SheBei");
const QString SharedFile::kFolder = QStringLiteral("WeiZhi");
const QString SharedFile::kUnknownCaller = QStringLiteral("未知号码");

namespace {

const QString kIdPrefix = QStringLiteral("LD");
const QString kIdFormat = QStringLiteral("yyyyMMddhhmmss");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");
const int kReadTries = 5;

// The monitor text is compared whole, so a change to a status text, even in its dots, must be made
// here too or the client stops getting it.
struct StatusPair
{
    const char* monitor;
    const char* client;
};

// The monitor's status texts that the client's dial-status window follows.
const StatusPair kStatusMap[] = {
    {"待机中......", "待机中。。。。"},
    {"摘机，请输入您要拨出的号码", "正在拨出中。。。。"},
    {"拨号完成", "拨号完成。。。。"},
    {"正在录音", "正在录音中。。。。"},
    {"检测到忙音", "检测到忙音"},
    {"设备已拔出,请接入设备", "设备已拔出,请接入设备"},
    {"线路悬空", "线路悬空"},
    {"设备找到", "设备找到"},
    {"正在开启来电硬件，请等待....", "来电监视没有开启，请开启设备"},
};

} // namespace

QString SharedFile::defaultPath()
{
    // Resolved against the working directory, so two programs using this path meet in one file
    // only when run from the same folder.
    return QDir::current().filePath(QStringLiteral("QVDESKID.ini"));
}

SharedFile::SharedFile(const QString& path)
    : m_ini(path)
{
    // Both programs write this file.
    m_ini.setWriteLock(true);
}

namespace {

bool dialledChar(QChar c)
{
    // Compares with ASCII digits on purpose: QChar::isDigit would also accept full-width and other
    // scripts' digits.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#')
           || c == QLatin1Char('+');
}

bool separator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')');
}

} // namespace

bool SharedFile::numberAllowed(const QString& number)
{
    // Two limits apply: this one to the whole text, the last one to the dialled characters only.
    // "(010) 123-45" counts 8 of these. An empty text or one of separators alone passes, so
    // callers that need a number also test dialled().
    if (number.size() > kNumberTextMax)
        return false;
    int count = 0;
    for (const QChar c : number) {
        if (dialledChar(c))
            ++count;
        else if (!separator(c))
            return false;
    }
    return count <= kNumberMax;
}

QString SharedFile::dialled(const QString& number)
{
    QString out;
    for (const QChar c : number) {
        if (dialledChar(c))
            out += c;
    }
    return out;
}

QString SharedFile::numberRule()
{
    return QStringLiteral("电话号码只能由数字、*、#、+组成（可用空格、-和括号分隔），且拨出的号码不超过%1位").arg(kNumberMax);
}

QString SharedFile::callerNumber(const QString& callerId)
{
    // "P" fails the character check and "--" leaves nothing to dial, so both become the unknown
    // caller. An accepted number keeps its separators.
    if (callerId.isEmpty() || !numberAllowed(callerId) || dialled(callerId).isEmpty())
        return kUnknownCaller;
    return callerId;
}

bool SharedFile::callerAllowed(const QString& number)
{
    // The placeholder is not made of telephone characters and would fail numberAllowed, so it is
    // let through by name.
    return number == kUnknownCaller || numberAllowed(number);
}

bool SharedFile::knownNumber(const QString& number)
{
    const QString n = number.trimmed();
    return !n.isEmpty() && n != kUnknownCaller;
}

bool SharedFile::refuseNumber(const QString& number)
{
    // The sense is reversed from numberAllowed: true means refused, with m_error filled in.
    if (numberAllowed(number))
        return false;
    m_error = QStringLiteral("number refused: only digits, '*', '#', '+' and separators, at most %1 dialled")
                  .arg(kNumberMax);
    return true;
}

bool SharedFile::write(const QString& section, const QString& key, const QString& value)
{
    if (!m_ini.exists()) {
        m_error = QStringLiteral("%1 does not exist").arg(m_ini.path());
        return false;
    }
    if (!m_ini.writeString(section, key, value)) {
        m_error = m_ini.errorString();
        return false;
    }
    return true;
}

// ---- newest call -------------------------------------------------------------

QDateTime SharedFile::idStamp(const QString& id)
{
    // An id is the 2-letter prefix plus 14 digits, 16 characters. Other text gives an invalid
    // QDateTime, which callers test for.
    if (!id.startsWith(kIdPrefix) || id.size() != kIdPrefix.size() + kIdFormat.size())
        return QDateTime();
    return QDateTime::fromString(id.mid(kIdPrefix.size()), kIdFormat);
}

QString SharedFile::callId(const QDateTime& now, const QString& lastId)
{
    QDateTime stamp = now;
    // Drops the milliseconds, which ids do not hold. Otherwise 10:15:00.700 would count as later
    // than a last id of 10:15:00 and yet produce the same id.
    stamp.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QDateTime last = idStamp(lastId);
    // With the last id at 10:15:00, a second call in that second gets 10:15:01. A clock set back
    // also continues from the last id, so ids keep rising and can be compared as text.
    if (last.isValid() && stamp <= last)
        stamp = last.addSecs(1);
    return kIdPrefix + stamp.toString(kIdFormat);
}

QString SharedFile::callTime(const QDateTime& now)
{
    return now.toString(kTimeFormat);
}

bool SharedFile::writeCall(const Call& call)
{
    m_error.clear();
    if (call.number != kUnknownCaller && refuseNumber(call.number))
        return false;
    // The id goes last, and && stops at the first failure, so a new id never appears before its
    // number and time.
    return write(kCallSection, kNumber, call.number) && write(kCallSection, kTime, call.time)
           && write(kCallSection, kId, call.id);
}

SharedFile::Call SharedFile::readCall() const
{
    Call c;
    // The id is read before and after the data, and a difference means another try. After the
    // fifth the last reading is returned as it is.
    for (int i = 0; i < kReadTries; ++i) {
        c.id = m_ini.readString(kCallSection, kId);
        c.number = m_ini.readString(kCallSection, kNumber);
        c.time = m_ini.readString(kCallSection, kTime);
        // A newer call written meanwhile may have replaced the data: take
        // that one whole instead.
        if (m_ini.readString(kCallSection, kId) == c.id)
            break;
    }
    return c;
}

QString SharedFile::readCallId() const
{
    return m_ini.readString(kCallSection, kId);
}

bool SharedFile::writeCallId(const QString& id)
{
    m_error.clear();
    return write(kCallSection, kId, id);
}

// ---- dial request --------------------------------------------------------------

bool SharedFile::writeDialRequest(const QString& number)
{
    m_error.clear();
    if (refuseNumber(number))
        return false;
    // Number first, then the flag, so a reader that sees "Yes" finds the number already there.
    return write(kDialSection, kNumber, number) && write(kDialSection, kFlag, kYes);
}

SharedFile::DialRequest SharedFile::readDialRequest() const
{
    DialRequest r;
    // Read in the reverse of the writing order: flag, then number. A missing key or any text but
    // "Yes" means nothing waits.
    r.waiting = m_ini.readString(kDialSection, kFlag) == kYes;
    r.number = m_ini.readString(kDialSection, kNumber);
    return r;
}

bool SharedFile::writeDialDone()
{
    m_error.clear();
    return write(kDialSection, kFlag, kNo);
}

QString SharedFile::readDialFlag() const
{
    return m_ini.readString(kDialSection, kFlag);
}

// ---- line status -----------------------------------------------------------------

QString SharedFile::statusForClient(const QString& monitorStatus)
{
    for (const StatusPair& p : kStatusMap) {
        if (monitorStatus == QString::fromUtf8(p.monitor))
            return QString::fromUtf8(p.client);
    }
    return QString();
}

bool SharedFile::mirrorStatus(const QString& monitorStatus)
{
    m_error.clear();
    const QString s = statusForClient(monitorStatus);
    // False with an empty m_error means the client does not follow this status; Edit1Change relies
    // on that to log real failures only.
    if (s.isEmpty())
        return false;
    return write(kDialSection, kStatus, s);
}

QString SharedFile::readStatus() const
{
    return m_ini.readString(kDialSection, kStatus);
}

bool SharedFile::writeMonitorExit()
{
    m_error.clear();
    // Withdraws a request still waiting, so that the next monitor to start does not dial it.
    return write(kDialSection, kFlag, kNo)
           && write(kDialSection, kStatus, QStringLiteral("设备打开中。。。。"));
}

// ---- the monitor's settings ---------------------------------------------------------

SharedFile::MonitorSettings SharedFile::readMonitorSettings() const
{
    MonitorSettings s;
    // Only "1" counts as on; a missing key reads as off.
    s.startWithSystem = m_ini.readString(kCallSection, kFlag) == kOn;
    s.openBoxAtStart = m_ini.readString(kCallSection, kOpenBox) == kOn;
    s.folder = m_ini.readString(kCallSection, kFolder);
    return s;
}

bool SharedFile::writeMonitorSettings(const MonitorSettings& s)
{
    m_error.clear();
    return write(kCallSection, kFlag, s.startWithSystem ? kOn : kOff)
           && write(kCallSection, kOpenBox, s.openBoxAtStart ? kOn : kOff)
           && write(kCallSection, kFolder, s.folder);
}

bool SharedFile::openBoxAtStart() const
{
    return m_ini.readString(kCallSection, kOpenBox) == kOn;
}

QString SharedFile::recordingFolder() const
{
    return m_ini.readString(kCallSection, kFolder);
}
