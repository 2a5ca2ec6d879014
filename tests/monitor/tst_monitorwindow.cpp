/*
 * Drives the monitor's main window, its settings dialog and its about box with Qt Test, against a
 * fixture that simulates the telephone box, the dialogs and the shared ini file. Each test starts
 * with a fresh fixture from init(), and cleanup() fails it if the fixture has listed unexpected
 * dialogs. The tests click widgets or make the simulated box ring or go off hook, then read widget
 * texts, diary lines, recorded dialogs, dialled digits or ini keys. What the box reports reaches
 * the window through the event loop, so such results are awaited with QTRY_COMPARE before the next
 * step builds on them.
 */
#include "monitor/FBZ_GY.h"
#include "monitor/FWTWH_LDJSPZ.h"
#include "monitor/QvlineMain.h"
#include "platform/sys/SingleInstance.h"
#include "support/MonitorFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBox>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

namespace {
// Section names in the ini file. Both sections have a KaiQi key with its own meaning and values
// (Yes/No here, 1/0 in kCall), so a lookup must name the section.
const QString kDial = QStringLiteral("BrivonJK");
const QString kCall = QStringLiteral("DianHuaJianShi");
} // namespace

class tst_MonitorWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MonitorFixture> fx;

    // Tests that need another ini text, or no file at all, call this again after init() has
    // already built the default fixture.
    void make(bool withFile = true, const QByteArray& ini = QByteArray())
    {
        // The old fixture goes first. With the assignment alone, the new one would be constructed
        // while the old window still existed.
        fx.reset();
        fx = std::make_unique<MonitorFixture>(withFile, ini);
    }

    // Runs the settings dialog from the pop-up menu; act works it.
    void withSettings(const std::function<void(TWTWH_LDJSPZ*)>& act)
    {
        // The handler has to be installed before the action is triggered, since the modal dialog
        // is worked within that call. Rejected is returned whatever act did, so anything stored
        // comes from the dialog's own save button.
        fx->dialogs.onModal([&](QDialog* d) {
            auto* s = qobject_cast<TWTWH_LDJSPZ*>(d);
            if (s)
                act(s);
            return int(QDialog::Rejected);
        });
        fx->w->actSettings->trigger();
    }

private slots:
    void init() { make(); }
    void cleanup()
    {
        // Checked before the reset because the list lives in the fixture. A failing QVERIFY2
        // returns from here at once; the fixture is then dropped by the reset in make().
        QVERIFY2(fx->dialogs.unexpected.isEmpty(), qPrintable(fx->dialogs.unexpected.join('\n')));
        fx.reset();
    }

    void oneMonitorPerMachine()
    {
        QTemporaryDir locks;
        // Both locks use the same name and folder, so they compete like two processes. The
        // temporary folder keeps the test apart from a monitor really running on this machine, and
        // first has to stay in scope while second tries.
        SingleInstanceLock first(QStringLiteral("QVLINE"), locks.path());
        QVERIFY(claimMonitor(first));
        QVERIFY(fx->dialogs.shown.isEmpty());
        SingleInstanceLock second(QStringLiteral("QVLINE"), locks.path());
        QVERIFY(!claimMonitor(second));
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("来电监视已运行"));
        QCOMPARE(fx->dialogs.last().caption, QStringLiteral("您好"));
        QCOMPARE(fx->dialogs.last().icon, ui::Icon::Warning);
    }

    void firstShowingOpensTheBoxWhenSet_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("opens");
        QTest::newRow("set") << QByteArray("[DianHuaJianShi]\nSheBei=1\n") << true;
        QTest::newRow("not set") << QByteArray("[DianHuaJianShi]\nSheBei=0\n") << false;
        QTest::newRow("not one") << QByteArray("[DianHuaJianShi]\nSheBei=yes\n") << false;
    }

    void firstShowingOpensTheBoxWhenSet()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, opens);
        // The ini text must be there before the first showing, so the window from init() is
        // replaced without ever having been shown.
        make(true, ini);
        fx->w->show();
        // In the rows that expect no opening this passes at the first look. A box opened later is
        // caught by the count at the end, after the event loop has run for 20 ms.
        QTRY_COMPARE(fx->box.isOpen(), opens);
        if (opens)
            QTRY_COMPARE(fx->w->Label7->text(), QStringLiteral("设备找到"));
        // Offscreen there is no notification area: minimising still works.
        QCOMPARE(fx->w->TrayIcon != nullptr, QSystemTrayIcon::isSystemTrayAvailable());
        fx->w->showMinimized();
        QTest::qWait(20);
        fx->w->hide();
        fx->w->show();
        QCOMPARE(fx->box.openCount(), opens ? 1 : 0); // only the first showing
    }

    void padKeysEditTheDialBoxOrSendTones()
    {
        TfrmQVLINE* w = fx->w;
        // The keys run 1 to 9, then *, 0 and #, so the indexes 0, 1, 9, 10 and 11 type 12*0#. With
        // the box still closed they only edit ComboBox1.
        for (int i : {0, 1, 9, 10, 11})
            w->padKeys[i]->click();
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("12*0#"));
        QVERIFY(fx->openBox());
        // Dialling starts only after the off-hook text shows that the window has taken in the
        // lifted handset.
        fx->box.liftHandset();
        QTRY_COMPARE(w->Edit1->text(), QStringLiteral("摘机，请输入您要拨出的号码"));
        w->ComboBox1->setCurrentText(QStringLiteral("10086"));
        w->SpeedButton14->click();
        QTRY_COMPARE(w->Label7->text(), QStringLiteral("拨号完成"));
        w->padKeys[8]->click();
        w->padKeys[11]->click();
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("10086"));
        // After the dialling the keys 9 and # go to the line: the box has 10086 followed by 9#,
        // while ComboBox1 stays as it was. edtTelephone holds just the last key, not the run of
        // them.
        QCOMPARE(fx->box.dialled(), QByteArray("100869#"));
        QCOMPARE(w->edtTelephone->text(), QStringLiteral("#"));
    }

    // Every control of each panel and tab lies inside the window, with no
    // scroll bar: 拨号 and the pad's last column included.
    void everyControlFitsTheWindow()
    {
        TfrmQVLINE* w = fx->w;
        w->show();
        // Before the window is exposed the layouts have not settled, and the positions measured
        // below would mean nothing.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (int page = 0; page < w->NavBar->count(); ++page) {
            w->NavBar->setCurrentIndex(page);
            QWidget* panel = w->NavBar->widget(page);
            // QToolBox puts each page into a scroll area of its own: the page's parent is the
            // viewport and the parent of that is the QScrollArea.
            auto* area = qobject_cast<QScrollArea*>(panel->parentWidget()->parentWidget());
            QVERIFY(area);
            // Only the first page contains PageControl1; the others are measured in a single pass.
            const int tabs = page == 0 ? w->PageControl1->count() : 1;
            for (int tab = 0; tab < tabs; ++tab) {
                if (page == 0)
                    w->PageControl1->setCurrentIndex(tab);
                // Changing the page or tab posts layout requests. Without handling them here, the
                // old geometry would be measured.
                QCoreApplication::processEvents();
                QVERIFY(!area->verticalScrollBar()->isVisible());
                QVERIFY(!area->horizontalScrollBar()->isVisible());
                // Viewport and controls are both mapped to window coordinates, so that they can be
                // compared. The cut with the window's rectangle matters when the viewport itself
                // reaches beyond the window.
                const QRect shown = QRect(area->viewport()->mapTo(w, QPoint(0, 0)), area->viewport()->size())
                                        .intersected(w->rect());
                int checked = 0;
                for (QWidget* c : panel->findChildren<QWidget*>()) {
                    // Leaves out the controls of the tabs not chosen, which get their turn in
                    // their own pass.
                    if (!c->isVisibleTo(panel))
                        continue;
                    const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
                    QVERIFY2(shown.contains(r), qPrintable(QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 outside %7x%8")
                                                               .arg(QLatin1String(c->metaObject()->className()))
                                                               .arg(c->property("text").toString())
                                                               .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                                               .arg(shown.width()).arg(shown.height())));
                    ++checked;
                }
                // An empty page would otherwise pass without a single comparison.
                QVERIFY(checked > 0);
            }
        }
        // The ones that were cut off, by name.
        w->NavBar->setCurrentIndex(0);
        w->PageControl1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        // The pad has three keys to a row, so the indexes 2, 5, 8 and 11 are its last column: 3,
        // 6, 9 and #. The casts give the braced list one element type.
        for (QWidget* c : {static_cast<QWidget*>(w->SpeedButton14), static_cast<QWidget*>(w->padKeys[2]),
                           static_cast<QWidget*>(w->padKeys[5]), static_cast<QWidget*>(w->padKeys[8]),
                           static_cast<QWidget*>(w->padKeys[11])}) {
            QVERIFY(c->isVisible());
            QVERIFY(w->rect().contains(QRect(c->mapTo(w, QPoint(0, 0)), c->size())));
            // Lying inside the window is not enough: a button can also be squeezed until its label
            // no longer fits.
            QVERIFY(c->width() >= c->minimumSizeHint().width());
        }
    }

    void callBack()
    {
        TfrmQVLINE* w = fx->w;
        w->btnCallBack->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("当前没有来电，不能时行来电回拨"));
        QCOMPARE(fx->dialogs.last().icon, ui::Icon::Error);
        QVERIFY(fx->openBox());
        fx->box.callerId("13800138000");
        QTRY_COMPARE(w->Label12->text(), QStringLiteral("13800138000"));
        fx->box.liftHandset();
        QTRY_COMPARE(w->Edit1->text(), QStringLiteral("摘机，请输入您要拨出的号码"));
        w->btnCallBack->click();
        QCOMPARE(fx->box.dialled(), QByteArray("13800138000"));
        // A withheld caller cannot be called back.
        fx->box.replaceHandset();
        // The handset is put back, the call comes in and the handset is lifted again, as in the
        // round before. The refusal is therefore due to the unknown number and not to the state of
        // the line.
        fx->box.callerId("P");
        QTRY_COMPARE(w->Label12->text(), QStringLiteral("未知号码"));
        fx->box.liftHandset();
        QTRY_COMPARE(w->Edit1->text(), QStringLiteral("摘机，请输入您要拨出的号码"));
        w->btnCallBack->click();
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("来电号码未知，不能进行来电回拨"));
        QCOMPARE(fx->dialogs.last().icon, ui::Icon::Error);
        // The box no longer holds the 13800138000 from the first round, so an empty record means
        // that this press dialled nothing.
        QVERIFY(fx->box.dialled().isEmpty());
    }

    void clearingTheDiaryKeepsTwoLines()
    {
        TfrmQVLINE* w = fx->w;
        w->log("a");
        fx->dialogs.answerQuestions({true});
        // One line is fewer than the two that are kept, so even a yes removes nothing.
        w->btnClearLog->click();
        QCOMPARE(fx->diary(), QStringList{"a"});
        w->log("b");
        w->log("c");
        w->log("d");
        w->memReadAndWrite->setPlainText("0");
        fx->dialogs.answerQuestions({false});
        w->actClear->trigger();
        // After a no, all of a, b, c and d are still there; the yes that follows keeps the oldest
        // two and empties memReadAndWrite completely.
        QCOMPARE(fx->diary().size(), 4);
        fx->dialogs.answerQuestions({true});
        w->actClear->trigger();
        QCOMPARE(fx->diary(), (QStringList{"a", "b"}));
        QVERIFY(w->memReadAndWrite->toPlainText().isEmpty());
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("是否清除显示"));
        QCOMPARE(fx->dialogs.last().caption, QStringLiteral("您好"));
    }

    void menuOpensAndClosesTheBox()
    {
        // Answers are used up in order, one for each question: the first trigger gets the no and
        // leaves the box closed, the second gets the yes.
        fx->dialogs.answerQuestions({false, true});
        fx->w->actOpen->trigger();
        QVERIFY(!fx->box.isOpen());
        fx->w->actOpen->trigger();
        QVERIFY(fx->box.isOpen());
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("是否开启来电监视"));
        fx->dialogs.answerQuestions({true});
        fx->w->actClose->trigger();
        QVERIFY(!fx->box.isOpen());
        QCOMPARE(fx->dialogs.last().text, QStringLiteral("是否关闭来电监视"));
        QVERIFY(!fx->w->actAbout->isVisible());
    }

    void configurationMode()
    {
        fx->w->chkConfig->setChecked(true);
        fx->w->btnOpen->click();
        // Compared without waiting: the click sets this text itself, and the event loop has not
        // yet run to replace it with 设备找到.
        QCOMPARE(fx->w->Label7->text(), QStringLiteral("正在开启配置模式，请等待...."));
        QCOMPARE(fx->key(kDial, "YunXing"), QString()); // not mirrored
        QTRY_COMPARE(fx->w->Label7->text(), QStringLiteral("设备找到"));
        fx->w->btnWorkMode->click();
        QCOMPARE(fx->diary().last(), QStringLiteral("工作模式：配置模式"));
    }

    void escEndsTheMonitorAndWithdrawsARequest()
    {
        QVERIFY(fx->openBox());
        QVERIFY(fx->file().writeDialRequest(QStringLiteral("10086")));
        fx->w->show();
        QTest::keyClick(fx->w, Qt::Key_Escape);
        QVERIFY(!fx->w->isVisible());
        // The request had set this flag to Yes. Ending the monitor takes it back, so no request is
        // left waiting for a later start.
        QCOMPARE(fx->key(kDial, "KaiQi"), QStringLiteral("No"));
        QCOMPARE(fx->key(kDial, "YunXing"), QStringLiteral("设备打开中。。。。"));
        QVERIFY(!fx->box.isOpen());
        QVERIFY(fx->diary().isEmpty());
        QVERIFY(fx->w->edtTelephone->text().isEmpty());
    }

    void diagnostics()
    {
        TfrmQVLINE* w = fx->w;
        QVERIFY(fx->openBox());
        w->lbVoiceCode->setCurrentRow(2); // G729
        w->btnCheckCoder->click();
        QCOMPARE(fx->diary().last(), QStringLiteral("-12"));
        w->btnVer->click();
        QCOMPARE(fx->diary().last(), QStringLiteral("1 返回值：0"));
        w->btnWriteEeprom->click(); // eight characters and their end: too long
        QCOMPARE(w->memReadAndWrite->toPlainText(), QStringLiteral("写eeprom：-3"));
        // Three characters and their end make four bytes, which fit, where the longer default text
        // gave -3.
        w->edtWrite->setText(QStringLiteral("abc"));
        w->btnWriteEeprom->click();
        QCOMPARE(w->memReadAndWrite->toPlainText(), QStringLiteral("写eeprom：0"));
        w->btnReadEeprom->click();
        // The memo is appended to: its first line is still the result of the write, so the
        // comparison starts at the second.
        QCOMPARE(w->memReadAndWrite->toPlainText().split('\n').mid(1),
                 (QStringList{"读eeprom：0", "abc"}));
        w->btnHookOff->click();
        QTRY_COMPARE(w->Edit1->text(), QStringLiteral("摘机，请输入您要拨出的号码"));
        w->btnLineState->click();
        QCOMPARE(fx->diary().last(), QStringLiteral("1"));
    }

    void settingsDialog()
    {
        // The browse answer has no slash at its end; the dialog adds one before it shows and
        // stores the folder.
        const QString folder = fx->dir.filePath("rec") + QLatin1Char('/');
        withSettings([&](TWTWH_LDJSPZ* s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("来电监视配置"));
            QVERIFY(!s->CheckBox1->isChecked()); // from the file: not "1"
            QVERIFY(s->CheckBox1->isHidden());
            s->CheckBox2->setChecked(true);
            // A cancelled browse keeps the folder.
            s->ComboBox1->setCurrentText(QStringLiteral("/old/"));
            fx->dialogs.answerFiles({QString()});
            s->btnBrowse->click();
            QCOMPARE(s->ComboBox1->currentText(), QStringLiteral("/old/"));
            fx->dialogs.answerFiles({fx->dir.filePath("rec")});
            s->btnBrowse->click();
            QCOMPARE(s->ComboBox1->currentText(), folder);
            // One answer for each of the three saves. The no must leave the file untouched, which
            // the missing SheBei key shows before the second press.
            fx->dialogs.answerQuestions({false, true, true});
            s->btnSave->click();
            QCOMPARE(fx->key(kCall, "SheBei"), QString());
            s->btnSave->click();
            s->btnSave->click(); // twice: the same values, the message twice
        });
        // An unchecked box is written as 0 and not left out of the file.
        QCOMPARE(fx->key(kCall, "KaiQi"), QStringLiteral("0"));
        QCOMPARE(fx->key(kCall, "SheBei"), QStringLiteral("1"));
        QCOMPARE(fx->key(kCall, "WeiZhi"), folder);
        QCOMPARE(fx->dialogs.texts().count(QStringLiteral("配置修改成功")), 2);
        QCOMPARE(fx->dialogs.last().icon, ui::Icon::Information);
        // Shown again, it reads what was stored.
        withSettings([&](TWTWH_LDJSPZ* s) {
            QVERIFY(s->CheckBox2->isChecked());
            QCOMPARE(s->ComboBox1->currentText(), folder);
        });
    }

    void settingsWithoutTheFile()
    {
        make(false);
        withSettings([&](TWTWH_LDJSPZ* s) {
            QVERIFY(s->CheckBox1->isChecked()); // the design's values stay
            QCOMPARE(fx->dialogs.last().text, QStringLiteral("QVDESKID配置文件不存在"));
            s->ComboBox1->setCurrentText(QStringLiteral("/rec/"));
            s->btnSave->click();
            QCOMPARE(s->ComboBox1->currentText(), QString());
        });
        // The list holds every recorded text: the message once on opening and once on saving, with
        // no question or success message between them.
        QCOMPARE(fx->dialogs.texts(), (QStringList{"QVDESKID配置文件不存在", "QVDESKID配置文件不存在"}));
        QVERIFY(!QFile::exists(fx->iniPath()));
    }

    void aboutBox()
    {
        // Built directly and not through actAbout, which menuOpensAndClosesTheBox() finds
        // invisible in the menu.
        TBZ_GY about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
        QCOMPARE(about.lblProduct->text(), QStringLiteral("电话录音监视系统"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output must be included after it, or
// the test does not link.
QTEST_MAIN(tst_MonitorWindow)
#include "tst_monitorwindow.moc"
