// A call end to end with both programs' code in one process: the simulated
// box rings with a number, the monitor's line adapter writes the shared
// settings file, the client's call poll announces the call once and stores
// one row, and the call details find the customer. Also two calls within
// one second, and a dial request carried out by the monitor with the
// client's status window following it to the end.
#include "client/frame/CallPoll.h"
#include "client/kit/Frame.h"
#include "client/office/BoHao.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "client/office/FTXPT_BHQK.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/MonitorFixture.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The monitor with its box, and the client's call poll on the same file.
struct Line {
    MonitorFixture monitor;
    NewestCallPoll poll;
    QLabel notice;
    bool open() {
        poll.Label1 = &notice;
        return poll.openSettingsFile(monitor.iniPath()) && monitor.openBox();
    }
};

}  // namespace

class TestCallPath : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    // Stored calls as "number|state|id", in order.
    QStringList callRows() {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT I_LaiDianHaoMa, C_ChuLiQiangKuang, CTQX FROM BGZX_KehuLaiDianXiangXi_SJB ORDER BY ID"));
        while (q.next()) out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|');
        return out;
    }
    static void tick(NewestCallPoll& poll, int times = 3) {
        for (int i = 0; i < times; ++i) poll.Timer1Timer();
    }
    static void checkUnexpected(const ScriptedDialogs& d) {
        QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join('\n')));
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }
    void cleanup() {
        delete BGZX_KHLDXX;
        checkUnexpected(*fx->dialogs);
    }

    void ringReachesCallDetails() {
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, I_ShouJi) "
                                "VALUES ('KH001', '张三', '13912345678')"));
        Line line;
        MonitorFixture& monitor = line.monitor;
        NewestCallPoll& poll = line.poll;
        QLabel& notice = line.notice;
        QSignalSpy announced(&poll, &NewestCallPoll::callAnnounced);
        QVERIFY(line.open());

        monitor.box.ring();
        monitor.box.callerId("13912345678", "02281430");
        monitor.settle();
        const SharedFile::Call written = monitor.file().readCall();
        QVERIFY(written.id.startsWith(QStringLiteral("LD")));
        QCOMPARE(written.number, QStringLiteral("13912345678"));

        tick(poll);
        QCOMPARE(announced.count(), 1);
        QVERIFY(!notice.isHidden());
        QCOMPARE(notice.text(), QStringLiteral("最新来电：13912345678\n来电时间：") + written.time);
        QCOMPARE(callRows(), QStringList{QStringLiteral("13912345678|等待处理|") + written.id});

        // The click on the notice, as the main window does it.
        auto* details = makeLongLived(BGZX_KHLDXX, nullptr);
        details->Label1->setText(poll.HaoMa);
        details->Label17->setText(poll.ShiJian + QStringLiteral("打来电话"));
        details->Var_YinYong = QStringLiteral("1");
        details->CL_ChaXun_SQL_a();
        details->CL_ChaXun_SQL();
        details->show();
        QCOMPARE(details->Edit1->text(), QStringLiteral("KH001"));
        QCOMPARE(details->Edit3->text(), QStringLiteral("张三"));
        QCOMPARE(details->SQL->recordCount(), 1);
        QCOMPARE(details->status(), QStringLiteral("系统提示：当前共有 1 条来电信息。"));
        checkUnexpected(monitor.dialogs);
    }

    // Two caller ids in one second carry distinct, growing ids: the client
    // announces and stores both.
    void twoCallsWithinOneSecond() {
        Line line;
        MonitorFixture& monitor = line.monitor;
        NewestCallPoll& poll = line.poll;
        QLabel& notice = line.notice;
        QSignalSpy announced(&poll, &NewestCallPoll::callAnnounced);
        QVERIFY(line.open());
        // Start early in a second, so that both calls fall into it.
        QVERIFY(QTest::qWaitFor([] { return QTime::currentTime().msec() < 400; }, 2000));
        const QDateTime start = QDateTime::currentDateTime();

        monitor.box.callerId("13900000001");
        monitor.settle(20);
        tick(poll);
        monitor.box.callerId("13900000002");
        monitor.settle(20);
        tick(poll);
        QCOMPARE(start.toSecsSinceEpoch(), QDateTime::currentDateTime().toSecsSinceEpoch());

        QCOMPARE(announced.count(), 2);
        const QStringList rows = callRows();
        QCOMPARE(rows.size(), 2);
        const QString first = rows[0].section('|', 2), second = rows[1].section('|', 2);
        QCOMPARE(rows[0].section('|', 0, 0), QStringLiteral("13900000001"));
        QCOMPARE(rows[1].section('|', 0, 0), QStringLiteral("13900000002"));
        QCOMPARE(SharedFile::idStamp(second), SharedFile::idStamp(first).addSecs(1));
        QVERIFY(notice.text().startsWith(QStringLiteral("最新来电：13900000002")));
        checkUnexpected(monitor.dialogs);
    }

    // A withheld caller reaches the front desk as the unknown caller: the
    // notice and one stored call, after a known one.
    void withheldCallerIsAnnouncedAndStored() {
        Line line;
        MonitorFixture& monitor = line.monitor;
        NewestCallPoll& poll = line.poll;
        QSignalSpy announced(&poll, &NewestCallPoll::callAnnounced);
        QVERIFY(line.open());
        monitor.box.callerId("13900000001");
        monitor.settle();
        tick(poll);
        monitor.box.ring();
        monitor.box.callerId("P");
        monitor.settle();
        const SharedFile::Call written = monitor.file().readCall();
        QCOMPARE(written.number, QStringLiteral("未知号码"));
        tick(poll);
        QCOMPARE(announced.count(), 2);
        QCOMPARE(line.notice.text(), QStringLiteral("最新来电：未知号码\n来电时间：") + written.time);
        const QStringList rows = callRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last(), QStringLiteral("未知号码|等待处理|") + written.id);
        checkUnexpected(monitor.dialogs);
    }

    // The client asks, the monitor dials once the handset is off hook, and
    // the status window closes when the handset is back on hook.
    void dialRequestCarriedOut() {
        MonitorFixture monitor;
        QVERIFY(monitor.openBox());
        const QString was = QDir::currentPath();
        QVERIFY(QDir::setCurrent(monitor.folder()));
        QStringList shown;
        bool closedItself = false;
        monitor.dialogs.answerQuestions({true});
        monitor.dialogs.onModal([&](QDialog* d) -> int {
            follow(monitor, qobject_cast<TTXPT_BHQK*>(d), &shown, &closedItself);
            return QDialog::Rejected;
        });
        const bool asked = CL_BoHao(QStringLiteral("0571-88886666"));
        QDir::setCurrent(was);
        QVERIFY(asked);
        QVERIFY(closedItself);
        QCOMPARE(monitor.box.dialled(), QByteArray("057188886666"));
        QCOMPARE(monitor.key(QStringLiteral("BrivonJK"), QStringLiteral("KaiQi")), QStringLiteral("No"));
        QCOMPARE(shown.first(), QStringLiteral("正在拨出中。。。。"));
        QCOMPARE(shown.last(), QStringLiteral("待机中。。。。"));
        checkUnexpected(monitor.dialogs);
    }

private:
    void follow(MonitorFixture& monitor, TTXPT_BHQK* w, QStringList* shown, bool* closedItself) {
        QVERIFY(w);
        QCOMPARE(w->Label4->text(), QStringLiteral("0571-88886666"));
        // On hook: the request waits.
        monitor.pollDial();
        QCOMPARE(monitor.box.dialled(), QByteArray());
        monitor.box.liftHandset();
        QTRY_COMPARE(w->Label3->text(), QStringLiteral("正在拨出中。。。。"));
        *shown << w->Label3->text();
        monitor.pollDial();
        monitor.settle();
        QCOMPARE(monitor.box.dialled(), QByteArray("057188886666"));
        QVERIFY(w->isVisible());
        monitor.box.replaceHandset();
        QTRY_VERIFY(!w->isVisible());
        *closedItself = true;
        *shown << w->Label3->text();
    }
};

QTEST_MAIN(TestCallPath)
#include "tst_callpath.moc"
