/*
 * Turns typed text into a search term, or tells the person why it cannot be used and returns an
 * empty string, which a caller must take as no search.
 */
#include "client/kit/SearchText.h"

#include "platform/wire/Protocol.h"

#include <QWidget>

QString searchTerm(QWidget* box, const QString& typed, const QString& refusal, ui::Icon icon, const QString& hint) {
    const QString text = typed.trimmed();
    if (!text.isEmpty() && (hint.isEmpty() || typed != hint)) return searchFits(box, text) ? text : QString();
    ui::dialogs().message(QStringLiteral("您好"), refusal, icon);
    if (box) box->setFocus();
    return QString();
}

bool searchFits(QWidget* box, const QString& text) {
    // Characters as the engines count them: a pair of surrogates is one.
    qsizetype n = text.size();
    // Two emoji stored as surrogate pairs have size 4 but count as 2.
    for (const QChar ch : text)
        if (ch.isLowSurrogate()) --n;
    if (n <= wire::kMaxSearchText) return true;
    ui::error(wire::searchTextTooLong());
    if (box) box->setFocus();
    return false;
}
