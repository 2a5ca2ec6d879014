// The client's own telephone-box window over the simulated box: the log of
// the box's events, a caller id recorded straight into the call table (also
// with a box time that is no number), dialling, clearing the log, an error
// put into the log, and the box closed when the window closes.
#include "client/kit/Data.h"
#include "client/office/FTXPT_LDJS.h"
#include "platform/ubox/Ubox.h"
#include "support/ClientFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The slots run in one process: one fixture serves the whole run, while each test, and each data
// row, gets a new window and a simulator put back by cleanup. Tests act by clicking the window's
// buttons and raising events on the simulator, then read the log, the dialogs or the call table.
class TestTelephoneBox : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    std::unique_ptr<TTXPT_LDJS> w;
    // A reference to the process-wide simulator, the same object for each test, so state left in
    // it would carry over if cleanup did not reset it.
    ubox::Simulator& sim = ubox::Simulator::instance();

    // An empty log gives a list with one empty string, not an empty list, because split keeps
    // empty parts.
    QStringList lines() { return w->Memo1->toPlainText().split(QLatin1Char('\n')); }
    // The finding of the box is waited for with the event loop running. A failed wait returns from
    // this helper only, so the calling test still goes on to its own checks.
    void openBox() {
        w->SpeedButton1->click();
        QTRY_VERIFY(lines().contains(QStringLiteral("设备找到")));
    }
    // Each row becomes one string of five columns joined by "|", in ID order, with NULL read as
    // empty text. A query that fails yields no rows, so it looks the same as an empty table.
    QStringList callRows() {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT I_LaiDianHaoMa, T_LaiDianShiJian, D_FaShengRiQi, C_ChuLiQiangKuang, CTQX "
                              "FROM BGZX_KehuLaiDianXiangXi_SJB ORDER BY ID"));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 5; ++i) v << q.value(i).toString();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void initTestCase() {
        fx = new ClientFixture;
        // The process id in the name keeps two test runs on one machine from using the same
        // channel name.
        sim.setChannelName(QStringLiteral("qv-test-ldjs-%1").arg(QCoreApplication::applicationPid()));
    }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        w = std::make_unique<TTXPT_LDJS>();
        w->hookOffWaitMs = 0;
    }
    // The window is destroyed before the simulator is reset, so no window is left over a box that
    // is being put back. The dialog check stands last because a failed check returns at once and
    // would skip the teardown.
    void cleanup() {
        w.reset();
        sim.reset();
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void opensTheBox() {
        QCOMPARE(w->windowTitle(), QStringLiteral("来电监视"));
        QCOMPARE(lines(), QStringList{"监视关闭中。"});
        openBox();
        // Opening replaces the closed notice, so these three lines take indexes 0 to 2. That is
        // why eventLines compares from index 3.
        QCOMPARE(lines().mid(0, 3), (QStringList{"正在打开监视中.......", "打开硬件", "设备找到"}));
        QCOMPARE(w->Memo2->toPlainText(), QStringLiteral("0"));
        QCOMPARE(w->UboxDeviceHandle, sim.handle());
        QVERIFY(w->UboxDeviceHandle != 0);
        // 关闭监视 empties the log only; the box stays open.
        w->SpeedButton2->click();
        QCOMPARE(w->Memo1->toPlainText(), QString());
        QVERIFY(sim.isOpen());
    }

    // Only the last event is waited for; the exact comparison then proves the order and that no
    // line is missing or extra. Seven calls give eight lines, because "5#" is logged key by key.
    void eventLines() {
        openBox();
        sim.ring();
        sim.liftHandset();
        sim.pressKeys("5#");
        sim.busyTone();
        sim.replaceHandset();
        sim.raise(UBOX_EVENT_DEVICE_FAULT);
        sim.pullOut();
        QTRY_VERIFY(lines().contains(QStringLiteral("设备已拔出")));
        QCOMPARE(lines().mid(3), (QStringList{"振铃", "摘机", "用户按了5键0", "用户按了#键0", "检测到忙音", "挂机",
                                               "设备故障：故障代码：退出软件，重插拨硬件，再启动软件", "设备已拔出"}));
    }

    void callerIdRecorded_data() {
        QTest::addColumn<QByteArray>("boxTime");
        QTest::addColumn<QString>("shown");
        // The digits are month, day, hour and minute: 02281430 becomes 2-28 14:30. The month loses
        // its leading zero, while the 12 in the next row keeps both digits.
        QTest::newRow("box time") << QByteArray("02281430") << "2-28 14:30";
        QTest::newRow("full box time") << QByteArray("12281430") << "12-28 14:30";
        // The box time is only shown: a call whose time is no number still counts.
        QTest::newRow("box time no number") << QByteArray("02-28") << "02-28";
    }
    void callerIdRecorded() {
        QFETCH(QByteArray, boxTime);
        QFETCH(QString, shown);
        openBox();
        // The spy must exist before the call is raised, or the signal could be missed.
        QSignalSpy spy(w.get(), &TTXPT_LDJS::callArrived);
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        sim.callerId("13912345678", boxTime);
        QTRY_COMPARE(spy.count(), 1);
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        QCOMPARE(lines().last(), QStringLiteral("来电号码：13912345678 来电时间：") + shown);
        const QString id = spy.at(0).at(0).toString();
        // The clock may pass into the next second during the wait, so the id may carry the stamp
        // taken before the call or the one taken after it.
        QVERIFY(id == QStringLiteral("LD") + before || id == QStringLiteral("LD") + after);
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("13912345678"));
        const QString time = spy.at(0).at(2).toString();
        // The stored time is compared with the one the signal carried, not with the box's own
        // time. Dropping the two letters "LD" from the id leaves the digits expected in CTQX.
        QCOMPARE(callRows(), QStringList{QStringLiteral("13912345678|%1|%2|等待处理|%3").arg(time, todayText(), id.mid(2))});
    }

    // An error in the event handling goes into the log.
    void errorLogged() {
        openBox();
        // With the table renamed, storing the call fails in the database. The text waited for
        // joins 14:30 to the error, so the call's own line must come first and the error directly
        // after it.
        fx->exec(QStringLiteral("ALTER TABLE BGZX_KehuLaiDianXiangXi_SJB RENAME TO BGZX_LaiDianBeiFen"));
        sim.callerId("13912345678", "02281430");
        // The database's text may run over several lines.
        QTRY_VERIFY(w->Memo1->toPlainText().contains(QStringLiteral("14:30\n错误：")));
        fx->exec(QStringLiteral("ALTER TABLE BGZX_LaiDianBeiFen RENAME TO BGZX_KehuLaiDianXiangXi_SJB"));
        QVERIFY(fx->dialogs->shown.isEmpty());
    }

    void dial_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("result");  // message text, or the log line
        // For an open box the result is a log line ending in the return value; for a closed one it
        // is the text of the last dialog.
        QTest::newRow("product 1 takes the line") << true << 1 << "8008" << "8008 返回值：0";
        QTest::newRow("product 2") << true << 2 << "8008" << "8008 返回值：0";
        QTest::newRow("box not open") << false << 1 << "8008" << "设备尚未打开";
        QTest::newRow("refused by the box") << true << 1 << "80x8"
                                            << "80x8 返回值：" + QString::number(UBOX_ERR_BAD_ARGUMENT);
    }
    // Three clicks take three paths: no number entered, the question answered no, then the
    // question answered yes. The queued answers are used in that order.
    void dial() {
        QFETCH(bool, open);
        QFETCH(int, product);
        QFETCH(QString, number);
        QFETCH(QString, result);
        sim.setProductId(product);
        if (open) {
            openBox();
            sim.liftHandset();
        }
        // The number field is still empty, so this click ends at the error message without asking
        // anything. The answers are queued only afterwards.
        w->SpeedButton5->click();
        QCOMPARE(fx->dialogs->texts(), QStringList{"请输入要拨出的号码"});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        w->Edit1->setText(number);
        fx->dialogs->answerQuestions({false, true});
        w->SpeedButton5->click();
        QCOMPARE(sim.dialled(), QByteArray());
        // Clearing the record makes the first text below belong to the third click.
        fx->dialogs->clear();
        w->SpeedButton5->click();
        QCOMPARE(fx->dialogs->texts().first(), QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话"));
        if (open) {
            // The suffix includes the full-width colon, so only a return value of exactly 0 counts
            // as success. "8008 返回值：0" expects 8008 to be dialled; the refused row expects
            // nothing.
            QCOMPARE(sim.dialled(), result.endsWith("：0") ? number.toLatin1() : QByteArray());
            QTRY_COMPARE(lines().contains(result), true);
        } else {
            // The closed box is reported after the handset question has been answered, so its
            // message is the last one.
            QCOMPARE(fx->dialogs->texts().last(), result);
        }
    }

    void clearLog() {
        openBox();
        sim.ring();
        QTRY_VERIFY(lines().contains(QStringLiteral("振铃")));
        fx->dialogs->answerQuestions({false, true});
        w->SpeedButton4->click();
        // Answering no keeps the three opening lines and the ring, four in all.
        QCOMPARE(lines().size(), 4);
        w->SpeedButton4->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否清除日志", "是否清除日志"}));
        // After yes the log is not blank: it holds the first two opening lines again, without the
        // line for the found box.
        QCOMPARE(lines(), (QStringList{"正在打开监视中.......", "打开硬件"}));
        QCOMPARE(w->Memo2->toPlainText(), QString());
    }

    // Closing the window closes the box, also one the window never opened.
    void closingClosesBox() {
        // The simulator is shared, so the test compares with the count at its start instead of a
        // fixed number.
        const int closes = sim.closeCount();
        w->close();
        QCOMPARE(sim.closeCount(), closes + 1);
        // Closing only hid the window; the same object is shown again and can open the box.
        w->show();
        openBox();
        w->SpeedButton3->click();  // 退出监视
        QVERIFY(!sim.isOpen());
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestTelephoneBox)
#include "tst_telephonebox.moc"
