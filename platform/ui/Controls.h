#pragma once
// Small control makers the windows share, so that a tool button or a
// typable combo box looks and behaves the same wherever it stands.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QToolBar;
class QToolButton;
class QWidget;

namespace ui {

// A tool button that shows its caption only; name is its designer name
// (none when empty).
QToolButton* textButton(QWidget* parent, const QString& caption, const QString& name = QString());
// The same, appended to a toolbar.
QToolButton* addTextButton(QToolBar* bar, const QString& caption, const QString& name);

// A combo box the person can type into; the typed text is never added to
// its list.
void makeTypable(QComboBox* box);
// A new typable combo box offering items.
QComboBox* typableBox(QWidget* parent, const QStringList& items = {});

// A date picker showing today as "yyyy-MM-dd", with a calendar to drop down.
QDateEdit* dateBox(QWidget* parent);

// Places captioned controls two to a row of grid from firstRow on: the
// captions in columns 0 and 2, the controls in 1 and 3.
void addPairs(QGridLayout* grid, int firstRow, const QList<QPair<QString, QWidget*>>& pairs);

} // namespace ui
