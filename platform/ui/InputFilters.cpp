#include "platform/ui/InputFilters.h"

#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

namespace {

const char* const kEnterAsTab = "qv_enterAsTab";

// Lives as a child of the widget it serves, so it goes when the widget goes.
class EnterHandler : public QObject {
public:
    EnterHandler(QWidget* owner, std::function<void()> fn)
        : QObject(owner)
        , fn(std::move(fn))
    {
    }
    std::function<void()> fn;
};

EnterHandler* handlerOf(QWidget* w)
{
    // Not findChild<>: without its own meta-object it would match any child.
    for (QObject* child : w->children()) {
        if (auto* h = dynamic_cast<EnterHandler*>(child))
            return h;
    }
    return nullptr;
}

// The widget and its parents up to and including its window; a popup (a
// combo box list, a calendar) is a window of its own and ends the walk.
template<class Pred>
QWidget* findUp(QWidget* w, Pred pred)
{
    for (; w; w = w->parentWidget()) {
        if (pred(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool canTakeTabFocus(QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()
        && !w->focusProxy();
}

void focusNext(QWidget* from)
{
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == window && canTakeTabFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// One filter on the application sees Enter before any control does, so
// controls that would swallow it (combo boxes, spin boxes) behave alike.
class EnterFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !obj->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        auto* w = static_cast<QWidget*>(obj);
        // Only the control that has the focus; the same event travels on to
        // the parents when the control ignores it.
        if (w != QApplication::focusWidget() || QApplication::activePopupWidget())
            return false;

        if (QWidget* owner = findUp(w, [](QWidget* x) { return handlerOf(x) != nullptr; })) {
            const std::function<void()> fn = handlerOf(owner)->fn; // may delete the owner
            guarded(fn);
            return true;
        }
        if (!findUp(w, [](QWidget* x) { return x->property(kEnterAsTab).toBool(); }))
            return false;
        if (findUp(w, [](QWidget* x) {
                return qobject_cast<QPlainTextEdit*>(x) || qobject_cast<QTextEdit*>(x);
            }))
            return false;
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
            static_cast<QAbstractButton*>(w)->click();
            return true;
        }
        focusNext(w);
        return true;
    }
};

void ensureEnterFilter()
{
    static QPointer<EnterFilter> filter;
    if (filter || !qApp)
        return;
    filter = new EnterFilter(qApp);
    qApp->installEventFilter(filter);
}

class KeyFilter : public QObject {
public:
    KeyFilter(QLineEdit* edit, QString allowed)
        : QObject(edit)
        , allowed(std::move(allowed))
    {
        edit->installEventFilter(this);
        // Paste, drop and input methods bypass the key presses.
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            const QString kept = keep(text);
            if (kept == text)
                return;
            const int cursor = edit->cursorPosition() - (text.size() - kept.size());
            edit->setText(kept);
            edit->setCursorPosition(qMax(0, cursor));
        });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.isEmpty())
            return false; // arrows, Home, End and the like
        for (QChar c : text) {
            if (!c.isPrint())
                return false; // backspace, delete, Ctrl shortcuts
        }
        return keep(text) != text;
    }

private:
    QString keep(const QString& text) const
    {
        QString out;
        for (QChar c : text) {
            if ((c >= u'0' && c <= u'9') || allowed.contains(c))
                out += c;
        }
        return out;
    }

    QString allowed;
};

class DoubleClickClear : public QObject {
public:
    explicit DoubleClickClear(QLineEdit* edit)
        : QObject(edit)
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        static_cast<QLineEdit*>(obj)->clear();
        return true;
    }
};

} // namespace

void installEnterAsTab(QWidget* form)
{
    form->setProperty(kEnterAsTab, true);
    ensureEnterFilter();
}

void setEnterHandler(QWidget* w, std::function<void()> fn)
{
    delete handlerOf(w);
    if (fn)
        new EnterHandler(w, std::move(fn));
    ensureEnterFilter();
}

void makeAmountBox(QLineEdit* edit)
{
    new KeyFilter(edit, QStringLiteral("."));
}

void makePhoneBox(QLineEdit* edit)
{
    new KeyFilter(edit, QStringLiteral("-"));
}

void makeDigitsBox(QLineEdit* edit)
{
    new KeyFilter(edit, QString());
}

namespace {
const QRegularExpression& numberPattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return re;
}
} // namespace

void makeNumberBox(QLineEdit* edit)
{
    makeAmountBox(edit);
    // A second '.' is refused as it is typed or pasted.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), edit));
}

bool isNumberText(const QString& text)
{
    return numberPattern().match(text.trimmed()).hasMatch();
}

void clearOnDoubleClick(QLineEdit* edit)
{
    new DoubleClickClear(edit);
}

} // namespace ui
