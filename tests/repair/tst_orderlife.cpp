// One appointment repair through the windows a shop uses, from the order
// desk, against the real server core: the intake, the dispatch with an
// employee chosen, the work form with a part from the employee's stock and
// a charge item, the receipt settled in cash with its slip read back from
// the PDF, and the follow-up it leaves.
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Frame.h"
#include "client/kit/TreeEditor.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/masterdata/FWZYWPZ_XMJEGL.h"
#include "client/repair/FWXYW_GSYWGZ.h"
#include "client/repair/FWXYW_PCYGGL.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_SHPJGL.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/kit/Session.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/PartsStock.h"
#include "client/repair/WorkForm.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"
#include "support/SlipText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The order kind; work() passes it to repair::orderKind() to find the detail table that holds the
// order's total.
const QString kRepair = QStringLiteral("预约维修业务");
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");

}  // namespace

// The stages run as one chain over shared members. intake() sets number, and the later stages find
// the order by it. Modal windows block inside the click that opens them, so a stage registers its
// steps first, then clicks on the desk, then compares the windows shown, the questions asked and
// the stored rows. It clears the recorded texts and windows at the end so that the next stage
// compares against its own only.
class TestOrderLife : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<LocalDbFixture> local;
    // Built in wholeLife() and destroyed in cleanup(), so it never outlives the test function that
    // uses it.
    std::unique_ptr<TWXYW_WXYWGL> desk;
    // What the person does in each modal window, by its class; a window
    // without a step is closed.
    QHash<QString, std::function<int(QDialog*)>> steps;
    QStringList modals;  // classes of the modal windows shown, in order
    QString number;      // the order's
    QString technician;  // the dispatched employee's row ID

    // The column name is pasted into the SQL because a placeholder can stand only for a value, so
    // pass nothing but literal column names. The order number is bound. Callers join two columns
    // to check them in one comparison, as in "等待派工" + "1".
    QString master(const char* column) {
        return fx->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE I_YWBH = ?").arg(QLatin1String(column), repair::kOrders),
                          {number})
            .toString();
    }
    // The captions of the desk's two action buttons. SpeedButton10 carries the next step of the
    // current order, and the later stages click that same button each time, so its caption shows
    // which window the click will open. Call CL_TongJi() on the wanted row first.
    QString page() { return desk->SpeedButton10->text() + QLatin1Char('|') + desk->SpeedButton11->text(); }

    // The stages are plain methods, not slots, so Qt Test does not run them as tests of their own.
    // Each needs the state the one before it left.
    void intake();
    void dispatch();
    void work();
    void settle();
    void followUp();

private slots:
    void initTestCase() {
        fx = std::make_unique<ClientFixture>();
        local = std::make_unique<LocalDbFixture>();
    }
    void cleanupTestCase() {
        // Torn down in the reverse of the order they were created in.
        local.reset();
        fx.reset();
    }
    // Qt Test calls this before each test function. The fixtures live for the whole run, so the
    // data, the steps and the recorded windows are emptied here, and the rows the order needs are
    // put in afresh.
    void init() {
        fx->reset();
        local->reset();
        steps.clear();
        modals.clear();
        // The class is recorded before its step runs, so a window opened from inside another one
        // follows its parent in modals. A class with no step yields an empty function and the
        // window is rejected, yet it is still recorded, so an unexpected window shows up in the
        // comparison.
        fx->dialogs->onModal([this](QDialog* d) {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            modals << cls;
            const auto step = steps.value(cls);
            return step ? step(d) : int(QDialog::Rejected);
        });
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng) "
                                "VALUES ('0000000001', '0000000001', '维修部', '维修部')"));
        // The employee row refers to the department by its row ID, so that ID is read back before
        // the employee is inserted.
        const QString department =
            fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_GongSiBuMenXiangXi_SJB")).toString();
        fx->exec(QStringLiteral("INSERT INTO ") + kEmployees +
                     QStringLiteral(" (C_YuanGongID, C_XingMing, C_BuMenID, M_YeWuJinE, T_ChuangJianRiQi) "
                                    "VALUES ('E1', '张工', ?, '0.00', '2025-01-01')"),
                 {department});
        technician = fx->scalar(QStringLiteral("SELECT ID FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = 'E1'"))
                         .toString();
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongLianXiFangShi_SJB (C_YuanGongID, I_LianXiHaoMa, C_LianXiFangShi) "
                                "VALUES ('E1', '13700000001', '手机')"));
        // The clerk at the desk, with every right of the desk and an empty cash account.
        const QString clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        fx->grant(clerk, QStringLiteral("维修安装管理"));
        // Starts the clerk's business amount at zero, so the 88.00 that settle() reads from it
        // comes from this one order.
        fx->exec(QStringLiteral("UPDATE ") + kEmployees + QStringLiteral(" SET M_YeWuJinE = '0.00' WHERE C_YuanGongID = ?"), {clerk});
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk,
                    fx->scalar(QStringLiteral("SELECT ID FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"), {clerk})
                        .toString());
        // settle() picks this income category by its name in the payment dialog.
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '维修收入', '收入')"));
        // The print form is a global that must still exist after the settlement window has closed,
        // because settle() reads the printed fields back from it. cleanup() deletes it.
        makeLongLived(WTWH_DYTYMB, nullptr);
    }
    void cleanup() {
        // Both windows go before the comparisons, because a failing QCOMPARE returns at once and
        // would leave them behind for the next run.
        desk.reset();
        delete WTWH_DYTYMB;
        // No dialog may have come up that the test did not foresee, and no queued answer may be
        // left over. A leftover answer means that a question the test counted on was never asked.
        QCOMPARE(fx->dialogs->unexpected, QStringList());
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    void wholeLife();
};

// 接单 on the desk: an appointment repair for a walk-in customer.
void TestOrderLife::intake() {
    // The intake window is not modal, so it needs no step: the click returns and the window is
    // driven directly through its global pointer. The QPointer turns null once the window is
    // deleted, which is checked below.
    desk->toolButton(QStringLiteral("1"))->click();
    QPointer<TWXYW_QTYWJD> w = WXYW_QTYWJD;
    QVERIFY(w);
    // Read before saving, while the window still exists.
    number = w->DanHao();
    w->ComboBox1->setEditText(QStringLiteral("流动客户"));
    w->ComboBox2->setEditText(QStringLiteral("王"));
    w->ComboBox3->setCurrentIndex(w->ComboBox3->findText(QStringLiteral("先生")));
    w->Edit2->setText(QStringLiteral("0571-8888"));
    w->Edit4->setText(QStringLiteral("13900001111"));
    w->Edit8->setText(QStringLiteral("解放路1号"));
    w->ComboBox17->setEditText(QStringLiteral("空调"));
    w->ComboBox18->setEditText(QStringLiteral("挂机"));
    w->ComboBox19->setEditText(QStringLiteral("KF-25"));
    w->ComboBox20->setEditText(QStringLiteral("JX001"));
    w->PageControl4->setCurrentIndex(1);
    w->RadioButton3->click();
    w->ComboBox28->setEditText(QStringLiteral("不制冷"));
    w->DateTimePicker4->setDate(QDate::currentDate());
    w->ComboBox29->setEditText(QStringLiteral("上午"));
    w->ComboBox30->setEditText(QStringLiteral("10点"));
    w->ComboBox31->setEditText(QStringLiteral("1小时"));
    w->Edit20->setText(QStringLiteral("50"));
    w->ComboBox32->setEditText(QStringLiteral("预约上门服务时先电话联系"));
    // Saved; the order slip not printed.
    fx->dialogs->answerQuestions({true, false});
    // Both questions are asked while the click is being handled, so their answers have to be
    // queued before it.
    w->ToolButton6->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前预约维修业务工单"),
                                                QStringLiteral("当前预约维修业务工单添加成功，是否打印当前工单")}));
    QCOMPARE(master("C_CLQK") + master("CTQX"), QStringLiteral("等待派工1"));
    // An object released with deleteLater() is not destroyed until its event is delivered, so the
    // event is sent here by hand. Without it the pointer could still be set although the window
    // has closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    // The desk shows it.
    desk->CL_DaKaiSQL();
    // The captions follow the current row, so the cursor has to stand on this order before
    // CL_TongJi() works them out.
    QVERIFY(desk->SQL->locate(QStringLiteral("I_YWBH"), number));
    desk->CL_TongJi();
    QCOMPARE(page(), QStringLiteral("维修派工|业务作废"));
    fx->dialogs->clear();
}

// 维修派工: the technician chosen from the employee chooser, 派工, the
// text message to the technician closed unsent.
void TestOrderLife::dispatch() {
    // The key is the window's exact class name, which is what makes the cast in the step valid.
    // The chooser opens inside SpeedButton1Click(), so its step runs and uses up its answer before
    // the answer for the dispatch is queued.
    steps.insert(QStringLiteral("TWXYW_PCYGGL"), [this](QDialog* d) {
        auto* p = static_cast<TWXYW_PCYGGL*>(d);
        p->SpeedButton1Click();
        // A QCOMPARE cannot be used here, since it returns without a value and the step must
        // return an int. Giving up leaves the order undispatched, and the comparisons after the
        // click then fail.
        if (p->SQL->recordCount() != 1) return int(QDialog::Rejected);
        fx->dialogs->answerQuestions({true});
        p->SpeedButton3Click();
        return p->result();
    });
    steps.insert(QStringLiteral("TYGJBZL_YGZLXZ"), [this](QDialog* d) {
        auto* c = static_cast<TYGJBZL_YGZLXZ*>(d);
        // Nothing is selected by name, so the data from init() has to put 张工 under the first
        // top-level node. The staff row checked below would show another choice.
        c->TreeView1->setCurrentItem(c->TreeView1->topLevelItem(0));
        fx->dialogs->answerQuestions({true});
        c->ToolButton12Click();
        return c->result();
    });
    desk->SpeedButton10->click();
    // The message window has no step and is rejected. The order must count as dispatched all the
    // same.
    QCOMPARE(modals, (QStringList{"TWXYW_PCYGGL", "TYGJBZL_YGZLXZ", "TTXPT_DXFS"}));
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否选择当前员工"), QStringLiteral("是否确定派出当前员工")}));
    QCOMPARE(master("C_CLQK"), QStringLiteral("已派工，等待员工确认"));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_YGXM FROM ") + repair::kStaff + QStringLiteral(" WHERE I_YWBH = ?"), {number})
                 .toString(),
             QStringLiteral("张工"));
    // The test does not reload the desk here as intake() did, so the new caption also depends on
    // the desk having refreshed itself after the click.
    QVERIFY(desk->SQL->locate(QStringLiteral("I_YWBH"), number));
    desk->CL_TongJi();
    QCOMPARE(page(), QStringLiteral("检测确认|业务作废"));
    fx->dialogs->clear();
    modals.clear();
}

// 检测确认: the work form started, a part taken from the technician's
// stock, a charge item picked, the service fee typed, 维修完成.
void TestOrderLife::work() {
    // The stock row is keyed to session::czyId(), so the three pieces belong to the logged-in
    // session and not to employee E1.
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kPartsStock +
                 QStringLiteral(" (C_CKID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, C_BZ) VALUES (?, 'P1', '皮带', 'A型', '条', '12.5', '3', '')"),
             {session::czyId()});
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_XiangMuJinEXiangXi_SJB (C_MC, M_JE, C_SM) VALUES ('清洗', '25.5', '内桶')"));
    QStringList seen;
    // Both pickers open from inside this step, each with its own step below. Every answer is
    // queued just before the click that asks for it, so the queue never holds more than one.
    steps.insert(QStringLiteral("TWXYW_YYWXYW"), [&](QDialog* d) {
        auto* f = static_cast<repair::WorkForm*>(d);
        seen << f->windowTitle() << f->Edit1->text() << f->Edit2->text();
        f->ComboBox4->setCurrentText(QStringLiteral("正在途中"));
        fx->dialogs->answerQuestions({true});
        f->Button5Click();
        f->ToolButton1Click();  // a part
        f->ToolButton3Click();  // a charge item
        f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(QStringLiteral("维修完成")));
        f->Edit9->setText(QStringLiteral("50"));
        f->Edit10->setText(QStringLiteral("0"));
        f->Memo2->setPlainText(QStringLiteral("换皮带"));
        // Read after the part, the charge item and the fees are in, but before the work is
        // completed: 12.5 for one part + 25.5 for the cleaning + 50 + 0 = 88.00.
        seen << f->Label1->text();
        fx->dialogs->answerQuestions({true});
        f->Button1Click();
        return f->result();
    });
    steps.insert(QStringLiteral("TWXYW_SHPJGL"), [&](QDialog* d) {
        auto* p = static_cast<TWXYW_SHPJGL*>(d);
        p->Edit1->setText(QStringLiteral("P1"));
        p->SpeedButton1Click();
        p->Edit7->setText(QStringLiteral("1"));
        fx->dialogs->answerQuestions({true});
        p->Button1Click();
        // Closes the window if adding the part left it open. The part was already added by the
        // click, so the rejection does not take it back.
        if (p->isVisible()) p->reject();
        return p->result();
    });
    steps.insert(QStringLiteral("TWZYWPZ_XMJEGL"), [&](QDialog* d) {
        auto* p = static_cast<TWZYWPZ_XMJEGL*>(d);
        fx->dialogs->answerQuestions({true});
        p->ToolButton12Click();
        return p->result();
    });
    desk->SpeedButton10->click();
    QCOMPARE(modals, (QStringList{"TWXYW_YYWXYW", "TWXYW_SHPJGL", "TWZYWPZ_XMJEGL"}));
    QCOMPARE(seen, (QStringList{"预约维修业务----新接工单", number, "空调", "88.00元"}));
    // Seven texts against four answers: the three success messages are only shown and take nothing
    // from the queue.
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"是否确定开始检修当前电器", "预约维修确认成功", "是否添加当前产品", "添加成功", "是否选择清洗项目",
                          "是否确定当前电器维修完成", "维修完成成功"}));
    QCOMPARE(master("C_CLQK"), QStringLiteral("维修完成"));
    // The part left the technician's stock and stands on the order.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT I_SL FROM ") + repair::kPartsStock).toString(), QStringLiteral("2"));
    QCOMPARE(fx->count(repair::kParts, QStringLiteral("I_YWBH = ?"), {number}), 1);
    QCOMPARE(fx->count(repair::kItems, QStringLiteral("I_YWBH = ?"), {number}), 1);
    // The stored total has to match the 88.00 the form displayed.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_HJJE FROM ") + repair::orderKind(kRepair)->detailTable +
                        QStringLiteral(" WHERE I_YWBH = ?"),
                        {number})
                 .toString(),
             QStringLiteral("88.00"));
    QVERIFY(desk->SQL->locate(QStringLiteral("I_YWBH"), number));
    desk->CL_TongJi();
    QCOMPARE(page(), QStringLiteral("员工回单|业务作废"));
    fx->dialogs->clear();
    modals.clear();
}

// 员工回单: settled in cash through the payment dialog, the slip printed
// and read back, a follow-up booked.
void TestOrderLife::settle() {
    QStringList seen;
    // The payment dialog and the follow-up window open while SpeedButton1Click() is still running.
    // The three answers are therefore used in turn by different windows, the second one by the
    // payment dialog, and the follow-up step adds its own answer once these are spent.
    steps.insert(QStringLiteral("TWXYW_YYWXHD"), [&](QDialog* d) {
        auto* f = static_cast<SettlementForm*>(d);
        seen << f->windowTitle() << f->Edit15->text() << f->Label23->text();
        f->CheckBox2->setChecked(true);   // 维修跟踪
        f->CheckBox3->setChecked(false);  // no text
        fx->dialogs->answerQuestions({true, true, true});  // settle; book the income; print the slip
        f->SpeedButton1Click();
        return f->result();
    });
    steps.insert(QStringLiteral("TCWGL_ZJSZ"), [&](QDialog* d) {
        auto* p = static_cast<TCWGL_ZJSZ*>(d);
        seen << p->Edit1->text();
        // The handlers are called by hand in the order a person would cause them: open the list,
        // choose, react to the change. The entry is looked up by its text, so the list has to be
        // filled first.
        p->ComboBox2DropDown();
        p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(QStringLiteral("维修收入")));
        p->ComboBox2Change();
        p->SpeedButton1Click();
        return p->result();
    });
    steps.insert(QStringLiteral("TWXYW_YWGZXX"), [&](QDialog* d) {
        auto* f = static_cast<TWXYW_YWGZXX*>(d);
        seen << f->Edit1->text() << f->ComboBox1->currentText();
        f->ComboBox6->setCurrentText(QStringLiteral("电话回访"));
        f->Memo2->setPlainText(QStringLiteral("一周后回访"));
        fx->dialogs->answerQuestions({true});
        f->SpeedButton1Click();
        return f->result();
    });
    desk->SpeedButton10->click();
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"是否确定当前业务回单，以下金额情况:\r预交金额：0元\r实收金额：88.00元\r欠款金额：88.00元\r工单类别：新接工单",
                          "是否确定收入当前金额", "业务回单成功，是否打印当前维修回单", "是否添加当前跟踪业务", "业务跟踪添加成功"}));
    QCOMPARE(modals, (QStringList{"TWXYW_YYWXHD", "TCWGL_ZJSZ", "TWXYW_YWGZXX"}));
    // The first four entries come from the settlement window and the payment dialog, the fourth
    // being the amount the dialog was opened with. The rest come from the follow-up window, where
    // the customer's name is the 王 and 先生 of the intake joined.
    QCOMPARE(seen.mid(0, 4), (QStringList{"预约维修回单----新接工单", "88.00", "88.00元", "88.00"}));
    QCOMPARE(seen.mid(4), (QStringList{number, "王先生"}));
    QCOMPARE(master("C_CLQK") + master("CTQX"), QStringLiteral("回单完成0"));
    // The money, once, tied to the order.
    QCOMPARE(fx->count(QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB"), QStringLiteral("C_FPHM = ?"), {number}), 1);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM CWGL_GongSiXianJinShouZhiQing_SJB")).toString(),
             QStringLiteral("88.00"));
    // The clerk's amount started at 0.00 in init(), so one settlement of 88.00 must leave exactly
    // 88.00. Booking it twice would show here.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"),
                        {session::employeeNo()})
                 .toString(),
             QStringLiteral("88.00"));
    QCOMPARE(fx->count(QStringLiteral("CWGL_YuanGongYeWuJinExiangXi_SJB"), QStringLiteral("C_YWDH = ?"), {number}), 1);

    // The slip as the print form got it and as the PDF reads back.
    QCOMPARE(fx->dialogs->previewTitles, QStringList{QStringLiteral("预约维修回单打印模板")});
    QStringList printed;
    // Fourteen fields, numbers 2 to 15, so printed.first() is field 2, the order number.
    for (int n = 2; n <= 15; ++n) printed << WTWH_DYTYMB->QRMemo(n).text;
    QCOMPARE(printed.first(), QStringLiteral("单号：") + number);
    QVERIFY(printed.contains(QStringLiteral("报修故障：不制冷")));
    QVERIFY(printed.contains(QStringLiteral("合计金额：88.00元        实收金额：88.00元")));
    const QString pdf = pdfText(fx->dialogs->lastPreviewPdf());
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
    // Each field is looked for piece by piece, so the PDF text need not keep a whole line in one
    // run. The message names the missing piece and shows the text it was sought in.
    for (const QString& line : printed)
        for (const QString& piece : slipPieces(line)) QVERIFY2(pdf.contains(piece), qPrintable(piece + " in " + pdf));
    // The desk no longer lists it.
    QVERIFY(!desk->SQL->locate(QStringLiteral("I_YWBH"), number));
    fx->dialogs->clear();
    modals.clear();
}

// The follow-up stands in the follow-up list for the order.
void TestOrderLife::followUp() {
    QCOMPARE(fx->count(QStringLiteral("WXYW_GenZongYeWuXiangXi_SJB"), QStringLiteral("I_YWBH = ?"), {number}), 1);
    // A fresh window with no tie to the settlement, so the row it finds must come from what was
    // stored.
    TWXYW_GSYWGZ list;
    list.show();
    QVERIFY(list.SQL->locate(QStringLiteral("I_YWBH"), number));
    // Trimmed, so blanks around the stored name do not matter.
    QCOMPARE(list.SQL->fieldByName(QStringLiteral("C_KHXM")).asString().trimmed(), QStringLiteral("王先生"));
}

void TestOrderLife::wholeLife() {
    desk = std::make_unique<TWXYW_WXYWGL>();
    // The global is pointed at this desk for code that reaches the desk through it rather than
    // through the test's own pointer.
    WXYW_WXYWGL = desk.get();
    desk->resize(1400, 900);
    desk->show();
    intake();
    // A failed QVERIFY or QCOMPARE leaves only the stage it stands in, so the failure has to be
    // asked for here. Going on would run the next stage on an order in the wrong state and bury
    // the first failure under others.
    if (QTest::currentTestFailed()) return;
    dispatch();
    if (QTest::currentTestFailed()) return;
    work();
    if (QTest::currentTestFailed()) return;
    settle();
    if (QTest::currentTestFailed()) return;
    followUp();
}

// Supplies main() with the application object the widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOrderLife)
#include "tst_orderlife.moc"
