/*
 * Drives a simulated telephone box through its ubox calls and checks both their return codes and
 * the events handed to a callback. Tests provoke the simulator directly, from a second thread, or
 * with text commands over a local socket. Most open the box with a shared callback that appends
 * each event to a global list, and then poll that list, because delivery needs the event loop to
 * turn. The opening helper swallows the box's own announcement, so later comparisons hold only
 * what the test provoked. The simulator and the list outlive a single test and are reset after
 * every one.
 */
#include "platform/ubox/Ubox.h"
#include "platform/ubox/Wav.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {

// One event as the callback received it, kept so that a test can check it after the callback has
// returned. The second parameter's number is not kept.
struct Seen
{
    int handle;
    int code;
    qint32 n1;
    QByteArray t1;
    QByteArray t2;
    bool uiThread;
};

// Appended to without a lock, so it relies on callbacks arriving on the thread that reads it.
// eventsArriveOnTheUiThreadInOrder() checks just that.
QList<Seen> g_seen;

void record(int handle, int code, const UboxParam& p1, const UboxParam& p2, int, int)
{
    // The thread has to be compared here, inside the callback; afterwards nothing would tell where
    // the event was delivered.
    g_seen.append({handle, code, p1.number, p1.text, p2.text,
                   QThread::currentThread() == QCoreApplication::instance()->thread()});
}

QList<int> codes()
{
    // Built anew on each call: QTRY_COMPARE evaluates its expression again on every try, and so
    // sees events that came in meanwhile.
    QList<int> out;
    for (const Seen& s : g_seen)
        out << s.code;
    return out;
}

// Time in milliseconds as the recording test feeds it to the simulator. Being global, it still
// exists if the clock function is called after that test has returned; being atomic, it may be
// read from any thread.
std::atomic<qint64> g_clock{0};

} // namespace

class tst_Ubox : public QObject
{
    Q_OBJECT

    ubox::Simulator& sim = ubox::Simulator::instance();

    // Opens the box and waits for it to announce itself.
    int openBox()
    {
        g_seen.clear();
        // The QtTest check macros return without a value and cannot be used in a function
        // returning int, so a failure comes back as 0 and callers test for a handle above 0.
        if (ubox_open(record, UBOX_MODE_NORMAL) != UBOX_OK)
            return 0;
        // Waiting this way keeps the event loop turning, so that a queued announcement can be
        // delivered.
        if (!QTest::qWaitFor([] { return !g_seen.isEmpty(); }, 2000))
            return 0;
        const int h = g_seen.first().code == UBOX_EVENT_DEVICE_FOUND ? g_seen.first().handle : 0;
        // Drops the announcement, so that codes() starts from an empty list in the test.
        g_seen.clear();
        return h;
    }

    // Sends one command over the control channel, as qvline-sim does.
    QString channel(const QString& cmd)
    {
        // Each command gets a connection of its own, closed on return. Failures come back as text
        // that cannot be mistaken for "ok"; controlChannel() uses "no connection" to show that the
        // channel has gone.
        QLocalSocket s;
        s.connectToServer(sim.channelName());
        if (!s.waitForConnected(2000))
            return QStringLiteral("no connection");
        s.write(cmd.toUtf8() + '\n');
        s.waitForBytesWritten(1000);
        // The box answers on this thread's event loop.
        if (!QTest::qWaitFor([&] { return s.canReadLine(); }, 2000))
            return QStringLiteral("no answer");
        return QString::fromUtf8(s.readLine()).trimmed();
    }

private slots:
    void initTestCase()
    {
        // The process id keeps two test runs at the same time from meeting on one channel name,
        // where the second would find its box in use.
        sim.setChannelName(QStringLiteral("qv-test-ubox-%1").arg(QCoreApplication::applicationPid()));
    }

    void cleanup()
    {
        // Runs after every test and data row, also one that failed half way, so tests need not
        // close the box themselves.
        sim.reset();
        g_seen.clear();
    }

    void callsBeforeOpenAndWithAStaleHandle()
    {
        QCOMPARE(ubox_send_dtmf(1, "123"), int(UBOX_ERR_NOT_OPEN));
        QCOMPARE(ubox_get_work_mode(), int(UBOX_ERR_NOT_OPEN));
        QCOMPARE(ubox_close(), int(UBOX_OK)); // closing a box never opened is harmless
        const int h = openBox();
        QVERIFY(h > 0);
        QCOMPARE(ubox_get_work_mode(), 0);
        // A good text with a wrong handle, then a good handle with a wrong text: each call has one
        // fault, so each error code has one cause.
        QCOMPARE(ubox_send_dtmf(h + 1, "1"), int(UBOX_ERR_NO_DEVICE));
        QCOMPARE(ubox_send_dtmf(h, "12x"), int(UBOX_ERR_BAD_ARGUMENT));
        QCOMPARE(ubox_check_coder(CODER_ALAW), 0);
        QCOMPARE(ubox_check_coder(CODER_G729), int(UBOX_ERR_CODER));

        // Pulled out: event 2, and the handle is no longer a device.
        sim.pullOut();
        QTRY_COMPARE(codes(), QList<int>{UBOX_EVENT_DEVICE_REMOVED});
        QCOMPARE(ubox_send_dtmf(h, "1"), int(UBOX_ERR_NO_DEVICE));
        // Plugged in again: announced with a new handle.
        sim.plugIn();
        // The removal is still at index 0, so a size of 2 means that exactly one event followed
        // it, at index 1.
        QTRY_COMPARE(g_seen.size(), 2);
        QCOMPARE(g_seen.at(1).code, int(UBOX_EVENT_DEVICE_FOUND));
        QVERIFY(g_seen.at(1).handle != h);
        QCOMPARE(ubox_send_dtmf(g_seen.at(1).handle, "1"), 0);
    }

    void eventsArriveOnTheUiThreadInOrder()
    {
        QVERIFY(openBox() > 0);
        // Raised from another thread, many at once.
        QThread* t = QThread::create([this] {
            // Five calls make seven events, because pressKeys() raises one for each key: "12#"
            // gives three.
            sim.ring();
            sim.callerId("13800138000", "02281430");
            sim.liftHandset();
            sim.pressKeys("12#");
            sim.replaceHandset();
        });
        t->start();
        // This blocks the UI thread, so nothing can be delivered on it until all events have been
        // raised. They must have been queued, and keep their order, to pass below.
        QVERIFY(t->wait(5000));
        delete t;
        const QList<int> want{UBOX_EVENT_RING, UBOX_EVENT_CALLER_ID, UBOX_EVENT_OFF_HOOK, UBOX_EVENT_DTMF_KEY,
                              UBOX_EVENT_DTMF_KEY, UBOX_EVENT_DTMF_KEY, UBOX_EVENT_HOOK_ON};
        QTRY_COMPARE(codes(), want);
        for (const Seen& s : g_seen)
            QVERIFY(s.uiThread);
        QCOMPARE(g_seen.at(1).t1, QByteArray("13800138000"));
        QCOMPARE(g_seen.at(1).t2, QByteArray("02281430"));
        // Key events carry the character code in the number. With ring, caller id and off hook
        // first, the three keys stand at indexes 3 to 5.
        QCOMPARE(g_seen.at(3).n1, int('1'));
        QCOMPARE(g_seen.at(5).n1, int('#'));
    }

    void anEventRaisedInsideTheCallbackWaitsForIt()
    {
        // The callback makes a box call that raises an event and then runs a
        // nested event loop (as a message box does): the new event must not
        // run inside it.
        QList<QString> trace;
        int handle = 0;
        auto proc = [&](int h, int code, const UboxParam&, const UboxParam&, int, int) {
            trace << QStringLiteral("begin %1").arg(code);
            if (code == UBOX_EVENT_DEVICE_FOUND)
                handle = h;
            if (code == UBOX_EVENT_OFF_HOOK) {
                QCOMPARE(ubox_send_dtmf(handle, "8888"), 0); // raises dial done
                QEventLoop loop;
                // Keeps the nested loop turning for 50 ms, long enough for a wrongly nested event
                // to show up in the trace.
                QTimer::singleShot(50, &loop, &QEventLoop::quit);
                loop.exec();
            }
            trace << QStringLiteral("end %1").arg(code);
        };
        QCOMPARE(ubox_open(proc, UBOX_MODE_NORMAL), 0);
        QTRY_VERIFY(handle > 0);
        // Removes the begin and end of the announcement, leaving four entries to come from the two
        // events.
        trace.clear();
        sim.liftHandset();
        QTRY_COMPARE(trace.size(), 4);
        // Had the dial-done event run inside the callback, the trace would read begin 12, begin
        // 28, end 28, end 12.
        QCOMPARE(trace, (QList<QString>{"begin 12", "end 12", "begin 28", "end 28"}));
        QCOMPARE(sim.dialled(), QByteArray("8888"));
    }

    void aThrowingCallbackDoesNotStopTheBox()
    {
        int n = 0;
        auto proc = [&](int, int code, const UboxParam&, const UboxParam&, int, int) {
            // Counted before the throw, so the failing call counts too: announcement 1, ring 2,
            // busy tone 3. The third arrives only if the box outlives the exception.
            ++n;
            if (code == UBOX_EVENT_RING)
                throw std::runtime_error("boom");
        };
        QCOMPARE(ubox_open(proc, UBOX_MODE_NORMAL), 0);
        QTRY_COMPARE(n, 1);
        sim.ring();
        sim.busyTone();
        QTRY_COMPARE(n, 3);
    }

    void dialAndHook()
    {
        const int h = openBox();
        QCOMPARE(ubox_get_line_state(h), int(UBOX_LINE_ON_HOOK));
        QCOMPARE(ubox_soft_hook_off(h), 0);
        QCOMPARE(ubox_get_line_state(h), int(UBOX_LINE_OFF_HOOK));
        QCOMPARE(ubox_soft_hook_off(h), 0); // already off hook: no second event
        QCOMPARE(ubox_send_dtmf(h, "10086"), 0);
        QCOMPARE(ubox_send_dtmf(h, "1"), 0);     // a tone in the call: no second dial done
        QCOMPARE(ubox_soft_hook_on(h), 0);
        // Five calls but three events. Repeated or extra events from the second hook-off or the
        // late tone would show up here.
        QTRY_COMPARE(codes(), (QList<int>{UBOX_EVENT_OFF_HOOK, UBOX_EVENT_DIAL_DONE, UBOX_EVENT_HOOK_ON}));
        // Digits add up over the call: "10086" and then "1".
        QCOMPARE(sim.dialled(), QByteArray("100861"));
        QCOMPARE(ubox_get_product_ID(h), 2);
        sim.setProductId(4);
        QCOMPARE(ubox_get_product_ID(h), 4);
    }

    void memoryAndIds()
    {
        const int h = openBox();
        char buf[16] = {};
        QCOMPARE(ubox_write_eeprom(h, 3, "12345678", 8, 8), 0);
        // Asks for 9 bytes where the size given for the data is 8.
        QCOMPARE(ubox_write_eeprom(h, 3, "12345678", 8, 9), int(UBOX_ERR_BAD_ARGUMENT));
        // The same 8 bytes that are accepted at 3 are refused at 125, so the start counts as well
        // as the length.
        QCOMPARE(ubox_write_eeprom(h, 125, "12345678", 8, 8), int(UBOX_ERR_BAD_ARGUMENT));
        QCOMPARE(ubox_read_eepromEx(h, 3, buf, 8, 8), 0);
        QCOMPARE(QByteArray(buf, 8), QByteArray("12345678"));
        QCOMPARE(ubox_get_usernum(h, buf, 16, 16), 0);
        QCOMPARE(QByteArray(buf, 16).size(), 16);
        float v = 0;
        QCOMPARE(ubox_get_device_versionnum(h, &v), 0);
        QVERIFY(v > 0);
    }

    void recordingHasTheCallsLength_data()
    {
        QTest::addColumn<int>("coder");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("bits");
        // Each row pairs a coder with the WAV format and sample width that the finished file must
        // declare.
        QTest::newRow("alaw") << int(CODER_ALAW) << int(wav::ALaw) << 8;
        QTest::newRow("pcm") << int(CODER_PCM) << int(wav::Pcm) << 16;
        QTest::newRow("ulaw") << int(CODER_ULAW) << int(wav::MuLaw) << 8;
    }

    void recordingHasTheCallsLength()
    {
        QFETCH(int, coder);
        QFETCH(int, format);
        QFETCH(int, bits);
        QTemporaryDir dir;
        // Starts away from zero, so the length must come from a difference: 3500 - 1000 = 2500 ms.
        // The test moves this clock by hand and need not wait for a real call.
        g_clock = 1000;
        sim.setClock([] { return g_clock.load(); });
        const int h = openBox();
        const QString path = dir.filePath(QStringLiteral("LD20240301120000_8888.wav"));
        QCOMPARE(ubox_record_file(h, path, coder), 0);
        QCOMPARE(sim.recordingPath(), path);
        g_clock = 1000 + 2500;
        // Part of the call is on disk while it goes on.
        QTRY_VERIFY(wav::readInfo(path).durationMs == 2500);
        // Another 1250 ms pass just before the stop. Stopping has to write that rest, or the file
        // would stay at 2500 ms.
        g_clock = 1000 + 3750;
        QCOMPARE(ubox_stop_record(h), 0);
        QVERIFY(sim.recordingPath().isEmpty());
        const wav::Info info = wav::readInfo(path);
        QVERIFY(info.valid);
        QCOMPARE(int(info.format), format);
        QCOMPARE(int(info.bitsPerSample), bits);
        QCOMPARE(info.sampleRate, 8000u);
        QCOMPARE(info.channels, quint16(1));
        QCOMPARE(info.durationMs, qint64(3750));
        // 8000 samples a second are 8 per millisecond, so 3750 ms make 30000 samples: 30000 bytes
        // at 8 bits, 60000 at 16.
        QCOMPARE(info.dataBytes, quint32(3750 * 8 * bits / 8));
        // Not silence: the line is heard.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // Taken from the end of the file, so the size of the header need not be known.
        const QByteArray data = all.right(int(info.dataBytes));
        if (format == wav::ALaw) {
            int loud = 0;
            for (char c : data)
                loud = qMax(loud, qAbs(int(wav::aLawToLinear(quint8(c)))));
            QVERIFY(loud > 300);
        }
        QCOMPARE(ubox_stop_record(h), 0); // nothing recording: harmless
    }

    void recordingRefusals()
    {
        QTemporaryDir dir;
        const int h = openBox();
        QCOMPARE(ubox_record_file(h, dir.filePath("a.wav"), CODER_G729), int(UBOX_ERR_CODER));
        QCOMPARE(ubox_record_file(h, dir.filePath("no/such/folder/a.wav"), CODER_ALAW), int(UBOX_ERR_FILE));
        // Unplugged while recording: the file is closed whole.
        QCOMPARE(ubox_record_file(h, dir.filePath("b.wav"), CODER_ALAW), 0);
        sim.pullOut();
        // Checked at once, without waiting: pulling the box out ends the recording before
        // pullOut() returns.
        QVERIFY(sim.recordingPath().isEmpty());
        QVERIFY(wav::readInfo(dir.filePath("b.wav")).valid);
    }

    void controlChannel()
    {
        QVERIFY(openBox() > 0);
        QCOMPARE(channel(QStringLiteral("call 13912345678")), QStringLiteral("ok"));
        QTRY_COMPARE(codes(), (QList<int>{UBOX_EVENT_RING, UBOX_EVENT_CALLER_ID}));
        QCOMPARE(g_seen.at(1).t1, QByteArray("13912345678"));
        // Only the length is compared, as the command supplies no value for this text.
        QCOMPARE(g_seen.at(1).t2.size(), 8);
        g_seen.clear();
        QCOMPARE(channel(QStringLiteral("offhook")), QStringLiteral("ok"));
        QCOMPARE(channel(QStringLiteral("dtmf 5*")), QStringLiteral("ok"));
        QCOMPARE(channel(QStringLiteral("busy")), QStringLiteral("ok"));
        QCOMPARE(channel(QStringLiteral("event 24 coder fault")), QStringLiteral("ok"));
        QCOMPARE(channel(QStringLiteral("onhook")), QStringLiteral("ok"));
        // Five commands give six events, since "dtmf 5*" presses two keys.
        QTRY_COMPARE(codes(), (QList<int>{UBOX_EVENT_OFF_HOOK, UBOX_EVENT_DTMF_KEY, UBOX_EVENT_DTMF_KEY,
                                          UBOX_EVENT_BUSY_TONE, UBOX_EVENT_DEVICE_ERROR, UBOX_EVENT_HOOK_ON}));
        QCOMPARE(g_seen.at(4).t1, QByteArray("coder fault"));
        QVERIFY(channel(QStringLiteral("status")).startsWith(QStringLiteral("ok open=1 plugged=1")));
        QVERIFY(channel(QStringLiteral("dtmf x")).startsWith(QStringLiteral("error")));
        QVERIFY(channel(QStringLiteral("event 99")).startsWith(QStringLiteral("error")));
        QVERIFY(channel(QStringLiteral("rm -rf /")).startsWith(QStringLiteral("error unknown command")));
        // Closed: the channel is gone.
        ubox_close();
        QCOMPARE(channel(QStringLiteral("ring")), QStringLiteral("no connection"));
    }

    // A line over the command limit is refused whole: no piece of it runs
    // as a command of its own, and the channel goes on with the next line.
    void overLongLineIsRefusedWhole()
    {
        QVERIFY(openBox() > 0);
        QLocalSocket s;
        s.connectToServer(sim.channelName());
        QVERIFY(s.waitForConnected(2000));
        // 511 bytes of a harmless command, then one that rings.
        const QByteArray split = "event 24 " + QByteArray(511 - 9, 'x') + "ring\n";
        s.write(split);
        // A line that arrives in pieces, its end only after the limit.
        s.write(QByteArray(1000, 'y'));
        s.flush();
        // Waiting for the first refusal makes sure the box has begun reading before the rest of
        // the second line is sent.
        QVERIFY(QTest::qWaitFor([&] { return s.canReadLine(); }, 2000));
        // " ring" is still the tail of the line of y's and must not ring; "busy" is the next whole
        // line.
        s.write(" ring\nbusy\n");
        s.flush();
        QStringList replies;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Takes every line at hand on each poll, since several replies can arrive
                // together.
                while (s.canReadLine())
                    replies << QString::fromUtf8(s.readLine()).trimmed();
                return replies.size() >= 3;
            },
            2000));
        QCOMPARE(replies, (QStringList{"error command too long", "error command too long", "ok"}));
        // Events arrive in order: the busy tone is the only one.
        QTRY_COMPARE(codes(), QList<int>{UBOX_EVENT_BUSY_TONE});
    }

    void aBoxHeldByAnotherProgramIsInUse()
    {
        // Another program serving the channel holds the box.
        QLocalServer other;
        // Clears a socket file left behind by a crashed run, which on Unix would make listen()
        // fail.
        QLocalServer::removeServer(sim.channelName());
        QVERIFY(other.listen(sim.channelName()));
        g_seen.clear();
        QCOMPARE(ubox_open(record, UBOX_MODE_NORMAL), int(UBOX_ERR_IN_USE));
        // Gives a wrong announcement time to arrive; without it the empty list would prove little.
        QTest::qWait(50);
        QVERIFY(g_seen.isEmpty());
        other.close();
        // The refused opening must leave nothing behind that keeps the box from opening once the
        // name is free.
        QVERIFY(openBox() > 0);
    }
};

QTEST_MAIN(tst_Ubox)
#include "tst_ubox.moc"
