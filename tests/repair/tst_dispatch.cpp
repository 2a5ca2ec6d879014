// The dispatch window against the real server core: opened from the desk
// for a waiting order, the commit on closing with its text message, the
// ways of closing without a commit, two workstations dispatching one order,
// and the number check of the dial request.
#include "client/office/BoHao.h"
#include "client/office/FTXPT_BHQK.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/repair/FWXYW_PCYGGL.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ini/IniFile.h"
#include "support/ClientFixture.h"
#include "support/RepairOrders.h"
#include "support/Workstation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

const QString kWaiting = QStringLiteral("等待派工");
const QString kDispatched = QStringLiteral("已派工，等待员工确认");
const QString kChanged = QStringLiteral("当前业务工单已被其它操作员处理，派工失败");

}  // namespace

// One fixture serves the whole run and is reset before each test, while the dispatch window and
// the recorded messages belong to a single test. Tests script the answers to questions first and
// then press a button, because the question is asked from inside the click.
class TestDispatch : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<TWXYW_PCYGGL> d;
    QStringList messages;  // the text messages opened: recipients|text

    void addOrder(const QString& number = QStringLiteral("KH1")) {
        OrderRow o;
        o.number = number;
        o.kind = QStringLiteral("预约维修业务");
        o.orderKind = QStringLiteral("新接工单");
        o.state = kWaiting;
        ::addOrder(*fx, o);
    }
    // The employee is attached to KH1 as being dispatched. An empty contact is allowed and stands
    // for someone who cannot get a text message.
    void addStaff(const QString& no, const QString& name, const QString& contact) {
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kStaff +
                     QStringLiteral(" (I_YWBH, C_YGBH, C_YGXM, C_LXFS, M_YWJE, C_XGSM) VALUES ('KH1', ?, ?, ?, '0', '正在派工')"),
                 {no, name, contact});
    }
    // Reads the order row through the fixture and not through the window, so a check sees what the
    // server stored. The column name is pasted into the statement, so pass literals only.
    QString stored(const char* column) {
        return fx->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE I_YWBH = 'KH1'").arg(QLatin1String(column), repair::kOrders))
            .toString();
    }
    // Stands in for the desk: the order number and message text are set before show(), as the
    // window works on the order named in Label6. The window stays owned by d, so the returned
    // pointer ends with the next open() or cleanup().
    TWXYW_PCYGGL* open() {
        d = std::make_unique<TWXYW_PCYGGL>();
        d->Label6->setText(QStringLiteral("KH1"));
        d->DuanXin = QStringLiteral("KH1预约维修业务,联系：0571 139 地址：路");
        d->show();
        return d.get();
    }
    // Notes each message window as recipients|text and dismisses it. Any other modal window is
    // dismissed too but leaves no trace in messages.
    void recordMessages() {
        fx->dialogs->onModal([this](QDialog* w) {
            if (auto* sms = qobject_cast<TTXPT_DXFS*>(w)) messages << sms->emobno->toPlainText() + "|" + sms->NR;
            return int(QDialog::Rejected);
        });
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() {
        fx->reset();
        messages.clear();
        // Installed again for every test, because some tests put their own modal handler in its
        // place.
        recordMessages();
    }
    void cleanup() {
        d.reset();
        // An answer left over means a question the test expected was never asked, so that fails
        // here even when the test's own checks passed.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    // 维修派工 on the desk: the window for the order, the commit, the
    // message to every employee with a number, the desk back on today's list.
    void fromTheDesk() {
        addOrder();
        addStaff(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("111"));
        addStaff(QStringLiteral("E2"), QStringLiteral("乙"), QString());
        // Three employees but two numbers: the window has to list all three, while the message
        // goes only to 111 and 333.
        addStaff(QStringLiteral("E3"), QStringLiteral("丙"), QStringLiteral("333"));
        auto desk = std::make_unique<TWXYW_WXYWGL>();
        // The test sets the desk's global instance itself, and the last check expects it to be
        // null again once the desk is destroyed.
        WXYW_WXYWGL = desk.get();
        desk->show();
        QCOMPARE(desk->SpeedButton10->text(), QStringLiteral("维修派工"));
        QStringList seen;
        // This replaces the recorder from init(), so it has to handle the message window as well
        // as the dispatch window, or the text message would go unrecorded.
        fx->dialogs->onModal([&](QDialog* w) {
            if (auto* sms = qobject_cast<TTXPT_DXFS*>(w)) {
                messages << sms->emobno->toPlainText() + "|" + sms->NR;
                return int(QDialog::Rejected);
            }
            auto* p = qobject_cast<TWXYW_PCYGGL*>(w);
            if (!p) return int(QDialog::Rejected);
            // Taken before the commit, so these are the values the window opened with.
            seen << p->windowTitle() << p->Label6->text() << p->Var_YinYong << p->DuanXin
                 << QString::number(p->SQL->recordCount()) << p->Edit2->text();
            seen << QString::number(WXYW_PCYGGL == p);  // held in its global instance
            // The edit touches the note alone: " 119 " is stored trimmed as 119, while the text
            // message still goes to the employee's own number 111.
            p->Edit3->setText(QStringLiteral(" 119 "));  // the note records the number as edited
            fx->dialogs->answerQuestions({true});
            p->SpeedButton3Click();
            return p->result();
        });
        desk->SpeedButton10->click();
        // The 3 is the record count, including the employee without a number, 甲 is the employee
        // the window starts on, and the last 1 says the global instance pointed to this window.
        QCOMPARE(seen, (QStringList{"派出员工管理", "KH1", "0",
                                    "KH1预约维修业务,联系：0571-88886666 13900000000 地址：解放路1号", "3", "甲", "1"}));
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否确定派出当前员工")});
        QCOMPARE(stored("C_CLQK"), kDispatched);
        QCOMPARE(stored("C_CLSM"), QStringLiteral("派出员工：甲，联系方式：119"));
        // Each number is followed by a comma, the last one too, and 乙 adds nothing, not even an
        // empty entry: 111, then 333, gives "111,333,".
        QCOMPARE(messages, QStringList{"111,333,|KH1预约维修业务,联系：0571-88886666 13900000000 地址：解放路1号"});
        QCOMPARE(desk->status(), QStringLiteral("系统提示： 今天共有1 条业务工单"));
        // Read from the desk's own dataset, which shows that the desk reloaded after the dispatch
        // and did not keep the waiting state.
        QCOMPARE(desk->SQL->fieldByName(QStringLiteral("C_CLQK")).asString(), kDispatched);
        desk.reset();
        QVERIFY(!WXYW_WXYWGL && !WXYW_PCYGGL);
    }

    void closing_data();
    void closing();
    void twoWorkstations_data();
    void twoWorkstations();
    void dialNumber_data();
    void dialNumber();
};

void TestDispatch::closing_data() {
    QTest::addColumn<bool>("staff");
    QTest::addColumn<QString>("before");  // a statement of another workstation before closing
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stays");
    const QString leave = QStringLiteral("当前没有添加派出员工，是否还需要退出");
    // The rows differ in what closing asks: without employees it asks whether to leave, and only a
    // yes closes the window; with employees it asks whether to dispatch them, and a no still
    // closes it.
    QTest::newRow("no employees, stay") << false << "" << false << QStringList{leave} << true;
    QTest::newRow("no employees, leave") << false << "" << true << QStringList{leave} << false;
    QTest::newRow("declined, employees stay on") << true << "" << false << QStringList{"是否确定派出当前员工"} << false;
    // %1 becomes the order table in closing(). The order is voided while the window is open, so
    // closing reports it and asks no question.
    QTest::newRow("closed meanwhile") << true << "UPDATE %1 SET CTQX = '0', C_CLQK = '业务作废'" << true
                                      << QStringList{"当前单号不存在或已处理"} << false;
}

void TestDispatch::closing() {
    QFETCH(bool, staff);
    QFETCH(QString, before);
    QFETCH(bool, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, stays);
    addOrder();
    if (staff) addStaff(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("111"));
    // No row of this test ends in a commit, so the order keeps either its waiting state or the one
    // the other workstation gave it.
    const QString state = before.isEmpty() ? kWaiting : QStringLiteral("业务作废");
    open();
    // Runs after open(), so the window has already been shown for an order that was still waiting.
    if (!before.isEmpty()) fx->exec(before.arg(repair::kOrders));
    // Queued only when a question will come; otherwise the unused answer would fail the check in
    // cleanup().
    if (before.isEmpty()) fx->dialogs->answerQuestions({answer});  // a closed order asks nothing
    d->close();
    QCOMPARE(fx->dialogs->texts(), shown);
    QCOMPARE(d->isVisible(), stays);
    QCOMPARE(stored("C_CLQK"), state);
    QVERIFY(messages.isEmpty());
    // Closing without a commit leaves the employee row in place, whether the dispatch was declined
    // or the order was voided.
    QCOMPARE(fx->count(repair::kStaff), staff ? 1 : 0);
}

void TestDispatch::twoWorkstations_data() {
    QTest::addColumn<QString>("other");  // when the other workstation dispatches: "before", "asking", "after"
    QTest::newRow("the other first") << "before";
    QTest::newRow("the other while this one asks") << "asking";
    QTest::newRow("this one first") << "after";
}

// Each workstation has its own server session; the other one dispatches
// through the same statement as the window.
void TestDispatch::twoWorkstations() {
    QFETCH(QString, other);
    addOrder();
    addStaff(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("111"));
    Workstation ws(fx->port());
    const QString theirs = QStringLiteral("派出员工：乙，联系方式：222");
    bool otherMoved = false;
    open();
    // The window is already open here, so it still shows a waiting order when its button is
    // pressed.
    if (other == QLatin1String("before")) otherMoved = TWXYW_PCYGGL::dispatchOrder(&ws.q, QStringLiteral("KH1"), theirs);
    if (other == QLatin1String("asking"))
        fx->dialogs->onQuestion([&](const QString&) {
            // Runs while the question is on screen, so the other dispatch lands before this user's
            // yes is acted on. The window can only notice this when it commits, not from a check
            // made before asking.
            otherMoved = TWXYW_PCYGGL::dispatchOrder(&ws.q, QStringLiteral("KH1"), theirs);
            return true;
        });
    else if (other == QLatin1String("after"))
        fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    // The order has left the waiting state by now, so the same statement must change nothing and
    // return false.
    if (other == QLatin1String("after")) otherMoved = TWXYW_PCYGGL::dispatchOrder(&ws.q, QStringLiteral("KH1"), theirs);
    // The handler refers to local variables of this test, so it is removed before they go out of
    // scope.
    fx->dialogs->onQuestion(nullptr);

    // The window closes in all three orders of events, for the loser as well as for the winner.
    QVERIFY(!d->isVisible());
    QCOMPARE(stored("C_CLQK"), kDispatched);
    if (other == QLatin1String("after")) {
        QVERIFY(!otherMoved);
        QCOMPARE(stored("C_CLSM"), QStringLiteral("派出员工：甲，联系方式：111"));
        QCOMPARE(messages.size(), 1);
        return;
    }
    QVERIFY(otherMoved);
    // The first dispatch stands: the loser must not overwrite the note with its own employee, and
    // it sends no text message.
    QCOMPARE(stored("C_CLSM"), theirs);
    QCOMPARE(fx->dialogs->last().text, kChanged);
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(messages.isEmpty());
}

void TestDispatch::dialNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("telephone") << "0571-88886666" << true;
    QTest::newRow("international") << "+86-13800000000" << true;
    QTest::newRow("twenty characters") << "12345678901234567890" << true;
    // One character past the limit: twenty pass and twenty-one are refused.
    QTest::newRow("twenty-one characters") << "123456789012345678901" << false;
    QTest::newRow("space") << "0571 8888" << true;
    QTest::newRow("tab") << "0571\t8888" << false;
    // Written unchecked into the ini file, the line break would start a new line and set KaiQi to
    // Yes, a key the number has no business with.
    QTest::newRow("a second key") << "110\nKaiQi=Yes" << false;
    QTest::newRow("letters and signs") << "110;call" << false;
    // These count as digits in Unicode, so a check by character class alone would let them
    // through; only the ASCII digits are allowed.
    QTest::newRow("full-width digits") << "１１０" << false;
}

void TestDispatch::dialNumber() {
    QFETCH(QString, number);
    QFETCH(bool, allowed);
    QTemporaryDir work;
    const QString was = QDir::currentPath();
    // The window's ini file is expected in the current directory, so the test moves to an empty
    // temporary one and finds the file there.
    QVERIFY(QDir::setCurrent(work.path()));
    const QString ini = work.filePath(QStringLiteral("QVDESKID.ini"));
    {
        // The inner scope closes the file, so its contents are on disk before the window uses it.
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[BrivonJK]\nKaiQi=No\n");
    }
    addOrder();
    // The number under test reaches the window as the employee's contact, the way a stored number
    // would.
    addStaff(QStringLiteral("E1"), QStringLiteral("甲"), number);
    open();
    QStringList status;
    fx->dialogs->onModal([&](QDialog* w) {
        if (auto* s = qobject_cast<TTXPT_BHQK*>(w)) status << s->Label4->text();
        return int(QDialog::Rejected);
    });
    // A refused number gets a warning and no question, so an answer queued for it would be left
    // over.
    if (allowed) fx->dialogs->answerQuestions({true});
    d->SpeedButton5Click();
    IniFile file(ini);
    if (allowed) {
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话")});
        QCOMPARE(file.readString(QStringLiteral("BrivonJK"), QStringLiteral("HaoMa")), number);
        QCOMPARE(file.readString(QStringLiteral("BrivonJK"), QStringLiteral("KaiQi")), QStringLiteral("Yes"));
        QCOMPARE(status, QStringList{number});
    } else {
        QCOMPARE(fx->dialogs->texts(),
                 QStringList{QStringLiteral("电话号码只能由数字、*、#、+组成（可用空格、-和括号分隔），且拨出的号码不超过20位")});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QCOMPARE(file.readString(QStringLiteral("BrivonJK"), QStringLiteral("HaoMa")), QString());
        // KaiQi still has the value written at the start and HaoMa is absent, so a refusal leaves
        // the request untouched and opens no status window.
        QCOMPARE(file.readString(QStringLiteral("BrivonJK"), QStringLiteral("KaiQi")), QStringLiteral("No"));
        QVERIFY(status.isEmpty());
    }
    // The handler above writes to the local status list, so it is replaced before that list goes
    // away.
    recordMessages();
    d.reset();
    // Leaves the temporary directory before its destructor removes it; some platforms refuse to
    // delete a directory that is still current.
    QVERIFY(QDir::setCurrent(was));
}

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
