#pragma once
// What the dialogs that pick a row for another window share (the choosers,
// client/kit/Chooser.h, and the flat-list pickers, client/masterdata/FlatList.h):
// the opener passes itself and its caller code, and the chosen row is
// written into that opener by the writer registered for the code, never
// into "the window opened last", so two open sale slips each get their own
// choice.
//
//   Chooser::open<TKHZL_KHZLXZ>(this, QStringLiteral("5"), QStringLiteral("客户资料选择"));
//
//   writesInto<TXSLB_CPXSGL>(QStringLiteral("5"), [](TXSLB_CPXSGL& slip, ClientDataSet& row) {
//       slip.KHID = row.fieldByName(QStringLiteral("ID")).asString();
//   });
//
// A code without a writer writes nothing, and so does every writer once its
// opener has gone; the dialog then closes as after a choice. A writer whose
// write is the dialog's own (a row stored for what the opener handed over,
// such as an order number) is registered as not needing the opener, and
// writes whether the opener is still there or not.
#include "platform/ui/Opening.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

class ClientDataSet;

class OpenerWriters {
public:
    // Writes the chosen row into the opener. Returns whether the dialog
    // closes: false keeps it open for another choice (a choice the writer
    // refused and has told the person about).
    using Writer = std::function<bool(QObject* opener, ClientDataSet& row)>;

    // The caller code, set by the opener.
    QString Var_YinYong;

    // Who the choice goes to, and under which caller code.
    void setOpener(QObject* opener, const QString& code);
    QObject* opener() const { return m_opener.data(); }

    // The usual opening: a new C over opener with the caller code and
    // caption (kept when empty), preset run before showing, shown modally
    // and freed. Returns the dialog's result (Accepted after a choice).
    template<class C>
    static int open(QObject* opener, const QString& code, const QString& caption = QString(),
                    const std::function<void(C&)>& preset = {}) {
        auto* c = new C(qobject_cast<QWidget*>(opener));
        c->setOpener(opener, code);
        if (!caption.isEmpty()) c->setWindowTitle(caption);
        if (preset) preset(*c);
        return ui::showModalOwned(c);
    }

    // The caller-code table. Without needsOpener the writer also runs when
    // the opener has gone (it then gets nullptr).
    void addWriter(const QString& code, Writer writer, bool needsOpener = true);
    bool hasWriter(const QString& code) const { return m_writers.contains(code); }
    // A writer for openers of class T; an opener of another class gets
    // nothing. fn(T&, ClientDataSet&) returns void (then the dialog closes)
    // or bool (as Writer).
    template<class T, class Fn>
    void writesInto(const QString& code, Fn fn) {
        addWriter(code, [fn](QObject* o, ClientDataSet& row) -> bool {
            T* target = qobject_cast<T*>(o);
            if (!target) return true;
            if constexpr (std::is_same_v<decltype(fn(*target, row)), bool>)
                return fn(*target, row);
            else {
                fn(*target, row);
                return true;
            }
        });
    }

    // Writes row into the opener by the writer of the caller code; returns
    // whether the dialog closes.
    bool writeChoice(ClientDataSet& row) const;

private:
    struct Entry {
        Writer writer;
        bool needsOpener = true;
    };
    QPointer<QObject> m_opener;
    QHash<QString, Entry> m_writers;
};
