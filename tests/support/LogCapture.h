#pragma once
// The lines the process logs (qInfo, qWarning, ...) while one lives, each
// passed on to the handler before it too.
#include <QStringList>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // The lines so far that hold text.
    QStringList lines(const QString& text) const;
};
