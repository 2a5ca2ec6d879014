// The client's application object: an exception that an event handler lets
// out is shown in the error box and the program goes on, for events sent
// directly, posted to the queue and made by the mouse and the keyboard.
#include "client/frame/QvdeskApplication.h"
#include "platform/ui/AppError.h"
#include "support/ScriptedDialogs.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Qt's own event delivery is not written to be unwound: what it had in hand
// when a handler threw stays allocated. That is the toolkit's, not ours.
using QtUnwindLeaks = __lsan::ScopedDisabler;
#else
struct QtUnwindLeaks {
    QtUnwindLeaks() {}  // user-provided: a scope guard, never "unused"
};
#endif

namespace {

// A window whose handlers fail: the first click and key press throw, the
// ones after are handled as usual.
class FailingWindow : public QWidget {
public:
    int clicks = 0;
    int keys = 0;
    int custom = 0;

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (++clicks == 1) throw AppError(QStringLiteral("刷新前台业务失败"));
    }
    void keyPressEvent(QKeyEvent*) override {
        if (++keys == 1) throw std::runtime_error("key failed");
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            if (++custom == 1) throw 42;
            return true;
        }
        return QWidget::event(e);
    }
};

}  // namespace

class TestAppGuard : public QObject {
    Q_OBJECT
private slots:
    void guardedApplication() { QVERIFY(qobject_cast<QvdeskApplication*>(qApp)); }

    void handlerThrowsProgramGoesOn() {
        ScriptedDialogs dialogs;
        FailingWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        {
            const QtUnwindLeaks toolkit;
            QTest::mouseClick(&w, Qt::LeftButton);
        }
        QCOMPARE(w.clicks, 1);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.last().kind, ScriptedDialogs::Kind::ErrorBox);
        QCOMPARE(dialogs.last().text, QStringLiteral("刷新前台业务失败"));
        // The next click is handled as any other.
        QTest::mouseClick(&w, Qt::LeftButton);
        QCOMPARE(w.clicks, 2);
        QCOMPARE(dialogs.shown.size(), 1);

        {
            const QtUnwindLeaks toolkit;
            QTest::keyClick(&w, Qt::Key_A);
        }
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("刷新前台业务失败"), QStringLiteral("key failed")}));
        QTest::keyClick(&w, Qt::Key_A);
        QCOMPARE(w.keys, 2);

        // A posted event goes through the queue and the same guard.
        {
            const QtUnwindLeaks toolkit;
            QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
            QCoreApplication::sendPostedEvents(&w, QEvent::User);
        }
        QCOMPARE(w.custom, 1);
        QCOMPARE(dialogs.texts().last(), QStringLiteral("未知错误"));
        QEvent again(QEvent::User);
        QVERIFY(QCoreApplication::sendEvent(&w, &again));
        QCOMPARE(w.custom, 2);
        QCOMPARE(dialogs.shown.size(), 3);
        QVERIFY(dialogs.unexpected.isEmpty());
        QVERIFY(w.isVisible());
    }
};

int main(int argc, char** argv) {
    QvdeskApplication app(argc, argv);
    TestAppGuard t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_appguard.moc"
