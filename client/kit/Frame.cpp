/*
 * Keeps one program-wide copy of the hooks and forwards calls to it; an unset function does
 * nothing, an unset window gives nullptr.
 */
#include "client/kit/Frame.h"

namespace kit {
namespace {
FrameHooks g_hooks;
}

void setFrame(const FrameHooks& hooks)
{
    g_hooks = hooks;
}

QWidget* mainWindow()
{
    return g_hooks.mainWindow;
}

void openModule(const QString& caption)
{
    if (g_hooks.openModule)
        g_hooks.openModule(caption);
}

void editPermissions(const QString& employeeNo, const QString& name)
{
    if (g_hooks.editPermissions)
        g_hooks.editPermissions(employeeNo, name);
}

}  // namespace kit
