#pragma once
// What a window needs of the main window, without knowing it: the program
// fills these in when its main window is made, and clears them when it goes.
#include <QObject>
#include <QString>
#include <QWidget>

namespace kit {

struct FrameHooks {
    QWidget* mainWindow = nullptr;                  // parent of the dialogs opened from anywhere
    void (*openModule)(const QString& caption) = nullptr;  // a menu item's work: check, then open
    // Shows the permission editor for an employee (number, name).
    void (*editPermissions)(const QString& employeeNo, const QString& name) = nullptr;
};

void setFrame(const FrameHooks& hooks);

// The main window, or nullptr before it exists (tests without one).
QWidget* mainWindow();

// Opens the module named by its menu caption as its menu item would; does
// nothing when no main window runs.
void openModule(const QString& caption);

// Shows the permission editor (a window of the frame) for an employee;
// does nothing when no main window runs.
void editPermissions(const QString& employeeNo, const QString& name);

}  // namespace kit

// Makes a long-lived window hidden, owned by owner, and keeps instance
// pointing at it until it is destroyed.
template<class T>
T* makeLongLived(T*& instance, QWidget* owner) {
    T* w = new T(owner);
    instance = w;
    QObject::connect(w, &QObject::destroyed, [&instance, w] {
        if (instance == w) instance = nullptr;
    });
    return w;
}
