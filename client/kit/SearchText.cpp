#include "client/kit/SearchText.h"

#include <QWidget>

QString searchTerm(QWidget* box, const QString& typed, const QString& refusal, ui::Icon icon, const QString& hint) {
    const QString text = typed.trimmed();
    if (!text.isEmpty() && (hint.isEmpty() || typed != hint)) return text;
    ui::dialogs().message(QStringLiteral("您好"), refusal, icon);
    if (box) box->setFocus();
    return QString();
}
