/*
 * Chains a message handler in front of the one installed before and collects each text in a list.
 * The list and the previous handler are globals, because Qt takes a plain function, so only one
 * capture should live at a time.
 */
#include "support/LogCapture.h"

#include <QtGlobal>

#include <mutex>

namespace {
std::mutex g_mutex;
QStringList g_lines;
QtMessageHandler g_before = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lines << text;
    }
    // Called outside the lock, so a handler that logs something itself does not deadlock.
    if (g_before) g_before(type, context, text);
}
}  // namespace

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
    g_before = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(g_before);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}

QStringList LogCapture::lines(const QString& text) const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lines.filter(text);
}
