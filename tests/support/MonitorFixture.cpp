/*
 * Sets up the monitor window on the process-wide simulated box, with time under the test's
 * control. Box and player read the same g_clock, which only advance moves; window timers are
 * stopped, so tests call the ticks themselves. The box is prepared and the ini file written before
 * the window is created.
 */
#include "support/MonitorFixture.h"

#include "monitor/MediaPlayer.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {
// Shared by all fixtures of the process and not set back between them, so time never jumps
// backwards as long as tests advance by positive amounts.
std::atomic<qint64> g_clock{100000};
}

MonitorFixture::MonitorFixture(bool withFile, const QByteArray& iniText)
    : box(ubox::Simulator::instance())
{
    box.reset();
    // The process id keeps test processes running side by side on separate channels.
    box.setChannelName(QStringLiteral("qv-test-monitor-%1").arg(QCoreApplication::applicationPid()));
    box.setClock([] { return g_clock.load(); });
    if (withFile) {
        QFile f(iniPath());
        if (f.open(QIODevice::WriteOnly))
            f.write(iniText.isEmpty() ? QByteArray("[DianHuaJianShi]\n[BrivonJK]\n") : iniText);
    }
    w = new TfrmQVLINE;
    w->setSharedFilePath(iniPath());
    w->MediaPlayer1->setClock([] { return g_clock.load(); });
    w->MediaPlayer1->setSoundOutput(false);
    // The tests tick the timers themselves.
    w->Timer1->stop();
    w->Timer2->stop();
}

MonitorFixture::~MonitorFixture()
{
    // The window goes first, while the box it uses is still set up.
    delete w;
    box.reset();
}

QString MonitorFixture::iniPath() const
{
    return dir.filePath(QStringLiteral("QVDESKID.ini"));
}

QString MonitorFixture::key(const QString& section, const QString& k) const
{
    return IniFile(iniPath()).readString(section, k);
}

bool MonitorFixture::openBox()
{
    w->btnOpen->click();
    // qWaitFor keeps the event loop running, so queued box events can change the text during the
    // wait.
    return QTest::qWaitFor([this] { return w->Edit1->text() == QStringLiteral("设备找到"); }, 2000);
}

void MonitorFixture::settle(int ms)
{
    QTest::qWait(ms);
}

QStringList MonitorFixture::diary() const
{
    const QString t = w->memLog->toPlainText();
    // Splitting an empty text would give one empty line, not an empty diary.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

void MonitorFixture::advance(qint64 ms)
{
    g_clock += ms;
}
