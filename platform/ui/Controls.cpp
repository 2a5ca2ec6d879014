/*
 * Builds and adjusts the small controls that windows share: tool bar buttons, typable and search
 * boxes, date pickers, label grids and button rows. The builders set the look and behaviour and
 * return the control for the caller to wire up. Date pickers get an event filter that prepares
 * their calendar at first use.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/InputFilters.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace ui {

QToolButton* textButton(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    if (!name.isEmpty()) b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QToolButton* addTextButton(QToolBar* bar, const QString& caption, const QString& name) {
    QToolButton* b = textButton(bar, caption, name);
    bar->addWidget(b);
    return b;
}

// A tool bar shows an added widget through an action, and its layout follows that action, so the
// action must be switched rather than the widget. A control that is not directly on a tool bar is
// shown or hidden itself.
void setToolVisible(QWidget* control, bool visible) {
    if (auto* bar = qobject_cast<QToolBar*>(control->parentWidget())) {
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == control) {
                a->setVisible(visible);
                return;
            }
    }
    control->setVisible(visible);
}

void makeTypable(QComboBox* box) {
    box->setEditable(true);
    // Keeps Enter from adding the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
}

QComboBox* typableBox(QWidget* parent, const QStringList& items) {
    auto* c = new QComboBox(parent);
    makeTypable(c);
    c->addItems(items);
    return c;
}

QComboBox* searchBox(QToolBar* bar, const QString& name, const QString& hint, int minWidth, std::function<void()> onEnter) {
    auto* box = new QComboBox(bar);
    if (!name.isEmpty()) box->setObjectName(name);
    // Must come before the lineEdit() calls below, since a box that is not editable has no line
    // edit.
    makeTypable(box);
    // A search box without a list: no drop-down arrow.
    box->setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    box->setMinimumWidth(minWidth);
    box->lineEdit()->setPlaceholderText(hint);
    box->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    clearOnDoubleClick(box->lineEdit());
    if (onEnter) setEnterHandler(box, std::move(onEnter));
    bar->addWidget(box);
    return box;
}

void fitDayNames(QCalendarWidget* calendar) {
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
}

namespace {

// Makes a date box's calendar when the person first reaches for it (a press
// or a key, before the box opens it), with day names that fit. A calendar
// made with the box would cost every window its widgets and arrow icons for
// each picker, shown or not.
class CalendarOnDemand : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            if (auto* d = qobject_cast<QDateEdit*>(watched)) {
                // Removed first so that this runs once per box.
                d->removeEventFilter(this);
                // calendarWidget() creates the calendar on this first call, which needs the popup
                // already turned on, as setCalendarPopup does.
                fitDayNames(d->calendarWidget());
                // Deletion is deferred because the filter is still running its own method.
                deleteLater();
            }
            break;
        default:
            break;
        }
        // The event passes on, so the same press or key still reaches the box.
        return false;
    }
};

}  // namespace

void setCalendarPopup(QDateEdit* d) {
    d->setCalendarPopup(true);
    // The box owns the filter, which goes with it if nobody ever touches the date.
    d->installEventFilter(new CalendarOnDemand(d));
}

QDateEdit* dateBox(QWidget* parent) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    setCalendarPopup(d);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Equal dates pass, so a range of one day is allowed. Otherwise the person is told and the focus
// goes to the start date.
bool rangeInOrder(QDateEdit* from, QDateEdit* to) {
    if (from->date() <= to->date()) return true;
    error(QStringLiteral("您输入的开始日期大于结束日期"));
    from->setFocus();
    return false;
}

// Lays two pairs in each row, over four columns. With firstRow 2, the pair at index 3 gets row 3,
// its label in column 2 and its widget in column 3. An odd count leaves the last row half empty.
void addPairs(QGridLayout* grid, int firstRow, const QList<QPair<QString, QWidget*>>& pairs) {
    for (int i = 0; i < pairs.size(); ++i) {
        const int row = firstRow + i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(new QLabel(pairs[i].first, grid->parentWidget()), row, column);
        grid->addWidget(pairs[i].second, row, column + 1);
    }
}

QPushButton* dialogButton(QWidget* parent, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    // Push buttons in a dialog are auto-default otherwise, and Enter could then press one.
    b->setAutoDefault(false);
    return b;
}

// The stretch keeps the first list at the right edge and the second at the left. The row has no
// parent yet, so the caller must add it to a layout or widget that takes ownership.
QHBoxLayout* buttonRow(const QList<QWidget*>& buttons, const QList<QWidget*>& left) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left) row->addWidget(w);
    row->addStretch();
    for (QWidget* w : buttons) row->addWidget(w);
    return row;
}

} // namespace ui
