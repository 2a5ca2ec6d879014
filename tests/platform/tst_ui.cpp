/*
 * Checks the window helpers that turn exceptions into error boxes, handle Enter, filter typed and
 * pasted text, show dialogs and manage window lifetime. Where a helper would open a dialog, a
 * ScriptedDialogs object on the stack takes over ui::dialogs() for as long as it lives, records
 * what would be shown and gives prepared answers, so nothing blocks the run. The tests of real
 * message boxes queue a timer first, which reads and presses the box from inside its own modal
 * loop. Keyboard tests send keys to real widgets, on an active window where focus matters.
 */
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"
#include "platform/ui/QtDialogs.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Its constructor text and its message() differ on purpose: the guard must show what message()
// returns, so "ignored" must not appear in the box.
class WithOwnMessage : public AppError {
public:
    WithOwnMessage()
        : AppError(QStringLiteral("ignored"))
    {
    }
    QString message() const override { return QStringLiteral("记录已被其他用户修改"); }
};

// Needs no Q_OBJECT, because the connection is made with a member function pointer. The count goes
// up before the throw, so failed calls are counted too.
struct Receiver : QObject {
    int calls = 0;
    void save()
    {
        ++calls;
        throw AppError(QStringLiteral("保存失败"));
    }
};

void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    // Keyboard focus needs an active window; without one QApplication::focusWidget() can be null.
    // A failure here marks the test as failed but returns only from this helper.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Two rounds: an MDI frame is let go in the turn after its window.
void flushDeletes()
{
    // Test functions run outside an event loop, where objects given to deleteLater() stay alive,
    // so the pending deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each private slot runs as a test, except those ending in _data, which fill the table for the
// test of the same name.
class TestUi : public QObject {
    Q_OBJECT

private slots:
    void guardShowsErrorText_data();
    void guardShowsErrorText();
    void onGuardedSlotsNeverLetExceptionsOut();

    void enterMovesFocusLikeTab();
    void enterHandlerRunsInstead();
    void keyFilters_data();
    void keyFilters();
    void pasteIsFiltered_data();
    void pasteIsFiltered();
    void doubleClickClears();

    void scriptedRecordsAndAnswers();
    void scriptedFailsOnUnexpected_data();
    void scriptedFailsOnUnexpected();
    void qtQuestionAnswersFromChineseButtons_data();
    void qtQuestionAnswersFromChineseButtons();
    void qtErrorBoxUsesApplicationName();

    void modalOwnedIsFreedAfterOpenerReadsIt();
    void singleMdiChildIsReusedAndForgottenWhenClosed();
};

void TestUi::guardShowsErrorText_data()
{
    // Picks the branch of the switch in guardShowsErrorText().
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shownText"); // empty: nothing thrown, nothing shown

    QTest::newRow("nothing thrown") << 0 << QString();
    QTest::newRow("AppError") << 1 << QStringLiteral("无法连接到服务器");
    QTest::newRow("AppError with own message") << 2 << QStringLiteral("记录已被其他用户修改");
    QTest::newRow("runtime_error in UTF-8") << 3 << QStringLiteral("数据库错误: 表不存在");
    // An int carries no message, so the guard has to fall back on a fixed text.
    QTest::newRow("not a std::exception") << 4 << QStringLiteral("未知错误");
}

void TestUi::guardShowsErrorText()
{
    QFETCH(int, kind);
    QFETCH(QString, shownText);
    ScriptedDialogs dlg;

    bool ranToEnd = false;
    const bool ok = ui::guarded([&] {
        // Kind 0 matches no case and reaches the end of the lambda. The others leave by their
        // throw, which is why no case needs a break.
        switch (kind) {
        case 1: throw AppError(shownText);
        case 2: throw WithOwnMessage();
        // toStdString() encodes as UTF-8, so the text survives only if the guard decodes what()
        // the same way.
        case 3: throw std::runtime_error(shownText.toStdString());
        case 4: throw 42;
        }
        ranToEnd = true;
    });

    // The result tells the caller whether the work went through. ranToEnd checks separately that
    // the body ran, and that the throw cut it short.
    QCOMPARE(ok, shownText.isEmpty());
    QCOMPARE(ranToEnd, shownText.isEmpty());
    if (shownText.isEmpty()) {
        QVERIFY(dlg.shown.isEmpty());
        return;
    }
    QCOMPARE(dlg.shown.size(), 1);
    QCOMPARE(dlg.last().kind, ScriptedDialogs::Kind::ErrorBox);
    QCOMPARE(dlg.last().text, shownText);
}

void TestUi::onGuardedSlotsNeverLetExceptionsOut()
{
    ScriptedDialogs dlg;
    QLineEdit edit;
    QPushButton button;
    Receiver receiver;

    // A slot taking the signal's argument, one taking none, and a member function.
    ui::onGuarded(&edit, &QLineEdit::textChanged, &edit,
                  [](const QString& text) { throw AppError(QStringLiteral("无效: ") + text); });
    int clicks = 0;
    ui::onGuarded(&button, &QPushButton::clicked, &button, [&] {
        // Throws on the first click only. The second click then shows that the connection still
        // works after an exception.
        if (++clicks == 1)
            throw std::runtime_error("first");
    });
    // A second slot on the same signal. Qt calls slots in the order they were connected, and the
    // exception in the first must not keep this one from running.
    ui::onGuarded(&button, &QPushButton::clicked, &receiver, &Receiver::save);

    edit.setText(QStringLiteral("x"));
    button.click();
    button.click();

    QCOMPARE(clicks, 2);
    QCOMPARE(receiver.calls, 2);
    // Setting the text gives the first entry, the first click "first" and then the save error, the
    // second click only the save error: four boxes in all.
    QCOMPARE(dlg.texts(), (QStringList{QStringLiteral("无效: x"), QStringLiteral("first"),
                                       QStringLiteral("保存失败"), QStringLiteral("保存失败")}));
}

void TestUi::enterMovesFocusLikeTab()
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit;
    auto* kind = new QComboBox;
    // An editable combo box has a line edit inside that handles Enter itself, which makes it the
    // harder case for moving the focus.
    kind->setEditable(true);
    auto* memo = new QPlainTextEdit;
    auto* phone = new QLineEdit;
    auto* disabled = new QLineEdit;
    disabled->setEnabled(false);
    auto* save = new QPushButton(QStringLiteral("保存"));
    // Adding to the layout makes the widgets children of the form, in the order in which the focus
    // is expected to move. The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(kind),
                       static_cast<QWidget*>(memo), static_cast<QWidget*>(phone),
                       static_cast<QWidget*>(disabled), static_cast<QWidget*>(save)})
        layout->addWidget(w);
    int saved = 0;
    connect(save, &QPushButton::clicked, [&] { ++saved; });
    ui::installEnterAsTab(&form);
    showActive(&form);

    name->setFocus();
    // Sent to whatever has the focus, as a real key press would be, so each step starts where the
    // last one ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), kind);
    // The Enter key of the number pad has a key code of its own and must move the focus just as
    // Return does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), memo);

    // A multi-line edit keeps Enter for its line breaks.
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb"));

    // The disabled box is passed over; Enter on the button presses it.
    phone->setFocus();
    QTest::keyClick(phone, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), save);
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(saved, 1);
    // On a button Enter means press and nothing more: one click, and the focus stays.
    QCOMPARE(QApplication::focusWidget(), save);
}

void TestUi::enterHandlerRunsInstead()
{
    ScriptedDialogs dlg;
    QWidget form; // Enter-as-Tab is not installed here: handlers work on their own
    auto* layout = new QVBoxLayout(&form);
    auto* search = new QLineEdit;
    auto* date = new QDateEdit;
    auto* other = new QLineEdit;
    layout->addWidget(search);
    layout->addWidget(date);
    layout->addWidget(other);
    int searches = 0;
    ui::setEnterHandler(search, [&] { ++searches; });
    // The handler has no guard of its own; the exception must be caught by setEnterHandler() and
    // end up in dlg.
    ui::setEnterHandler(date, [] { throw AppError(QStringLiteral("保存失败")); });
    showActive(&form);

    search->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(searches, 1);
    QCOMPARE(QApplication::focusWidget(), search);

    // The date picker's inner editor has the focus; the handler on the picker still runs, guarded.
    date->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dlg.texts(), QStringList{QStringLiteral("保存失败")});

    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    // With neither a handler nor Enter-as-Tab on this box, Enter changes nothing, and the search
    // handler does not react to keys in other boxes.
    QCOMPARE(QApplication::focusWidget(), other);
    QCOMPARE(searches, 1);
}

void TestUi::keyFilters_data()
{
    QTest::addColumn<bool>("phone");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected"); // the box starts as "12"

    // The amount box takes digits and the point, the phone box digits and the minus. Backspace
    // must work in both. A refused key leaves "12" as it was.
    QTest::newRow("amount digit") << false << int(Qt::Key_7) << "127";
    QTest::newRow("amount point") << false << int(Qt::Key_Period) << "12.";
    QTest::newRow("amount backspace") << false << int(Qt::Key_Backspace) << "1";
    QTest::newRow("amount minus") << false << int(Qt::Key_Minus) << "12";
    QTest::newRow("amount letter") << false << int(Qt::Key_A) << "12";
    QTest::newRow("amount space") << false << int(Qt::Key_Space) << "12";
    QTest::newRow("amount comma") << false << int(Qt::Key_Comma) << "12";
    QTest::newRow("phone digit") << true << int(Qt::Key_0) << "120";
    QTest::newRow("phone minus") << true << int(Qt::Key_Minus) << "12-";
    QTest::newRow("phone backspace") << true << int(Qt::Key_Backspace) << "1";
    QTest::newRow("phone point") << true << int(Qt::Key_Period) << "12";
    QTest::newRow("phone plus") << true << int(Qt::Key_Plus) << "12";
    QTest::newRow("phone letter") << true << int(Qt::Key_X) << "12";
}

void TestUi::keyFilters()
{
    QFETCH(bool, phone);
    QFETCH(int, key);
    QFETCH(QString, expected);

    QLineEdit edit;
    phone ? ui::makePhoneBox(&edit) : ui::makeAmountBox(&edit);
    // setText() leaves the cursor at the end, so an allowed key is appended and Backspace removes
    // the 2.
    edit.setText(QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(edit.text(), expected);
}

void TestUi::pasteIsFiltered_data()
{
    QTest::addColumn<bool>("phone");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected"); // after "1", the paste, then typing "9"

    // The paste shrinks to "23.5", which between 1 and 9 gives 123.59. Unwanted characters are
    // dropped one by one; the paste is not refused as a whole.
    QTest::newRow("amount") << false << QStringLiteral("2a3.5-元") << QStringLiteral("123.59");
    // Here the minus stays, while the space, the brackets and the Chinese character go:
    // "0755-88886", then 9.
    QTest::newRow("phone") << true << QStringLiteral("0755-8888 (转)6") << QStringLiteral("10755-888869");
}

void TestUi::pasteIsFiltered()
{
    QFETCH(bool, phone);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    QLineEdit edit;
    phone ? ui::makePhoneBox(&edit) : ui::makeAmountBox(&edit);
    edit.setText(QStringLiteral("1"));
    QApplication::clipboard()->setText(pasted);
    edit.paste();
    // Typing after the paste shows that the cursor ended up behind the inserted text and that the
    // box still takes keys.
    QTest::keyClick(&edit, Qt::Key_9);
    QCOMPARE(edit.text(), expected);
}

void TestUi::doubleClickClears()
{
    QLineEdit edit(QStringLiteral("张三"));
    ui::clearOnDoubleClick(&edit);
    showActive(&edit);
    // A plain line edit would only select text on a double click.
    QTest::mouseDClick(&edit, Qt::LeftButton);
    QCOMPARE(edit.text(), QString());
}

void TestUi::scriptedRecordsAndAnswers()
{
    // Remembered to check that the scripted object, which installs itself when constructed, puts
    // the former one back when the block ends.
    ui::Dialogs* before = &ui::dialogs();
    {
        ScriptedDialogs dlg;
        QCOMPARE(&ui::dialogs(), static_cast<ui::Dialogs*>(&dlg));

        ui::info(QStringLiteral("保存成功"));
        ui::warn(QStringLiteral("请输入客户名称"), QStringLiteral("对不起"));
        // Answers are used up in order: true goes to the delete question, false to the exit
        // question.
        dlg.answerQuestions({true, false});
        QCOMPARE(ui::ask(QStringLiteral("是否删除")), true);
        QCOMPARE(ui::ask(QStringLiteral("是否退出"), QStringLiteral("提示")), false);
        // With the prepared answers used up, this function decides from the text of the question.
        dlg.onQuestion([](const QString& text) { return text == QStringLiteral("是否打印"); });
        QCOMPARE(ui::ask(QStringLiteral("是否打印")), true);
        ui::error(QStringLiteral("删除失败"), QStringLiteral("警告"));

        // Messages, questions and errors share one list in the order shown, so the indexes below
        // count over all kinds.
        QCOMPARE(dlg.texts(), (QStringList{"保存成功", "请输入客户名称", "是否删除", "是否退出",
                                           "是否打印", "删除失败"}));
        QCOMPARE(dlg.shown[1].caption, QStringLiteral("对不起"));
        QCOMPARE(dlg.shown[1].icon, ui::Icon::Warning);
        QCOMPARE(dlg.shown[2].kind, ScriptedDialogs::Kind::Question);
        QCOMPARE(dlg.shown[3].caption, QStringLiteral("提示"));
        QCOMPARE(dlg.last().caption, QStringLiteral("警告"));
        QCOMPARE(dlg.last().icon, ui::Icon::Error);
        QVERIFY(dlg.contains(QStringLiteral("保存成功")));

        // Each answer pairs a text with whether the box was confirmed. For the second the text is
        // withheld, since a cancelled box returns none.
        dlg.answerInputs({{QStringLiteral("secret"), true}, {QStringLiteral("ignored"), false}});
        bool ok = false;
        QCOMPARE(ui::dialogs().inputText("", "请输入密码", "", true, &ok), QStringLiteral("secret"));
        QVERIFY(ok);
        QCOMPARE(ui::dialogs().inputText("", "请输入密码", "", true, &ok), QString());
        QVERIFY(!ok);

        // Save, open and folder dialogs draw on this one queue in turn, so one answer is left
        // after the first two calls.
        dlg.answerFiles({QStringLiteral("/tmp/a.xlsx"), QString(), QStringLiteral("/tmp")});
        QCOMPARE(ui::dialogs().saveFileName(nullptr, "", "", "*.xlsx"), QStringLiteral("/tmp/a.xlsx"));
        QCOMPARE(ui::dialogs().openFileName(nullptr, "", "", "*.jpg"), QString());
        QCOMPARE(dlg.pendingAnswers(), 1);
        QCOMPARE(ui::dialogs().folderName(nullptr, "", ""), QStringLiteral("/tmp"));
        QCOMPARE(dlg.pendingAnswers(), 0);

        // The handler fills the window and presses its OK button.
        QDialog window;
        auto* box = new QLineEdit(&window);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
        connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
        // Plays the user while execModal() runs. What it returns becomes the result of
        // execModal().
        dlg.onModal([](QDialog* d) {
            // QVERIFY contains a plain return, which does not compile in a lambda that returns
            // int, so it sits in an inner lambda returning nothing.
            [&] { QVERIFY(d->isVisible()); }();
            d->findChild<QLineEdit*>()->setText(QStringLiteral("已填"));
            // The click goes through accepted() to QDialog::accept(), which sets the result read
            // on the next line and hides the window.
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return d->result();
        });
        QCOMPARE(ui::dialogs().execModal(&window), int(QDialog::Accepted));
        QCOMPARE(box->text(), QStringLiteral("已填"));
        QVERIFY(!window.isVisible());

        dlg.clear();
        QVERIFY(dlg.shown.isEmpty());
    }
    QCOMPARE(&ui::dialogs(), before);
}

void TestUi::scriptedFailsOnUnexpected_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("described");

    // The description holds the caption in brackets and then the text. The test passes no caption
    // to ui::ask(), so the one expected here is its default.
    QTest::newRow("question") << 0 << QStringLiteral("unexpected question [您好] 是否删除");
    QTest::newRow("input") << 1 << QStringLiteral("unexpected input box [授权] 请输入密码");
    QTest::newRow("file") << 2 << QStringLiteral("unexpected save-file dialog [导出]");
    // A window has no text to quote, so its class name and title identify it.
    QTest::newRow("modal") << 3 << QStringLiteral("unexpected modal window QDialog [选择客户]");
}

void TestUi::scriptedFailsOnUnexpected()
{
    QFETCH(int, kind);
    QFETCH(QString, described);
    ScriptedDialogs dlg;
    QDialog chooser;
    chooser.setWindowTitle(QStringLiteral("选择客户"));

    // The failure it raises is taken as expected here; if none were raised,
    // the next passing check would be reported as an unexpected pass.
    QEXPECT_FAIL("", "unprepared dialogs fail the running test", Continue);
    // Starts as true, so that false afterwards can only have been written by the input box.
    bool ok = true;
    QVariant answer;
    switch (kind) {
    case 0: answer = ui::ask(QStringLiteral("是否删除")); break;
    // The "x" handed in must not come back as if the user had confirmed it; the expected answer is
    // a null string.
    case 1: answer = ui::dialogs().inputText("授权", "请输入密码", "x", true, &ok); break;
    case 2: answer = ui::dialogs().saveFileName(nullptr, "导出", "", ""); break;
    case 3: answer = ui::dialogs().execModal(&chooser); break;
    }
    QCOMPARE(dlg.unexpected, QStringList{described});

    // Indexed by kind: what a user who backs out would give. The types matter as well, since
    // QVariant compares them with the value.
    const QVariant neutral[] = {false, QString(), QString(), int(QDialog::Rejected)};
    QCOMPARE(answer, neutral[kind]);
    QVERIFY(!ok || kind != 1);
}

void TestUi::qtQuestionAnswersFromChineseButtons_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << QStringLiteral("是") << true;
    QTest::newRow("no") << QStringLiteral("否") << false;
}

void TestUi::qtQuestionAnswersFromChineseButtons()
{
    QFETCH(QString, press);
    QFETCH(bool, answer);

    QString caption, text;
    QStringList buttonTexts;
    // question() does not return until the box is closed, so the timer is started first and fires
    // inside the modal loop of the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        caption = box->windowTitle();
        text = box->text();
        // All the texts are gathered before the loop that clicks, because the click ends the box.
        for (QAbstractButton* b : box->buttons())
            buttonTexts << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press)
                b->click();
    });
    ui::QtDialogs qt;
    QCOMPARE(qt.question(QStringLiteral("您好"), QStringLiteral("是否删除")), answer);
    QCOMPARE(caption, QStringLiteral("您好"));
    QCOMPARE(text, QStringLiteral("是否删除"));
    // The order of buttons depends on the platform's style, so they are sorted before comparing.
    buttonTexts.sort();
    QCOMPARE(buttonTexts, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
}

void TestUi::qtErrorBoxUsesApplicationName()
{
    // errorBox() is called with a text only, so the title has to come from this setting.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QVDESK"));
    QString caption, text, button;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // Read before the click on the next line closes the box. Only the first button is looked
        // at.
        button = box->buttons().value(0)->text();
        box->buttons().value(0)->click();
    });
    ui::QtDialogs().errorBox(QStringLiteral("无法连接到服务器"));
    QCOMPARE(caption, QStringLiteral("QVDESK"));
    QCOMPARE(text, QStringLiteral("无法连接到服务器"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(button, QStringLiteral("确定"));
}

void TestUi::modalOwnedIsFreedAfterOpenerReadsIt()
{
    ScriptedDialogs dlg;
    // Stands in for the user and leaves a value on the dialog, as a chooser window leaves its
    // selection for the opener.
    dlg.onModal([](QDialog* d) {
        d->setProperty("chosen", 7);
        return int(QDialog::Accepted);
    });
    // The dialog has no parent and the test never deletes it: showModalOwned() takes ownership.
    // QPointer turns null once the object is gone, which makes the moment of deletion visible.
    QPointer<QDialog> d = new QDialog;
    QCOMPARE(ui::showModalOwned(d), int(QDialog::Accepted));
    // Still alive after the call has returned, so the opener can read the result. The deletion is
    // only pending until flushDeletes().
    QVERIFY(d);
    QCOMPARE(d->property("chosen").toInt(), 7);
    flushDeletes();
    QVERIFY(!d);
}

void TestUi::singleMdiChildIsReusedAndForgottenWhenClosed()
{
    QWidget* instance = nullptr; // outlives the area and its windows
    QMdiArea area;
    area.show();
    int made = 0;
    // Counts how often a window is really built. It must run only while instance is null, so the
    // second call below leaves made at 1.
    auto make = [&] {
        ++made;
        return new QWidget;
    };

    QWidget* first = ui::showSingleMdi<QWidget>(&area, instance, make);
    QCOMPARE(instance, first);
    QVERIFY(first->isVisible());
    QCOMPARE(ui::showSingleMdi<QWidget>(&area, instance, make), first);
    QCOMPARE(made, 1);
    QCOMPARE(area.subWindowList().size(), 1);

    // Closed by itself (its 退出 button) ...
    first->close();
    flushDeletes();
    // The caller's pointer must be cleared when the window goes, or the next call would reuse a
    // deleted one.
    QCOMPARE(instance, nullptr);
    QCOMPARE(area.subWindowList().size(), 0);

    // ... or through its frame.
    QWidget* second = ui::showSingleMdi<QWidget>(&area, instance, make);
    QVERIFY(second);
    // A new window was built after the first had closed, as the cleared pointer demands.
    QCOMPARE(made, 2);
    area.subWindowList().value(0)->close();
    flushDeletes();
    QCOMPARE(instance, nullptr);
    QCOMPARE(area.subWindowList().size(), 0);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it, or linking fails.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
