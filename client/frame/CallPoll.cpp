#include "client/frame/CallPoll.h"

#include "client/kit/Data.h"
#include "monitor/SharedFile.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sys/Process.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

const QString kMonitor = QStringLiteral("QVLINE.dll");
const QString kMonitorBuilt = QStringLiteral("qvline");
const QString kUpdater = QStringLiteral("QVRENEW.dll");
const int kUpdaterTick = 18;

const QString kInsertCall = QStringLiteral(
    "INSERT INTO BGZX_KehuLaiDianXiangXi_SJB "
    "(I_LaiDianHaoMa, T_LaiDianShiJian, D_FaShengRiQi, C_ChuLiQiangKuang, CTQX) "
    "VALUES (?, ?, ?, ?, ?)");

} // namespace

bool JinChengCunZai(const QString& name)
{
    return processRunning(name);
}

NewestCallPoll::NewestCallPoll(QObject* parent) : QObject(parent)
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(15);
    ShengJi = new QTimer(this);
    ShengJi->setInterval(1000);
    ui::onGuarded(Timer1, &QTimer::timeout, this, &NewestCallPoll::Timer1Timer);
    ui::onGuarded(ShengJi, &QTimer::timeout, this, &NewestCallPoll::ShengJiTimer);
}

NewestCallPoll::~NewestCallPoll() = default;

bool NewestCallPoll::openSettingsFile(const QString& path)
{
    m_ini.reset();
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    m_ini = std::make_unique<SharedFile>(fi.absoluteFilePath());
    m_seen = BianHao_s;
    if (!m_ini->writeCallId(BianHao_s)) {
        // Could not clear it: take whatever call it holds as already seen.
        qWarning("QVDESKID.ini: %s", qPrintable(m_ini->errorString()));
        m_seen = m_ini->readCallId();
    }
    return true;
}

void NewestCallPoll::start()
{
    Timer1->start();
    ShengJi->start();
}

void NewestCallPoll::Timer1Timer()
{
    // A message box shown from here runs this timer again inside it.
    if (!m_ini || m_busy)
        return;
    QScopedValueRollback<bool> busy(m_busy, true);

    // The monitor writes the id last, so once a new id is there the number
    // and time beside it belong to it.
    const SharedFile::Call read = m_ini->readCall();
    if (!read.id.isEmpty() && read.id != m_seen) {
        m_seen = read.id;
        // Only the monitor writes here, and it checks the number; anything
        // else in the file is not a call.
        if (!SharedFile::callerAllowed(read.number.trimmed())) {
            qWarning("QVDESKID.ini: call %s ignored: not a telephone number", qPrintable(read.id));
            return;
        }
        Call c;
        c.id = read.id;
        c.number = read.number;
        c.time = read.time;
        announce(c);
        return;
    }
    if (!m_pending.isEmpty() && (!m_lastFailure.isValid() || m_lastFailure.elapsed() >= m_retryMs))
        storePending();
}

void NewestCallPoll::announce(const Call& c)
{
    BianHao = c.id;
    HaoMa = c.number;
    ShiJian = c.time;
    if (Label1) {
        Label1->setTextFormat(Qt::PlainText);
        Label1->setText(QStringLiteral("最新来电：") + HaoMa + QLatin1Char('\n')
                        + QStringLiteral("来电时间：") + ShiJian);
        Label1->setVisible(true);
    }
    m_pending.append(c);
    storePending();
    emit callAnnounced();
}

ClientDataSet* NewestCallPoll::dataSet()
{
    // Its own dataset on a provider no window uses, so a tick inside another
    // window's message box never replaces the rows that window holds in GOSQL
    // nor the command text an apply on GOSQL resolves its table from.
    if (!m_sql) {
        if (!Tdata)
            throw AppError(QStringLiteral("Missing connection"));
        m_sql = new ClientDataSet(Tdata->DSProviderConnection1, QStringLiteral("SQL_d"), this);
    }
    return m_sql;
}

void NewestCallPoll::storePending()
{
    // Never inside another window's commit: its rollback would take the row along.
    if (Tdata && Tdata->SQLConnection1->inTransaction())
        return;
    while (!m_pending.isEmpty()) {
        Call& c = m_pending.first();
        try {
            dataSet()->exec(kInsertCall, {c.number.trimmed(), c.time.trimmed(), todayText(),
                                          QStringLiteral("等待处理"), c.id.trimmed()});
        } catch (const std::exception& e) {
            // Said once per call; then tried again quietly until it is stored.
            m_lastFailure.start();
            if (!c.errorShown) {
                c.errorShown = true;
                ui::dialogs().errorBox(ui::exceptionText(e));
            }
            return;
        }
        BianHao_s = c.id;
        m_pending.removeFirst();
    }
    m_lastFailure.invalidate();
}

void NewestCallPoll::ShengJiTimer()
{
    if (m_shengJiCount < kUpdaterTick) {
        ++m_shengJiCount;
        return;
    }
    ShengJi->stop();
    if (m_shengJiCount > kUpdaterTick)
        return;
    ++m_shengJiCount; // at most once per run
    if (JinChengCunZai(kUpdater))
        return;
    if (launchHidden(QDir(programDir()).filePath(kUpdater)))
        ++m_updaterStarts;
}

void NewestCallPoll::startMonitor()
{
    if (JinChengCunZai(kMonitor) || JinChengCunZai(kMonitorBuilt)) {
        ui::warn(QStringLiteral("当前功能已运行"), QStringLiteral("您好"));
        return;
    }
    // Program folder first, then the current one; the shipped file name
    // first, then our build's. The monitor runs in our current folder so that
    // it finds the same QVDESKID.ini.
    const QString cwd = QDir::currentPath();
    for (const QString& dir : {programDir(), cwd}) {
        for (const QString& name : {kMonitor, kMonitorBuilt}) {
            if (launchHidden(QDir(dir).filePath(name), {}, cwd))
                return;
        }
    }
}
