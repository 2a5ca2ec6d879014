/*
 * Prompts on standard error and reads one line through stdio, with echo switched off for secrets.
 * Both public functions go through askLine, which puts the terminal back as it was and wipes its
 * byte buffers before returning the text.
 */
#include "platform/sys/Terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace {

// Through stdio, so that the lines of several questions come one after
// another from the same input buffer.
QString askLine(const QString& prompt, bool echo)
{
    std::fprintf(stderr, "%s", prompt.toUtf8().constData());
    std::fflush(stderr);
    termios old{};
    const bool quiet = !echo && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (quiet) {
        termios noEcho = old;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &noEcho);
    }
    char* buf = nullptr;
    size_t size = 0;
    const ssize_t n = getline(&buf, &size, stdin);
    // End of input or an error gives -1 and so an empty text; the buffer may be allocated even
    // then and is freed below.
    QByteArray line = n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    if (buf) {
        std::fill(buf, buf + size, '\0');
        std::free(buf);
    }
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The Enter key was not echoed either, so the line break is added here.
    if (!echo)
        std::fprintf(stderr, "\n");
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString text = QString::fromLocal8Bit(line);
    line.fill('\0');
    return text;
}

} // namespace

QString readSecretLine(const QString& prompt)
{
    return askLine(prompt, false);
}

QString readLine(const QString& prompt)
{
    return askLine(prompt, true);
}
