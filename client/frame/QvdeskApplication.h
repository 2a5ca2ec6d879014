#pragma once
// The client's application object. Every event of every window is delivered
// through notify(); an exception that a handler lets out is shown in the
// default error box there and the program goes on, instead of unwinding
// through Qt's event loop into std::terminate.
#include <QApplication>

class QvdeskApplication : public QApplication {
    Q_OBJECT
public:
    QvdeskApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
