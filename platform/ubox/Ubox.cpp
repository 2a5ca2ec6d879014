/*
 * Simulates a telephone line box in memory, driven by the ubox_* functions on one side and by
 * Simulator methods or text commands over a local socket on the other. Both sides change one
 * shared state under its mutex and queue events, which deliver() later hands to the program's
 * callback on the simulator's thread, with the mutex released. While a recording runs, a timer
 * writes as many generated samples as the clock says are due. A program opens first, takes the
 * device handle from the UBOX_EVENT_DEVICE_FOUND event and passes it to the device calls; closing
 * drops waiting events and voids the handle.
 */
#include "platform/ubox/Ubox.h"

#include "platform/ubox/Wav.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQueue>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace ubox {

namespace {

const int kEepromSize = 128;
const int kSampleRate = 8000;
// At 8000 samples a second a tick on time writes 800 samples.
const int kRecordTickMs = 100;
// Counts the line end too, so a command may have 511 characters at most.
const int kMaxCommand = 512;
const QByteArray kUserNumber("QV00000000000001");

// Upper-case A to D only. Both the dtmf command and ubox_send_dtmf rely on this test.
bool dtmfDigit(char c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D');
}

} // namespace

// The mutex guards the state of the box, the library and the recording, which callers on different
// threads may touch. server and channelResult are used without it and belong to the simulator's
// thread, which ubox_open and ubox_close reach through onSimThread.
struct Simulator::Private
{
    struct Event
    {
        int handle = 0;
        int code = 0;
        UboxParam p1;
        UboxParam p2;
    };

    mutable QMutex mutex;

    // The box and the line.
    bool plugged = true;
    int handle = 0;       // current device handle; 0 while none is announced
    // Only ever grows, even across reset(), so a handle kept from before an unplug or a close does
    // not match a later one.
    int nextHandle = 1;
    bool offHook = false;
    bool ringing = false;
    bool connected = false; // dialled since the last hook-off
    // What ubox_send_dtmf was given, '-' and '+' included. Emptied when the line goes off hook,
    // not when the handset is put back, so the last number stays readable after a call.
    QByteArray dialled;
    int productId = 2;
    QByteArray eeprom = QByteArray(kEepromSize, '\0');

    // The library.
    bool open = false;
    int mode = UBOX_MODE_NORMAL;
    UboxEventProc proc;
    QQueue<Event> queue;
    // deliverScheduled means a deliver() call is posted but has not begun; delivering means its
    // loop is at work. They are separate because a new call may be posted while the loop is still
    // inside a callback.
    bool deliverScheduled = false;
    bool delivering = false;
    int openCount = 0;
    int closeCount = 0;

    // Recording.
    wav::Writer writer;
    // Not empty exactly while a recording runs; the other methods use it as that flag.
    QString recPath;
    qint64 recStartMs = 0;
    // Kept from tick to tick so that the tone continues without a jump between blocks.
    double phase = 0.0;

    // Control channel.
    QString channelName;
    // Becomes null by itself when the server is deleted, which is how a closed channel is
    // recognised.
    QPointer<QLocalServer> server;
    int channelResult = UBOX_ERR_FAILED;

    QElapsedTimer steady;
    std::function<qint64()> clock;
    QTimer* recTimer = nullptr;
};

Simulator& Simulator::instance()
{
    // Created on first use and not deleted. The first call may come from a worker thread, but the
    // timer, the sockets and the queued calls need a thread with an event loop, so the object
    // moves to the application's thread; the timer goes along as its child.
    static Simulator* sim = [] {
        auto* s = new Simulator;
        if (QCoreApplication::instance() && s->thread() != QCoreApplication::instance()->thread())
            s->moveToThread(QCoreApplication::instance()->thread());
        return s;
    }();
    return *sim;
}

Simulator::Simulator()
    : d(new Private)
{
    d->steady.start();
    d->channelName = defaultChannelName();
    d->recTimer = new QTimer(this);
    d->recTimer->setInterval(kRecordTickMs);
    connect(d->recTimer, &QTimer::timeout, this, &Simulator::tickRecording);
}

QString Simulator::defaultChannelName()
{
    // The environment variable wins. Otherwise the user's name is part of the channel name, which
    // keeps two users on one machine apart: USER=test gives "qvline-ubox-test".
    const QByteArray env = qgetenv("QV_UBOX_CHANNEL");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString user = QString::fromLocal8Bit(qgetenv("USER"));
    if (user.isEmpty())
        user = QStringLiteral("user");
    return QStringLiteral("qvline-ubox-") + user;
}

// Takes effect when the channel is next opened; one that is already listening keeps its name.
void Simulator::setChannelName(const QString& name)
{
    QMutexLocker l(&d->mutex);
    d->channelName = name;
}

QString Simulator::channelName() const
{
    QMutexLocker l(&d->mutex);
    return d->channelName;
}

// The function is called with the mutex held, so it must not call back into the simulator, or it
// would deadlock. Set it before a recording starts, because recStartMs is read from the clock in
// force at that moment. An empty function brings back the steady timer.
void Simulator::setClock(std::function<qint64()> clock)
{
    QMutexLocker l(&d->mutex);
    d->clock = std::move(clock);
}

qint64 Simulator::now() const
{
    QMutexLocker l(&d->mutex);
    return d->clock ? d->clock() : d->steady.elapsed();
}

// Runs fn on the simulator's thread and waits for it.
template <typename Fn>
void onSimThread(Simulator* sim, Fn fn)
{
    // A blocking queued call to one's own thread would wait for itself for ever, hence the direct
    // call. The caller must not hold the mutex, because the simulator's thread may need it before
    // it gets to fn.
    if (QThread::currentThread() == sim->thread())
        fn();
    else
        QMetaObject::invokeMethod(sim, fn, Qt::BlockingQueuedConnection);
}

// ---- events ----------------------------------------------------------------

struct SimulatorAccess
{
    // Queues an event for the callback; the caller holds the mutex.
    static void push(Simulator* s, int handle, int code, const UboxParam& p1 = {},
                     const UboxParam& p2 = {})
    {
        Simulator::Private* d = s->d;
        if (!d->open || !d->proc)
            return; // nobody listens: the event is gone, as on a closed box
        d->queue.enqueue(Simulator::Private::Event{handle, code, p1, p2});
        // One posted call serves all events queued until it runs. Posting rather than calling also
        // keeps the callback from running inside the caller, which still holds the mutex.
        if (!d->deliverScheduled) {
            d->deliverScheduled = true;
            QMetaObject::invokeMethod(s, "deliver", Qt::QueuedConnection);
        }
    }

    // Ends a recording; the caller holds the mutex.
    static void finishRecording(Simulator* s)
    {
        Simulator::Private* d = s->d;
        if (d->recPath.isEmpty())
            return;
        // Adds the sound since the last tick before closing, or up to a tick's worth would be
        // missing from the end.
        writeSamplesUpToNow(s);
        d->writer.close();
        d->recPath.clear();
        // A timer may be stopped only from its own thread and the caller may be on another, so the
        // stop is queued.
        QMetaObject::invokeMethod(d->recTimer, "stop", Qt::QueuedConnection);
    }

    // What the line carried since the last tick: a quiet line hum, so that a
    // played recording is heard to be one.
    static void writeSamplesUpToNow(Simulator* s)
    {
        Simulator::Private* d = s->d;
        if (d->recPath.isEmpty() || !d->writer.isOpen())
            return;
        const qint64 nowMs = d->clock ? d->clock() : d->steady.elapsed();
        // Counted from the start of the recording and not per tick, so a late or lost tick is made
        // up by the next one. At 250 ms 2000 samples are due; with 800 written, 1200 are missing.
        // A clock that stands before the start gives 0.
        const qint64 due = qMax<qint64>(0, nowMs - d->recStartMs) * kSampleRate / 1000;
        qint64 missing = due - d->writer.samplesWritten();
        const double step = 2.0 * M_PI * 425.0 / kSampleRate;
        QVector<qint16> buf;
        while (missing > 0) {
            // Blocks of one second at most keep the buffer small when the clock jumps far ahead.
            const int n = int(qMin<qint64>(missing, 8000));
            buf.resize(n);
            for (int i = 0; i < n; ++i) {
                buf[i] = qint16(600.0 * std::sin(d->phase));
                d->phase = std::fmod(d->phase + step, 2.0 * M_PI);
            }
            if (!d->writer.append(buf.constData(), n))
                break;
            missing -= n;
        }
        d->writer.flush();
    }

    static int checkDevice(Simulator* s, int handle)
    {
        Simulator::Private* d = s->d;
        // A closed library is reported before a missing device. Handle 0 is refused even while
        // d->handle is 0, so it cannot pass as a match.
        if (!d->open)
            return UBOX_ERR_NOT_OPEN;
        if (!d->plugged || d->handle == 0 || handle != d->handle)
            return UBOX_ERR_NO_DEVICE;
        return UBOX_OK;
    }

    static Simulator::Private* priv(Simulator* s) { return s->d; }
};

// Runs on the simulator's thread and empties the queue one event at a time. Event and callback are
// copied out under the mutex and called without it, so the callback may itself use the ubox
// functions, even ubox_close, which clears d->proc while the copy is still running.
void Simulator::deliver()
{
    {
        QMutexLocker l(&d->mutex);
        // Cleared before any callback runs, so that an event pushed from now on posts a call of
        // its own.
        d->deliverScheduled = false;
        // An event raised inside the callback (or inside a message box it
        // shows) waits for it: the outer loop below takes it next.
        if (d->delivering)
            return;
        d->delivering = true;
    }
    for (;;) {
        Private::Event e;
        UboxEventProc proc;
        {
            QMutexLocker l(&d->mutex);
            // Also the way out after a close inside the callback, which empties both the queue and
            // d->proc.
            if (d->queue.isEmpty() || !d->proc) {
                d->queue.clear();
                d->delivering = false;
                return;
            }
            e = d->queue.dequeue();
            proc = d->proc;
        }
        // An exception that got out would leave delivering set, and no later event would reach the
        // program.
        try {
            proc(e.handle, e.code, e.p1, e.p2, 0, 0);
        } catch (const std::exception& ex) {
            qWarning("ubox: event %d: callback failed: %s", e.code, ex.what());
        } catch (...) {
            qWarning("ubox: event %d: callback failed", e.code);
        }
    }
}

// Sends the event alone and leaves the state as it is: an off-hook code raised here does not
// change offHook. Does nothing while the box is unplugged.
void Simulator::raise(int code, const UboxParam& p1, const UboxParam& p2)
{
    QMutexLocker l(&d->mutex);
    if (!d->plugged)
        return;
    SimulatorAccess::push(this, d->handle, code, p1, p2);
}

void Simulator::plugIn()
{
    QMutexLocker l(&d->mutex);
    if (d->plugged)
        return;
    d->plugged = true;
    d->offHook = d->ringing = d->connected = false;
    // With the library closed no handle is given out yet; ubox_open does that later for a box
    // already plugged in.
    if (d->open) {
        d->handle = d->nextHandle++;
        SimulatorAccess::push(this, d->handle, UBOX_EVENT_DEVICE_FOUND);
    }
}

void Simulator::pullOut()
{
    QMutexLocker l(&d->mutex);
    if (!d->plugged)
        return;
    // The recording is ended and the event queued before the handle is zeroed, so the removal is
    // reported with the handle the program knows.
    SimulatorAccess::finishRecording(this);
    SimulatorAccess::push(this, d->handle, UBOX_EVENT_DEVICE_REMOVED);
    d->plugged = false;
    d->handle = 0;
    d->offHook = d->ringing = d->connected = false;
}

bool Simulator::pluggedIn() const
{
    QMutexLocker l(&d->mutex);
    return d->plugged;
}

void Simulator::ring()
{
    QMutexLocker l(&d->mutex);
    if (!d->plugged || d->offHook)
        return; // a busy line does not ring
    // Stays set until the line goes off hook, the box is unplugged or replugged, or reset() runs;
    // no time limit ends it. Calling ring() again sends one more event.
    d->ringing = true;
    SimulatorAccess::push(this, d->handle, UBOX_EVENT_RING);
}

void Simulator::callerId(const QByteArray& number, const QByteArray& boxTime)
{
    QMutexLocker l(&d->mutex);
    if (!d->plugged)
        return;
    UboxParam p1;
    p1.text = number;
    UboxParam p2;
    // Month, day, hour and minute: 9 March, 14:05 becomes "03091405". This is the system's time,
    // not the clock given to setClock.
    p2.text = boxTime.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmm")).toLatin1()
                                : boxTime;
    SimulatorAccess::push(this, d->handle, UBOX_EVENT_CALLER_ID, p1, p2);
}

void Simulator::liftHandset()
{
    QMutexLocker l(&d->mutex);
    if (!d->plugged || d->offHook)
        return;
    d->offHook = true;
    d->ringing = d->connected = false;
    d->dialled.clear();
    SimulatorAccess::push(this, d->handle, UBOX_EVENT_OFF_HOOK);
}

void Simulator::replaceHandset()
{
    QMutexLocker l(&d->mutex);
    if (!d->plugged || !d->offHook)
        return;
    d->offHook = d->connected = false;
    SimulatorAccess::push(this, d->handle, UBOX_EVENT_HOOK_ON);
}

void Simulator::pressKeys(const QByteArray& keys)
{
    QMutexLocker l(&d->mutex);
    if (!d->plugged)
        return;
    // One event per key, with the character's code as the number: '5' arrives as 53.
    for (char c : keys) {
        UboxParam p1;
        p1.number = quint8(c);
        SimulatorAccess::push(this, d->handle, UBOX_EVENT_DTMF_KEY, p1);
    }
}

void Simulator::busyTone()
{
    // raise() takes the mutex itself, so it must not be held here.
    raise(UBOX_EVENT_BUSY_TONE);
}

void Simulator::setProductId(int id)
{
    QMutexLocker l(&d->mutex);
    d->productId = id;
}

bool Simulator::isOpen() const
{
    QMutexLocker l(&d->mutex);
    return d->open;
}

int Simulator::handle() const
{
    QMutexLocker l(&d->mutex);
    return d->handle;
}

bool Simulator::offHook() const
{
    QMutexLocker l(&d->mutex);
    return d->offHook;
}

QString Simulator::recordingPath() const
{
    QMutexLocker l(&d->mutex);
    return d->recPath;
}

QByteArray Simulator::dialled() const
{
    QMutexLocker l(&d->mutex);
    return d->dialled;
}

int Simulator::openCount() const
{
    QMutexLocker l(&d->mutex);
    return d->openCount;
}

int Simulator::closeCount() const
{
    QMutexLocker l(&d->mutex);
    return d->closeCount;
}

void Simulator::reset()
{
    // Comes before the lock because ubox_close takes the same mutex, and before the counters are
    // zeroed because it raises closeCount. The channel name stays as set.
    ubox_close();
    QMutexLocker l(&d->mutex);
    d->plugged = true;
    d->handle = 0;
    d->offHook = d->ringing = d->connected = false;
    d->dialled.clear();
    d->productId = 2;
    d->eeprom = QByteArray(kEepromSize, '\0');
    d->clock = nullptr;
    d->openCount = d->closeCount = 0;
}

void Simulator::tickRecording()
{
    QMutexLocker l(&d->mutex);
    SimulatorAccess::writeSamplesUpToNow(this);
}

// ---- control channel -------------------------------------------------------

void Simulator::serveChannel()
{
    QString name;
    {
        // Copied so that the mutex is free during the probe below, which may wait 200 ms.
        QMutexLocker l(&d->mutex);
        name = d->channelName;
    }
    // Failure is the starting value, so the return after a failed listen() needs no result of its
    // own.
    d->channelResult = UBOX_ERR_FAILED;
    if (d->server) {
        d->channelResult = UBOX_OK;
        return;
    }
    // A box served by another program answers here: it is in use.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) {
        probe.disconnectFromServer();
        d->channelResult = UBOX_ERR_IN_USE;
        return;
    }
    // Nobody answered, so a socket file of this name is left over from a program that ended
    // without closing; listen() would fail on it.
    QLocalServer::removeServer(name);
    auto* server = new QLocalServer(this);
    // Has to be set before listen(); it limits the socket to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qWarning("ubox: control channel %s: %s", qPrintable(name), qPrintable(server->errorString()));
        delete server;
        return;
    }
    connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // A line longer than a command is refused whole: none of its
            // pieces may run as a command of its own. Once refused, the
            // rest of it up to its line end is dropped as it comes.
            auto skipping = std::make_shared<bool>(false);
            connect(s, &QLocalSocket::readyRead, s, [this, s, skipping] {
                for (;;) {
                    const QByteArray buffered = s->peek(kMaxCommand + 1);
                    const qsizetype end = buffered.indexOf('\n');
                    if (end < 0 && buffered.size() < kMaxCommand)
                        break;  // the rest of the line is still on its way
                    // A line of 600 characters sent at once shows 513 bytes without a line end:
                    // they are skipped, the error goes out and skipping is set. The next look
                    // finds the line end at 87, skips those 88 bytes and clears skipping, so the
                    // following line is read as a command again.
                    if (end < 0 || end >= kMaxCommand || *skipping) {
                        s->skip(end < 0 ? buffered.size() : end + 1);
                        if (!*skipping)
                            s->write("error command too long\n");
                        *skipping = end < 0;
                        continue;
                    }
                    const QByteArray line = s->read(end + 1);
                    // Runs on the simulator's thread without the mutex, which the methods behind
                    // the commands take themselves. Trimming removes the line end, a carriage
                    // return included.
                    s->write(command(QString::fromUtf8(line).trimmed()).toUtf8() + '\n');
                }
            });
        }
    });
    d->server = server;
    d->channelResult = UBOX_OK;
}

void Simulator::stopChannel()
{
    if (d->server) {
        d->server->close();
        // Accepted connections are children of the server and end with it.
        delete d->server;
    }
}

QString Simulator::commandHelp()
{
    return QStringLiteral(
        "call NUMBER          ring, then the caller id NUMBER\n"
        "ring                 the line rings\n"
        "cid NUMBER [MMDDhhmm] caller id (box time defaults to now)\n"
        "offhook              the handset is lifted\n"
        "onhook               the handset is put back (hang up)\n"
        "dtmf KEYS            keys pressed at the far end (0-9 * # A-D)\n"
        "busy                 busy tone\n"
        "unplug | plug        the box is pulled out / plugged in\n"
        "event CODE [P1]      any event code (P1: a number or a text)\n"
        "product ID           the product id the box reports\n"
        "status               the box's state\n");
}

// The reply starts with "ok" or "error". An "ok" means that the command was understood, not that
// something happened: "ring" on a busy or unplugged line answers "ok" as well.
QString Simulator::command(const QString& line)
{
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QStringLiteral("error empty command");
    const QString cmd = w.first().toLower();
    // Gives an empty text for a missing word, so the branches below need no check of the word
    // count.
    const auto arg = [&](int i) { return i < w.size() ? w.at(i) : QString(); };
    const auto ok = [] { return QStringLiteral("ok"); };

    if (cmd == QLatin1String("help"))
        return QStringLiteral("ok\n") + commandHelp().trimmed();
    if (cmd == QLatin1String("status")) {
        QMutexLocker l(&d->mutex);
        return QStringLiteral("ok open=%1 plugged=%2 handle=%3 hook=%4 recording=%5 dialled=%6")
            .arg(d->open ? 1 : 0)
            .arg(d->plugged ? 1 : 0)
            .arg(d->handle)
            .arg(d->offHook ? QStringLiteral("off") : QStringLiteral("on"))
            .arg(d->recPath.isEmpty() ? QStringLiteral("-") : d->recPath)
            .arg(d->dialled.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(d->dialled));
    }
    if (cmd == QLatin1String("ring")) { ring(); return ok(); }
    if (cmd == QLatin1String("call") || cmd == QLatin1String("cid")) {
        if (arg(1).isEmpty())
            return QStringLiteral("error %1 needs a number").arg(cmd);
        // The ring event goes first and the number follows. On a busy line ring() does nothing,
        // but the caller id is still sent.
        if (cmd == QLatin1String("call"))
            ring();
        callerId(arg(1).toUtf8(), arg(2).toLatin1());
        return ok();
    }
    if (cmd == QLatin1String("offhook") || cmd == QLatin1String("lift")) { liftHandset(); return ok(); }
    if (cmd == QLatin1String("onhook") || cmd == QLatin1String("hangup")) { replaceHandset(); return ok(); }
    if (cmd == QLatin1String("dtmf")) {
        const QByteArray keys = arg(1).toLatin1();
        if (keys.isEmpty() || !std::all_of(keys.begin(), keys.end(), dtmfDigit))
            return QStringLiteral("error dtmf needs keys 0-9 * # A-D");
        pressKeys(keys);
        return ok();
    }
    if (cmd == QLatin1String("busy")) { busyTone(); return ok(); }
    if (cmd == QLatin1String("unplug") || cmd == QLatin1String("removed")) { pullOut(); return ok(); }
    if (cmd == QLatin1String("plug") || cmd == QLatin1String("found")) { plugIn(); return ok(); }
    if (cmd == QLatin1String("product")) {
        bool isNum = false;
        const int id = arg(1).toInt(&isNum);
        if (!isNum)
            return QStringLiteral("error product needs a number");
        setProductId(id);
        return ok();
    }
    if (cmd == QLatin1String("event")) {
        bool isNum = false;
        const int code = arg(1).toInt(&isNum);
        if (!isNum || code < 0 || code > 31)
            return QStringLiteral("error event needs a code 0-31");
        UboxParam p1;
        // The words are joined again with single spaces. "event 5 12" gives the number 12; "event
        // 5 a b" gives the text "a b" and the number 0.
        const QString v = w.mid(2).join(QLatin1Char(' '));
        bool p1Num = false;
        p1.number = v.toInt(&p1Num);
        if (!p1Num)
            p1.text = v.toUtf8();
        raise(code, p1);
        return ok();
    }
    return QStringLiteral("error unknown command %1 (try help)").arg(w.first());
}

} // namespace ubox

// ---- the function set ------------------------------------------------------

using ubox::Simulator;
using ubox::SimulatorAccess;

int ubox_open(UboxEventProc proc, int mode)
{
    Simulator& s = Simulator::instance();
    auto* d = SimulatorAccess::priv(&s);
    if (mode != UBOX_MODE_NORMAL && mode != UBOX_MODE_CONFIG && mode != 1)
        return UBOX_ERR_BAD_ARGUMENT;
    int served = UBOX_ERR_FAILED;
    // The channel comes first and without the mutex, which serveChannel takes itself. If it cannot
    // be served, the function returns before any state or counter has changed.
    ubox::onSimThread(&s, [&] {
        QMetaObject::invokeMethod(&s, "serveChannel", Qt::DirectConnection);
        served = d->channelResult;
    });
    if (served != UBOX_OK)
        return served;
    QMutexLocker l(&d->mutex);
    d->open = true;
    d->mode = mode;
    d->proc = std::move(proc);
    ++d->openCount;
    // Opening again while open replaces mode and callback, keeps the handle and announces the
    // device once more.
    if (d->plugged) {
        if (d->handle == 0)
            d->handle = d->nextHandle++;
        SimulatorAccess::push(&s, d->handle, UBOX_EVENT_DEVICE_FOUND);
    }
    return UBOX_OK;
}

// Returns UBOX_OK and counts the call even when nothing was open. Events still waiting are
// dropped, though a callback already running goes on to its end.
int ubox_close()
{
    Simulator& s = Simulator::instance();
    auto* d = SimulatorAccess::priv(&s);
    bool wasOpen;
    {
        QMutexLocker l(&d->mutex);
        ++d->closeCount;
        wasOpen = d->open;
        if (wasOpen) {
            SimulatorAccess::finishRecording(&s);
            d->open = false;
            d->proc = nullptr;
            d->queue.clear();
            d->handle = 0;
        }
    }
    // Done after the mutex is released: this waits for the simulator's thread, which may itself be
    // waiting for the mutex.
    if (wasOpen)
        ubox::onSimThread(&s, [&] { QMetaObject::invokeMethod(&s, "stopChannel", Qt::DirectConnection); });
    return UBOX_OK;
}

// Opens a device function: declares s, d and the lock l in the function's own scope, so the mutex
// is held until it returns, and leaves at once with the error code if the handle is not valid.
// What follows must not call anything that locks the mutex again.
#define UBOX_DEVICE_CALL(h)                                                                        \
    Simulator& s = Simulator::instance();                                                          \
    auto* d = SimulatorAccess::priv(&s);                                             \
    QMutexLocker l(&d->mutex);                                                                     \
    if (const int r = SimulatorAccess::checkDevice(&s, h))                                         \
        return r;

int ubox_soft_hook_off(int handle)
{
    UBOX_DEVICE_CALL(handle)
    if (!d->offHook) {
        // The same change as liftHandset. Clearing connected and dialled makes the next digits
        // count as a new call. A repeated call returns UBOX_OK without an event.
        d->offHook = true;
        d->ringing = d->connected = false;
        d->dialled.clear();
        SimulatorAccess::push(&s, d->handle, UBOX_EVENT_OFF_HOOK);
    }
    return UBOX_OK;
}

int ubox_soft_hook_on(int handle)
{
    UBOX_DEVICE_CALL(handle)
    if (d->offHook) {
        // A running recording is not ended by hanging up; that takes ubox_stop_record, a new
        // recording, an unplug or a close.
        d->offHook = d->connected = false;
        SimulatorAccess::push(&s, d->handle, UBOX_EVENT_HOOK_ON);
    }
    return UBOX_OK;
}

int ubox_get_product_ID(int handle)
{
    UBOX_DEVICE_CALL(handle)
    return d->productId;
}

int ubox_send_dtmf(int handle, const QByteArray& digits)
{
    UBOX_DEVICE_CALL(handle)
    // '-' groups the digits and is not sent; '+' leads an international
    // number, for the exchange's prefix.
    const auto sendable = [](char c) { return ubox::dtmfDigit(c) || c == '-' || c == '+'; };
    // The whole text is checked before any of it is stored, so one bad character leaves dialled as
    // it was.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), sendable))
        return UBOX_ERR_BAD_ARGUMENT;
    d->dialled += digits;
    // The first digits after the handset went off hook make the call.
    if (d->offHook && !d->connected) {
        // After hook-off, "0" followed by "12345" gives one dial-done event and "012345" in
        // dialled. Digits sent on hook are stored too but start no call.
        d->connected = true;
        SimulatorAccess::push(&s, d->handle, UBOX_EVENT_DIAL_DONE);
    }
    return UBOX_OK;
}

int ubox_record_file(int handle, const QString& wavPath, int coder)
{
    UBOX_DEVICE_CALL(handle)
    wav::Format format;
    switch (coder) {
    case CODER_ALAW: format = wav::ALaw; break;
    case CODER_PCM: format = wav::Pcm; break;
    case CODER_ULAW: format = wav::MuLaw; break;
    default: return UBOX_ERR_CODER;
    }
    if (wavPath.isEmpty())
        return UBOX_ERR_BAD_ARGUMENT;
    // A wrong coder or an empty path has returned by now and leaves a running recording alone.
    // From here the old one is ended, even if the new file then cannot be opened.
    SimulatorAccess::finishRecording(&s);
    if (!d->writer.open(wavPath, format, ubox::kSampleRate))
        return UBOX_ERR_FILE;
    d->recPath = wavPath;
    d->recStartMs = d->clock ? d->clock() : d->steady.elapsed();
    d->phase = 0.0;
    // Queued for the timer's thread like the stop in finishRecording, so the stop of a replaced
    // recording is carried out before this start.
    QMetaObject::invokeMethod(d->recTimer, "start", Qt::QueuedConnection);
    return UBOX_OK;
}

int ubox_stop_record(int handle)
{
    Simulator& s = Simulator::instance();
    auto* d = SimulatorAccess::priv(&s);
    QMutexLocker l(&d->mutex);
    // The handle is not checked, so a program may still stop its recording after the box was
    // pulled out and the handle has become void.
    if (!d->open)
        return UBOX_ERR_NOT_OPEN;
    Q_UNUSED(handle)
    SimulatorAccess::finishRecording(&s); // nothing recording: nothing to do
    return UBOX_OK;
}

int ubox_get_work_mode()
{
    Simulator& s = Simulator::instance();
    auto* d = SimulatorAccess::priv(&s);
    QMutexLocker l(&d->mutex);
    if (!d->open)
        return UBOX_ERR_NOT_OPEN;
    return d->mode;
}

// Must accept the same coders as the switch in ubox_record_file.
int ubox_check_coder(int coder)
{
    return coder == CODER_ALAW || coder == CODER_PCM || coder == CODER_ULAW ? UBOX_OK : UBOX_ERR_CODER;
}

int ubox_get_line_state(int handle)
{
    // Off hook and ringing are not set together: ring() refuses a busy line and going off hook
    // clears ringing.
    UBOX_DEVICE_CALL(handle)
    return d->offHook ? UBOX_LINE_OFF_HOOK : d->ringing ? UBOX_LINE_RINGING : UBOX_LINE_ON_HOOK;
}

int ubox_get_device_versionnum(int handle, float* version)
{
    UBOX_DEVICE_CALL(handle)
    if (!version)
        return UBOX_ERR_BAD_ARGUMENT;
    *version = 1.0f;
    return UBOX_OK;
}

// The range may end exactly at the last of the 128 bytes: address 120 with count 8 is accepted,
// with 9 refused.
int ubox_read_eepromEx(int handle, int address, char* buffer, int bufferSize, int count)
{
    UBOX_DEVICE_CALL(handle)
    if (!buffer || address < 0 || count < 0 || count > bufferSize || address + count > ubox::kEepromSize)
        return UBOX_ERR_BAD_ARGUMENT;
    std::memcpy(buffer, d->eeprom.constData() + address, size_t(count));
    return UBOX_OK;
}

// Has the same limits as reading. The content lives in memory only; it outlasts an unplug and a
// close, and reset() zeroes it.
int ubox_write_eeprom(int handle, int address, const char* buffer, int bufferSize, int count)
{
    UBOX_DEVICE_CALL(handle)
    if (!buffer || address < 0 || count < 0 || count > bufferSize || address + count > ubox::kEepromSize)
        return UBOX_ERR_BAD_ARGUMENT;
    std::memcpy(d->eeprom.data() + address, buffer, size_t(count));
    return UBOX_OK;
}

int ubox_get_usernum(int handle, char* buffer, int bufferSize, int count)
{
    UBOX_DEVICE_CALL(handle)
    if (!buffer || count < 0 || count > bufferSize)
        return UBOX_ERR_BAD_ARGUMENT;
    // The number has 16 characters. A count of 20 gives them and four zero bytes; with 16 or fewer
    // no terminating zero is written, so the caller must go by the count.
    std::memset(buffer, 0, size_t(count));
    std::memcpy(buffer, ubox::kUserNumber.constData(), size_t(qMin(count, int(ubox::kUserNumber.size()))));
    return UBOX_OK;
}
