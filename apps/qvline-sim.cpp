// qvline-sim: drives the simulated telephone box of the program that has it
// open (the monitor qvline, or the client's telephone-box window) through the
// box's control channel. Each argument list is one command; with no command it
// reads commands from standard input, one a line.
//
//   qvline-sim call 13800138000     the line rings with this caller id
//   qvline-sim offhook | onhook     the handset is lifted / put back
//   qvline-sim help                 every command
#include "platform/ubox/Ubox.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTextStream>

#include <cstdio>

namespace {

// Sends one command; prints the answer. Returns whether the box said ok.
bool send(QLocalSocket& s, const QString& cmd)
{
    s.write(cmd.toUtf8() + '\n');
    if (!s.waitForBytesWritten(2000))
        return false;
    while (!s.canReadLine()) {
        if (!s.waitForReadyRead(2000))
            break;
    }
    QByteArray answer = s.readLine();
    // "help" answers with more lines after the first.
    while (s.waitForReadyRead(50))
        answer += s.readAll();
    std::fputs(answer.constData(), stdout);
    if (!answer.endsWith('\n'))
        std::fputs("\n", stdout);
    return answer.startsWith("ok");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString name = ubox::Simulator::defaultChannelName();
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(2000)) {
        std::fprintf(stderr,
                     "qvline-sim: no telephone box is open on channel %s\n"
                     "(start qvline and open the box: pop-up menu 开启监视)\n",
                     qPrintable(name));
        return 2;
    }
    if (!args.isEmpty())
        return send(s, args.join(QLatin1Char(' '))) ? 0 : 1;
    QTextStream in(stdin);
    bool allOk = true;
    QString line;
    while (in.readLineInto(&line)) {
        if (line.trimmed().isEmpty())
            continue;
        allOk = send(s, line.trimmed()) && allOk;
    }
    return allOk ? 0 : 1;
}
