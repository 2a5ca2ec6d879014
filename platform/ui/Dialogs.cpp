/*
 * Holds the process-wide choice of who talks to the person: the shortcuts go through dialogs(),
 * which falls back to Qt's boxes while nothing is installed.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/QtDialogs.h"

namespace ui {

namespace {
Dialogs* installed = nullptr;

Dialogs& qtDialogs()
{
    static QtDialogs instance;
    return instance;
}
} // namespace

Dialogs::~Dialogs() = default;

Dialogs& dialogs()
{
    return installed ? *installed : qtDialogs();
}

void setDialogs(Dialogs* d)
{
    // Only borrowed: d must stay alive until another one, or nullptr, is set.
    installed = d;
}

void info(const QString& text, const QString& caption)
{
    dialogs().message(caption, text, Icon::Information);
}

void warn(const QString& text, const QString& caption)
{
    dialogs().message(caption, text, Icon::Warning);
}

void error(const QString& text, const QString& caption)
{
    dialogs().message(caption, text, Icon::Error);
}

bool ask(const QString& text, const QString& caption)
{
    return dialogs().question(caption, text);
}

} // namespace ui
