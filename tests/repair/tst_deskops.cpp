// What the order desk does with the selected order, driven through its
// buttons against the real server core: the window of each panel caption
// opened with its fields and held in its global instance while open; the
// refusals (flag 8, an order gone meanwhile); the cancellation of every kind
// with its question, its conditional change and its log row together, also
// while another workstation moves the order; the toolbar's customer, dial,
// text, print and intake.
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Frame.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/office/FTXPT_BHQK.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_QJDQXX.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/repair/OrderKinds.h"
#include "platform/ini/IniFile.h"
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"
#include "support/SlipText.h"
#include "support/RepairOrders.h"
#include "support/Workstation.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

// The tests store these four strings as the order's kind and also build expected texts from them,
// such as the print question "是否打印当前" + kind + "工单" and the title kind + "打印模板".
const QString kCarryIn = QStringLiteral("送修维修业务");
const QString kRepair = QStringLiteral("预约维修业务");
const QString kInstall = QStringLiteral("预约安装业务");
const QString kRemoval = QStringLiteral("预约拆机业务");
// Expected when the selected order has been deleted, and also when a cancellation finds the row
// still there but already closed (CTQX '0').
const QString kGone = QStringLiteral("当前业务工单不存在或已删除");
const QString kDispatched = QStringLiteral("已派工，等待员工确认");

// What an order window got before it was shown.
struct Opened {
    // The values are copied out while the window is open, so the checks after the click don't
    // depend on the dialog still existing.
    QString cls, caption, code, number;
    bool held = false;  // the window was its form's global instance while open
};

// Tries one window class. A failed cast returns false and leaves o untouched, so calls can be
// chained until one matches. The instance is the form's global as it stood when the call was made,
// which is during the modal run.
template <class W>
bool take(QDialog* d, W* instance, Opened& o) {
    auto* w = qobject_cast<W*>(d);
    if (!w) return false;
    o.cls = QString::fromLatin1(w->metaObject()->className());
    o.caption = w->windowTitle();
    o.code = w->Var_YinYong;
    o.number = w->Edit1->text();
    o.held = instance == w;
    return true;
}

Opened opened(QDialog* d) {
    Opened o;
    // The || chain stops at the first class that fits. A dialog of some other class leaves the
    // strings empty and held false, so the class comparison in the test fails. Installation and
    // removal share their two window classes, which is why code and caption are recorded as well.
    take(d, WXYW_SXYWJX, o) || take(d, WXYW_SXYWQJ, o) || take(d, WXYW_YYWXYW, o) || take(d, WXYW_YYWXHD, o) ||
        take(d, WXYW_AZCJYW, o) || take(d, WXYW_AZCJHD, o);
    return o;
}

}  // namespace

// Both fixtures live for the whole run and are reset before each test and each data row. The desk
// window is made anew by open() within a test and destroyed in cleanup(), unless the test has
// already closed it.
class TestDeskOps : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<LocalDbFixture> local;
    std::unique_ptr<TWXYW_WXYWGL> w;

    // Puts in a single order, KH1. Fields not set here come from the defaults of OrderRow and
    // addOrder, and the tests rely on them: customer CKH1 王五, phone 0571-88886666, mobile
    // 13900000000, fault 不通电.
    qint64 addOne(const QString& kind, const QString& state, const QString& orderKind = QStringLiteral("新接工单")) {
        OrderRow o;
        o.number = QStringLiteral("KH1");
        o.kind = kind;
        o.orderKind = orderKind;
        o.state = state;
        return addOrder(*fx, o);
    }
    // Call this after the orders are in the database, because the tests use the list as soon as
    // the window shows. Changes that a test wants the desk not to have seen are made after this
    // call. The size leaves room for the second grid row, which two tests click with the mouse.
    void open() {
        w = std::make_unique<TWXYW_WXYWGL>();
        WXYW_WXYWGL = w.get();
        w->resize(1400, 900);
        w->show();
    }
    // The two buttons of the page of the selected order.
    QPair<QToolButton*, QToolButton*> buttons(const QString& kind) {
        // The second button of a pair is the one that cancels or abandons. The first leads on to
        // the work, receipt or pick-up window.
        if (kind == kCarryIn) return {w->SpeedButton8, w->SpeedButton9};
        if (kind == kRepair) return {w->SpeedButton10, w->SpeedButton11};
        if (kind == kInstall) return {w->SpeedButton12, w->SpeedButton13};
        // Whatever is not one of the first three kinds ends up here, so a mistyped kind silently
        // gets the removal buttons.
        return {w->SpeedButton14, w->SpeedButton15};
    }
    // Looking a button up by caption also checks the caption, which changes with the order's
    // state: SpeedButton9 reads 客户退机 for 等待检修 but 客户弃机 for 维修完成. Null means neither button carries
    // it, so callers check before clicking.
    QToolButton* button(const QString& kind, const QString& caption) {
        const auto b = buttons(kind);
        if (b.first->text() == caption) return b.first;
        if (b.second->text() == caption) return b.second;
        return nullptr;
    }
    // Joins state and open mark into one string, "等待检修|1" for an open order and "业务作废|0" after a
    // cancellation. With the order deleted the result is an empty string. There is no WHERE, so it
    // suits tests with one order only.
    QString stored() {
        return fx->scalar(QStringLiteral("SELECT C_CLQK || '|' || CTQX FROM ") + repair::kOrders).toString();
    }
    // Logs in a new employee whose rights string has seven ones and a zero in the eighth place, so
    // flag 8 is the only one missing and a refusal can't come from another flag.
    void refuseFlag8() {
        const QString no = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        fx->grant(no, QStringLiteral("维修安装管理"), QStringLiteral("11111110"));
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), no);
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<ClientFixture>();
        local = std::make_unique<LocalDbFixture>();
    }
    void cleanupTestCase() {
        fx.reset();
        local.reset();
    }
    void init() {
        // Qt Test runs this before each data row too, so every row can insert its own KH1 without
        // meeting the one before.
        fx->reset();
        local->reset();
    }
    void cleanup() {
        // The desk closes before the checks so that a dialog raised by its closing is counted as
        // well.
        w.reset();
        // An answer left over means that a question the test prepared for was not asked.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join(QLatin1Char('\n'))));
    }

    void opensOrderWindow_data();
    void opensOrderWindow();
    void openingRefused_data();
    void openingRefused();
    void abandoned_data();
    void abandoned();
    void cancellation_data();
    void cancellation();
    void cancelRacing_data();
    void cancelRacing();
    void cancelStoresBothOrNothing();
    void actionsFollowTheCurrentRow();
    void hiddenButtons_data();
    void hiddenButtons();
    void customer();
    void dial_data();
    void dial();
    void text();
    void print_data();
    void print();
    void printAndTextFollowTheCurrentRow();
    void intakeEachTime();
};

void TestDeskOps::opensOrderWindow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("caption");  // the button's
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("title");
    // The window's Var_YinYong. It is "1" only for removals, which separates them from
    // installations in the same window class.
    QTest::addColumn<QString>("code");
    QTest::newRow("carry-in work") << kCarryIn << "等待检修" << "检测维修" << "TWXYW_SXYWJX" << "送修业务检修----电器返修" << "0";
    QTest::newRow("carry-in pick-up") << kCarryIn << "维修完成" << "客户取机" << "TWXYW_SXYWQJ" << "送修业务取机" << "0";
    QTest::newRow("repair work") << kRepair << kDispatched << "检测确认" << "TWXYW_YYWXYW" << "预约维修业务----电器返修" << "0";
    QTest::newRow("repair receipt") << kRepair << "维修完成" << "员工回单" << "TWXYW_YYWXHD" << "预约维修回单----电器返修" << "0";
    QTest::newRow("installation work") << kInstall << "正在安装" << "安装确认" << "TWXYW_AZCJYW" << "安装业务处理----商家安装" << "0";
    QTest::newRow("installation receipt") << kInstall << "安装完成" << "员工回单" << "TWXYW_AZCJHD" << "安装拆机回单----商家安装" << "0";
    QTest::newRow("removal work") << kRemoval << kDispatched << "拆机确认" << "TWXYW_AZCJYW" << "拆机业务处理----商家拆机" << "1";
    QTest::newRow("removal receipt") << kRemoval << "拆机完成" << "员工回单" << "TWXYW_AZCJHD" << "安装拆机回单----商家拆机" << "1";
}

void TestDeskOps::opensOrderWindow() {
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QString, caption);
    QFETCH(QString, cls);
    QFETCH(QString, title);
    QFETCH(QString, code);
    // The part after "----" is the order kind, so the order is stored with the kind its title must
    // show: "安装业务处理----商家安装" gives 商家安装. The pick-up title has no such part and takes 电器返修.
    const QString orderKind = title.contains(QStringLiteral("----")) ? title.section(QStringLiteral("----"), 1)
                              : QStringLiteral("电器返修");
    addOne(kind, state, orderKind);
    // The program's start-up instances are the global ones again afterwards.
    auto repairWork = std::make_unique<TWXYW_YYWXYW>();
    auto work = std::make_unique<TWXYW_AZCJYW>();
    auto receipt = std::make_unique<TWXYW_AZCJHD>();
    WXYW_YYWXYW = repairWork.get();
    WXYW_AZCJYW = work.get();
    WXYW_AZCJHD = receipt.get();
    open();
    QList<Opened> seen;
    // The handler runs inside click(), while the window's modal call is under way. Rejecting
    // closes the window without submitting, so the order must come out unchanged.
    fx->dialogs->onModal([&](QDialog* d) {
        seen << opened(d);
        return int(QDialog::Rejected);
    });
    QToolButton* b = button(kind, caption);
    QVERIFY(b);
    b->click();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].cls, cls);
    QCOMPARE(seen[0].caption, title);
    QCOMPARE(seen[0].code, code);
    QCOMPARE(seen[0].number, QStringLiteral("KH1"));
    QVERIFY(seen[0].held);
    QVERIFY(fx->dialogs->shown.isEmpty());
    // Both buttons of the page wait for the panel to be filled again.
    QVERIFY(!buttons(kind).first->isEnabled() && !buttons(kind).second->isEnabled());
    // No event loop runs between the click and this line, so windows released with deleteLater
    // would still exist. Their deletion is forced here because the globals have to be right after
    // the windows are gone too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(WXYW_YYWXYW, repairWork.get());
    QCOMPARE(WXYW_AZCJYW, work.get());
    QCOMPARE(WXYW_AZCJHD, receipt.get());
    // These three forms were given no start-up instance, so their globals go back to null.
    QVERIFY(!WXYW_SXYWJX && !WXYW_SXYWQJ && !WXYW_YYWXHD);
    QCOMPARE(stored(), state + QStringLiteral("|1"));
    // The desk goes first and then the globals are cleared, since the three start-up objects die
    // when this function returns and the pointers would otherwise dangle into the next test.
    w.reset();
    WXYW_YYWXYW = nullptr;
    WXYW_AZCJYW = nullptr;
    WXYW_AZCJHD = nullptr;
}

void TestDeskOps::openingRefused_data() {
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::newRow("flag 8 cleared") << "flag" << kRepair << "维修完成";
    QTest::newRow("flag 8 cleared, carry-in") << "flag" << kCarryIn << "等待检修";
    QTest::newRow("deleted meanwhile") << "deleted" << kInstall << kDispatched;
    QTest::newRow("deleted meanwhile, carry-in") << "deleted" << kCarryIn << "维修完成";
}

void TestDeskOps::openingRefused() {
    QFETCH(QString, why);
    QFETCH(QString, kind);
    QFETCH(QString, state);
    addOne(kind, state);
    // The restricted employee must be logged in before the desk opens, whereas the deletion below
    // has to come after it, so that the list still shows an order the database no longer has.
    if (why == QLatin1String("flag")) refuseFlag8();
    open();
    if (why == QLatin1String("deleted")) {
        Workstation other(fx->port());
        other.q.exec(QStringLiteral("DELETE FROM ") + repair::kOrders);
    }
    int windows = 0;
    fx->dialogs->onModal([&](QDialog*) {
        ++windows;
        return int(QDialog::Rejected);
    });
    buttons(kind).first->click();
    QCOMPARE(windows, 0);
    if (why == QLatin1String("flag")) {
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前权限,请与超级管理员联系")});
        // A refusal for lack of rights leaves the button usable. After a window has opened, both
        // buttons of the page are disabled.
        QVERIFY(buttons(kind).first->isEnabled());
    } else {
        QCOMPARE(fx->dialogs->texts(), QStringList{kGone});
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        // Today's list again, without the order.
        QCOMPARE(w->SQL->recordCount(), 0);
    }
}

void TestDeskOps::abandoned_data() {
    QTest::addColumn<QString>("why");  // "", "flag", "deleted"
    QTest::newRow("opened") << "";
    // The order is deleted after the desk has opened, yet the window must still come up with the
    // same values. This path, unlike the order windows in openingRefused, doesn't stop at a
    // missing order.
    QTest::newRow("opened without reading the order again") << "deleted";
    QTest::newRow("flag 8 cleared") << "flag";
}

void TestDeskOps::abandoned() {
    QFETCH(QString, why);
    OrderRow o;
    o.number = QStringLiteral("KH1");
    o.kind = kCarryIn;
    o.orderKind = QStringLiteral("新接工单");
    o.state = QStringLiteral("维修完成");
    o.category = QStringLiteral("电视机");
    addOrder(*fx, o);
    // The trailing space in 'L32 ' is deliberate: the window is expected to show "L32", so the
    // value has to be trimmed on the way.
    fx->exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET C_DQPZ = '液晶', C_DQXH = 'L32 '"));
    if (why == QLatin1String("flag")) refuseFlag8();
    open();
    QCOMPARE(w->SpeedButton9->text(), QStringLiteral("客户弃机"));
    if (why == QLatin1String("deleted")) {
        Workstation other(fx->port());
        other.q.exec(QStringLiteral("DELETE FROM ") + repair::kOrders);
    }
    QStringList got;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* e = qobject_cast<TWXYW_QJDQXX*>(d);
        if (!e) return int(QDialog::Rejected);
        // A "#" is added to the text of a disabled box, so one string checks value and state
        // together: "KH1#" is a fixed box holding KH1, while "L32" can still be edited.
        got << d->windowTitle() << e->Var_GongNeng << e->Var_YinYong << e->I_KHID << e->Edit1->text() + (e->Edit1->isEnabled() ? "" : "#");
        for (QComboBox* b : {static_cast<QComboBox*>(e->ComboBox1), static_cast<QComboBox*>(e->ComboBox2),
                             static_cast<QComboBox*>(e->ComboBox3), static_cast<QComboBox*>(e->ComboBox4),
                             static_cast<QComboBox*>(e->ComboBox5)})
            got << b->currentText() + (b->isEnabled() ? "" : "#");
        return int(QDialog::Rejected);
    });
    w->SpeedButton9->click();
    if (why == QLatin1String("flag")) {
        QVERIFY(got.isEmpty());
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前权限,请与超级管理员联系")});
        return;
    }
    QVERIFY(fx->dialogs->shown.isEmpty());
    // The order's boxes: number, kind and appliance fixed, the rest open.
    QCOMPARE(got, (QStringList{"客户弃机电器详细", "1", "2", "CKH1", "KH1#", kCarryIn + "#", "DKH1#", "电视机", "液晶",
                               "L32"}));
    // Here too both buttons are left disabled once the window has been open.
    QVERIFY(!w->SpeedButton8->isEnabled() && !w->SpeedButton9->isEnabled());
}

void TestDeskOps::cancellation_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    // Left empty in the No rows, where the test returns before using it. In the others, 维修业务作废
    // leads to the message 维修业务作废提交成功.
    QTest::addColumn<QString>("action");  // the log's, and the message is action + "提交成功"
    QTest::newRow("carry-in taken back") << kCarryIn << "等待检修" << "客户退机" << true << "是否确定当前维修业务作废"
                                         << "维修业务作废";
    QTest::newRow("carry-in, No") << kCarryIn << "正在检修" << "客户退机" << false << "是否确定当前维修业务作废" << "";
    QTest::newRow("repair dispatched") << kRepair << kDispatched << "业务作废" << true << "是否确定当前预约维修业务作废"
                                       << "预约维修业务作废";
    // A finished installation or removal gets a longer question that first says the work is done.
    // The row with 等待派工 pins the plain wording for the same kind.
    QTest::newRow("installation done") << kInstall << "安装完成" << "业务作废" << true
                                       << "当前业务已安装完成，是否确定当前预约安装业务作废" << "预约安装业务作废";
    QTest::newRow("installation waiting") << kInstall << "等待派工" << "业务作废" << true
                                          << "是否确定当前预约安装业务作废" << "预约安装业务作废";
    QTest::newRow("removal done") << kRemoval << "拆机完成" << "业务作废" << true
                                  << "当前业务已拆机完成，是否确定当前预约拆机业务作废" << "预约拆机业务作废";
    QTest::newRow("removal done, No") << kRemoval << "拆机完成" << "业务作废" << false
                                      << "当前业务已拆机完成，是否确定当前预约拆机业务作废" << "";
}

void TestDeskOps::cancellation() {
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QString, caption);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, action);
    addOne(kind, state);
    // Gives the note a known value, so that a cancellation which overwrote it would show up below.
    fx->exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET C_CLSM = '原说明'"));
    open();
    fx->dialogs->answerQuestions({yes});
    QToolButton* b = button(kind, caption);
    QVERIFY(b);
    b->click();
    QCOMPARE(fx->dialogs->shown.first().text, question);
    QCOMPARE(fx->dialogs->shown.first().caption, QStringLiteral("您好"));
    // After No there must be no second message, no change to the order and no log row, and the
    // order stays in the list.
    if (!yes) {
        QCOMPARE(fx->dialogs->shown.size(), 1);
        QCOMPARE(stored(), state + QStringLiteral("|1"));
        QVERIFY(fx->logRows().isEmpty());
        QCOMPARE(w->SQL->recordCount(), 1);
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{question, action + QStringLiteral("提交成功")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(stored(), QStringLiteral("业务作废|0"));
    // The state note stays.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_CLSM FROM ") + repair::kOrders).toString(), QStringLiteral("原说明"));
    // The expected row puts user and action together without a separator, for example
    // "维修安装管理|admin维修业务作废|提交成功".
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("维修安装管理|admin") + action + QStringLiteral("|提交成功")});
    // A cancelled order has CTQX '0' and drops out of the reloaded list.
    QCOMPARE(w->SQL->recordCount(), 0);
}

// Another workstation acts on the order while the question is open: the
// desk's change finds it no longer as shown and writes nothing.
void TestDeskOps::cancelRacing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    // The tail of an UPDATE run by the other workstation. An empty string means that it deletes
    // the order instead.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");
    QTest::newRow("settled") << kCarryIn << "等待检修" << "SET C_CLQK = '取机完成', CTQX = '0'" << kGone << "取机完成|0";
    QTest::newRow("cancelled by the other desk") << kRepair << "维修完成" << "SET C_CLQK = '业务作废', CTQX = '0'" << kGone
                                                 << "业务作废|0";
    QTest::newRow("deleted") << kInstall << "等待派工" << "" << kGone << "";
    // The only row in which the order stays open. It therefore gets its own message instead of
    // kGone, keeps the other workstation's state and remains in the list.
    QTest::newRow("moved on, still open") << kRemoval << kDispatched << "SET C_CLQK = '正在拆机'"
                                          << "当前业务工单已被其它操作员处理，作废失败" << "正在拆机|1";
}

void TestDeskOps::cancelRacing() {
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(QString, after);
    addOne(kind, state);
    open();
    // The other workstation's change is made inside the question, after the desk has shown the
    // order and before it writes. Returning true answers Yes, so the desk goes on with an outdated
    // state.
    fx->dialogs->onQuestion([&](const QString&) {
        Workstation other(fx->port());
        other.q.exec(meanwhile.isEmpty() ? QStringLiteral("DELETE FROM ") + repair::kOrders
                                         : QStringLiteral("UPDATE ") + repair::kOrders + QLatin1Char(' ') + meanwhile);
        return true;
    });
    buttons(kind).second->click();
    // The question and one warning, with no success message.
    QCOMPARE(fx->dialogs->shown.size(), 2);
    QCOMPARE(fx->dialogs->last().text, message);
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(stored(), after);
    QVERIFY(fx->logRows().isEmpty());
    // The expected count follows from the stored result: "正在拆机|1" is still listed, while "取机完成|0"
    // and a deleted order are not.
    QCOMPARE(w->SQL->recordCount(), after.endsWith(QLatin1String("|1")) ? 1 : 0);
}

// The change and its log row go together: without the log row the order
// stays open.
void TestDeskOps::cancelStoresBothOrNothing() {
    addOne(kRepair, "等待派工");
    open();
    // Dropped only after the desk is open, so that the cancellation is the first step to miss the
    // table. The log insert fails and has to take the order's update back with it.
    fx->exec(QStringLiteral("DROP TABLE YGJL_YuanGongCaoZuoJiLu_SJB"));
    fx->dialogs->answerQuestions({true});
    w->SpeedButton11->click();
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QVERIFY(!fx->dialogs->contains(QStringLiteral("预约维修业务作废提交成功")));
    QCOMPARE(stored(), QStringLiteral("等待派工|1"));
}

// Today's list reloaded under the panel (as an intake closing does) moves
// the selected order: the buttons and pop-up items act for the order
// selected when they run, so a repaired carry-in is offered its
// abandonment, never cancelled from the caption of the order shown before.
void TestDeskOps::actionsFollowTheCurrentRow() {
    OrderRow done;
    done.number = QStringLiteral("KH1");
    done.kind = kCarryIn;
    done.orderKind = QStringLiteral("新接工单");
    done.state = QStringLiteral("维修完成");
    addOrder(*fx, done);
    // Copied from the finished order, so the two differ only in number and state. The state
    // decides between cancelling and abandoning.
    OrderRow waiting = done;
    waiting.number = QStringLiteral("KH2");
    waiting.state = QStringLiteral("等待检修");
    addOrder(*fx, waiting);
    open();
    QCOMPARE(w->SpeedButton9->text(), QStringLiteral("客户弃机"));
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // view itself. Row index 1 is KH2.
    const QRect second = w->DBGrid1->visualRect(w->DBGrid1->model()->index(1, 0));
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(w->SQL->fieldByName(QStringLiteral("I_YWBH")).asString().trimmed(), QStringLiteral("KH2"));
    QCOMPARE(w->N4->text(), QStringLiteral("客户退机"));

    // The reload puts the cursor back on KH1 while the panel was last filled for KH2. From here on
    // the caption 客户退机 and the current order no longer match.
    w->CL_DaKaiSQL();
    QCOMPARE(w->SQL->fieldByName(QStringLiteral("I_YWBH")).asString().trimmed(), QStringLiteral("KH1"));
    QString opened;
    fx->dialogs->onModal([&](QDialog* d) {
        if (qobject_cast<TWXYW_QJDQXX*>(d)) opened = d->windowTitle();
        return int(QDialog::Rejected);
    });
    w->N4->trigger();
    QCOMPARE(opened, QStringLiteral("客户弃机电器详细"));
    // No question was shown, so the cancellation wasn't started even though the item had been
    // captioned for it.
    QVERIFY(fx->dialogs->shown.isEmpty());
    // Two orders exist here, so the query names KH1 instead of going through stored().
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_CLQK || '|' || CTQX FROM ") + repair::kOrders +
                            QStringLiteral(" WHERE I_YWBH = 'KH1'"))
                 .toString(),
             QStringLiteral("维修完成|1"));
    QVERIFY(fx->logRows().isEmpty());
}

void TestDeskOps::hiddenButtons_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("修改") << "2";
    QTest::newRow("详细") << "3";
}

void TestDeskOps::hiddenButtons() {
    QFETCH(QString, code);
    addOne(kCarryIn, "等待检修");
    open();
    QVERIFY(w->toolButton(code)->isHidden());
    // The handler is called directly because the button is hidden, and it must refuse by itself.
    w->operationClick(code);
    // Not the same text as the flag 8 refusal: this one has full-width commas and ends with the
    // button's code, as in "问题#2".
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前权限，请与超级管理员联系，问题#") + code});
    QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
}

void TestDeskOps::customer() {
    addOne(kRepair, "等待派工");
    // The order only refers to customer CKH1. The customer window needs a record of that number to
    // show the name.
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES ('CKH1', '王五')"));
    open();
    QStringList got;
    fx->dialogs->onModal([&](QDialog* d) {
        if (auto* c = qobject_cast<TKHZL_KHXXXX*>(d)) got << c->windowTitle() << c->Edit1->text() << c->Edit2->text();
        return int(QDialog::Rejected);
    });
    w->toolButton(QStringLiteral("4"))->click();
    QCOMPARE(got, (QStringList{"详细客户资料", "CKH1", "王五"}));
    QCOMPARE(w->SQL->recordCount(), 1);
}

void TestDeskOps::dial_data() {
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("yes");
    QTest::newRow("dialled") << true << true;
    QTest::newRow("not off hook") << true << false;
    QTest::newRow("no settings file") << false << true;
}

void TestDeskOps::dial() {
    QFETCH(bool, file);
    QFETCH(bool, yes);
    QTemporaryDir work;
    const QString was = QDir::currentPath();
    // The desk looks for QVDESKID.ini in the current directory, so the test moves to an empty
    // temporary one where it decides whether the file exists.
    QVERIFY(QDir::setCurrent(work.path()));
    const QString ini = work.filePath(QStringLiteral("QVDESKID.ini"));
    if (file) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Starts with KaiQi=No and without HaoMa, so a later Yes and a number can only have been
        // written by the dialling.
        f.write("[BrivonJK]\nKaiQi=No\n");
    }
    addOne(kCarryIn, "等待检修");
    open();
    QStringList status;
    fx->dialogs->onModal([&](QDialog* d) {
        if (auto* s = qobject_cast<TTXPT_BHQK*>(d)) status << s->Label4->text();
        return int(QDialog::Rejected);
    });
    fx->dialogs->answerQuestions({yes});
    w->toolButton(QStringLiteral("5"))->click();
    QCOMPARE(fx->dialogs->shown.first().text, QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话"));
    if (!file) {
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("配置文件不存在"));
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        // A missing file is reported after the question and must not be created by the attempt.
        QVERIFY(!QFile::exists(ini));
    } else {
        IniFile f(ini);
        // When the question is answered No, the number stays absent and KaiQi stays No, so nothing
        // may be written before the answer.
        QCOMPARE(f.readString(QStringLiteral("BrivonJK"), QStringLiteral("HaoMa")),
                 yes ? QStringLiteral("0571-88886666") : QString());
        QCOMPARE(f.readString(QStringLiteral("BrivonJK"), QStringLiteral("KaiQi")), yes ? "Yes" : "No");
        QCOMPARE(status, yes ? QStringList{w->Edit39->text()} : QStringList());
        QCOMPARE(fx->dialogs->shown.size(), 1);
    }
    // The way back has to come before the function ends, when QTemporaryDir removes its directory.
    // Windows refuses to delete a directory that is still current.
    w.reset();
    QVERIFY(QDir::setCurrent(was));
}

void TestDeskOps::text() {
    addOne(kInstall, "等待派工");
    open();
    QStringList got;
    fx->dialogs->onModal([&](QDialog* d) {
        if (auto* s = qobject_cast<TTXPT_DXFS*>(d)) got << s->emobno->toPlainText();
        return int(QDialog::Rejected);
    });
    // No permission check: the flag-8 refusal does not stop it.
    refuseFlag8();
    w->toolButton(QStringLiteral("13"))->click();
    // The window gets the order's mobile and not its landline, 0571-88886666.
    QCOMPARE(got, QStringList{QStringLiteral("13900000000")});
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestDeskOps::print_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines");  // QRMemo10 to QRMemo15
    // Fields sharing a line are set apart by six spaces. The gap after the order kind is eight and
    // is written out in the rows.
    const QString six = QStringLiteral("      ");
    QTest::newRow("carry-in")
        << kCarryIn
        << QStringList{"机心编码：JX-1" + six + "随机附件：遥控器", "送修故障：不通电",
                       "工单类别：新接工单        优先方式：加急" + six + "预报价：80元" + six + "预收款：20元",
                       "预取时间：2026-12-20" + six + "完成：电话通知", "其它说明：小心", "盖章处"};
    QTest::newRow("removal")
        << kRemoval
        << QStringList{"拆机内容：不通电", "拆机摘要：", "业务方式：上门" + six + "详细路线：东门",
                       "业务类别：新接工单        预约时间：2026-12-20 09:00" + six + "实收金额：_________元",
                       "其它说明：小心", "客户签名：___________"};
}

void TestDeskOps::print() {
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    addOne(kind, "等待派工");
    // 'JX-1 ' here and ' 小心' below carry stray spaces, and the slip must show both without them.
    fx->exec(QStringLiteral("UPDATE ") + repair::kOrders +
             QStringLiteral(" SET C_JXBM = 'JX-1 ', I_DQBH = 'DQ9', C_DQLB = '电视机', C_DQPZ = '液晶', C_DQXH = 'L32'"));
    const QString detail = repair::detailTableOf(kind);
    if (kind == kCarryIn)
        fx->exec(QStringLiteral("UPDATE ") + detail +
                 QStringLiteral(" SET C_SJFJ = '遥控器', C_YXFS = '加急', M_YBJ = '80', M_YSK = '20', D_YQSJ = '2026-12-20', "
                                "C_WCLX = '电话通知', C_BZ = ' 小心'"));
    else
        fx->exec(QStringLiteral("UPDATE ") + detail +
                 QStringLiteral(" SET T_YYSJ = '2026-12-20 09:00', C_YWFS = '上门', C_XXDZ = '东门', C_BZ = '小心'"));
    open();
    // Creates the template window with the desk as its owner. It has to exist before printing,
    // which fills its memos, and it goes when the desk does, as the last check shows.
    makeLongLived(WTWH_DYTYMB, w.get());
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("7"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否打印当前") + kind + QStringLiteral("工单")});
    QCOMPARE(WTWH_DYTYMB->windowTitle(), kind + QStringLiteral("打印模板"));
    const QString six = QStringLiteral("      ");
    QStringList expected = {"单号：KH1", "操作员：admin", "客户编号：CKH1", "客户姓名：王五", "日期：" + todayText(),
                            "联系方式：0571-88886666  13900000000", "详细地址：" + w->Memo10->toPlainText(),
                            "电器编号：DQ9" + six + "电器类别：电视机" + six + "电器品种：液晶" + six + "电器型号：L32"};
    // Eight lines common to both kinds plus six of the kind make fourteen.
    expected << lines;
    QStringList printed;
    // The first expected line belongs to QRMemo2 and the fourteenth to QRMemo15, hence i + 1.
    // QRMemo1 is not compared.
    for (int i = 1; i <= expected.size(); ++i) printed << WTWH_DYTYMB->QRMemo(i + 1).text;
    QCOMPARE(printed, expected);
    // And on the page.
    QCOMPARE(fx->dialogs->previewTitles.size(), 1);
    // The memos only prove that the template was filled. Looking for each piece in the PDF proves
    // that it reached the page.
    const QString pdf = pdfText(fx->dialogs->lastPreviewPdf());
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
    for (const QString& line : expected)
        for (const QString& piece : slipPieces(line)) QVERIFY2(pdf.contains(piece), qPrintable(piece + " in " + pdf));
    w.reset();
    QVERIFY(!WTWH_DYTYMB);
}

// Today's list reloaded under the panel (as any window closing does) moves
// the selected order back to the first; 打印 and 短信 then act for that
// order, never with the customer, prepayment or mobile the panel still
// shows of the other.
void TestDeskOps::printAndTextFollowTheCurrentRow() {
    OrderRow first;
    first.number = QStringLiteral("KH1");
    first.kind = kCarryIn;
    first.orderKind = QStringLiteral("新接工单");
    first.state = QStringLiteral("等待检修");
    addOrder(*fx, first);
    // KH2 differs from KH1 in customer, phone and mobile, and below in prepayment and remark, so a
    // value taken from the wrong order can be told at once.
    OrderRow second = first;
    second.number = QStringLiteral("KH2");
    second.customer = QStringLiteral("赵六");
    second.phone = QStringLiteral("0571-66667777");
    second.mobile = QStringLiteral("13811112222");
    addOrder(*fx, second);
    const QString detail = repair::detailTableOf(kCarryIn);
    fx->exec(QStringLiteral("UPDATE ") + detail + QStringLiteral(" SET M_YSK = '20', C_BZ = '轻放' WHERE I_YWBH = 'KH1'"));
    fx->exec(QStringLiteral("UPDATE ") + detail + QStringLiteral(" SET M_YSK = '50', C_BZ = '加急' WHERE I_YWBH = 'KH2'"));
    open();
    makeLongLived(WTWH_DYTYMB, w.get());
    const QRect row2 = w->DBGrid1->visualRect(w->DBGrid1->model()->index(1, 0));
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, row2.center());
    // Proves that the click filled the panel from KH2. Without this the reload below would have
    // nothing outdated to expose.
    QCOMPARE(w->Edit37->text(), QStringLiteral("赵六"));
    w->CL_DaKaiSQL();
    QCOMPARE(w->SQL->fieldByName(QStringLiteral("I_YWBH")).asString().trimmed(), QStringLiteral("KH1"));

    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("7"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否打印当前") + kCarryIn + QStringLiteral("工单")});
    const QString six = QStringLiteral("      ");
    QStringList printed;
    // Starts at QRMemo2, so list index n holds QRMemo n + 2: index 10 is QRMemo12 with the prices,
    // and index 12 is QRMemo14 with the remark.
    for (int i = 2; i <= 15; ++i) printed << WTWH_DYTYMB->QRMemo(i).text;
    QCOMPARE(printed.mid(0, 1), QStringList{"单号：KH1"});
    QCOMPARE(printed.mid(2, 2), (QStringList{"客户编号：CKH1", "客户姓名：王五"}));
    QCOMPARE(printed.mid(5, 2), (QStringList{"联系方式：0571-88886666  13900000000", "详细地址：解放路1号"}));
    // The quoted 50元 is the order's default price and not KH2's prepayment of 50. The prepayment
    // must read 20元, as set for KH1.
    QCOMPARE(printed.mid(10, 1),
             QStringList{"工单类别：新接工单        优先方式：" + six + "预报价：50元" + six + "预收款：20元"});
    QCOMPARE(printed.mid(12, 1), QStringList{"其它说明：轻放"});

    QStringList mobile;
    fx->dialogs->onModal([&](QDialog* d) {
        if (auto* t = qobject_cast<TTXPT_DXFS*>(d)) mobile << t->emobno->toPlainText();
        return int(QDialog::Rejected);
    });
    w->toolButton(QStringLiteral("13"))->click();
    // KH1's mobile. The panel's outdated one would be 13811112222.
    QCOMPARE(mobile, QStringList{QStringLiteral("13900000000")});
}

// A further intake each time, modeless; they close with the desk.
void TestDeskOps::intakeEachTime() {
    open();
    w->toolButton(QStringLiteral("1"))->click();
    // The global is overwritten by the next intake, so each window is kept in its own pointer.
    // QPointer turns null when its object is destroyed, which the last check relies on.
    QPointer<TWXYW_QTYWJD> first = WXYW_QTYWJD;
    w->toolButton(QStringLiteral("1"))->click();
    QPointer<TWXYW_QTYWJD> second = WXYW_QTYWJD;
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible() && !first->isModal());
    QCOMPARE(first->Var_YinYong, QStringLiteral("1"));
    // The desk stays usable beside its modeless intakes, as the second click above already needs.
    QVERIFY(w->isEnabled());
    w.reset();
    QVERIFY(!first && !second);
}

// Supplies main() with an application object and runs the private slots. The moc file is included
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestDeskOps)
#include "tst_deskops.moc"
