#pragma once
// The text of a search box as every search takes it: surrounding blanks
// never count, and a box holding nothing but blanks (or its hint) is no
// search at all: refusal is told with icon, the box takes the focus and
// the text comes back empty, so the caller stops. A search of nothing
// would otherwise match every row with an empty column.
#include "platform/ui/Dialogs.h"

#include <QString>

class QWidget;

// A text over wire::kMaxSearchText characters is refused the same way (in
// the server's words for it) before anything is asked of the server, so
// that every engine answers it alike, with rows or without.
QString searchTerm(QWidget* box, const QString& typed, const QString& refusal, ui::Icon icon = ui::Icon::Error,
                   const QString& hint = QString());

// The length check alone, for a search that takes an empty box (every
// row): false when text is too long, told and the box focused.
bool searchFits(QWidget* box, const QString& text);
