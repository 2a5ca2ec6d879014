#pragma once

#include <functional>

class QLineEdit;
class QString;
class QWidget;

namespace ui {

// Enter/Return in a control of the form moves the focus on as Tab does.
// Multi-line edits keep Enter for their line breaks; on a push or tool
// button Enter presses it.
void installEnterAsTab(QWidget* form);

// Enter in w (or in a control inside it) runs fn instead, whether or not
// its form moves on Enter: search boxes run their search, a date picker
// presses its save button.
void setEnterHandler(QWidget* w, std::function<void()> fn);

// Amount boxes take digits, '.' and backspace; pasted text keeps only those.
void makeAmountBox(QLineEdit* edit);
// Telephone and fax boxes take digits, '-' and backspace.
void makePhoneBox(QLineEdit* edit);
// Postal codes and the like take digits and backspace.
void makeDigitsBox(QLineEdit* edit);
// An amount box whose text is always a number while it is typed: digits
// with at most one '.' (later sums and products read it as a number).
void makeNumberBox(QLineEdit* edit);
// Whether text, trimmed, is such a number: digits with at most one '.' and
// at least one digit.
bool isNumberText(const QString& text);

// A double click empties the box.
void clearOnDoubleClick(QLineEdit* edit);

} // namespace ui
