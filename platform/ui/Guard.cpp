/*
 * Runs a callback so that no exception leaves it, turning whatever was thrown into text for the
 * error box.
 */
#include "platform/ui/Guard.h"

#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"

namespace ui {

QString exceptionText(const std::exception& e)
{
    // AppError hands over its text as it is; what() of other exceptions is read as UTF-8.
    if (auto app = dynamic_cast<const AppError*>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

namespace {
void showError(const QString& text)
{
    // Nothing may escape from here either.
    try {
        dialogs().errorBox(text);
    } catch (...) {
    }
}
} // namespace

bool guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        showError(exceptionText(e));
    } catch (...) {
        showError(QStringLiteral("未知错误"));
    }
    return false;
}

} // namespace ui
