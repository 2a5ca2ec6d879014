#pragma once

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QWidget>

#include <functional>

class QShowEvent;

// The four ways a window is opened.
namespace ui {

namespace detail {
template<class T>
struct Identity {
    using type = T;
};
} // namespace detail

// Modal: shown through the dialog seam, freed once the opener has read it
// (when control returns to the event loop). Returns the dialog's result.
int showModalOwned(QDialog* d);

// Single-instance MDI child: made when instance is empty, and instance is
// emptied again when the window goes. An open window is left as it is.
template<class T>
T* showSingleMdi(QMdiArea* area, T*& instance,
                 typename detail::Identity<std::function<T*()>>::type make)
{
    if (instance)
        return instance;
    T* w = make();
    instance = w;
    QObject::connect(w, &QObject::destroyed, [&instance, w] {
        if (instance == w)
            instance = nullptr;
    });
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The window closing itself takes its frame with it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
    sub->show();
    return w;
}

// A window made at start-up that lives for the whole run.
void showStartupWindow(QWidget* w);

// A window made once and shown again and again, also while it is still
// visible from an earlier request. Every request to show it runs
// showRequested(): when it becomes visible, and when it is shown again while
// visible (then it also comes to the front), so each request shows what its
// opener asked for and never what an earlier request left in it.
class LongLivedDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void setVisible(bool visible) override;

protected:
    // Runs inside guarded().
    virtual void showRequested() {}
    void showEvent(QShowEvent* e) override;
};

// Modeless, a new instance each time, freed when closed.
template<class T>
T* showNewTopLevel(typename detail::Identity<std::function<T*()>>::type make)
{
    T* w = make();
    if (!w->isWindow())
        w->setWindowFlag(Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

} // namespace ui
