#pragma once

#include <QString>
#include <QStringList>

// Whether a process of the given program file name runs. Looks at every
// process's name, the file-name part of its executable and of its argv[0];
// names are compared without regard to case. A name with a folder also
// matches the full executable path or argv[0] text.
bool processRunning(const QString& programFileName);

// Starts a program detached, without a window or a shell: the arguments go
// to the program as they are. Only a file that exists and is executable is
// started. An empty working folder means the caller's current folder.
// Returns whether the program started.
bool launchHidden(const QString& programPath, const QStringList& args = {},
                  const QString& workingDirectory = QString());

// The folder of the running program (where its companion programs live).
QString programDir();
// Replaces programDir() (tests); an empty path restores the real one.
void setProgramDirOverride(const QString& path);
