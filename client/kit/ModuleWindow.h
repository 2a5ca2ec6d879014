#pragma once
// Base of the module windows that are not written yet: a plain dialog with
// its caption, usable in every opening style (modal, MDI child, long-lived
// start-up window, new top-level window). A later window replaces its
// placeholder under the same class name and header, so openers need no
// change.
#include <QDialog>
#include <QString>

class QLabel;

class ModuleWindow : public QDialog {
    Q_OBJECT
public:
    explicit ModuleWindow(const QString& caption, QWidget* parent = nullptr);

protected:
    QLabel* body() const { return m_body; }

private:
    QLabel* m_body;
};
