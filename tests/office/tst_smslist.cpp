// The sent-message list against the real server core: messages the sender
// recorded (through the provider stand-in) listed today at start, the
// detail pane following the grid but not a text or range search, 清空 of
// every date, 删除 of one, the refusals and the export's columns.
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/office/FBGZX_DXFSGL.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/office/SmsService.h"
#include "support/ClientFixture.h"
#include "support/SmsStandIn.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <memory>

// Drives the sent-message window through its grid, toolbar and status line, and checks the outcome
// both on screen and in the database. One ClientFixture serves every case and is reset before
// each, supplying the tables, the login and the scripted dialogs. Rows are either inserted before
// openList or recorded by a real send from the modal sender. Answers have to be queued before the
// click that asks for them, since cleanup fails a case that leaves one over or that met a dialog
// it did not expect.
class TestSmsList : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    // Owned by the test object and not by a case: a failed QCOMPARE or QVERIFY returns early, and
    // cleanup can still destroy the window.
    std::unique_ptr<TBGZX_DXFSGL> w;

    QString yesterday() const { return dateText(QDate::currentDate().addDays(-1)); }
    // Inserts past the sender, so a case can pick the day and the outcome text. The day fills
    // D_CJRQ and, with 09:00:00 added, T_FSSJ, which keeps the two columns in agreement. Cases
    // that click row 1 count on the second insert of a day being listed second.
    void addSent(const QString& day, const QString& text, const QString& numbers, const QString& outcome) {
        fx->exec(QStringLiteral("INSERT INTO ") + sms::kSentTable +
                     QStringLiteral(" (C_DXLB, C_DXNR, I_FSHM, C_FSQK, T_FSSJ, D_CJRQ, C_CZYG) "
                                    "VALUES ('维修业务', ?, ?, ?, ?, ?, '小王')"),
                 {text, numbers, outcome, day + QStringLiteral(" 09:00:00"), day});
    }
    // Seed the rows first, because several cases read the list straight after this call without a
    // search. The window is shown since clickRow aims a mouse event at a cell that must have been
    // laid out.
    TBGZX_DXFSGL* openList() {
        w = std::make_unique<TBGZX_DXFSGL>();
        w->show();
        return w.get();
    }
    // Rows count from 0, so clickRow(1) takes the second one. The click goes to the viewport,
    // where an item view receives its mouse events, at the middle of the first column; the row has
    // to exist for that rectangle to be valid.
    void clickRow(int row) {
        w->DBGrid1->selectRow(row);
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                          w->DBGrid1->visualRect(w->DBGrid1->model()->index(row, 0)).center());
    }
    // True only when buttons 2 (清空), 3 (删除) and 4 (export) are all enabled; false says that at
    // least one of them is off.
    bool rowButtonsEnabled() const {
        for (const char* code : {"2", "3", "4"})
            if (!w->toolButton(QLatin1String(code))->isEnabled()) return false;
        return true;
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() {
        w.reset();
        fx.reset();
    }
    void init() { fx->reset(); }
    // Runs after failed cases too. The window goes first, so that anything raised while it closes
    // is still seen by the two checks.
    void cleanup() {
        w.reset();
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
        // An answer left in the queue means that a question the case counted on was never asked.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    // Two sends through the sender (one taken, one refused) are the day's list.
    void sentMessagesListedToday() {
        SmsStandIn provider;
        provider.addAccount(QStringLiteral("shop"), QStringLiteral("pw"));
        // The same name and password the provider knows, stored scrambled, so the sender can log
        // in although the handler below types neither.
        fx->exec(QStringLiteral("INSERT INTO ") + sms::kAccountTable + QStringLiteral(" (C_ZHMC, C_KHMM) VALUES (?, ?)"),
                 {QStringLiteral("shop"), sms::scramble(QStringLiteral("pw"))});
        // A row outside today: the count of 0 that follows shows the list at start is filtered by
        // day.
        addSent(yesterday(), QStringLiteral("昨天的"), QStringLiteral("111"), QStringLiteral("短信发送成功，中心号码：1065"));
        openList();
        QCOMPARE(w->SQL->recordCount(), 0);
        QVERIFY(!rowButtonsEnabled());
        QVERIFY(w->toolButton(QStringLiteral("1"))->isEnabled());

        // 短信 opens the sender, empty.
        QStringList opened;
        // Stands in for the user while the sender is modal. It captures locals by reference, so it
        // has to run inside this case, which the click on button 1 brings about.
        fx->dialogs->onModal([&](QDialog* dlg) {
            auto* s = qobject_cast<TTXPT_DXFS*>(dlg);
            // Another kind of dialog leaves opened empty, and the comparison after the click then
            // fails instead of a null pointer being used.
            if (!s) return int(QDialog::Rejected);
            // Read before the boxes are filled below, otherwise their initial emptiness could not
            // be shown.
            opened << s->windowTitle() << s->emobno->toPlainText() << s->econtent->toPlainText();
            s->service_url->setText(provider.url());
            s->emobno->setPlainText(QStringLiteral("13800000000"));
            s->econtent->setPlainText(QStringLiteral("第一条"));
            // One yes for each of the two sends, queued together ahead of the first.
            fx->dialogs->answerQuestions({true, true});
            s->SpeedButton2Click();
            // Two characters are too short to count as a centre number, so the second message is
            // recorded as failed while the first keeps its success.
            provider.sendReply = QStringLiteral("-1");
            s->econtent->setPlainText(QStringLiteral("第二条"));
            s->SpeedButton2Click();
            return int(QDialog::Rejected);
        });
        w->toolButton(QStringLiteral("1"))->click();
        QCOMPARE(opened, (QStringList{QStringLiteral("短信发送"), QString(), QString()}));

        // Lists today again: the two messages were recorded while the sender was open. Yesterday's
        // row stays out, hence 2 and not 3.
        w->ToolButton28Click();
        QCOMPARE(w->status(), QStringLiteral("系统提示：") + todayText() + QStringLiteral("日共有 2 条短信"));
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("第一条"));
        QCOMPARE(w->Memo2->toPlainText(), QStringLiteral("短信发送成功，中心号码：10657120"));
        QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("13800000000"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("维修业务"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("admin"));
        QVERIFY(w->Edit3->text().startsWith(todayText()));
        QVERIFY(rowButtonsEnabled());
        clickRow(1);
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("第二条"));
        QCOMPARE(w->Memo2->toPlainText(), QStringLiteral("短信发送失败，原因：-1"));
    }

    // A text or range search leaves the pane on the row it showed and the
    // buttons as they were; the day filter moves both.
    void paneAndSearches() {
        // One row for yesterday and two for today; the counts expected further down all follow
        // from these three.
        addSent(yesterday(), QStringLiteral("昨天的"), QStringLiteral("111"), QStringLiteral("成功"));
        addSent(todayText(), QStringLiteral("今天甲"), QStringLiteral("222"), QStringLiteral("成功"));
        addSent(todayText(), QStringLiteral("今天乙"), QStringLiteral("333"), QStringLiteral("失败"));
        openList();
        clickRow(1);
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("今天乙"));
        QVERIFY(rowButtonsEnabled());

        // Nothing matches and the grid empties, yet the buttons stay enabled.
        ClientFixture::searchList(w.get(), QStringLiteral("fuzzy"), QStringLiteral("无此短信"));
        QCOMPARE(w->SQL->recordCount(), 0);
        QVERIFY(rowButtonsEnabled());
        // A range is passed as from|to. This one ends eight days ago, before any seeded row.
        ClientFixture::searchList(w.get(), QStringLiteral("range"),
                                  dateText(QDate::currentDate().addDays(-9)) + QLatin1Char('|') +
                                      dateText(QDate::currentDate().addDays(-8)));
        QCOMPARE(w->SQL->recordCount(), 0);
        QVERIFY(rowButtonsEnabled());
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("今天乙"));
        // An empty day switches the buttons off, and the exact search after it finds a row without
        // switching them on again: a text search keeps the button state in both directions.
        ClientFixture::searchList(w.get(), QStringLiteral("day"), dateText(QDate::currentDate().addDays(-9)));
        QVERIFY(!rowButtonsEnabled());
        ClientFixture::searchList(w.get(), QStringLiteral("exact"), QStringLiteral("222"));
        QCOMPARE(w->SQL->recordCount(), 1);
        QVERIFY(!rowButtonsEnabled());
        // Back to today with 今天乙 in the pane, the starting point for searches that do find rows.
        w->ToolButton28Click();
        clickRow(1);
        QVERIFY(rowButtonsEnabled());

        ClientFixture::searchList(w.get(), QStringLiteral("fuzzy"), QStringLiteral("昨天"));
        QCOMPARE(w->status(), QStringLiteral("系统提示：系统共查询到 1 条发送短信。"));
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("今天乙"));
        // The blanks around the number are dropped before matching, so the row holding 222 is
        // found.
        ClientFixture::searchList(w.get(), QStringLiteral("exact"), QStringLiteral(" 222 "));
        QCOMPARE(w->SQL->recordCount(), 1);
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("今天乙"));
        // Both ends count: one row from yesterday and two from today make 3.
        ClientFixture::searchList(w.get(), QStringLiteral("range"), yesterday() + QLatin1Char('|') + todayText());
        QCOMPARE(w->status(), QStringLiteral("系统提示：从") + yesterday() + QStringLiteral("到") + todayText() +
                                  QStringLiteral("日共发送 3 条公司短信。"));
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("今天乙"));
        ClientFixture::searchList(w.get(), QStringLiteral("day"), yesterday());
        QCOMPARE(w->status(), QStringLiteral("系统提示：") + yesterday() + QStringLiteral("日共发送 1 条短信"));
        QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("昨天的"));
        ClientFixture::searchList(w.get(), QStringLiteral("day"), dateText(QDate::currentDate().addDays(-7)));
        QVERIFY(w->Memo3->toPlainText().isEmpty());
        QVERIFY(w->Edit1->text().isEmpty());
        QVERIFY(!rowButtonsEnabled());
    }

    // 清空 after a search of one day still clears every date.
    void clearTakesEveryDate() {
        addSent(yesterday(), QStringLiteral("昨天的"), QStringLiteral("111"), QStringLiteral("成功"));
        addSent(todayText(), QStringLiteral("今天的"), QStringLiteral("222"), QStringLiteral("成功"));
        openList();
        // Narrows the grid to one of the two rows, so a clear limited to the listed rows would
        // leave today's behind.
        ClientFixture::searchList(w.get(), QStringLiteral("range"), yesterday() + QLatin1Char('|') + yesterday());
        fx->dialogs->answerQuestions({false});
        w->toolButton(QStringLiteral("2"))->click();
        QCOMPARE(fx->count(sms::kSentTable), 2);
        // Forgets the declined question, so that texts() below holds just the two boxes of the
        // second attempt.
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        w->toolButton(QStringLiteral("2"))->click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{QStringLiteral("是否清空全部短信信息"), QStringLiteral("清空全部短信成功")}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        QCOMPARE(fx->count(sms::kSentTable), 0);
        // A single log row: the declined attempt wrote none.
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("短信发送管理|admin清空全部短信|清空成功")});
        QCOMPARE(w->status(), QStringLiteral("系统提示：") + todayText() + QStringLiteral("日共有 0 条短信"));
        QVERIFY(!rowButtonsEnabled());
        QVERIFY(w->Memo3->toPlainText().isEmpty());
    }

    // Picks the second row on purpose. Deleting the first listed row instead of the current one
    // would leave 乙 and fail the check on the remaining text.
    void deleteTheCurrentOne() {
        addSent(todayText(), QStringLiteral("甲"), QStringLiteral("111"), QStringLiteral("成功"));
        addSent(todayText(), QStringLiteral("乙"), QStringLiteral("222"), QStringLiteral("成功"));
        openList();
        clickRow(1);
        fx->dialogs->answerQuestions({true});
        w->toolButton(QStringLiteral("3"))->click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{QStringLiteral("是否删除当前短信信息"), QStringLiteral("删除短信信息成功")}));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_DXNR FROM ") + sms::kSentTable).toString(), QStringLiteral("甲"));
        QCOMPARE(fx->count(sms::kSentTable), 1);
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("短信发送管理|admin删除短信信息|作废成功")});
        QCOMPARE(w->status(), QStringLiteral("系统提示：") + todayText() + QStringLiteral("日共有 1 条短信"));
    }

    // No permission row and a cleared flag read alike; 打印 prints nothing.
    void refusals_data() {
        QTest::addColumn<QString>("flags");  // "-": no row
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString refusal = QStringLiteral("您没有当前权限，请与超级管理员联系");
        QTest::newRow("no row") << "-" << "3" << refusal;
        // The third flag is the cleared one and code 3 is the operation tried.
        QTest::newRow("flag cleared") << "11011" << "3" << refusal;
        // With every flag set, code 5 is still turned down, and its message carries an extra
        // suffix that tells it from a missing right.
        QTest::newRow("print allowed") << "11111" << "5" << refusal + QStringLiteral("，问题#5");
    }
    // The employee logs in before the window is built, so the window works with that employee's
    // rights. No answer is queued: the refusal has to come before any question.
    void refusals() {
        QFETCH(QString, flags);
        QFETCH(QString, code);
        QFETCH(QString, message);
        addSent(todayText(), QStringLiteral("甲"), QStringLiteral("111"), QStringLiteral("成功"));
        const QString no = fx->addEmployee(QStringLiteral("小李"), QStringLiteral("前台"));
        if (flags != QLatin1String("-")) fx->grant(no, QStringLiteral("短信发送管理"), flags);
        fx->loginAs(QStringLiteral("前台"), QStringLiteral("小李"), no);
        openList();
        QVERIFY(!w->toolButton(QStringLiteral("5"))->isVisible());
        // Called by code because button 5 is hidden and could not be clicked.
        w->operationClick(code);
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        QCOMPARE(fx->count(sms::kSentTable), 1);
    }

    void exportColumns() {
        addSent(todayText(), QStringLiteral("甲"), QStringLiteral("111"), QStringLiteral("成功"));
        openList();
        QString caption;
        QStringList titles;
        fx->dialogs->onModal([&](QDialog* dlg) {
            auto* e = qobject_cast<TGGMK_ExceDC*>(dlg);
            caption = e->windowTitle();
            // Collects the header of each column the export offers, so a surplus column fails the
            // comparison just as a missing one does.
            for (int i = 0; i < e->DataSource1->columnCount(); ++i)
                titles << e->DataSource1->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            return int(QDialog::Rejected);
        });
        w->toolButton(QStringLiteral("4"))->click();
        QCOMPARE(caption, QStringLiteral("发送短信数据导出"));
        QCOMPARE(titles, (QStringList{"短信类别", "短信内容", "发送号码", "发送情况", "发生时间", "创建日期", "操作员工"}));
    }
};

QTEST_MAIN(TestSmsList)
#include "tst_smslist.moc"
