#pragma once
// The phone-line monitor as a test drives it: its window in a folder of its
// own with a QVDESKID.ini, the simulated box (on a channel of this test
// process, with a clock the test moves), scripted dialogs.

#include "monitor/SharedFile.h"
#include "monitor/uboxUnit.h"
#include "platform/ubox/Ubox.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <memory>

class MonitorFixture
{
public:
    // The file starts with the given text (empty sections when none); with
    // withFile false there is no QVDESKID.ini.
    explicit MonitorFixture(bool withFile = true, const QByteArray& iniText = QByteArray());
    ~MonitorFixture();

    QString folder() const { return dir.path(); }
    QString iniPath() const;
    // A reader of the file, as the client would read it.
    SharedFile file() const { return SharedFile(iniPath()); }
    QString key(const QString& section, const QString& key) const;

    // Opens the box through the window and waits for "设备找到".
    bool openBox();
    // Lets the queued box events reach the window.
    void settle(int ms = 30);
    // One tick of the dial poll.
    void pollDial() { w->Timer2Timer(); }
    QStringList diary() const;

    // The box's and the player's clock, in milliseconds.
    void advance(qint64 ms);

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ubox::Simulator& box;
    TfrmQVLINE* w = nullptr;
};
