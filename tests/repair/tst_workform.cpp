// The work forms against the real server core: the start, cannot-do and
// work-state steps of every order kind with their notes, costs and log
// rows; the standard service amount; orders closed or moved on meanwhile;
// charge items through the picker into the form that opened it; employees.
#include "client/kit/Session.h"
#include "client/masterdata/FWZYWPZ_XMJEGL.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "client/kit/Data.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/RepairOrders.h"
#include "support/Workstation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <memory>

using repair::WorkForm;

namespace {

// The kind decides the form class in open(), the first state in addOrder() and the detail table
// the costs are read from.
const QString kCarryIn = QStringLiteral("送修维修业务");
const QString kRepair = QStringLiteral("预约维修业务");
const QString kInstall = QStringLiteral("预约安装业务");
const QString kRemoval = QStringLiteral("预约拆机业务");

}  // namespace

// A test writes its rows, opens a form into w, queues the answers and triggers a button, mostly by
// calling its handler directly. It then compares the dialog texts, the stored columns and the log
// rows. Most checks rely on what init() leaves behind: a reset fixture, the operator's number in
// no and a standard amount of 30.
class TestWorkForm : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    // The tests own the form. steps() still asks isVisible() after the form has closed, so closing
    // must hide it and not delete it.
    std::unique_ptr<WorkForm> w;
    QString no;  // the operator's employee number

    // The first state depends on the kind: a carry-in order waits for its inspection, the others
    // are dispatched and wait for the employee. The leading :: is needed to reach the support
    // function, since this member hides it by name.
    void addOrder(const QString& kind, const QString& number = QStringLiteral("KH1")) {
        OrderRow o;
        o.number = number;
        o.kind = kind;
        o.orderKind = QStringLiteral("新接工单");
        o.state = kind == kCarryIn ? QStringLiteral("等待检修") : QStringLiteral("已派工，等待员工确认");
        ::addOrder(*fx, o);
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kArchive +
                     QStringLiteral(" (I_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_JXBM) VALUES (?, '洗衣机', '滚筒', 'XQG70', 'JX1')"),
                 {QStringLiteral("D") + number});
    }
    // The amount is stored exactly as given, blanks included, which one row of
    // standardAmount_data() uses. Category and sort equal those of the appliance row written by
    // addOrder(), so the form can find the amount.
    void addKindRow(const QString& amount) {
        fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiPinZhongXiangXi_SJB (C_LeiBieMingCheng, C_PinZhongMingCheng, M_WeiXiuJinE) "
                                "VALUES ('洗衣机', '滚筒', ?)"),
                 {amount});
    }
    // The casts give the branches a common type, as the three form classes are different pointers.
    // Installation and removal share the last class, with code "1" for removal. The caller owns
    // the returned form.
    WorkForm* open(const QString& kind, const QString& code = QStringLiteral("0"),
                   const QString& number = QStringLiteral("KH1")) {
        WorkForm* f = kind == kCarryIn ? static_cast<WorkForm*>(new TWXYW_SXYWJX)
                      : kind == kRepair ? static_cast<WorkForm*>(new TWXYW_YYWXYW)
                                        : static_cast<WorkForm*>(new TWXYW_AZCJYW);
        f->Var_YinYong = code;
        f->Edit1->setText(number);
        // The log rows expected in steps_data() begin with this window title, so it must be set
        // before a step writes its log.
        f->setWindowTitle(f->baseCaption() + QStringLiteral("----新接工单"));
        f->show();
        return f;
    }
    // Reads order KH1 only. A missing row or an empty column both come back as an empty string,
    // which is what the checks for "nothing stored" compare with.
    QString stored(const QString& column, const QString& table = repair::kOrders) {
        return fx->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE I_YWBH = 'KH1'").arg(column, table)).toString();
    }
    // Picks a listed entry by index and otherwise types the text. On a box that is not editable an
    // unlisted text changes nothing, without any error, so a test that depends on the choice
    // should check it as steps() and totalBeyondTheAmounts() do.
    static void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        if (i >= 0)
            box->setCurrentIndex(i);
        else
            box->setCurrentText(text);
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    // The form goes first, while the fixture it works against still exists.
    void cleanupTestCase() {
        w.reset();
        fx.reset();
    }
    void init() {
        fx->reset();
        // The expected notes carry this number in place of {no}; it is read anew after each reset.
        no = session::employeeNo();
        addKindRow(QStringLiteral("30"));
    }
    // An answer left over means a question that was expected was not asked, so a test may queue
    // only as many answers as it will use up. The form is destroyed first so that dialogs raised
    // by that count as well.
    void cleanup() {
        w.reset();
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void steps_data();
    void steps();
    void standardAmount_data();
    void standardAmount();
    void changedMeanwhile_data();
    void changedMeanwhile();
    void chargeItems_data();
    void chargeItems();
    void employees();
    void emptiedFee();
    void feeNoAmount_data();
    void feeNoAmount();
    void storedTotalNoAmount_data();
    void storedTotalNoAmount();
    void totalBeyondTheAmounts_data();
    void totalBeyondTheAmounts();
};

void TestWorkForm::steps_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("staff");    // an employee on the order, selected
    QTest::addColumn<QString>("step");  // start, cannot, state
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("shown");  // question, then message
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("note");  // {no}: the operator's number
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("detail");  // M_HJJE|M_FWJE|M_QTFY|M_PJFY|C_WXJY
    QTest::addColumn<bool>("closes");
    // Five empty columns joined by four bars: the start and cannot-do steps must not write costs
    // or repair notes.
    const QString untouched = "||||";

    // A carry-in start needs no choice and leads to 正在检修. The typed text " 开始了 " loses its
    // trailing blank in this note, whereas the notes of the other kinds below keep the blanks on
    // both sides.
    QTest::newRow("carry-in start") << kCarryIn << "0" << false << "start" << ""
        << QStringList{"是否确定开始检修当前电器", "检修电器取单成功"} << "正在检修"
        << "员工《admin》编号《{no}》正在检修当前电器。  开始了" << "送修业务检修----新接工单|admin检修维修电器洗衣机|添加成功"
        << untouched << false;
    // With an employee on the order the note names that employee and the contact 111; in the rows
    // without one it names the operator and the operator's number.
    QTest::newRow("repair start, employee") << kRepair << "0" << true << "start" << "正在途中"
        << QStringList{"是否确定开始检修当前电器", "预约维修确认成功"} << "正在途中"
        << "员工：甲，联系方式：111，正在途中，说明： 开始了 " << "预约维修业务----新接工单|admin预约维修确认洗衣机|确认成功"
        << untouched << false;
    QTest::newRow("installation start") << kInstall << "0" << false << "start" << "正在安装"
        << QStringList{"是否确定开始处理当前业务", "预约业务确认成功"} << "正在安装"
        << "员工《admin》编号《{no}》正在安装,说明： 开始了 " << "安装业务处理----新接工单|admin预约业务确认洗衣机|确认成功"
        << untouched << false;
    QTest::newRow("removal start, typed") << kRemoval << "1" << false << "start" << "已到门口"
        << QStringList{"是否确定开始处理当前业务", "预约业务确认成功"} << "已到门口"
        << "员工《admin》编号《{no}》已到门口,说明： 开始了 " << "拆机业务处理----新接工单|admin预约业务确认洗衣机|确认成功"
        << untouched << false;

    // No suggestion is chosen here, so the 报废处理 in question, note and log is the one the form
    // presets.
    QTest::newRow("carry-in cannot") << kCarryIn << "0" << false << "cannot" << ""
        << QStringList{"是否确定报废处理当前电器", "报废处理成功"} << "无法维修"
        << "事由：暂无配件，员工《admin》编号《{no}》建议：报废处理，说明：太旧" << "送修业务检修----新接工单|admin报废处理洗衣机|添加成功"
        << untouched << true;
    // With no employee on the order the operator stands in: admin as 检修员工 and the employee number
    // as 联系方式.
    QTest::newRow("repair cannot, operator named") << kRepair << "0" << false << "cannot" << "放弃维修"
        << QStringList{"是否确定放弃维修当前电器", "放弃维修成功"} << "无法维修"
        << "事由：暂无配件，检修员工：admin，联系方式：{no}，建议：放弃维修，说明：太旧"
        << "预约维修业务----新接工单|admin放弃维修洗衣机|添加成功" << untouched << true;
    QTest::newRow("removal cannot") << kRemoval << "1" << false << "cannot" << "放弃拆机"
        << QStringList{"是否确定放弃拆机当前电器", "放弃拆机成功"} << "无法拆机"
        << "事由：暂无配件，员工《admin》编号《{no}》建议：放弃拆机，说明：太旧"
        << "拆机业务处理----新接工单|admin放弃拆机洗衣机|添加成功" << untouched << true;

    // Service fee typed 50, other costs 5, repair notes 记要, remark 说明。
    QTest::newRow("carry-in waiting for parts") << kCarryIn << "0" << false << "state" << "等待配件"
        << QStringList{"是否确定当前电器等待配件", "等待配件成功"} << "等待配件"
        << "事由：等待配件，检修员工：admin，联系方式：{no}，目前维修金额：55.00元，说明：说明"
        << "送修业务检修----新接工单|admin处理送修维修业务|处理成功" << "55.00|50|5||" << true;
    // Sent to the factory, the fees are stored as typed, 50 and 5, next to a total of 55.00, and
    // the parts cost stays empty. Unlike the waiting row above, the repair notes 记要 are stored as
    // well.
    QTest::newRow("carry-in to the factory") << kCarryIn << "0" << true << "state" << "送厂维修"
        << QStringList{"是否确定当前电器送厂维修", "送厂维修成功"} << "送厂维修"
        << "事由：送厂维修，检修员工：甲，联系方式：111，目前维修金额：55.00元，说明：说明"
        << "送修业务检修----新接工单|admin处理送修维修业务|处理成功" << "55.00|50|5||记要" << true;
    // On completion the single costs are written with two decimals and the parts cost as 0.00, and
    // the note speaks of 合计 instead of 目前.
    QTest::newRow("carry-in done") << kCarryIn << "0" << true << "state" << "维修完成"
        << QStringList{"是否确定当前电器维修完成", "维修完成成功"} << "维修完成"
        << "当前电器已维修完成，检修员工：甲，联系方式：111，合计维修金额：55.00元，说明：说明"
        << "送修业务检修----新接工单|admin处理送修维修业务|处理成功" << "55.00|50.00|5.00|0.00|记要" << true;
    // For an appointment repair even a refusal stores the two-decimal figures and the parts cost
    // 0.00, which carry-in does on completion.
    QTest::newRow("repair refused") << kRepair << "0" << false << "state" << "客户拒修"
        << QStringList{"是否确定当前电器客户拒修", "客户拒修成功"} << "客户拒修"
        << "事由：客户拒修，检修员工：admin，联系方式：{no}，目前维修金额：55.00元，说明：说明"
        << "预约维修业务----新接工单|admin处理预约维修业务|处理成功" << "55.00|50.00|5.00|0.00|记要" << true;
    QTest::newRow("installation done") << kInstall << "0" << false << "state" << "安装完成"
        << QStringList{"是否确定当前业务安装完成", "安装完成处理成功"} << "安装完成"
        << "事由：安装完成，检修员工：admin，联系方式：{no}，目前安装金额：55.00元，说明：说明"
        << "安装业务处理----新接工单|admin处理预约业务|处理成功" << "55.00|50.00|5.00|0.00|记要" << true;
    QTest::newRow("removal waiting for tools") << kRemoval << "1" << false << "state" << "等待工具"
        << QStringList{"是否确定当前业务等待工具", "等待工具处理成功"} << "等待工具"
        << "事由：等待工具，检修员工：admin，联系方式：{no}，目前安装金额：55.00元，说明：说明"
        << "拆机业务处理----新接工单|admin处理预约业务|处理成功" << "55.00|50.00|5.00|0.00|记要" << true;
}

void TestWorkForm::steps() {
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(bool, staff);
    QFETCH(QString, step);
    QFETCH(QString, choice);
    QFETCH(QStringList, shown);
    QFETCH(QString, state);
    QFETCH(QString, note);
    QFETCH(QString, log);
    QFETCH(QString, detail);
    QFETCH(bool, closes);
    addOrder(kind);
    if (staff)
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kStaff +
                 QStringLiteral(" (I_YWBH, C_YGBH, C_YGXM, C_LXFS, M_YWJE) VALUES ('KH1', 'E1', '甲', '111', '0')"));
    w.reset(open(kind, code));
    const repair::OrderKind& k = w->kind();
    QCOMPARE(k.name, kind);
    QCOMPARE(w->Edit2->text(), QStringLiteral("洗衣机"));
    QCOMPARE(w->PageControl2->tabText(3),
             kind == kInstall || kind == kRemoval ? QStringLiteral("安装记要") : QStringLiteral("维修记要"));

    // Queued before the step, because the handler asks its question before it returns. One yes is
    // enough, as the second text in shown is a plain message.
    fx->dialogs->answerQuestions({true});
    if (step == QLatin1String("start")) {
        // The blanks around the text are deliberate; the notes in steps_data() pin down which of
        // them survive.
        w->Memo5->setPlainText(QStringLiteral(" 开始了 "));
        choose(w->ComboBox4, choice);
        // The handler is called directly and would run with the button disabled too, so its state
        // is checked separately.
        QVERIFY(w->Button5->isEnabled());
        w->Button5Click();
    } else if (step == QLatin1String("cannot")) {
        choose(w->ComboBox2, QStringLiteral("暂无配件"));
        // An empty choice leaves the suggestion the form has preset.
        if (!choice.isEmpty()) choose(w->ComboBox3, choice);
        // The trailing blank must not reach the note; the expected texts end in 太旧.
        w->Memo4->setPlainText(QStringLiteral("太旧 "));
        w->Button3Click();
    } else {
        // The state has to be a listed entry, and nothing may be preselected, so the operator has
        // to choose one.
        QVERIFY(w->ComboBox1->findText(choice) >= 0);
        QCOMPARE(w->ComboBox1->currentIndex(), -1);
        choose(w->ComboBox1, choice);
        w->Edit9->setText(QStringLiteral("50"));
        w->Edit10->setText(QStringLiteral("5"));
        w->Memo2->setPlainText(QStringLiteral("记要"));
        w->Memo3->setPlainText(QStringLiteral("说明 "));
        // The total follows the typing before anything is saved: 50 + 5 with no parts or items
        // gives 55.00.
        QCOMPARE(w->Label1->text(), QStringLiteral("55.00元"));
        w->Button1Click();
    }
    QCOMPARE(fx->dialogs->texts(), shown);
    QCOMPARE(stored(QStringLiteral("C_CLQK")), state);
    QCOMPARE(stored(QStringLiteral("C_CLSM")), QString(note).replace(QStringLiteral("{no}"), no));
    // The order stays open (1) after all of these steps, even 维修完成 and 无法维修;
    // changedMeanwhile_data() uses 0 for a closed one.
    QCOMPARE(stored(QStringLiteral("CTQX")), QStringLiteral("1"));
    QCOMPARE(fx->logRows(), QStringList{log});
    QStringList cols;
    // Compared as text in this fixed order, since 50 and 50.00 count as different results here.
    for (const char* c : {"M_HJJE", "M_FWJE", "M_QTFY", "M_PJFY", "C_WXJY"})
        cols << stored(QLatin1String(c), k.detailTable);
    QCOMPARE(cols.join('|'), detail);
    // A start leaves the form open and shows the new state in Edit6; the other two steps close it.
    QCOMPARE(w->isVisible(), !closes);
    if (!closes) QCOMPARE(w->Edit6->text(), state);  // reloaded
}

void TestWorkForm::standardAmount_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("catalog");  // the kind's standard amount, or none
    QTest::addColumn<QString>("stored");   // M_FWJE of the order
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("total");
    // The service fee is the catalog's 30 when the order has none, and with other costs of 2.5 the
    // total is 32.50.
    QTest::newRow("carry-in, catalog") << kCarryIn << "30" << "" << "30" << "32.50元";
    // A stored 0 counts as no fee. Without a catalog row carry-in then falls back to 1, so 1 + 2.5
    // = 3.50, while the appointment in the next row falls back to 0 and totals 2.50.
    QTest::newRow("carry-in, no catalog row") << kCarryIn << "" << "0" << "1" << "3.50元";
    QTest::newRow("appointment, no catalog row") << kRepair << "" << "" << "0" << "2.50元";
    // The blanks around the catalog amount are dropped, and the stored 0 gives way to it: 45 + 2.5
    // = 47.50.
    QTest::newRow("installation, catalog by category") << kInstall << " 45 " << "0" << "45" << "47.50元";
    // A fee other than 0 on the order wins over the catalog's 30: 80 + 2.5 = 82.50.
    QTest::newRow("stored fee kept") << kCarryIn << "30" << "80" << "80" << "82.50元";
}

void TestWorkForm::standardAmount() {
    QFETCH(QString, kind);
    QFETCH(QString, catalog);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, total);
    // Removes the 30 that init() added, so that the row under test is the only one, or there is
    // none.
    fx->exec(QStringLiteral("DELETE FROM WXYWPZ_DianQiPinZhongXiangXi_SJB"));
    if (!catalog.isEmpty()) addKindRow(catalog);
    addOrder(kind);
    const QString table = repair::detailTableOf(kind);
    // Written before the form opens, because the amounts are taken over as it loads.
    fx->exec(QStringLiteral("UPDATE %1 SET M_FWJE = ?, M_QTFY = '2.5'").arg(table), {stored});
    w.reset(open(kind));
    QCOMPARE(w->Edit9->text(), shown);
    // The field shows the amount as stored, 2.5; the two decimals belong to the total alone.
    QCOMPARE(w->Edit10->text(), QStringLiteral("2.5"));
    QCOMPARE(w->Edit7->text(), QStringLiteral("0"));
    QCOMPARE(w->Edit8->text(), QStringLiteral("0"));
    QCOMPARE(w->Label1->text(), total);
}

// %1 in these statements is replaced by the order table. Closed and deleted orders share one
// message; an order that is still open but has another state than the form loaded gets a message
// of its own.
void TestWorkForm::changedMeanwhile_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::newRow("start, closed") << "start" << "UPDATE %1 SET CTQX = '0', C_CLQK = '业务作废'" << "当前工单不存在或已处理完成";
    QTest::newRow("start, deleted") << "start" << "DELETE FROM %1" << "当前工单不存在或已处理完成";
    QTest::newRow("start, done elsewhere") << "start" << "UPDATE %1 SET C_CLQK = '维修完成'" << "当前工单已被其它操作员处理";
    QTest::newRow("state, closed") << "state" << "UPDATE %1 SET CTQX = '0', C_CLQK = '取机完成'" << "当前工单不存在或已处理完成";
    QTest::newRow("cannot, deleted") << "cannot" << "DELETE FROM %1" << "当前工单不存在或已处理完成";
}

// The order closed, deleted or moved on by another workstation while the
// form was open: nothing is written, no log row.
void TestWorkForm::changedMeanwhile() {
    QFETCH(QString, step);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    addOrder(kCarryIn);
    w.reset(open(kCarryIn));
    // The note is read before the change. None of the updates touches it, so it must still be the
    // same after the refused step.
    const QString before = fx->scalar(QStringLiteral("SELECT C_CLSM FROM ") + repair::kOrders).toString();
    fx->exec(meanwhile.arg(repair::kOrders));
    // Read after the change: the refused step must leave the state the other workstation set, not
    // restore the one the form loaded.
    const QString state = fx->scalar(QStringLiteral("SELECT C_CLQK FROM ") + repair::kOrders).toString();
    // The question still comes and is answered yes. The order is found changed only after that,
    // and cleanup() would report the answer if the question had not been asked.
    fx->dialogs->answerQuestions({true});
    if (step == QLatin1String("start")) {
        w->Button5Click();
    } else if (step == QLatin1String("state")) {
        choose(w->ComboBox1, QStringLiteral("维修完成"));
        w->Button1Click();
    } else {
        choose(w->ComboBox2, QStringLiteral("其它原因"));
        w->Button3Click();
    }
    QCOMPARE(fx->dialogs->last().text, message);
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_CLQK FROM ") + repair::kOrders).toString(), state);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_CLSM FROM ") + repair::kOrders).toString(),
             meanwhile.startsWith("DELETE") ? QString() : before);
    QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB")), 0);
    // A refused step does not close the form.
    QVERIFY(w->isVisible());
}

// The code is what the picker receives from its opener: 0, 2 or 3 by kind. It is not the code the
// work form itself was opened with, which is 0 in all three rows.
void TestWorkForm::chargeItems_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("carry-in") << kCarryIn << "0" << "送修项目金额添加";
    QTest::newRow("appointment repair") << kRepair << "2" << "预约维修项目金额添加";
    QTest::newRow("installation") << kInstall << "3" << "预约项目金额添加";
}

// Two forms of the same kind open: the item chosen in the picker opened by
// the second goes to the second's order and into the second's totals.
void TestWorkForm::chargeItems() {
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    addOrder(kind);
    addOrder(kind, QStringLiteral("KH2"));
    // The catalog amount has blanks around it; the order's item must be stored without them as
    // 25.5, and the form shows it as 25.50.
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_XiangMuJinEXiangXi_SJB (C_MC, M_JE, C_SM) VALUES ('清洗', ' 25.5 ', '内桶')"));
    // Opened first and kept alive, so a picker that went to some other form of the class instead
    // of its opener would be noticed.
    std::unique_ptr<WorkForm> first(open(kind));
    w.reset(open(kind, QStringLiteral("0"), QStringLiteral("KH2")));
    // Replaces the standard 30, so the total below is 10 + 25.50 = 35.50.
    w->Edit9->setText(QStringLiteral("10"));
    w->Edit10->setText(QStringLiteral("0"));
    QVERIFY(!w->ToolButton4->isEnabled());
    QStringList seen;
    // Runs while the picker is open. Visibility of the choose button has to be recorded here, as
    // it would be false once the picker is hidden. The answer is queued here too, right before the
    // click that asks 是否选择清洗项目.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* p = qobject_cast<TWZYWPZ_XMJEGL*>(d);
        if (!p) return int(QDialog::Rejected);
        seen << p->windowTitle() << p->Var_YinYong << p->DH << QString::number(p->ToolButton12->isVisible());
        fx->dialogs->answerQuestions({true});
        p->ToolButton12Click();
        return p->result();
    });
    w->ToolButton3->click();
    QCOMPARE(seen, (QStringList{caption, code, "KH2", "1"}));
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否选择清洗项目")});
    QCOMPARE(fx->count(repair::kItems, QStringLiteral("I_YWBH = 'KH2' AND C_XMMC = '清洗' AND M_XMJE = '25.5'")), 1);
    QCOMPARE(fx->count(repair::kItems, QStringLiteral("I_YWBH = 'KH1'")), 0);
    QCOMPARE(w->SQL_c->recordCount(), 1);
    QCOMPARE(w->Edit8->text(), QStringLiteral("25.50"));
    QCOMPARE(w->Label1->text(), QStringLiteral("35.50元"));
    QVERIFY(w->ToolButton4->isEnabled());
    // The first form's item list must not pick up what was added through the second.
    QCOMPARE(first->SQL_c->recordCount(), 0);

    // Forgets the texts so far, so that the comparison below sees the delete alone.
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->ToolButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作删除当前收费项目", "项目金额删除成功"}));
    QCOMPARE(fx->count(repair::kItems), 0);
    // With the last item gone the field goes back to a plain 0, and 10.00 is left of the total.
    QCOMPARE(w->Edit8->text(), QStringLiteral("0"));
    QCOMPARE(w->Label1->text(), QStringLiteral("10.00元"));

    // Removed by another workstation just before this delete: told as not
    // done here.
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kItems + QStringLiteral(" (I_YWBH, C_XMMC, M_XMJE) VALUES ('KH2', '清洗', '25.5')"));
    // The row was inserted past the form, so the form has to read its items again before it can
    // delete this one.
    w->CL_TongJiSQL_c();
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    const quint16 port = fx->port();
    {
        // The callback takes the port by value and works through a Workstation of its own, so it
        // shares neither the fixture nor the form's connection. It removes the item the form still
        // lists.
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("DELETE FROM ") + repair::kItems, [port] {
            Workstation ws(port);
            ws.q.exec(QStringLiteral("DELETE FROM ") + repair::kItems + QStringLiteral(" WHERE I_YWBH = 'KH2'"));
        });
        w->ToolButton4Click();
        // Without started() the test could pass although the other delete never came in between.
        // join() returns the error text, empty when the callback went through; both are asked
        // while b still exists.
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作删除当前收费项目", "当前收费项目不存在或已被其它操作员处理"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // Although its own delete removed nothing, the form has reread its list and no longer shows
    // the item.
    QCOMPARE(w->SQL_c->recordCount(), 0);
}

// The employee chooser adds to the form's order and the form reloads; the
// delete texts of the installation form.
void TestWorkForm::employees() {
    addOrder(kInstall);
    const QString e1 = fx->addEmployee(QStringLiteral("甲"));
    w.reset(open(kInstall));
    QVERIFY(!w->ToolButton6->isEnabled());
    QStringList seen;
    // The handler stands in for the user: it loads the one employee into the chooser's dataset and
    // has writeChoice() add the current record to the order. The result decides between Accepted
    // and Rejected, so a failed write does not look like a choice.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* c = qobject_cast<TYGJBZL_YGZLXZ*>(d);
        if (!c) return int(QDialog::Rejected);
        seen << c->windowTitle() << c->Var_YinYong << c->ID;
        // The employee as the chooser lists it, chosen.
        c->SQL_a->query(QStringLiteral("SELECT * FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {e1});
        return int(c->writeChoice(*c->SQL_a) ? QDialog::Accepted : QDialog::Rejected);
    });
    w->ToolButton5Click();
    QCOMPARE(seen, (QStringList{"派出员工选择", "13", "KH1"}));
    QCOMPARE(fx->count(repair::kStaff, QStringLiteral("I_YWBH = 'KH1' AND C_YGBH = ?"), {e1}), 1);
    // The form has reloaded its employees after the chooser closed, which also enables the delete
    // button.
    QCOMPARE(w->SQL_e->recordCount(), 1);
    QVERIFY(w->ToolButton6->isEnabled());

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->ToolButton6Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前员工", "员工删除成功"}));
    QCOMPARE(fx->count(repair::kStaff), 0);
    QVERIFY(!w->ToolButton6->isEnabled());
}

// The form opens with the catalog's 30 as service fee. Emptying the field brings the message at
// once, and the form puts 0 in its place, so the total can still be worked out as 0.00.
void TestWorkForm::emptiedFee() {
    addOrder(kCarryIn);
    w.reset(open(kCarryIn));
    QCOMPARE(w->Label1->text(), QStringLiteral("30.00元"));
    w->Edit9->selectAll();
    // A real key press instead of setText(), because QLineEdit emits textEdited for edits by the
    // user and not for setText().
    QTest::keyClick(w->Edit9, Qt::Key_Backspace);
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("金额不能为空")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(w->Edit9->text(), QStringLiteral("0"));
    QCOMPARE(w->Label1->text(), QStringLiteral("0.00元"));
}

// A fee that is no amount is refused before the question: nothing stored,
// the order where it was.
void TestWorkForm::feeNoAmount_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("message");
    // The message names the field and quotes the text. A reason follows only where the text is a
    // number beyond a limit: 1.005 has three decimals and 12345678901234 has 14 digits before the
    // point.
    QTest::newRow("malformed service") << kCarryIn << "1.2.3" << "5" << "服务金额“1.2.3”不是有效的金额";
    QTest::newRow("too precise other") << kCarryIn << "50" << "1.005" << "其它费用“1.005”不是有效的金额：最多两位小数";
    QTest::newRow("14 digits") << kRepair << "12345678901234" << "0" << "服务金额“12345678901234”不是有效的金额：最多13位整数";
    QTest::newRow("a point alone") << kInstall << "." << "0" << "服务金额“.”不是有效的金额";
}

void TestWorkForm::feeNoAmount() {
    QFETCH(QString, kind);
    QFETCH(QString, service);
    QFETCH(QString, other);
    QFETCH(QString, message);
    addOrder(kind);
    w.reset(open(kind));
    const QString before = stored(QStringLiteral("C_CLQK"));
    // The first listed state will do, since the fee is refused whichever state is chosen.
    choose(w->ComboBox1, w->ComboBox1->itemText(0));
    w->Edit9->setText(service);
    w->Edit10->setText(other);
    // No answer is queued: the one expected text is the refusal, so a question asked before it
    // would fail the comparison.
    w->Button1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(stored(QStringLiteral("C_CLQK")), before);
    // The service fee column is still empty, so not even the valid one of the two fees was
    // written.
    QCOMPARE(stored(QStringLiteral("M_FWJE"), w->kind().detailTable), QString());
    QVERIFY(fx->logRows().isEmpty());
}

// A part or charge item stored with a text that is no amount: told as the
// form shows its totals, and again by 确认处理 before its question, which
// stores nothing (the totals are never written with it counted as nothing).
void TestWorkForm::storedTotalNoAmount_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    // The message goes by the table: a part is reported by its total as 合计金额, a charge item as
    // 项目金额.
    QTest::newRow("a part, carry-in") << kCarryIn << repair::kParts << "合计金额“12元”不是有效的金额";
    QTest::newRow("a charge item, repair") << kRepair << repair::kItems << "项目金额“12元”不是有效的金额";
}

void TestWorkForm::storedTotalNoAmount() {
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, message);
    addOrder(kind);
    // Only the part's total is malformed; its unit price 12 and quantity 1 are fine, so the
    // message can come from nothing but the total.
    if (table == repair::kParts)
        fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, C_PJLY) "
                                "VALUES ('KH1', '无', '电机', '12', '1', '12元', '拆机配件')").arg(table));
    else
        fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, C_XMMC, M_XMJE) VALUES ('KH1', '清洗', '12元')").arg(table));
    w.reset(open(kind));
    // Told once already while the form loads, before any button is used.
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    const QString before = stored(QStringLiteral("C_CLQK"));
    const QString totalBefore = stored(QStringLiteral("M_HJJE"), w->kind().detailTable);
    choose(w->ComboBox1, w->ComboBox1->itemText(0));
    // A valid fee, so that the refusal below can only be due to the stored amount.
    w->Edit9->setText(QStringLiteral("50"));
    fx->dialogs->clear();
    // click() does nothing on a disabled button, so the message also shows that 确认处理 stays enabled
    // after the failed load.
    w->Button1->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(stored(QStringLiteral("C_CLQK")), before);
    QCOMPARE(stored(QStringLiteral("M_HJJE"), w->kind().detailTable), totalBefore);
    QVERIFY(fx->logRows().isEmpty());
}

// The total 确认处理 stores (parts + items + service + other) is an amount
// the kit reads back: one past the largest amount shows no figure in 合计
// and is refused in the kit's words before the question, once, and nothing
// is stored; the largest amount itself is shown and stored.
void TestWorkForm::totalBeyondTheAmounts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("stored");  // M_HJJE, or empty for a refusal
    // Thirteen digits before the point and two after it, the limits that feeNoAmount_data()
    // exceeds.
    const QString max = QStringLiteral("9999999999999.99");
    const QStringList none;
    QTest::newRow("carry-in waiting, a part and the fee") << kCarryIn << "0" << "等待配件" << QStringList{max} << ""
                                                          << "50" << "0" << "";
    QTest::newRow("carry-in done, a part and the fee") << kCarryIn << "0" << "维修完成" << QStringList{max} << "" << "50"
                                                       << "0" << "";
    // 9999999999999.98 + 0.01 gives exactly the largest amount, which must still be stored.
    QTest::newRow("carry-in to the factory, the largest amount")
        << kCarryIn << "0" << "送厂维修" << QStringList{"9999999999999.98"} << "" << "0" << "0.01" << max;
    // The smallest step beyond the limit: the largest amount as a charge item plus one cent of
    // other costs.
    QTest::newRow("repair, an item and a cent") << kRepair << "0" << "等待配件" << none << max << "0" << "0.01" << "";
    QTest::newRow("installation, a part and an item") << kInstall << "0" << "安装完成" << QStringList{"1"} << max << "0"
                                                      << "0" << "";
    QTest::newRow("removal, two fees at the largest") << kInstall << "1" << "拆机完成" << none << "" << max << max
                                                      << "";
    // Both fees are 0, so the parts alone pass the limit by their sum, though each part is a valid
    // amount.
    QTest::newRow("two parts past the largest sum")
        << kCarryIn << "0" << "等待配件" << QStringList{max, "0.01"} << "" << "0" << "0" << "";
}

void TestWorkForm::totalBeyondTheAmounts() {
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, state);
    QFETCH(QStringList, parts);
    QFETCH(QString, item);
    QFETCH(QString, service);
    QFETCH(QString, other);
    QFETCH(QString, stored);
    addOrder(kind);
    // With a quantity of 1 the price serves as unit price and as total.
    for (const QString& price : parts)
        fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, C_PJLY) "
                                "VALUES ('KH1', '无', '电机', ?, '1', ?, '拆机配件')").arg(repair::kParts),
                 {price, price});
    if (!item.isEmpty())
        fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, C_XMMC, M_XMJE) VALUES ('KH1', '清洗', ?)").arg(repair::kItems), {item});
    w.reset(open(kind, code));
    // Opening is silent even when the parts alone are past the limit; unlike a malformed amount,
    // this is told only when the button is clicked.
    QCOMPARE(fx->dialogs->texts(), QStringList());
    // The data column stored hides the member function of that name in this test, hence this->.
    const QString before = this->stored(QStringLiteral("C_CLQK"));
    const QString totalBefore = this->stored(QStringLiteral("M_HJJE"), w->kind().detailTable);
    choose(w->ComboBox1, state);
    // choose() does not report a state missing from the list, so the choice is confirmed here.
    QCOMPARE(w->ComboBox1->currentText(), state);
    w->Edit9->setText(service);
    w->Edit10->setText(other);
    QCOMPARE(w->Label1->text(), stored.isEmpty() ? QStringLiteral("超出范围") : stored + QStringLiteral("元"));
    fx->dialogs->clear();
    // Only the row at exactly the largest amount expects something stored. Its question is
    // answered yes and the test ends there; the rest is for the refusals.
    if (!stored.isEmpty()) {
        fx->dialogs->answerQuestions({true});
        w->Button1->click();
        QCOMPARE(fx->dialogs->last().text.endsWith(QStringLiteral("成功")), true);
        QCOMPARE(this->stored(QStringLiteral("C_CLQK")), state);
        QCOMPARE(this->stored(QStringLiteral("M_HJJE"), w->kind().detailTable), stored);
        return;
    }
    // No answer is queued, so the refusal has to come before any question, and the comparison
    // allows it just once.
    w->Button1->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"合计金额超出范围"});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(this->stored(QStringLiteral("C_CLQK")), before);
    QCOMPARE(this->stored(QStringLiteral("M_HJJE"), w->kind().detailTable), totalBefore);
    // The parts cost has to stay empty as well: a refusal must not leave part of the costs
    // written.
    QCOMPARE(this->stored(QStringLiteral("M_PJFY"), w->kind().detailTable), QString());
    QVERIFY(fx->logRows().isEmpty());
}

QTEST_MAIN(TestWorkForm)
#include "tst_workform.moc"
