#pragma once

#include <QString>

// Asks on standard error and reads one line from standard input; when the
// input is a terminal, what is typed is not echoed. For passwords of the
// command-line set-up, which never take a secret as an argument.
QString readSecretLine(const QString& prompt);

// The same with what is typed shown, for a name.
QString readLine(const QString& prompt);
