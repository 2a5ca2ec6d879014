#include "client/frame/AppExit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {
bool g_ending = false;

std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void endProgram() {
    g_ending = true;
    if (handler()) {
        handler()();
        return;
    }
    if (!qApp) return;
    // quit() leaves the running loops; a modal dialog shown before the main
    // loop started needs to be ended by hand.
    QList<QPointer<QDialog>> modal;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d && d->isVisible() && d->isModal()) modal << d;
    }
    for (const auto& d : modal)
        if (d) d->reject();
    QCoreApplication::quit();
}

bool programEnding() { return g_ending; }

void setEndProgramHandler(std::function<void()> h) {
    handler() = std::move(h);
    g_ending = false;
}
