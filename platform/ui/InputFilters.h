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
// Whether text (trimmed) is a number an amount box means: digits with at
// most one '.', and at least one digit ("12", "0.5", "12."). The key filter
// lets "" and "1.2.3" through; a value that later sums or multiplies is
// checked with this before it is stored.
bool isNumberText(const QString& text);
// Telephone and fax boxes take digits, '-' and backspace.
void makePhoneBox(QLineEdit* edit);

// A double click empties the box.
void clearOnDoubleClick(QLineEdit* edit);

} // namespace ui
