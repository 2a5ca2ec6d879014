// The front-desk intake driven as a person would, against the real server
// core: carry-in and appointment orders stored whole (master, detail,
// customer, archive, log) with their slips; two windows each with its own
// customer and appliance; a failure half-way storing nothing; the
// prepayment booked with the order or not at all; the form of address
// stored once; 保存 again after a commit whose end was never heard stores
// the order once.
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/masterdata/FKHZL_KHZDXX.h"
#include "client/masterdata/FlatList.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_DQWXDA.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/OrderIntake.h"
#include "client/repair/OrderKinds.h"
#include "support/CommitCut.h"
#include "support/DeskFixture.h"
#include "support/SlipText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QSqlRecord>
#include <QTimeEdit>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

// These table names go both into fx->field and fx->count as arguments and into SQL text by plain
// concatenation, since a table name cannot be bound as a parameter. A renamed table has to be
// changed here and in the statements below that spell the name out.
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kLog = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
// Named here on its own instead of being read from the carry-in OrderKind, for the tests that look
// at the carry-in detail without going through k.detailTable.
const QString kCarryInDetail = QStringLiteral("WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB");

}  // namespace

// Each test opens real intake windows against one shared fixture, scripts the answers to the
// dialogs beforehand, presses the buttons and then reads the tables. The order matters: an answer
// or a modal handler must be set before the click that needs it, because the click does not return
// until the dialog is gone. Numbers that a save may change are read from the window before the
// save, or looked up in the stored row afterwards. Tests share nothing but the fixture and the
// logged-in clerk, both set anew by init.
class TestIntake : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    // Two keys of the same employee: clerk is the C_YuanGongID that the cash account is found by,
    // clerkId the row's ID, which an order stores in I_YGID. Swapping them would make the account
    // lookup or the order's employee check fail.
    QString clerk, clerkId;

    // The clerk's cash balance as stored text, so comparisons include the two decimals: it starts
    // at 10.00 and reads 40.00 once a prepayment of 30 is booked.
    QString cash() {
        return fx->field(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"), QStringLiteral("M_YeWuJinE"),
                     QStringLiteral("C_YuanGongID"), clerk);
    }
    // Counts the whole order table, so rows a test inserts itself to occupy a number are included.
    int orders() { return fx->count(repair::kOrders); }

    // A new intake window as the menu opens it.
    TWXYW_QTYWJD* open() {
        // The window has no parent and deletes itself once it is closed. Qt defers that deletion
        // to the event loop, so a test may still ask isVisible() right after a save; tests that
        // let more happen in between hold a QPointer.
        auto* w = new TWXYW_QTYWJD;
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Stays "0" in tests that have no desk window. The two tests that build one set it to "1"
        // afterwards, so that leaving the intake refreshes the desk.
        w->Var_YinYong = QStringLiteral("0");
        w->show();
        return w;
    }
    // The customer and appliance of a plain carry-in order.
    void fill(TWXYW_QTYWJD* w) {
        // These values come back in the checks: 王 with 先生 is stored as 王先生, the address is offered
        // again as the route of an appointment, and the quote of 80 is what the payment dialog
        // proposes. Changing one here means changing the expected slips and rows too.
        w->ComboBox1->setEditText(QStringLiteral("流动客户"));
        w->ComboBox2->setEditText(QStringLiteral("王"));
        // The form of address is picked from the list rather than typed. If the list lacked 先生,
        // findText would give -1 and leave nothing chosen.
        w->ComboBox3->setCurrentIndex(w->ComboBox3->findText(QStringLiteral("先生")));
        w->Edit2->setText(QStringLiteral("0571-8888"));
        w->Edit4->setText(QStringLiteral("13900001111"));
        w->Edit8->setText(QStringLiteral("解放路1号"));
        w->ComboBox17->setEditText(QStringLiteral("空调"));
        w->ComboBox18->setEditText(QStringLiteral("挂机"));
        w->ComboBox19->setEditText(QStringLiteral("KF-25"));
        w->ComboBox20->setEditText(QStringLiteral("JX001"));
        w->ComboBox22->setEditText(QStringLiteral("不制冷"));
        w->Edit18->setText(QStringLiteral("80"));
        // A fixed date in the future keeps the expected texts the same whatever day the tests run,
        // here 2030-05-06  15:30.
        w->DateTimePicker2->setDate(QDate(2030, 5, 6));
        w->DateTimePicker3->setTime(QTime(15, 30));
    }
    // The payment dialog as the person confirms it.
    void confirmPayment(const QString& amount) {
        // Arms the answer to the next modal dialog and returns at once; nothing is paid until the
        // test clicks SpeedButton27. The amount is captured by value because the handler runs
        // after this method has ended. An empty amount leaves the figure the dialog proposes,
        // which failureStoresNothing uses to get 80.
        fx->dialogs->onModal([this, amount](QDialog* d) {
            auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
            // Another dialog turning up here is dismissed, so the test fails at its later checks
            // instead of hanging in a modal loop.
            if (!p) return int(QDialog::Rejected);
            if (!amount.isEmpty()) p->Edit1->setText(amount);
            // The drop-down and change handlers are called by hand around the choice, since no
            // popup is opened here. The list must be ready before findText runs, and 维修收入 is the
            // income category inserted by init.
            p->ComboBox2DropDown();
            p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(QStringLiteral("维修收入")));
            p->ComboBox2Change();
            // The yes is queued just before the button that asks, inside the dialog's own handler,
            // so it cannot be used up by a question asked earlier.
            fx->dialogs->answerQuestions({true});
            p->SpeedButton1Click();
            // The button has already ended the dialog with its own result; handing that on lets
            // the caller see the outcome the real button gave, not one made up here.
            return p->result();
        });
    }

private slots:
    // Built once for the whole run; init brings it back to its starting state for each row, which
    // is where the tests get their independence.
    void initTestCase() {
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        fx.reset();
    }
    // Runs before each test and before each row of a data-driven one. The reset comes first, as
    // the inserts below need empty tables, and it also has to bring back tables dropped by
    // failureStoresNothing and failedDeskRefreshIsTold.
    void init() {
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        // Looked up after the insert, because addEmployee hands back the employee number and not
        // the row's ID.
        clerkId = fx->field(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"), QStringLiteral("ID"),
                        QStringLiteral("C_YuanGongID"), clerk);
        // A known balance other than zero shows a booking as well as a rollback: 10.00 plus 30
        // gives 40.00, and a failed save must leave 10.00.
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = '10.00' WHERE C_YuanGongID = ?"),
                 {clerk});
        // Has to follow the lookup of both keys. The saves take their operator from this login,
        // which is why the expected log rows and slips name 李四.
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk, clerkId);
        // The payment dialog's category list is fed from the database, and confirmPayment picks
        // this entry by its name.
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '维修收入', '收入')"));
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuQuYuXinangXi_SJB (C_ZhuID, C_ZiMingCheng) VALUES ('0000000001', '城东')"));
    }
    // Runs after a failed row as well, so windows left open by an early return of QCOMPARE or
    // QVERIFY do not leak into the next row.
    void cleanup() {
        // The windows are gathered first and deleted afterwards through QPointer: if one is
        // already gone by its turn, the pointer is null and deleting it does nothing. They are
        // deleted and not closed, since closing asks 是否放弃当前工单 and no answer is queued here.
        QList<QPointer<TWXYW_QTYWJD>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<TWXYW_QTYWJD*>(w)) open << i;
        for (const auto& i : open) delete i.data();
        // A dialog that no test script expected fails the row here, even when the row's own checks
        // have passed.
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    // Qt Test pairs a slot ending in _data with the slot of the same name: the first fills a
    // table, the second runs once for each row, with init before and cleanup after. Column names
    // and types must match the QFETCH lines, or the run stops with an error.
    void savesAnOrder_data();
    void savesAnOrder();
    void continueKeepsAppointmentKind();
    void appointmentKindIsChosen();
    void twoWindowsEachTheirOwn();
    void failureStoresNothing_data();
    void failureStoresNothing();
    void prepayment_data();
    void prepayment();
    void formOfAddressOnce_data();
    void formOfAddressOnce();
    void numberTakenMeanwhile();
    void applianceAndHistory();
    void longValuesPrintCleanly_data();
    void longValuesPrintCleanly();
    void proposedCustomerTakenInTheSameSecond();
    void movedOnNumberToldByWhatHeldIt_data();
    void movedOnNumberToldByWhatHeldIt();
    void foundCustomerKeepsHisNumber();
    void customEntryAddsTheCustomerOnce_data();
    void customEntryAddsTheCustomerOnce();
    void proposalShowsNoOthersEntries_data();
    void proposalShowsNoOthersEntries();
    void blankSearchLoadsNothing_data();
    void blankSearchLoadsNothing();
    void everyWayOutAsks_data();
    void everyWayOutAsks();
    void unconfirmedCommitStoresOnce_data();
    void unconfirmedCommitStoresOnce();
    void appointmentLeavesThePrepayment();
    void failedDeskRefreshIsTold();
};

// Each kind through its pane: the rows stored, the log rows and the slip.
void TestIntake::savesAnOrder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("autoAdd");  // 自动添加客户
    // Kept apart from autoAdd because the two differ for an installation, where the customer is
    // stored although 自动添加客户 is not ticked.
    QTest::addColumn<bool>("customerStored");
    QTest::addColumn<QStringList>("slip");
    // clang-format off
    QTest::newRow("carry-in") << "送修维修业务" << true << true << QStringList{
        "客户姓名：王先生", "联系方式：0571-8888  13900001111", "电器类别：空调      电器品种：挂机      电器型号：KF-25",
        "机心编码：JX001      随机附件：", "送修故障：不制冷",
        "工单类别：        优先方式：普通      预报价：80元      预收款：0元",
        "预取时间：2030-05-06  15:30      完成：完成电话联系", "盖章处"};
    // The last figure is a blank line to be filled in by hand, so the quote of 50 typed in the
    // test does not appear as the amount received.
    QTest::newRow("appointment repair") << "预约维修业务" << true << true << QStringList{
        "报修故障：不制冷", "维修摘要：", "业务方式：预约上门服务时先电话联系      详细路线：解放路1号",
        "业务类别：新接工单        预约时间：2030-05-07  上午10点      实收金额：_________元", "客户签名：___________"};
    // With the box unticked no customer row is written, yet the order itself still carries the
    // name 王 and the customer number, as the checks of the master row show.
    QTest::newRow("appointment repair without the customer") << "预约维修业务" << false << false << QStringList{"报修故障：不制冷"};
    QTest::newRow("installation keeps the customer anyway") << "预约安装业务" << false << true << QStringList{
        "安装内容：空调", "安装摘要："};
    // clang-format on
}

// One body serves the four rows; what differs between kinds is read from the OrderKind, so texts,
// table and column names follow the kind and are not repeated here.
void TestIntake::savesAnOrder() {
    QFETCH(QString, kind);
    QFETCH(bool, autoAdd);
    QFETCH(bool, customerStored);
    QFETCH(QStringList, slip);
    const repair::OrderKind& k = *repair::orderKind(kind);
    TWXYW_QTYWJD* w = open();
    // Taken before anything is saved, because the window closes after the save and the rows are
    // looked up by this number.
    const QString number = w->DanHao();
    QCOMPARE(w->windowTitle(), QStringLiteral("前台接单管理----") + number);
    // The number proposed for the order also stands in the customer box and the appliance box of a
    // new window. That shared proposal is why the three have to move together when the number
    // turns out to be taken.
    QCOMPARE(w->Edit1->text(), number);
    QCOMPARE(w->Edit5->text(), number);
    fill(w);
    w->CheckBox1->setChecked(autoAdd);
    if (k.appointment) {
        // The click matters even though RadioButton3 is already checked in a new window: it puts
        // the first 工单类别 of the kind into ComboBox33. Without it the box stays empty and the save
        // is refused with 请选择业务类别, as appointmentKindIsChosen shows.
        w->PageControl4->setCurrentIndex(1);
        (kind == QStringLiteral("预约安装业务") ? w->RadioButton4 : w->RadioButton3)->click();
        QVERIFY((kind == QStringLiteral("预约安装业务") ? w->RadioButton4 : w->RadioButton3)->isChecked());
        // The job box means a different thing for each kind: the appliance to install for an
        // installation, the fault for a repair. The save puts it into the column named by
        // k.jobColumn.
        w->ComboBox28->setEditText(kind == QStringLiteral("预约安装业务") ? QStringLiteral("空调") : QStringLiteral("不制冷"));
        w->DateTimePicker4->setDate(QDate(2030, 5, 7));
        w->ComboBox29->setEditText(QStringLiteral("上午"));
        w->ComboBox30->setEditText(QStringLiteral("10点"));
        w->ComboBox31->setEditText(QStringLiteral("1小时"));
        w->Edit20->setText(QStringLiteral("50"));
        w->ComboBox32->setEditText(QStringLiteral("预约上门服务时先电话联系"));
        // The route was not typed here. It came over from the address box on the customer pane,
        // and the slip prints it as 详细路线.
        QCOMPARE(w->Edit21->text(), QStringLiteral("解放路1号"));
    }
    // Two answers in the order of the questions: yes to adding the order, yes to printing the
    // slip. The texts are compared as a complete list, so a warning between them would fail the
    // row.
    fx->dialogs->answerQuestions({true, true});
    (k.appointment ? w->ToolButton6 : w->ToolButton14)->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{k.addQuestion, k.printQuestion}));

    // The master row.
    QCOMPARE(orders(), 1);
    // Reads one column of the order stored under the proposed number. If the save had moved on to
    // another number, these lookups would find no row.
    const auto master = [&](const char* c) { return fx->field(repair::kOrders, QLatin1String(c), "I_YWBH", number); };
    QCOMPARE(master("C_YWLB"), kind);
    QCOMPARE(master("C_CLQK"), k.createdState);
    QCOMPARE(master("CTQX"), QStringLiteral("1"));
    // With a new customer and a new appliance all three numbers are the same. The customer number
    // is kept on the order even in the row where no customer is stored.
    QCOMPARE(master("I_KHBH"), number);
    QCOMPARE(master("C_KHXM"), QStringLiteral("王"));
    QCOMPARE(master("I_DQBH"), number);
    QCOMPARE(master("C_JXBM"), QStringLiteral("JX001"));
    QCOMPARE(master("I_YGID"), clerkId);
    QCOMPARE(master("C_CZYG"), QStringLiteral("李四"));
    QCOMPARE(master("D_CJRQ"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (k.appointment) {
        // This is the category that the click on the radio button filled in, not one chosen by the
        // test.
        QCOMPARE(master("C_GDLB"), k.orderKinds.first());
        // The sentence is put together from the boxes: 2030-05-07, 上午 and 10点 run together without
        // blanks, then the words of the kind, then 1小时 and the fixed ending.
        QCOMPARE(master("C_CLSM"), QStringLiteral("客户要求2030-05-07上午10点") + k.visitWords + QStringLiteral("1小时内到达。"));
    } else {
        QCOMPARE(master("C_GDLB"), QString());
        // 普通 and 完成电话联系 were not typed by fill; they are what the window starts with. The pick-up
        // time in the middle is the date and time with two blanks between them.
        QCOMPARE(master("C_CLSM"), QStringLiteral("普通工单，预约取机时间：2030-05-06  15:30，完成电话联系，"));
    }
    // Its one detail row.
    QCOMPARE(fx->count(k.detailTable, QStringLiteral("I_YWBH = ?"), {number}), 1);
    // The detail row hangs on the order by the same I_YWBH. Its table depends on the kind, so the
    // columns asked for differ in the two branches below.
    const auto detail = [&](const QString& c) { return fx->field(k.detailTable, c, "I_YWBH", number); };
    if (k.appointment) {
        QCOMPARE(detail(k.jobColumn), kind == QStringLiteral("预约安装业务") ? QStringLiteral("空调") : QStringLiteral("不制冷"));
        QCOMPARE(detail(QStringLiteral("T_YYSJ")), QStringLiteral("2030-05-07上午10点"));
        QCOMPARE(detail(QStringLiteral("M_YBJ")), QStringLiteral("50"));
        // An appointment leaves the prepayment column empty, whereas a carry-in without a
        // prepayment stores 0.
        QCOMPARE(detail(QStringLiteral("M_YSK")), QString());
    } else {
        QCOMPARE(detail(QStringLiteral("C_SXGZ")), QStringLiteral("不制冷"));
        QCOMPARE(detail(QStringLiteral("D_YQSJ")), QStringLiteral("2030-05-06  15:30"));
        QCOMPARE(detail(QStringLiteral("M_YSK")), QStringLiteral("0"));
    }
    // The customer, the archive, the log rows.
    QCOMPARE(fx->count(kCustomers, QStringLiteral("C_BianHaoID = ?"), {number}), customerStored ? 1 : 0);
    // The main contact is the name with its form of address appended, 王 and 先生 giving 王先生, while
    // the order row above keeps the bare 王.
    if (customerStored)
        QCOMPARE(fx->field(kCustomers, QStringLiteral("C_ZhulianXiRen"), QStringLiteral("C_BianHaoID"), number),
                 QStringLiteral("王先生"));
    // The archive row is written for all four rows of the table, also where no customer is stored,
    // and takes its model from the customer and appliance panes.
    QCOMPARE(fx->field(repair::kArchive, QStringLiteral("C_DQXH"), QStringLiteral("I_DQBH"), number), QStringLiteral("KF-25"));
    QCOMPARE(fx->field(repair::kArchive, QStringLiteral("C_BZ"), QStringLiteral("I_DQBH"), number),
             QStringLiteral("前台接单自动添加"));
    const QString category = QStringLiteral("前台接单管理----") + number;
    // The log is compared as an ordered list: customer first if one was stored, then the archive,
    // then the order. That gives three rows, or two without a customer. The 空调 at the end is the
    // appliance category; for a repair the job box holds 不制冷.
    QStringList log;
    if (customerStored) log << category + "|李四前台接单自动添加客户资料" + number + "|添加成功";
    log << category + "|李四前台接单自动添加电器档案属性" + number + "|添加成功"
        << category + "|李四" + k.addLogAction + "空调|添加成功";
    QCOMPARE(fx->logRows(), log);

    // The slip, by the kind's template, with the number stored.
    QCOMPARE(fx->dialogs->previewTitles.size(), 1);
    const QString pdf = pdfText(fx->dialogs->lastPreviewPdf());
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
    // These lines are the same for every kind, so they are added here and not repeated in the data
    // rows.
    slip << QStringLiteral("单号：") + number << QStringLiteral("客户编号：") + number << QStringLiteral("操作员：李四")
         << QStringLiteral("电器编号：") + number;
    // Expected lines are cut into pieces and each piece is searched for by itself. This proves
    // that the words are on the slip, not how they are spaced or placed; the layout check above
    // covers overlaps.
    for (const QString& line : slip)
        for (const QString& piece : slipPieces(line)) QVERIFY2(pdf.contains(piece), qPrintable(piece + " in " + pdf));
    // Without 连续添加 the window closes.
    QVERIFY(!w->isVisible());
}

// Two windows open at once: each picker writes into the window that opened
// it, each window saves its own customer and appliance under its own number.
void TestIntake::twoWindowsEachTheirOwn() {
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen, I_DianHua) "
                            "VALUES ('K1', '甲', '甲先生', '111'), ('K2', '乙', '乙小姐', '222')"));
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng) VALUES ('空调'), ('冰箱')"));
    TWXYW_QTYWJD* first = open();
    TWXYW_QTYWJD* second = open();
    QVERIFY(first->DanHao().startsWith(QStringLiteral("KH")));
    // Both may hold the same number when opened in the same second.

    const auto pick = [this](TWXYW_QTYWJD* w, const QString& customer, int categoryRow) {
        // The customer picker is answered by chooseNext, set before the click that opens it. The
        // category list is a dialog of its own and needs the modal handler that follows.
        w->Edit3->setText(customer);
        fx->chooseNext(customer, true);
        w->SpeedButton4Click();
        fx->dialogs->onModal([this, categoryRow](QDialog* d) {
            auto* list = qobject_cast<TWZYWPZ_DQLBGL*>(d);
            if (!list) return int(QDialog::Rejected);
            // Rows count from zero: 0 is 空调 and 1 is 冰箱, the order in which they were inserted
            // above.
            list->SQL->setRecNo(categoryRow);
            fx->dialogs->answerQuestions({true});
            list->ToolButton12Click();
            return list->result();
        });
        w->SpeedButton13Click();
    };
    pick(first, QStringLiteral("K1"), 0);
    pick(second, QStringLiteral("K2"), 1);
    QCOMPARE(first->Edit1->text(), QStringLiteral("K1"));
    QCOMPARE(first->ComboBox2->currentText(), QStringLiteral("甲"));
    QCOMPARE(first->ComboBox17->currentText(), QStringLiteral("空调"));
    QCOMPARE(second->Edit1->text(), QStringLiteral("K2"));
    QCOMPARE(second->ComboBox2->currentText(), QStringLiteral("乙"));
    // The form of address was split off the stored contact 乙小姐, so the name box must not contain
    // it as well.
    QCOMPARE(second->ComboBox3->currentText(), QStringLiteral("小姐"));
    QCOMPARE(second->ComboBox17->currentText(), QStringLiteral("冰箱"));
    QVERIFY(first->KeHuID != second->KeHuID);

    // Says yes to whatever is asked except printing. A handler suits this test better than a queue
    // of answers, because it depends on the clock whether the second save shows a warning about
    // its number.
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    // Read before saving, since the first window closes once its order is stored.
    const QString firstNumber = first->DanHao();
    first->ToolButton14Click();
    // Decided before the second save, which may give that window's order another number. The
    // warning at the end is expected exactly when this is true, so the test holds whether or not
    // the windows were opened within one second.
    const bool sameSecond = second->DanHao() == firstNumber;
    second->ToolButton14Click();
    QCOMPARE(orders(), 2);
    // The second number is looked up by its customer, because a collision would have made it
    // differ from the one proposed.
    const QString secondNumber = fx->field(repair::kOrders, QStringLiteral("I_YWBH"), QStringLiteral("I_KHBH"), QStringLiteral("K2"));
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_YWBH"), QStringLiteral("I_KHBH"), QStringLiteral("K1")), firstNumber);
    QVERIFY(secondNumber != firstNumber);
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("C_DQLB"), QStringLiteral("I_YWBH"), firstNumber), QStringLiteral("空调"));
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("C_DQLB"), QStringLiteral("I_YWBH"), secondNumber), QStringLiteral("冰箱"));
    // Each appliance archive under its own order's number.
    QCOMPARE(fx->field(repair::kArchive, QStringLiteral("C_DQLB"), QStringLiteral("I_DQBH"), firstNumber), QStringLiteral("空调"));
    QCOMPARE(fx->field(repair::kArchive, QStringLiteral("C_DQLB"), QStringLiteral("I_DQBH"), secondNumber), QStringLiteral("冰箱"));
    QCOMPARE(fx->dialogs->contains(QStringLiteral("当前工单编号已存在，系统将会自动生成另一编号")), sameSecond);
    // The customers found keep their rows; the form of address once.
    QCOMPARE(fx->field(kCustomers, QStringLiteral("C_ZhulianXiRen"), QStringLiteral("C_BianHaoID"), QStringLiteral("K2")),
             QStringLiteral("乙小姐"));
}

// A failure half-way (a table the save writes late is gone): nothing of the
// order is stored, the person is told, the window keeps the order.
void TestIntake::failureStoresNothing_data() {
    // The table named here is dropped just before the save. The rows break the save at different
    // writes, so the rollback is tried with different amounts of work already done.
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("prepaid");
    QTest::newRow("detail row") << kCarryInDetail << false;
    QTest::newRow("archive") << repair::kArchive << false;
    QTest::newRow("log rows") << kLog << false;
    // With a prepayment confirmed beforehand, this row also proves that neither the ledger nor the
    // cash balance moves when the order fails.
    QTest::newRow("customer, with a prepayment") << kCustomers << true;
}

void TestIntake::failureStoresNothing() {
    QFETCH(QString, dropped);
    QFETCH(bool, prepaid);
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao();
    fill(w);
    if (prepaid) {
        // No amount is given, so the dialog's own proposal is accepted. It equals the quote of 80
        // that fill typed.
        confirmPayment(QString());
        w->SpeedButton27Click();
        QCOMPARE(w->Edit9->text(), QStringLiteral("80"));
    }
    // The ledger is compared with its count before the save, so the check rests on the change and
    // not on an assumed starting state.
    const int ledger = fx->count(kLedger);
    // Dropped after the window is open and filled, so that the failure comes from the save and not
    // from loading the window.
    fx->exec(QStringLiteral("DROP TABLE ") + dropped);
    fx->dialogs->clear();
    // One yes is enough: the save fails before it gets as far as the question about printing.
    fx->dialogs->answerQuestions({true});
    w->ToolButton14Click();
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QCOMPARE(orders(), 0);
    // The dropped table cannot be counted, so it is left out and the remaining ones must be empty.
    for (const QString& t : {kCarryInDetail, repair::kArchive, kCustomers, kLog})
        if (t != dropped) QCOMPARE(fx->count(t), 0);
    QCOMPARE(fx->count(kLedger), ledger);
    QCOMPARE(cash(), QStringLiteral("10.00"));
    // The window stays on its order, to be saved again.
    QVERIFY(w->isVisible());
    // The failed attempt must not use up the number, or a second 保存 would store the order under
    // another one.
    QCOMPARE(w->DanHao(), number);
}

// The prepayment is booked with the order, under the number stored, or not
// at all.
void TestIntake::prepayment_data() {
    // One word selects the path through the test below, which shares the setup and leaves early
    // where nothing is stored.
    QTest::addColumn<QString>("how");
    QTest::newRow("booked with the order") << "saved";
    QTest::newRow("number taken meanwhile") << "renumbered";
    QTest::newRow("order abandoned") << "abandoned";
    QTest::newRow("dialog closed") << "cancelled";
    QTest::newRow("no cash account") << "refused";
}

void TestIntake::prepayment() {
    QFETCH(QString, how);
    TWXYW_QTYWJD* w = open();
    fill(w);
    w->ComboBox2->setEditText(QStringLiteral("王"));
    QString summary;
    if (how == QLatin1String("cancelled")) {
        // The summary is read while the dialog is still open, then the dialog is left by its
        // closing button with the question answered yes. It is put together from the customer
        // name, 送修 and the category: 客户王送修空调预收款.
        fx->dialogs->onModal([&](QDialog* d) {
            auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
            summary = p->Memo1->toPlainText();
            fx->dialogs->answerQuestions({true});
            p->SpeedButton2Click();
            return p->result();
        });
    } else {
        // 30 replaces the 80 that the dialog proposes, so later checks can tell the typed amount
        // from the quote.
        confirmPayment(QStringLiteral("30"));
    }
    w->SpeedButton27Click();
    // Confirming the dialog just notes the amount in the window. The booking waits for the order's
    // save, so that both succeed or neither does.
    QCOMPARE(fx->count(kLedger), 0);  // nothing booked before the order is stored
    QCOMPARE(w->Edit9->text(), how == QLatin1String("cancelled") ? QStringLiteral("0") : QStringLiteral("30"));
    if (how == QLatin1String("cancelled")) QCOMPARE(summary, QStringLiteral("客户王送修空调预收款"));

    QString number = w->DanHao();
    if (how == QLatin1String("abandoned")) {
        fx->dialogs->answerQuestions({true});
        w->ToolButton15Click();
        // Giving up the order after a confirmed prepayment tells the person that the amount was
        // not booked, as the customer may already have handed it over.
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前工单没有保存，预收款30元没有入账"));
        QCOMPARE(fx->count(kLedger), 0);
        QCOMPARE(cash(), QStringLiteral("10.00"));
        return;
    }
    // The number is occupied after the window took it. CTQX '0' on this row shows that it counts
    // as taken all the same.
    if (how == QLatin1String("renumbered"))
        fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, CTQX) VALUES (?, '0')").arg(repair::kOrders), {number});
    // The account goes after the payment dialog was confirmed, so the refusal has to come from the
    // booking inside the save, and the order must be undone with it.
    if (how == QLatin1String("refused"))
        fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {clerk});
    fx->dialogs->clear();
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    w->ToolButton14Click();

    if (how == QLatin1String("refused")) {
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("您的账户不存在或已锁定，系统不能进行收支管理"));
        QCOMPARE(orders(), 0);
        QCOMPARE(fx->count(kLedger), 0);
        QVERIFY(w->isVisible());
        return;
    }
    if (how == QLatin1String("renumbered")) {
        QVERIFY(fx->dialogs->contains(QStringLiteral("当前工单编号已存在，系统将会自动生成另一编号")));
        // The new number is found by the kind of order, because the row inserted above has no
        // C_YWLB and so cannot be mistaken for it.
        QVERIFY(fx->field(repair::kOrders, QStringLiteral("I_YWBH"), QStringLiteral("C_YWLB"), QStringLiteral("送修维修业务")) != number);
        number = fx->field(repair::kOrders, QStringLiteral("I_YWBH"), QStringLiteral("C_YWLB"), QStringLiteral("送修维修业务"));
    }
    const QString booked = how == QLatin1String("cancelled") ? QStringLiteral("0") : QStringLiteral("30");
    QCOMPARE(fx->field(kCarryInDetail, QStringLiteral("M_YSK"), QStringLiteral("I_YWBH"), number), booked);
    if (how == QLatin1String("cancelled")) {
        QCOMPARE(fx->count(kLedger), 0);
        return;
    }
    // The ledger points at the order stored, and the cash moved once.
    QCOMPARE(fx->count(kLedger), 1);
    // C_FPHM ties the booking to the order, so after a renumbering it must be the number finally
    // stored and not the one the window showed when the dialog was confirmed.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_FPHM FROM ") + kLedger).toString(), number);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM ") + kLedger).toString(), QStringLiteral("30"));
    // 10.00 at the start plus the 30 booked once; 70.00 would mean it was booked twice.
    QCOMPARE(cash(), QStringLiteral("40.00"));
    QCOMPARE(fx->count(QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB"), QStringLiteral("C_FPHM = ?"), {number}), 1);
}

// A customer found whose main contact ends in its form of address is stored
// back with the form once; a typed name that already carries it too.
void TestIntake::formOfAddressOnce_data() {
    // Each row sets a contact against a form already chosen in the window. 张先生 is shown as 张 and
    // saved as 张先生; 张小姐 overrides the chosen 先生; 张三 has no form, takes the chosen one and becomes
    // 张三先生; a typed 李小姐 is not made 李小姐小姐.
    QTest::addColumn<QString>("stored");  // C_ZhulianXiRen found ("" types the name instead)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<QString>("saved");
    QTest::newRow("found with the form chosen") << "张先生" << "" << "先生" << "张" << "张先生";
    QTest::newRow("found with the other form") << "张小姐" << "" << "先生" << "张" << "张小姐";
    QTest::newRow("found without a form") << "张三" << "" << "先生" << "张三" << "张三先生";
    QTest::newRow("typed with the form") << "" << "李小姐" << "小姐" << "李小姐" << "李小姐";
}

void TestIntake::formOfAddressOnce() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, form);
    QFETCH(QString, nameBox);
    QFETCH(QString, saved);
    TWXYW_QTYWJD* w = open();
    fill(w);
    // Chosen after fill, which sets 先生, and before the search, so the row shows which of the two
    // wins: the form in the window or the one on the stored contact.
    w->ComboBox3->setCurrentIndex(w->ComboBox3->findText(form));
    // A typed customer is stored under the proposed number; for a customer who is found it is
    // replaced below by his own K9.
    QString customer = w->Edit1->text();
    if (!stored.isEmpty()) {
        customer = QStringLiteral("K9");
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_ZhulianXiRen, I_DianHua) VALUES "
                                "('K9', ?, '0571-1234')"),
                 {stored});
        w->Edit3->setText(QStringLiteral("0571-1234"));
        w->SpeedButton3Click();
        QCOMPARE(w->Edit1->text(), customer);
    } else {
        w->ComboBox2->setEditText(typed);
    }
    QCOMPARE(w->ComboBox2->currentText(), nameBox);
    // Yes to storing the order, no to printing the slip.
    fx->dialogs->answerQuestions({true, false});
    w->ToolButton14Click();
    QCOMPARE(fx->field(kCustomers, QStringLiteral("C_ZhulianXiRen"), QStringLiteral("C_BianHaoID"), customer), saved);
}

// Another workstation stored the number after the window's check: the
// save moves on to the next number inside its transaction, and the order,
// the numbers that stood for it, the archive and the log rows carry the
// number stored.
void TestIntake::numberTakenMeanwhile() {
    // Calls the save service directly instead of a window, so that the number is found to be taken
    // inside the save itself. A window would have checked the number first and hidden that path.
    const QString proposed = QStringLiteral("KH20300101080000");
    fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, CTQX) VALUES (?, '1')").arg(repair::kOrders), {proposed});
    intake::Order o;
    o.kind = repair::orderKind(repair::Kind::SongXiu).name;
    o.number = o.customer.number = o.appliance.number = proposed;
    // These flags say that the customer and appliance numbers are proposals of this order and not
    // those of stored rows. They let both move on with the order number; the number of a customer
    // who was found must stay, as foundCustomerKeepsHisNumber checks.
    o.customer.proposed = o.appliance.proposed = true;
    o.customer.name = QStringLiteral("赵");
    o.appliance.category = QStringLiteral("冰箱");
    intake::OrderIntake service;
    const intake::Saved s = service.save(o, cashbook::Operator::current(), clerkId);
    QVERIFY(s.saved);
    // The next number is the taken one with -001 appended, so KH20300101080000 becomes
    // KH20300101080000-001 for the order, the customer and the archive alike.
    const QString stored = QStringLiteral("KH20300101080000-001");
    QCOMPARE(s.number, stored);
    QCOMPARE(s.customerNumber, stored);
    QCOMPARE(s.applianceNumber, stored);
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_KHBH"), QStringLiteral("I_YWBH"), stored), stored);
    QCOMPARE(fx->count(kCarryInDetail, QStringLiteral("I_YWBH = ?"), {stored}), 1);
    QCOMPARE(fx->count(repair::kArchive, QStringLiteral("I_DQBH = ? AND I_KHID = ?"), {stored, stored}), 1);
    QCOMPARE(fx->count(kCustomers, QStringLiteral("C_BianHaoID = ?"), {stored}), 1);
    // Three rows for customer, archive and order under the final number. The count over the whole
    // table that follows shows that none was left under the number first proposed.
    QCOMPARE(fx->count(kLog, QStringLiteral("C_CaoZuoLeiBie = ?"), {QStringLiteral("前台接单管理----") + stored}), 3);
    QCOMPARE(fx->count(kLog), 3);
}

// The appliance found by its machine code or not at all, an archive added
// on the way coming over into the pane, and the history of the appliance
// with its lookup.
void TestIntake::applianceAndHistory() {
    // One archive with one earlier order, so that both the search by machine code and the history
    // have exactly one row to find.
    fx->exec(QStringLiteral("INSERT INTO %1 (I_DQBH, I_KHID, C_DQLB, C_DQPZ, C_DQXH, C_JXBM) VALUES "
                            "('DA1', 'K1', '空调', '挂机', 'KF-25', 'JX9')").arg(repair::kArchive));
    fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, I_DQBH, C_YWLB, CTQX) VALUES ('KH20200101000000', 'DA1', '送修维修业务', '0')")
                 .arg(repair::kOrders));
    TWXYW_QTYWJD* w = open();
    w->Edit13->setText(QStringLiteral("JX9"));
    w->SpeedButton12->click();
    QCOMPARE(w->Edit5->text(), QStringLiteral("DA1"));
    QCOMPARE(w->ComboBox19->currentText(), QStringLiteral("KF-25"));
    // The history is looked at after switching to its tab; the button for the lookup must be
    // enabled once there is a row.
    w->PageControl2->setCurrentIndex(1);
    QCOMPARE(w->SQL_d->recordCount(), 1);
    QVERIFY(w->SpeedButton21->isEnabled());
    QString looked;
    fx->dialogs->onModal([&](QDialog* d) {
        // The lookup must open on the order selected in the history: its number is already in the
        // search box, with one record found. The text is kept here because the dialog is gone when
        // the check runs.
        if (auto* h = qobject_cast<TWXYW_DQWXDA*>(d)) looked = h->Edit1->text() + "|" + QString::number(h->SQL->recordCount());
        return int(QDialog::Rejected);
    });
    w->SpeedButton21->click();
    QCOMPARE(looked, QStringLiteral("KH20200101000000|1"));

    // Nothing found: the order's own number, empty boxes.
    w->Edit13->setText(QStringLiteral("nothing"));
    w->SpeedButton12->click();
    // A search without a result puts the order's own number back, so the appliance found before
    // cannot slip into this order.
    QCOMPARE(w->Edit5->text(), w->DanHao());
    QCOMPARE(w->ComboBox17->currentText(), QString());
    // An archive added on the way, closed unsaved: its appliance comes over.
    QString proposed;
    // The archive window is left by reject without saving. It then asks whether to leave, which is
    // what the second of the two answers queued below is for; the first answers the question
    // whether to add the archive.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* e = qobject_cast<TWXYW_DQDAXX*>(d);
        if (!e) return int(QDialog::Rejected);
        proposed = e->Edit1->text();
        e->ComboBox1->setEditText(QStringLiteral("洗衣机"));
        e->reject();
        return int(QDialog::Rejected);
    });
    fx->dialogs->answerQuestions({true, true});
    w->SpeedButton16->click();
    // An archive opened from here gets a number of its own beginning with DA, not the order's KH
    // number. Both it and the typed category must reach the pane although nothing was stored.
    QVERIFY(proposed.startsWith(QStringLiteral("DA")));
    QCOMPARE(w->Edit5->text(), proposed);
    QCOMPARE(w->ComboBox17->currentText(), QStringLiteral("洗衣机"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("当前电器档案不存在，是否添加当前电器档案"),
                                                QStringLiteral("当前正在电器档案添加中，是否退出")}));
}

// Every box as full as a shop fills it: the slip still reads cleanly, no
// word drawn over another and none off the paper.
void TestIntake::longValuesPrintCleanly_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("carry-in") << "送修维修业务";
    QTest::newRow("appointment repair") << "预约维修业务";
}

void TestIntake::longValuesPrintCleanly() {
    QFETCH(QString, kind);
    const repair::OrderKind& k = *repair::orderKind(kind);
    TWXYW_QTYWJD* w = open();
    // fill comes first to set the boxes that have no long value, and the long texts then replace
    // its short ones.
    fill(w);
    w->ComboBox2->setEditText(QStringLiteral("深圳市南山区华强电子科技有限公司维修总部"));
    w->Edit2->setText(QStringLiteral("0755-86001234"));
    w->Edit4->setText(QStringLiteral("13912345678"));
    w->Edit8->setText(QStringLiteral("广东省深圳市南山区科技园南区高新南七道18号数字技术园B座1203室"));
    w->ComboBox17->setEditText(QStringLiteral("家用空调器"));
    w->ComboBox18->setEditText(QStringLiteral("变频挂壁式空调"));
    w->ComboBox19->setEditText(QStringLiteral("KFR-35GW/BpR3DYA1+1"));
    w->ComboBox20->setEditText(QStringLiteral("JX2026A0012345"));
    const QString fault = QStringLiteral("开机后压缩机不启动，室外机运转正常但不制冷，显示屏报E5故障代码，偶尔自动关机");
    const QString remark = QStringLiteral("客户要求更换原厂配件，取机前请先电话通知，周末不在家");
    if (k.appointment) {
        w->PageControl4->setCurrentIndex(1);
        // Clicked for its side effect: it fills the 工单类别, without which the appointment would be
        // refused.
        w->RadioButton3->click();
        w->ComboBox28->setEditText(fault);
        w->DateTimePicker4->setDate(QDate(2030, 5, 7));
        w->ComboBox29->setEditText(QStringLiteral("上午"));
        w->ComboBox30->setEditText(QStringLiteral("10点"));
        w->ComboBox31->setEditText(QStringLiteral("1小时"));
        w->Edit20->setText(QStringLiteral("1280.00"));
        w->ComboBox32->setEditText(QStringLiteral("预约上门服务时先电话联系"));
        w->Edit21->setText(QStringLiteral("南山区科技园南区高新南七道18号数字技术园B座1203室，地铁1号线高新园站A出口步行五百米"));
        w->Edit22->setText(remark);
    } else {
        w->ComboBox22->setEditText(fault);
        w->Edit17->setText(QStringLiteral("遥控器一个、电源线一条、说明书一本"));
        w->Edit18->setText(QStringLiteral("1280.00"));
        w->Edit19->setText(remark);
    }
    fx->dialogs->answerQuestions({true, true});
    (k.appointment ? w->ToolButton6 : w->ToolButton14)->click();
    // The exact list of questions also shows that the long values caused no warning or error on
    // the way to the slip.
    QCOMPARE(fx->dialogs->texts(), (QStringList{k.addQuestion, k.printQuestion}));
    QCOMPARE(fx->dialogs->previewTitles, QStringList{k.slipTemplate});
    const QString pdf = pdfText(fx->dialogs->lastPreviewPdf(), true);
    // Fault and remark are looked for as whole strings, so a text cut off at the edge of its box
    // would be noticed.
    for (const QString& piece : {fault, remark}) QVERIFY2(pdf.contains(piece), qPrintable(pdf));
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());
}

// The customer editor stored 张三 under the number the intake proposes (the
// same second): the order, its new customer and its archive move on to the
// next number together, and 张三's row is left as it was.
void TestIntake::proposedCustomerTakenInTheSameSecond() {
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao();
    // Inserted after the window took its number, which is how two workstations end up with the
    // same one.
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen, I_DianHua, "
                            "C_XiangXiDiZhi) VALUES (?, '张三', '张三', '0571-1111', '张家')"),
             {number});
    fill(w);
    w->ComboBox2->setEditText(QStringLiteral("李四"));
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    w->ToolButton14Click();
    QCOMPARE(orders(), 1);
    const QString next = number + QStringLiteral("-001");
    const auto customer = [&](const QString& no, const char* c) {
        return fx->field(kCustomers, QLatin1String(c), QStringLiteral("C_BianHaoID"), no);
    };
    // 张三 keeps his phone and address. Had the save treated the number as a customer already known,
    // 0571-8888 and 解放路1号 would have been written over his details.
    QCOMPARE(customer(number, "C_ZhulianXiRen"), QStringLiteral("张三"));
    QCOMPARE(customer(number, "I_DianHua"), QStringLiteral("0571-1111"));
    QCOMPARE(customer(number, "C_XiangXiDiZhi"), QStringLiteral("张家"));
    QCOMPARE(customer(next, "C_ZhulianXiRen"), QStringLiteral("李四先生"));
    QCOMPARE(customer(next, "I_DianHua"), QStringLiteral("0571-8888"));
    // No order holds the first number, but the order moves on with its customer all the same, so
    // that the three numbers stay equal.
    QCOMPARE(fx->count(repair::kOrders, QStringLiteral("I_YWBH = ?"), {number}), 0);
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_KHBH"), QStringLiteral("I_YWBH"), next), next);
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_DQBH"), QStringLiteral("I_YWBH"), next), next);
    QCOMPARE(fx->field(repair::kArchive, QStringLiteral("I_KHID"), QStringLiteral("I_DQBH"), next), next);
    const QString category = QStringLiteral("前台接单管理----") + next;
    QVERIFY(fx->logRows().contains(category + "|李四前台接单自动添加客户资料" + next + "|添加成功"));
    // Shows from the log as well that the save added a customer and did not edit the one holding
    // the number.
    QCOMPARE(fx->count(kLog, QStringLiteral("C_CaoZuoQingKuang LIKE ?"), {QStringLiteral("%修改客户资料%")}), 0);
}

// The proposed number stored meanwhile by an order, a customer or an
// archive (while the person answers the question): the order, its new
// customer and its archive go in under the next number of that second, and
// the warning names what held it.
void TestIntake::movedOnNumberToldByWhatHeldIt_data() {
    // Several holders may share one row; the last row checks that the warning then names both in
    // one sentence.
    QTest::addColumn<QStringList>("holders");  // "order", "customer", "archive"
    QTest::addColumn<QString>("warning");
    QTest::newRow("an order") << QStringList{"order"} << "当前工单编号已存在，系统将会自动生成另一编号";
    QTest::newRow("a customer") << QStringList{"customer"} << "当前客户编号已存在，系统将会自动生成另一编号";
    QTest::newRow("an archive") << QStringList{"archive"} << "当前电器档案编号已存在，系统将会自动生成另一编号";
    QTest::newRow("a customer and an archive")
        << QStringList{"customer", "archive"} << "当前客户编号和电器档案编号已存在，系统将会自动生成另一编号";
}

void TestIntake::movedOnNumberToldByWhatHeldIt() {
    QFETCH(QStringList, holders);
    QFETCH(QString, warning);
    const repair::OrderKind& k = repair::orderKind(repair::Kind::SongXiu);
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao(), next = number + QStringLiteral("-001");
    fill(w);
    fx->dialogs->clear();
    // The competing rows are inserted while the question is on the screen, after the window opened
    // and before it writes. The handler then returns yes for this question and no for the printing
    // that follows.
    fx->dialogs->onQuestion([&](const QString& q) {
        if (q == k.addQuestion) {
            if (holders.contains(QStringLiteral("order")))
                fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, C_YWLB, CTQX) VALUES (?, '送修维修业务', '0')")
                             .arg(repair::kOrders),
                         {number});
            if (holders.contains(QStringLiteral("customer")))
                fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHaoID, C_ZhulianXiRen) VALUES (?, '张三')").arg(kCustomers),
                         {number});
            if (holders.contains(QStringLiteral("archive")))
                fx->exec(QStringLiteral("INSERT INTO %1 (I_DQBH, I_KHID, C_DQLB) VALUES (?, 'K0', '洗衣机')")
                             .arg(repair::kArchive),
                         {number});
        }
        return q == k.addQuestion;
    });
    w->ToolButton14Click();
    // The handler refers to local variables of this test and must be removed before they go out of
    // scope, as cleanup may still cause dialogs.
    fx->dialogs->onQuestion({});
    // The warning belongs between the two questions: the order is confirmed, the collision told,
    // and the slip offered afterwards.
    QCOMPARE(fx->dialogs->texts(), (QStringList{k.addQuestion, warning, k.printQuestion}));
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("C_DQLB"), QStringLiteral("I_YWBH"), next), QStringLiteral("空调"));
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_KHBH"), QStringLiteral("I_YWBH"), next), next);
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_DQBH"), QStringLiteral("I_YWBH"), next), next);
    QCOMPARE(fx->field(kCustomers, QStringLiteral("C_ZhulianXiRen"), QStringLiteral("C_BianHaoID"), next),
             QStringLiteral("王先生"));
    QCOMPARE(fx->field(repair::kArchive, QStringLiteral("C_DQLB"), QStringLiteral("I_DQBH"), next), QStringLiteral("空调"));
    // What held the number keeps it, and nothing else does.
    QCOMPARE(fx->count(repair::kOrders, QStringLiteral("I_YWBH = ?"), {number}), holders.contains(QStringLiteral("order")) ? 1 : 0);
    QCOMPARE(fx->count(kCustomers, QStringLiteral("C_BianHaoID = ?"), {number}), holders.contains(QStringLiteral("customer")) ? 1 : 0);
    QCOMPARE(fx->count(repair::kArchive, QStringLiteral("I_DQBH = ?"), {number}), holders.contains(QStringLiteral("archive")) ? 1 : 0);
}

// Two intakes proposing one number: the other stored a carry-in for a new
// 张先生 under it; this one finds him by his mobile and saves an
// appointment, which moves on to the next order number. 张先生 keeps his
// number, the appointment points to it, and there is one 张先生.
// 添加 in 客户自定信息 before the order is saved stores the walk-in
// customer and loads him into the pane: the save keeps that one customer,
// and the order, its archive and the custom entries all point at him. A
// proposed number another customer holds moves on, as the save's does.
void TestIntake::customEntryAddsTheCustomerOnce_data() {
    QTest::addColumn<bool>("proposalTaken");
    QTest::newRow("proposed number free") << false;
    QTest::newRow("proposed number held by another customer") << true;
}

void TestIntake::customEntryAddsTheCustomerOnce() {
    QFETCH(bool, proposalTaken);
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao();
    if (proposalTaken)
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen) "
                                "VALUES (?, '张三', '张三')"),
                 {number});
    // What the new customer will be stored under: the proposed number if it is free, otherwise
    // that number with -001.
    const QString customer = proposalTaken ? number + QStringLiteral("-001") : number;
    fill(w);
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    QString entryOwner;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* e = qobject_cast<TKHZL_KHZDXX*>(d);
        if (!e) return int(QDialog::Rejected);
        // Read as soon as the entry dialog opens, to prove that it was already given the number
        // the customer was really stored under.
        entryOwner = e->Edit1->text();
        e->ComboBox1->setCurrentIndex(1);
        e->ComboBox1Change();
        e->ComboBox2->setEditText(QStringLiteral("中国银行"));
        e->ComboBox3->setEditText(QStringLiteral("6222 0001"));
        // Answers 是否添加当前自定信息 within the dialog. The yes queued further down belongs to the earlier
        // question, asked before this dialog appears.
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        return e->result();
    });
    fx->dialogs->answerQuestions({true});
    w->ZiDingXinXi->ToolButton2->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前客户不存在,是否保存当前客户信息后再添加自定信息", "是否添加当前自定信息",
                                                "客户自定信息添加成功"}));
    QCOMPARE(entryOwner, customer);
    // The pane holds the stored row.
    QCOMPARE(w->Edit1->text(), customer);
    QCOMPARE(fx->count(kCustomers), proposalTaken ? 2 : 1);
    QCOMPARE(fx->field(kCustomers, QStringLiteral("C_ZhulianXiRen"), QStringLiteral("C_BianHaoID"), customer),
             QStringLiteral("王先生"));

    const repair::OrderKind& k = repair::orderKind(repair::Kind::SongXiu);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true, false});
    w->ToolButton14->click();
    // No warning about numbers even when the proposal was taken: the customer is a stored one by
    // now, so another customer holding the order's number no longer concerns the order.
    QCOMPARE(fx->dialogs->texts(), (QStringList{k.addQuestion, k.printQuestion}));
    QCOMPARE(orders(), 1);
    QCOMPARE(fx->count(kCustomers), proposalTaken ? 2 : 1);
    QCOMPARE(fx->count(kCustomers, QStringLiteral("C_ZhulianXiRen = ?"), {QStringLiteral("王先生")}), 1);
    // The two numbers can part here. With the proposal taken, the order and its archive stay under
    // the proposed number while both point to the customer under -001.
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_KHBH"), QStringLiteral("I_YWBH"), number), customer);
    QCOMPARE(fx->field(repair::kArchive, QStringLiteral("I_KHID"), QStringLiteral("I_DQBH"), number), customer);
    QCOMPARE(fx->count(QStringLiteral("KHZL_KeHuZiDingXinXi_SJB")), 1);
    QCOMPARE(fx->count(QStringLiteral("KHZL_KeHuZiDingXinXi_SJB"), QStringLiteral("C_BianHaoID = ?"), {customer}), 1);
    if (proposalTaken)
        QCOMPARE(fx->field(kCustomers, QStringLiteral("C_ZhulianXiRen"), QStringLiteral("C_BianHaoID"), number),
                 QStringLiteral("张三"));
}

void TestIntake::proposalShowsNoOthersEntries_data() {
    // Chooses which half of the window is tested; the customer's entries and those of the archive
    // have separate tables, lists and buttons.
    QTest::addColumn<QString>("owner");  // "customer" or "appliance"
    QTest::newRow("customer") << "customer";
    QTest::newRow("appliance") << "appliance";
}

// Another workstation stored a customer or an archive with an entry under
// the number this intake proposes (the same second): the window lists none
// of its entries, and 添加 asks to store this window's own first.
void TestIntake::proposalShowsNoOthersEntries() {
    QFETCH(QString, owner);
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao();
    if (owner == QLatin1String("customer")) {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen) VALUES (?, '张三', '张三')")
                     .arg(kCustomers),
                 {number});
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiDingXinXi_SJB (C_BianHaoID, C_LeiBie, C_MingCheng, C_FangShi) "
                                "VALUES (?, '银行账号', '中国银行', '6222 0009')"),
                 {number});
        // Switching to the tab comes after the inserts, so the other workstation's entry is there
        // to be found if the list were read by the number alone.
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        QCOMPARE(w->ZiDingXinXi->SQL_a->recordCount(), 0);
        QVERIFY(!w->ZiDingXinXi->ToolButton4->isEnabled());
        // No is enough, as the point is that the question comes up at all. It shows that the
        // window regards its customer as not yet stored, although a row with that number exists.
        fx->dialogs->answerQuestions({false});
        w->ZiDingXinXi->ToolButton2->click();
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前客户不存在,是否保存当前客户信息后再添加自定信息")});
    } else {
        fx->exec(QStringLiteral("INSERT INTO %1 (I_DQBH, I_KHID, C_DQLB) VALUES (?, 'K0', '洗衣机')").arg(repair::kArchive),
                 {number});
        fx->exec(QStringLiteral("INSERT INTO %1 (I_DQBH, C_MC, C_SM) VALUES (?, '保修卡', '三年')").arg(repair::kArchiveEntries),
                 {number});
        // A search that finds no archive leaves the proposal in 电器编号.
        w->Edit13->setText(QStringLiteral("无此电器"));
        w->SpeedButton12Click();
        QCOMPARE(w->Edit5->text(), number);
        QCOMPARE(w->SQL_e->recordCount(), 0);
        QVERIFY(!w->SpeedButton17->isEnabled());
        QCOMPARE(w->Edit14->text(), QString());
        fx->dialogs->answerQuestions({false});
        w->SpeedButton16Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前电器档案不存在，是否添加当前电器档案")});
    }
    // The one entry inserted above is still there and no other was added, in either table.
    QCOMPARE(fx->count(QStringLiteral("KHZL_KeHuZiDingXinXi_SJB")), owner == QLatin1String("customer") ? 1 : 0);
    QCOMPARE(fx->count(repair::kArchiveEntries), owner == QLatin1String("appliance") ? 1 : 0);
}

void TestIntake::foundCustomerKeepsHisNumber() {
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao();
    // Saved through the service to play the other workstation, with the number this window has
    // already proposed for itself.
    intake::Order other;
    other.kind = repair::orderKind(repair::Kind::SongXiu).name;
    other.number = other.customer.number = other.appliance.number = number;
    other.customer.proposed = other.appliance.proposed = true;
    other.customer.name = QStringLiteral("张");
    // The address member takes the form of address here, not the street: with the name 张 it makes
    // the contact 张先生 that the search below loads.
    other.customer.address = QStringLiteral("先生");
    other.customer.mobile = QStringLiteral("13800002222");
    other.appliance.category = QStringLiteral("冰箱");
    QVERIFY(intake::OrderIntake().save(other, cashbook::Operator::current(), clerkId).saved);
    // Clears the rows of the first save, so the log checked at the end comes from the appointment
    // alone.
    fx->exec(QStringLiteral("DELETE FROM ") + kLog);

    w->Edit3->setText(QStringLiteral("13800002222"));
    w->SpeedButton3Click();
    // The customer's number now equals the window's own proposal. The save must still know that it
    // belongs to a stored customer, since equality of the numbers alone does not tell the two
    // cases apart.
    QCOMPARE(w->Edit1->text(), number);
    QCOMPARE(w->ComboBox2->currentText(), QStringLiteral("张"));
    // A changed address makes the save update the customer's row, which the new address and the
    // 修改客户资料 log row show at the end.
    w->Edit8->setText(QStringLiteral("新地址"));
    w->PageControl4->setCurrentIndex(1);
    w->RadioButton3->click();
    w->ComboBox28->setEditText(QStringLiteral("不制冷"));
    fx->dialogs->clear();
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    w->ToolButton6Click();
    QVERIFY(fx->dialogs->contains(QStringLiteral("当前工单编号已存在，系统将会自动生成另一编号")));
    QCOMPARE(orders(), 2);
    const QString appointment = fx->field(repair::kOrders, QStringLiteral("I_YWBH"), QStringLiteral("C_YWLB"),
                                          QStringLiteral("预约维修业务"));
    QVERIFY(appointment != number);
    // The order number has moved on, the customer number has not: the appointment points back to
    // the number under which the customer was first stored.
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("I_KHBH"), QStringLiteral("I_YWBH"), appointment), number);
    QCOMPARE(fx->count(kCustomers), 1);
    QCOMPARE(fx->field(kCustomers, QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("C_BianHaoID"), number),
             QStringLiteral("新地址"));
    QVERIFY(fx->logRows().contains(QStringLiteral("前台接单管理----") + appointment + "|李四前台接单自动修改客户资料" + number +
                                   "|修改成功"));
}

// A search of blanks is no search: told, and nothing is loaded (a customer
// or archive with an empty column would have matched).
void TestIntake::blankSearchLoadsNothing_data() {
    QTest::addColumn<bool>("appliance");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("customer") << false << "请输入要查询的客户信息";
    QTest::newRow("appliance") << true << "请输入电器相关信息";
}

void TestIntake::blankSearchLoadsNothing() {
    QFETCH(bool, appliance);
    QFETCH(QString, refusal);
    // Both rows have empty searchable columns, which is what a search text trimmed to nothing
    // would match.
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_ZhulianXiRen, I_DianHua, I_ShouJi, I_QQ, "
                            "C_Email) VALUES ('K1', '甲', '', '', '', '')"));
    fx->exec(QStringLiteral("INSERT INTO %1 (I_DQBH, I_KHID, C_DQLB, C_JXBM) VALUES ('DA1', 'K1', '空调', '')")
                 .arg(repair::kArchive));
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao();
    fx->dialogs->clear();
    if (appliance) {
        // Blanks and not an empty box, to make sure that the text is trimmed before it is judged.
        w->Edit13->setText(QStringLiteral("  "));
        w->SpeedButton12->click();
    } else {
        w->Edit3->setText(QStringLiteral("  "));
        w->SpeedButton3->click();
    }
    QCOMPARE(fx->dialogs->texts(), QStringList{refusal});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(w->Edit1->text(), number);
    QCOMPARE(w->Edit5->text(), number);
    // An empty KeHuID together with the unchanged numbers shows that the window still regards its
    // customer as new.
    QVERIFY(w->KeHuID.isEmpty());
    QCOMPARE(w->ComboBox2->currentText(), QString());
    QCOMPARE(w->ComboBox17->currentText(), QString());
}

// Esc, the close box and 直接关闭 leave one way: the question (No keeps the
// order), the notice of a prepayment left unbooked, the desk refreshed.
void TestIntake::everyWayOutAsks_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("直接关闭") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "box";
}

void TestIntake::everyWayOutAsks() {
    QFETCH(QString, how);
    auto desk = std::make_unique<TWXYW_WXYWGL>();
    // The intake reaches the desk through this global, so it is set by hand to the window built
    // here. The unique_ptr keeps ownership.
    WXYW_WXYWGL = desk.get();
    desk->show();
    QCOMPARE(desk->SQL->recordCount(), 0);
    TWXYW_QTYWJD* w = open();
    // Leaving may delete the window, so the later check goes through a QPointer and accepts either
    // a deleted or a hidden window.
    QPointer<TWXYW_QTYWJD> alive = w;
    w->Var_YinYong = QStringLiteral("1");
    fill(w);
    confirmPayment(QStringLiteral("30"));
    w->SpeedButton27Click();
    // Another order meanwhile, for the desk's refresh to show.
    fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, C_YWLB, D_CJRQ, CTQX) VALUES ('KH1', '送修维修业务', ?, '1')")
                 .arg(repair::kOrders),
             {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    // The three ways out in one place, used twice: first with No, then with Yes.
    const auto leave = [&] {
        if (how == QLatin1String("button"))
            w->ToolButton15->click();
        else if (how == QLatin1String("esc"))
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
    };
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({false});
    leave();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否放弃当前工单")});
    QVERIFY(w->isVisible());
    // After No the confirmed prepayment is still in its box, so the order can be saved with it.
    QCOMPARE(w->Edit9->text(), QStringLiteral("30"));

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    leave();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否放弃当前工单"),
                                                QStringLiteral("当前工单没有保存，预收款30元没有入账")}));
    QVERIFY(!alive || !alive->isVisible());
    // The desk showed nothing when it opened, so the one record proves that it was read again as
    // the intake closed. It is the KH1 row inserted above; the abandoned order stored nothing.
    QCOMPARE(desk->SQL->recordCount(), 1);
    QCOMPARE(fx->count(kLedger), 0);
    QCOMPARE(orders(), 1);
}

// A carry-in prepayment confirmed before an appointment is saved from the
// same window is not booked with the appointment, and leaving tells so.
void TestIntake::appointmentLeavesThePrepayment() {
    TWXYW_QTYWJD* w = open();
    fill(w);
    confirmPayment(QStringLiteral("30"));
    w->SpeedButton27Click();
    w->PageControl4->setCurrentIndex(1);
    w->RadioButton3->click();
    w->ComboBox28->setEditText(QStringLiteral("不制冷"));
    fx->dialogs->clear();
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    w->ToolButton6Click();
    QCOMPARE(orders(), 1);
    QVERIFY(!w->isVisible());
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前工单没有保存，预收款30元没有入账"));
    QCOMPARE(fx->count(kLedger), 0);
    QCOMPARE(cash(), QStringLiteral("10.00"));
}

// The desk's refresh fails as the intake closes: the error is told and the
// program goes on; the window is closed.
void TestIntake::failedDeskRefreshIsTold() {
    auto desk = std::make_unique<TWXYW_WXYWGL>();
    WXYW_WXYWGL = desk.get();
    desk->show();
    TWXYW_QTYWJD* w = open();
    w->Var_YinYong = QStringLiteral("1");
    QPointer<TWXYW_QTYWJD> alive = w;
    // Dropped after both windows are open, so that the desk's next read is the one to fail.
    fx->exec(QStringLiteral("DROP TABLE ") + repair::kOrders);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->close();
    // Two dialogs in all: the question about giving up the order, then the error. There was no
    // prepayment, so no notice comes between them.
    QCOMPARE(fx->dialogs->shown.size(), 2);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QVERIFY(!alive || !alive->isVisible());
}

// Expands to main() with a QApplication and this test object. The class is fully declared by now,
// so the slots whose bodies follow below run like the others, in the order of their declaration.
QTEST_MAIN(TestIntake)
// 连续添加 of the appointment pane starts the next order with the kind and
// its 工单类别 as they were; the job box starts empty.
void TestIntake::continueKeepsAppointmentKind() {
    TWXYW_QTYWJD* w = open();
    const QString first = w->DanHao();
    fill(w);
    w->PageControl4->setCurrentIndex(1);
    w->RadioButton4->click();
    // Chosen after the click on the radio button, because that click fills in the kind's first
    // 工单类别 and would replace a choice made earlier.
    w->ComboBox33->setCurrentIndex(w->ComboBox33->findText(QStringLiteral("商家安装")));
    w->ComboBox28->setEditText(QStringLiteral("空调"));
    // Has to be ticked before the save, which decides by it whether to close the window or to
    // start the next order in it.
    w->CheckBox3->setChecked(true);
    fx->dialogs->answerQuestions({true, false});
    w->ToolButton6->click();
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("C_GDLB"), QStringLiteral("I_YWBH"), first), QStringLiteral("商家安装"));
    QVERIFY(w->isVisible());
    QVERIFY(w->RadioButton4->isChecked());
    QCOMPARE(w->ComboBox33->currentText(), QStringLiteral("商家安装"));
    QCOMPARE(w->ComboBox28->currentText(), QString());
}

// A new window has no order kind chosen for the appointment: saved so, it
// is refused and nothing is stored; the kind the person then chooses is
// the one stored.
void TestIntake::appointmentKindIsChosen() {
    TWXYW_QTYWJD* w = open();
    const QString number = w->DanHao();
    fill(w);
    w->PageControl4->setCurrentIndex(1);
    // The kind looks chosen while its category is empty, and the radio button is deliberately not
    // clicked here. It is this state that the save must refuse.
    QVERIFY(w->RadioButton3->isChecked());
    QCOMPARE(w->ComboBox33->currentText(), QString());
    w->ComboBox28->setEditText(QStringLiteral("不制冷"));
    w->ToolButton6->click();
    // The refusal is the sole dialog: the check comes before the question whether to add the
    // order, so no answer has to be queued.
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请选择业务类别")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(orders(), 0);
    QCOMPARE(fx->count(kCustomers), 0);
    QVERIFY(fx->logRows().isEmpty());

    fx->dialogs->clear();
    w->ComboBox33->setCurrentIndex(w->ComboBox33->findText(QStringLiteral("商家保修")));
    fx->dialogs->answerQuestions({true, false});
    w->ToolButton6->click();
    const repair::OrderKind& k = *repair::orderKind(QStringLiteral("预约维修业务"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{k.addQuestion, k.printQuestion}));
    QCOMPARE(orders(), 1);
    // Stored under the number the window had from the start, so the refused attempt did not use it
    // up.
    QCOMPARE(fx->field(repair::kOrders, QStringLiteral("C_GDLB"), QStringLiteral("I_YWBH"), number), QStringLiteral("商家保修"));
}

// 保存 told that the connection broke at the commit ("…未能确认…"), the
// commit carried out or not, then pressed again: one order under the
// window's number, its prepayment booked once.
void TestIntake::unconfirmedCommitStoresOnce_data() {
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::newRow("stored") << true;
    QTest::newRow("lost") << false;
}

void TestIntake::unconfirmedCommitStoresOnce() {
    QFETCH(bool, stored);
    // Held through a QPointer because the window may close and delete itself after the second
    // press.
    QPointer<TWXYW_QTYWJD> w = open();
    fill(w);
    confirmPayment(QStringLiteral("30"));
    w->SpeedButton27Click();
    const QString number = w->DanHao();
    fx->dialogs->clear();
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    {
        // The cut applies within this block, which also covers the second press, so the object is
        // gone before the tables are checked.
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        // Stored lets the commit take effect and loses just the reply; Lost drops the commit
        // itself. The window gets the same message in both cases and cannot tell them apart at
        // that moment.
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        w->ToolButton14Click();
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->last().text,
                 QStringLiteral("与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"));
        fx->dialogs->clear();
        // The second press has to find out what became of the first. The window's number makes
        // this possible, as it is the same in both attempts.
        w->ToolButton14Click();
    }
    fx->dialogs->onQuestion({});
    if (stored) {
        // If the first commit went through, the second press asks nothing and names the stored
        // order, instead of taking its own row for another workstation's and storing a copy under
        // the next number.
        QCOMPARE(fx->dialogs->texts(), QStringList{"当前单据已保存，单号：" + number + "，不能重复保存"});
        QCOMPARE(w->DanHao(), number);
    } else {
        // If it was lost, the second press is an ordinary save up to the question about printing,
        // with no warning that the number is taken.
        QVERIFY(fx->dialogs->texts().last().contains(QStringLiteral("打印")));
        QVERIFY(!fx->dialogs->contains(QStringLiteral("当前工单编号已存在，系统将会自动生成另一编号")));
    }
    // From here on both rows must look alike: one order, one detail and one booking under the same
    // number, and a balance of 10.00 plus 30.
    QCOMPARE(orders(), 1);
    QCOMPARE(fx->count(repair::kOrders, QStringLiteral("I_YWBH = ?"), {number}), 1);
    QCOMPARE(fx->count(kCarryInDetail), 1);
    QCOMPARE(fx->count(kLedger), 1);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_FPHM FROM ") + kLedger).toString(), number);
    QCOMPARE(cash(), QStringLiteral("40.00"));
}

#include "tst_intake.moc"
