#pragma once
// The telephone-box library's function set and event codes. There is no
// box driver on this platform: the functions work a simulated box, which a
// person or a test drives through its control channel (a local socket the
// box serves while it is open; see the command-line tool qvline-sim) or, in
// the same process, through ubox::Simulator.
//
// Events reach the callback on the thread that called ubox_open, one at a
// time and in the order they were raised, also when they were raised from
// another thread. An event raised while the callback runs (from a box call
// it makes, or inside a message box it shows) waits until the callback has
// returned.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

enum UboxEventCode : int {
    UBOX_EVENT_DEVICE_FOUND = 1,
    UBOX_EVENT_DEVICE_REMOVED = 2,
    UBOX_EVENT_DEVICE_FAULT = 3,
    UBOX_EVENT_RESET = 10,
    UBOX_EVENT_RING = 11,
    UBOX_EVENT_OFF_HOOK = 12,
    UBOX_EVENT_LINE_NOT_CONNECTED = 13,
    UBOX_EVENT_RING_CANCELLED = 15,
    UBOX_EVENT_RECORDING = 20,
    UBOX_EVENT_CALLER_ID = 21,
    UBOX_EVENT_DTMF_KEY = 22,
    UBOX_EVENT_DEVICE_ERROR = 24,
    UBOX_EVENT_PLAY_END = 25,
    UBOX_EVENT_PLAY_FILE_ERROR = 26,
    UBOX_EVENT_BUSY_TONE = 27,
    UBOX_EVENT_DIAL_DONE = 28,
    UBOX_EVENT_POLARITY_REVERSED = 29,
    UBOX_EVENT_HOOK_ON = 30,
    UBOX_EVENT_RING_STOPPED = 31,
};

enum UboxCoder : int {
    CODER_ALAW = 0,
    CODER_PCM = 1,
    CODER_G729 = 3,
    CODER_SPEEX = 20,
    CODER_ULAW = 100,
};

enum UboxOpenMode : int { UBOX_MODE_NORMAL = 0, UBOX_MODE_CONFIG = 2 };

// Results: 0 success; the negative values below.
enum UboxResult : int {
    UBOX_OK = 0,
    UBOX_ERR_FAILED = -1,         // the control channel could not be served
    UBOX_ERR_NO_DEVICE = -2,      // no such device (unplugged, or a stale handle)
    UBOX_ERR_BAD_ARGUMENT = -3,
    UBOX_ERR_IN_USE = -5,         // another program has the box open
    UBOX_ERR_NOT_OPEN = -7,
    UBOX_ERR_FILE = -9,           // the recording file cannot be written
    UBOX_ERR_CODER = -12,         // unsupported voice coding
};

// An event parameter: a number, or a text (the caller's number, the box's
// call time, an error text). The caller id's time is a digit text such as
// "02281430" shown through the mask "##-## ##:##"; a key event carries the
// key's character code in number.
struct UboxParam
{
    qint32 number = 0;
    QByteArray text;
};

// handle, event code, p1, p2, and two the box never fills.
using UboxEventProc =
    std::function<void(int handle, int eventCode, const UboxParam& p1, const UboxParam& p2, int, int)>;

int ubox_open(UboxEventProc proc, int mode);
int ubox_close();
int ubox_soft_hook_off(int handle);
int ubox_soft_hook_on(int handle);
int ubox_get_product_ID(int handle);
int ubox_send_dtmf(int handle, const QByteArray& digits);
int ubox_record_file(int handle, const QString& wavPath, int coder);
int ubox_stop_record(int handle);
int ubox_get_work_mode();
int ubox_check_coder(int coder);
int ubox_get_line_state(int handle);
int ubox_get_device_versionnum(int handle, float* version);
int ubox_read_eepromEx(int handle, int address, char* buffer, int bufferSize, int count);
int ubox_write_eeprom(int handle, int address, const char* buffer, int bufferSize, int count);
int ubox_get_usernum(int handle, char* buffer, int bufferSize, int count);

// Line states of ubox_get_line_state.
enum UboxLineState : int { UBOX_LINE_ON_HOOK = 0, UBOX_LINE_OFF_HOOK = 1, UBOX_LINE_RINGING = 2 };

namespace ubox {

// The simulated box. One per process, living on the thread of its first use.
// Everything here may be called from any thread.
class Simulator : public QObject
{
    Q_OBJECT
public:
    static Simulator& instance();

    // What the box answers a person's or a test's command with; see
    // commandHelp(). One line in, one line out ("ok ..." or "error ...").
    QString command(const QString& line);
    static QString commandHelp();

    // The name of the local socket the box serves while it is open.
    // Default: $QV_UBOX_CHANNEL, else "qvline-ubox-" + the user's name.
    void setChannelName(const QString& name);
    QString channelName() const;
    static QString defaultChannelName();

    // Whether a box is plugged in (default yes). Plugging one in while the
    // library is open announces it (event 1, a new handle); pulling it
    // out raises event 2 and ends a recording.
    void plugIn();
    void pullOut();
    bool pluggedIn() const;

    // The person at the telephone and the line.
    void ring();
    void callerId(const QByteArray& number, const QByteArray& boxTime = QByteArray());
    void liftHandset();
    void replaceHandset();
    void pressKeys(const QByteArray& keys);
    void busyTone();
    // Any event, as the box would raise it.
    void raise(int code, const UboxParam& p1 = {}, const UboxParam& p2 = {});

    void setProductId(int id);

    // Milliseconds on a steady clock; the recording's length is measured on
    // it. Tests replace it to make a call of a given length without waiting.
    void setClock(std::function<qint64()> clock);
    qint64 now() const;

    // State, for the control channel's "status" and for tests.
    bool isOpen() const;
    int handle() const;
    bool offHook() const;
    QString recordingPath() const;   // empty when not recording
    QByteArray dialled() const;      // digits sent by ubox_send_dtmf since the last hook-off
    int openCount() const;           // ubox_open calls that succeeded
    int closeCount() const;          // ubox_close calls

    // Back to a plugged-in box, closed, with the default clock (tests).
    void reset();

private:
    Simulator();
    friend struct SimulatorAccess;
    Q_INVOKABLE void deliver();
    Q_INVOKABLE void serveChannel();
    Q_INVOKABLE void stopChannel();
    Q_INVOKABLE void tickRecording();
    struct Private;
    Private* d;
};

} // namespace ubox
