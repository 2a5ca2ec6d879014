/*
 * Runs each event delivery under ui::guarded; when a handler throws, handled stays false, so Qt
 * sees an unhandled event.
 */
#include "client/frame/QvdeskApplication.h"

#include "platform/ui/Guard.h"

QvdeskApplication::QvdeskApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QvdeskApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    ui::guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
