#pragma once
// Small control makers the windows share, so that a tool button or a
// typable combo box looks and behaves the same wherever it stands.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;

namespace ui {

// A tool button that shows its caption only; name is its designer name
// (none when empty).
QToolButton* textButton(QWidget* parent, const QString& caption, const QString& name = QString());
// The same, appended to a toolbar.
QToolButton* addTextButton(QToolBar* bar, const QString& caption, const QString& name);
// Shows or hides a control; inside a QToolBar through its action, since the
// toolbar shows its widgets again whatever their own visibility says.
void setToolVisible(QWidget* control, bool visible);

// A combo box the person can type into; the typed text is never added to
// its list.
void makeTypable(QComboBox* box);
// A new typable combo box offering items.
QComboBox* typableBox(QWidget* parent, const QStringList& items = {});

// A toolbar's search box, added to bar: typable, without a drop-down arrow,
// showing hint while empty and emptied by a double click; Enter runs
// onEnter (when given). name is its designer name (none when empty).
QComboBox* searchBox(QToolBar* bar, const QString& name, const QString& hint, int minWidth = 180,
                     std::function<void()> onEnter = {});

// Day-of-week headers that fit their columns (the one-character names; the
// short ones are cut to "…" in a calendar of normal size).
void fitDayNames(QCalendarWidget* calendar);
// Gives d its drop-down calendar, with day names that fit, made when the
// person first presses or types in d.
void setCalendarPopup(QDateEdit* d);

// A date picker showing today as "yyyy-MM-dd", with a calendar to drop down.
QDateEdit* dateBox(QWidget* parent);

// True when from is not after to; else says "您输入的开始日期大于结束日期"
// (error icon) and puts the focus on from.
bool rangeInOrder(QDateEdit* from, QDateEdit* to);

// Places captioned controls two to a row of grid from firstRow on: the
// captions in columns 0 and 2, the controls in 1 and 3.
void addPairs(QGridLayout* grid, int firstRow, const QList<QPair<QString, QWidget*>>& pairs);

// A dialog's push button that never acts as its default button, so that
// Enter in a field moves on instead of confirming.
QPushButton* dialogButton(QWidget* parent, const QString& caption);
// The row of buttons at the foot of a dialog: left-hand widgets (a check box
// such as 连续添加), a stretch, then the buttons.
QHBoxLayout* buttonRow(const QList<QWidget*>& buttons, const QList<QWidget*>& left = {});

} // namespace ui
