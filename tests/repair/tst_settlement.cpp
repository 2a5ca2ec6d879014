// The settlement forms driven as a person would, against the real server
// core: every way of registering the money (cash, the customer's debt, a
// merchant job) with what is owed above, at or below the prepayment, the
// customer found or not and the dialog booked or cancelled; a result flag
// left over from an earlier attempt; a failure half-way storing nothing and
// the retry booking once; an order closed meanwhile; an employee's share
// checked again with one stored meanwhile, and refused past what is left
// whatever the others' stored shares hold; the money formats of the
// statement rows; what is owed read from the stored rows whatever a box
// says (the prepayment, an ordered sale's and merchant statements' totals);
// a warranty period that is no number of days.
#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_KHDZJS.h"
#include "client/finance/FCWGL_SJYWDZ.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Chooser.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/Settlement.h"
#include "support/Between.h"
#include "support/DeskFixture.h"
#include "support/RepairOrders.h"
#include "support/Workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
const QString kLoans = QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB");
const QString kNumber = QStringLiteral("KH20300101090000");
const QString kFailed = QStringLiteral("业务金额登记失败，不能进行取机处理");

}  // namespace

class TestSettlement : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    QString clerk, clerkId, merchantId;

    // The order KH... (a carry-in unless kind says otherwise): service 100,
    // the prepayment given, one employee.
    void addCarryIn(const QString& prepayment, bool customer, const QString& kind = QStringLiteral("送修维修业务")) {
        OrderRow o;
        o.number = kNumber;
        o.kind = kind;
        o.orderKind = QStringLiteral("新接工单");
        o.state = repair::orderKind(kind)->doneState;
        addOrder(*fx, o);
        fx->exec(QStringLiteral("UPDATE %1 SET M_FWJE = '100', M_QTFY = '0', M_YSK = ? WHERE I_YWBH = ?")
                     .arg(repair::orderKind(kind)->detailTable),
                 {prepayment, kNumber});
        fx->exec(QStringLiteral("INSERT INTO WXYW_DianQiDangAnXiangXi_SJB (I_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_JXBM) "
                                "VALUES (?, '洗衣机', '滚筒', 'XQG70', 'JX1')"),
                 {QStringLiteral("D") + kNumber});
        if (customer)
            fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen, "
                                    "I_DianHua, I_ShouJi, C_XiangXiDiZhi) VALUES (?, '王五', '王先生', '0571-1', '139', '解放路1号')"),
                     {QStringLiteral("C") + kNumber});
        addStaff(QStringLiteral("YG1"), QStringLiteral("60"));
    }
    void addStaff(const QString& employee, const QString& share) {
        fx->exec(QStringLiteral("INSERT INTO WXYW_WeiXiuYuanGongXiangXi_SJB (I_YWBH, C_YGBH, C_YGXM, M_YWJE) VALUES (?, ?, '赵', ?)"),
                 {kNumber, employee, share});
    }
    // The form as the desk opens it.
    TWXYW_SXYWQJ* open() {
        auto* w = new TWXYW_SXYWQJ;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Var_YinYong = QStringLiteral("0");
        w->Edit1->setText(kNumber);
        w->show();
        return w;
    }
    // The appointment repair receipt as the desk opens it.
    TWXYW_YYWXHD* openReceipt() {
        auto* w = new TWXYW_YYWXHD;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Var_YinYong = QStringLiteral("0");
        w->Edit1->setText(kNumber);
        w->setWindowTitle(w->windowTitle() + QStringLiteral("----新接工单"));
        w->show();
        return w;
    }
    // How the person answers the dialogs the commit opens: "book" confirms
    // them, anything else closes them without; first does what the person
    // does in a dialog before.
    void drive(const QString& way, bool book, std::function<void(QDialog*)> first = {}) {
        fx->dialogs->onQuestion([](const QString& text) { return !text.contains(QStringLiteral("是否打印")); });
        fx->dialogs->onModal([this, way, book, first](QDialog* d) {
            if (first) first(d);
            if (auto* p = qobject_cast<TCWGL_ZJSZ*>(d)) {
                if (!book) return int(QDialog::Rejected);
                p->ComboBox2DropDown();
                p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(QStringLiteral("维修收入")));
                p->ComboBox2Change();
                // Without a customer the person names the party.
                if (p->ComboBox3->currentText().isEmpty()) p->ComboBox3->setCurrentText(QStringLiteral("路人"));
                p->SpeedButton1Click();
                return p->result();
            }
            if (auto* l = qobject_cast<TCWGL_GSJZGL*>(d)) {
                if (!book) return int(QDialog::Rejected);
                l->Edit3->setText(QStringLiteral("王"));
                l->SpeedButton2Click();
                return l->result();
            }
            if (auto* c = qobject_cast<Chooser*>(d)) {
                if (!book) return int(QDialog::Rejected);
                c->ComboBox1->setCurrentText(QStringLiteral("海尔售后"));
                c->ToolButton2Click();
                c->DBGrid1DblClick();
                return c->isVisible() ? int(QDialog::Rejected) : c->result();
            }
            return int(QDialog::Rejected);
        });
        Q_UNUSED(way);
    }
    // Messages shown (not the questions), in order.
    QStringList messages() const {
        QStringList m;
        for (const auto& s : fx->dialogs->shown)
            if (s.kind != ScriptedDialogs::Kind::Question) m << s.text;
        return m;
    }
    QString state() {
        return fx->scalar(QStringLiteral("SELECT C_CLQK || '/' || CTQX FROM WXYW_WeiXiuanZhungYeWuXiangXi_SJB WHERE I_YWBH = ?"),
                          {kNumber})
            .toString();
    }
    int rows(const QString& table, const QString& column = QStringLiteral("C_YWBH")) {
        return fx->count(table, column + QStringLiteral(" = ?"), {kNumber});
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        fx.reset();
    }
    void init() {
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        clerkId = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {clerk})
                      .toString();
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = '0' WHERE C_YuanGongID = ?"), {clerk});
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk, clerkId);
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '维修收入', '收入')"));
        fx->exec(QStringLiteral("INSERT INTO SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID, C_ShangJiaMingCheng) VALUES "
                                "('SJ1', '海尔售后')"));
        merchantId = fx->scalar(QStringLiteral("SELECT ID FROM SJGL_WangLaiShangJiaXiangXi_SJB")).toString();
    }
    void cleanup() {
        QList<QPointer<SettlementForm>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<SettlementForm*>(w)) open << f;
        for (const auto& f : open) delete f.data();
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    void formLoad();
    void shareCountsAnotherStoredMeanwhile_data();
    void shareCountsAnotherStoredMeanwhile();
    void commit_data();
    void commit();
    void staleFlag();
    void installationWithoutClass();
    void failureHalfWay_data();
    void failureHalfWay();
    void closedMeanwhile();
    void owedIsWhatIsBooked_data();
    void owedIsWhatIsBooked();
    void registeredMustBeOwed_data();
    void registeredMustBeOwed();
    void debtGoesWithTheSettlement_data();
    void debtGoesWithTheSettlement();
    void moneyFormats_data();
    void moneyFormats();
    void owedFromTheStoredRows_data();
    void owedFromTheStoredRows();
    void warrantyPeriodNotDays_data();
    void warrantyPeriodNotDays();
    void collectedNotAnAmount_data();
    void collectedNotAnAmount();
    void shareRefused_data();
    void shareRefused();
    void storedPartNotAnAmount_data();
    void storedPartNotAnAmount();
    void totalBeyondTheAmounts_data();
    void totalBeyondTheAmounts();
};

// The form before the commit: the warranty of the category, the totals
// (a collected amount typed is replaced when they run again), the share of
// an employee within what is left to share, a charge item deleted.
void TestSettlement::formLoad() {
    addCarryIn(QStringLiteral("30"), true);
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng, T_BaoXiuShiJian, C_BaoXiuShuoMing) "
                            "VALUES ('洗衣机', '365', '整机一年')"));
    fx->exec(QStringLiteral("INSERT INTO WXYW_WeiXiuXiangMuXiangXi_SJB (I_YWBH, C_XMMC, M_XMJE) VALUES (?, '清洗', '20')"), {kNumber});
    QPointer<TWXYW_SXYWQJ> w = open();
    QCOMPARE(w->Edit2->text(), QStringLiteral("洗衣机"));
    QCOMPARE(w->Memo3->toPlainText(), QStringLiteral("整机一年"));
    QCOMPARE(w->DateTimePicker2->date(), QDate::currentDate().addDays(365));
    QCOMPARE(w->Edit11->text(), QStringLiteral("0"));
    QCOMPARE(w->Edit12->text(), QStringLiteral("20.00"));
    QCOMPARE(w->Label23->text(), QStringLiteral("120.00元"));
    QCOMPARE(w->Label21->text(), QStringLiteral("90.00元"));
    w->Edit15->setText(QStringLiteral("110"));
    w->Edit13->setText(QStringLiteral("100.5"));
    QCOMPARE(w->Edit15->text(), QStringLiteral("120.50"));

    // 100.50 to share (120.50 less 20 of items); YG1 holds 60.
    fx->dialogs->clear();
    w->Edit16->setText(QStringLiteral("101"));
    w->SpeedButton3Click();
    w->Edit16->setText(QStringLiteral("0"));
    w->SpeedButton3Click();
    fx->dialogs->answerQuestions({true});
    w->Edit16->setText(QStringLiteral("100.5"));
    w->SpeedButton3Click();
    QCOMPARE(messages(), (QStringList{"您输入的金额大于分红金额", "金额不能为空", "修改完成"}));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YWJE FROM WXYW_WeiXiuYuanGongXiangXi_SJB WHERE C_YGBH = 'YG1'")).toString(),
             QStringLiteral("100.50"));

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->ToolButton7Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作删除当前收费项目", "项目金额删除成功"}));
    QCOMPARE(w->Edit12->text(), QStringLiteral("0"));
    QVERIFY(!w->ToolButton7->isEnabled());
    QCOMPARE(w->Edit15->text(), QStringLiteral("100.50"));
}

void TestSettlement::shareCountsAnotherStoredMeanwhile_data() {
    QTest::addColumn<QString>("typed");  // YG1's new share
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");  // YG1's share afterwards
    QTest::newRow("still within") << "40" << "修改完成" << "40.00";
    QTest::newRow("no longer within") << "45" << "您输入的金额大于分红金额" << "60";
}

// 100 to share; YG1 holds 60. Another workstation gives YG2 60 after the
// form checked YG1's new share and before it is stored: the share is
// checked again with YG2's, in the bracket that writes it.
void TestSettlement::shareCountsAnotherStoredMeanwhile() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    addCarryIn(QStringLiteral("30"), true);
    addStaff(QStringLiteral("YG2"), QStringLiteral("0"));
    QPointer<TWXYW_SXYWQJ> w = open();
    QCOMPARE(w->Edit15->text(), QStringLiteral("100.00"));
    const quint16 port = fx->port();
    const QString number = kNumber;
    Between b(*fx, Tdata->SQLConnection1, QStringLiteral("SELECT ID FROM WXYW_WeiXiuYuanGongXiangXi_SJB WHERE ID"),
              [port, number] {
                  Workstation ws(port);
                  ws.q.exec(QStringLiteral("UPDATE WXYW_WeiXiuYuanGongXiangXi_SJB SET M_YWJE = '60.00' WHERE I_YWBH = ? "
                                           "AND C_YGBH = 'YG2'"),
                            {number});
              });
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->Edit16->setText(typed);
    w->SpeedButton3Click();
    QVERIFY(b.started());
    QCOMPARE(b.join(), QString());
    QCOMPARE(messages(), QStringList{message});
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YWJE FROM WXYW_WeiXiuYuanGongXiangXi_SJB WHERE C_YGBH = 'YG1'")).toString(),
             stored);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YWJE FROM WXYW_WeiXiuYuanGongXiangXi_SJB WHERE C_YGBH = 'YG2'")).toString(),
             QStringLiteral("60.00"));
}

void TestSettlement::commit_data() {
    QTest::addColumn<QString>("way");        // cash, debt, merchant
    QTest::addColumn<QString>("prepayment"); // of a total of 100
    QTest::addColumn<bool>("customer");      // the customer row is there
    QTest::addColumn<bool>("book");          // the dialog books / chooses
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("cash");           // ledger rows of the order
    QTest::addColumn<int>("debts");          // the customer's debt rows
    QTest::addColumn<int>("merchantRows");   // merchant statement rows
    const QString noDebt = QStringLiteral("当前电器预交款大于或等于维修金额，不需要客户欠款登记");
    const QString noCustomer = QStringLiteral("当前客户不存在，不能进行客户欠款");
    // clang-format off
    QTest::newRow("cash owed, customer, booked")        << "cash" << "30" << true << true << QStringList{} << true << 1 << 0 << 0;
    QTest::newRow("cash owed, customer, cancelled")     << "cash" << "30" << true << false << QStringList{kFailed} << false << 0 << 0 << 0;
    QTest::newRow("cash owed, no customer, booked")     << "cash" << "30" << false << true << QStringList{} << true << 1 << 0 << 0;
    QTest::newRow("cash owed, no customer, cancelled")  << "cash" << "30" << false << false << QStringList{kFailed} << false << 0 << 0 << 0;
    QTest::newRow("cash even, no dialog")               << "cash" << "100" << true << false << QStringList{} << true << 0 << 0 << 0;
    QTest::newRow("cash even, no customer")             << "cash" << "100" << false << false << QStringList{} << true << 0 << 0 << 0;
    QTest::newRow("cash refund, nothing booked")        << "cash" << "130" << true << true << QStringList{kFailed} << false << 0 << 0 << 0;
    QTest::newRow("debt owed, customer, booked")        << "debt" << "30" << true << true << QStringList{} << true << 0 << 1 << 0;
    QTest::newRow("debt owed, customer, cancelled")     << "debt" << "30" << true << false << QStringList{kFailed} << false << 0 << 0 << 0;
    QTest::newRow("debt owed, no customer")             << "debt" << "30" << false << true << QStringList{noCustomer, kFailed} << false << 0 << 0 << 0;
    QTest::newRow("debt even")                          << "debt" << "100" << true << true << QStringList{noDebt} << true << 0 << 0 << 0;
    QTest::newRow("debt refund")                        << "debt" << "130" << false << true << QStringList{noDebt, kFailed} << false << 0 << 0 << 0;
    QTest::newRow("merchant owed, chosen")              << "merchant" << "30" << true << true << QStringList{} << true << 0 << 0 << 1;
    QTest::newRow("merchant refund, chosen")            << "merchant" << "130" << false << true << QStringList{} << true << 0 << 0 << 1;
    QTest::newRow("merchant even, none chosen")         << "merchant" << "100" << true << false << QStringList{kFailed} << false << 0 << 0 << 0;
    // clang-format on
}

void TestSettlement::commit() {
    QFETCH(QString, way);
    QFETCH(QString, prepayment);
    QFETCH(bool, customer);
    QFETCH(bool, book);
    QFETCH(QStringList, shown);
    QFETCH(bool, closed);
    QFETCH(int, cash);
    QFETCH(int, debts);
    QFETCH(int, merchantRows);
    addCarryIn(prepayment, customer);
    QPointer<TWXYW_SXYWQJ> w = open();
    QCOMPARE(w->Edit15->text(), QStringLiteral("100.00"));
    if (way == QLatin1String("debt")) w->CheckBox1->setChecked(true);
    if (way == QLatin1String("merchant")) w->RadioButton3->setChecked(true);
    drive(way, book);
    fx->dialogs->clear();
    w->SpeedButton1Click();

    QCOMPARE(messages().join("|"), shown.join("|"));
    QCOMPARE(state(), closed ? QStringLiteral("取机完成/0") : QStringLiteral("维修完成/1"));
    QCOMPARE(fx->count(kLedger, QStringLiteral("C_FPHM = ?"), {kNumber}), cash);
    QCOMPARE(fx->count(kLoans), debts);
    QCOMPARE(rows(settle::kMerchantStatements), merchantRows);
    QCOMPARE(rows(settle::kCustomerStatements), closed ? 1 : 0);
    QCOMPARE(rows(settle::kStaffAmounts, QStringLiteral("C_YWDH")), closed ? 1 : 0);
    QCOMPARE(fx->count(QStringLiteral("WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB"), QStringLiteral("I_YWBH = ? AND T_WCSJ <> ''"),
                       {kNumber}),
             closed ? 1 : 0);
    QCOMPARE(fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("C_CaoZuoQingKuang = ?"),
                       {QStringLiteral("李四处理客户取机业务") + kNumber}),
             closed ? 1 : 0);
    if (closed) {
        QVERIFY(!w || !w->isVisible());  // the form closes after a settlement
        QCOMPARE(fx->dialogs->texts().filter(QStringLiteral("是否打印")), QStringList{"客户取机成功，是否打印当前保修单"});
    } else {
        QVERIFY(w && w->isVisible());
    }
    if (merchantRows)
        QCOMPARE(fx->scalar(QStringLiteral("SELECT I_ShangJiaID FROM ") + settle::kMerchantStatements).toString(), merchantId);
    if (cash) {
        // The income carries the order's number and the amount owed; the cash
        // in hand of the operator took it.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM ") + kLedger).toString(), QStringLiteral("70.00"));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {clerk})
                     .toString(),
                 QStringLiteral("70.00"));
    }
}

// A flag left by an earlier attempt (the even-amount question answered No,
// a chooser closed) never lets a later attempt close an order with nothing
// registered.
void TestSettlement::staleFlag() {
    addCarryIn(QStringLiteral("100"), true);
    QPointer<TWXYW_SXYWQJ> w = open();
    // First attempt: nothing owed, the question answered No.
    fx->dialogs->answerQuestions({false});
    w->SpeedButton1Click();
    QVERIFY(fx->dialogs->texts().first().startsWith(QStringLiteral("是否确定当前客户取机.")));
    QCOMPARE(state(), QStringLiteral("维修完成/1"));
    // A merchant chooser's leftovers as well.
    w->YesNo = QStringLiteral("1");
    w->I_SJID = merchantId;
    // Then 50 more service: 50 owed, the payment dialog closed unbooked.
    w->Edit13->setText(QStringLiteral("150"));
    QCOMPARE(w->Edit15->text(), QStringLiteral("150.00"));
    drive(QStringLiteral("cash"), false);
    fx->dialogs->clear();
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts().first(),
             QStringLiteral("是否确定当前客户取机，以下金额情况:\r预交金额：100元\r实收金额：150.00元\r欠款金额：50.00元\r工单类别：新接工单"));
    QCOMPARE(messages(), QStringList{kFailed});
    QCOMPARE(state(), QStringLiteral("维修完成/1"));
    QCOMPARE(rows(settle::kCustomerStatements), 0);
    QCOMPARE(w->YesNo, QString());
    // Booked the next time: closed once, one income.
    drive(QStringLiteral("cash"), true);
    w->SpeedButton1Click();
    QCOMPARE(state(), QStringLiteral("取机完成/0"));
    QCOMPARE(fx->count(kLedger), 1);
}

// An installation whose class is neither a new job nor a merchant's takes
// the merchant path, but writes no merchant statement row.
void TestSettlement::installationWithoutClass() {
    OrderRow o;
    o.number = kNumber;
    o.kind = QStringLiteral("预约安装业务");
    o.orderKind = QStringLiteral("其它");
    o.state = QStringLiteral("安装完成");
    addOrder(*fx, o);
    auto* w = new TWXYW_AZCJHD;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Var_YinYong = QStringLiteral("0");
    w->Edit1->setText(kNumber);
    w->setWindowTitle(w->windowTitle() + QStringLiteral("----其它"));
    w->show();
    QVERIFY(!w->RadioButton1->isChecked() && !w->RadioButton2->isChecked());
    QCOMPARE(w->SpeedButton1->text(), QStringLiteral("确定回单"));
    drive(QStringLiteral("merchant"), true);
    w->SpeedButton1Click();
    QCOMPARE(state(), QStringLiteral("回单完成/0"));
    QCOMPARE(rows(settle::kMerchantStatements), 0);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_YWLB FROM ") + settle::kCustomerStatements).toString(), QStringLiteral("预约安装业务"));
    QCOMPARE(fx->count(QStringLiteral("WXYW_YuYueAnZhuangYeWuXiongXi_SJB"), QStringLiteral("T_WCSJ <> ''")), 1);
    QCOMPARE(fx->logRows().last(), QStringLiteral("安装拆机回单----其它|李四处理预约安装拆机业务回单") + kNumber + QStringLiteral("|回单成功"));
}

// A statement failing half-way (the second employee's amount row refused):
// nothing of the settlement stays, its cash or debt included, and the retry
// settles once.
void TestSettlement::failureHalfWay_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("cash") << "cash";
    QTest::newRow("debt") << "debt";
}

void TestSettlement::failureHalfWay() {
    QFETCH(QString, way);
    const bool debt = way == QLatin1String("debt");
    addCarryIn(QStringLiteral("30"), true);
    addStaff(QStringLiteral("YG2"), QStringLiteral("10"));
    fx->exec(QStringLiteral("CREATE UNIQUE INDEX UX_Test_OneAmountRow ON ") + settle::kStaffAmounts + QStringLiteral(" (C_YWDH)"));
    QPointer<TWXYW_SXYWQJ> w = open();
    w->CheckBox1->setChecked(debt);
    drive(way, true);
    fx->dialogs->clear();
    w->SpeedButton1Click();

    QCOMPARE(state(), QStringLiteral("维修完成/1"));
    QCOMPARE(fx->count(kLedger), 0);
    QCOMPARE(fx->count(kLoans), 0);
    QCOMPARE(fx->count(settle::kStaffAmounts), 0);
    QCOMPARE(fx->count(settle::kCustomerStatements), 0);
    QCOMPARE(fx->count(QStringLiteral("WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB"), QStringLiteral("T_WCSJ <> ''")), 0);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {clerk})
                 .toString(),
             QStringLiteral("0"));
    QCOMPARE(fx->dialogs->shown.last().kind, ScriptedDialogs::Kind::ErrorBox);
    QCOMPARE(messages().size(), 1);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->YesNo, QString());

    fx->exec(QStringLiteral("DROP INDEX UX_Test_OneAmountRow"));
    fx->dialogs->clear();
    w->SpeedButton1Click();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(state(), QStringLiteral("取机完成/0"));
    QCOMPARE(fx->count(kLedger), debt ? 0 : 1);
    QCOMPARE(fx->count(kLoans), debt ? 1 : 0);
    QCOMPARE(fx->count(settle::kStaffAmounts), 2);
    QCOMPARE(fx->count(settle::kCustomerStatements), 1);
}

// An order closed by another workstation after the form checked it: the
// conditional close refuses, and the cash booked with it is not stored.
void TestSettlement::closedMeanwhile() {
    addCarryIn(QStringLiteral("30"), true);
    fx->exec(QStringLiteral("UPDATE WXYW_WeiXiuanZhungYeWuXiangXi_SJB SET C_CLQK = '业务作废', CTQX = '0'"));
    settle::Order o;
    o.kind = &repair::orderKind(repair::Kind::SongXiu);
    o.number = kNumber;
    o.service = QStringLiteral("100");
    o.collected = QStringLiteral("100");
    o.caption = QStringLiteral("送修业务取机");
    settle::Money m;
    m.way = settle::Money::Way::Cash;
    cashbook::Entry e;
    e.party = cashbook::Party::Other;
    e.date = QDate::currentDate();
    e.item = QStringLiteral("维修金额");
    e.category = QStringLiteral("维修收入");
    e.amount = QStringLiteral("70.00");
    e.invoiceAmount = QStringLiteral("70.00");
    m.cash = e;
    settle::Settlement s;
    const settle::Result r = s.commit(o, m);
    QVERIFY(!r.settled);
    QCOMPARE(r.message, QStringLiteral("当前工单不存在或已处理完成"));
    QCOMPARE(state(), QStringLiteral("业务作废/0"));
    QCOMPARE(fx->count(kLedger), 0);
    QCOMPARE(fx->count(settle::kCustomerStatements), 0);
}

void TestSettlement::owedIsWhatIsBooked_data() {
    QTest::addColumn<QString>("kind");  // C_YWLB
    QTest::addColumn<QString>("way");   // cash or debt
    QTest::newRow("carry-in, cash") << "送修维修业务" << "cash";
    QTest::newRow("carry-in, debt") << "送修维修业务" << "debt";
    QTest::newRow("appointment, cash") << "预约维修业务" << "cash";
    QTest::newRow("appointment, debt") << "预约维修业务" << "debt";
}

// 100 due, 30 prepaid: the dialog opens with the 70.00 owed and the person
// types 7 over it. What is owed is what is booked, and the statement's
// total and collected amount tell the same.
void TestSettlement::owedIsWhatIsBooked() {
    QFETCH(QString, kind);
    QFETCH(QString, way);
    const bool debt = way == QLatin1String("debt");
    const repair::OrderKind& k = *repair::orderKind(kind);
    addCarryIn(QStringLiteral("30"), true, kind);
    QPointer<SettlementForm> w = k.kind == repair::Kind::SongXiu ? static_cast<SettlementForm*>(open()) : openReceipt();
    QCOMPARE(w->Edit15->text(), QStringLiteral("100.00"));
    w->CheckBox1->setChecked(debt);
    QString offered, left;
    drive(way, true, [&](QDialog* d) {
        auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
        auto* l = qobject_cast<TCWGL_GSJZGL*>(d);
        QLineEdit* amount = p ? p->Edit1 : l ? l->Edit1 : nullptr;
        if (!amount) return;
        offered = amount->text();
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("7"));
        left = amount->text();
    });
    fx->dialogs->clear();
    w->SpeedButton1Click();

    QCOMPARE(offered, QStringLiteral("70.00"));
    QCOMPARE(left, QStringLiteral("70.00"));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(state(), k.settledState + QStringLiteral("/0"));
    if (debt) {
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_JCJE FROM ") + kLoans).toString(), QStringLiteral("70.00"));
        QCOMPARE(fx->count(kLedger), 0);
    } else {
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM ") + kLedger + QStringLiteral(" WHERE C_FPHM = ?"), {kNumber})
                     .toString(),
                 QStringLiteral("70.00"));
        QCOMPARE(fx->count(kLoans), 0);
    }
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_HJJE || '|' || M_SSJE FROM ") + settle::kCustomerStatements).toString(),
             QStringLiteral("100|100.00"));
}

void TestSettlement::registeredMustBeOwed_data() {
    QTest::addColumn<QString>("way");     // none, cash, debt
    QTest::addColumn<QString>("amount");  // the amount registered
    QTest::addColumn<QString>("message"); // empty: settled
    const QString off = QStringLiteral("登记金额%1元与欠款金额70.00元不符，不能进行取机处理");
    QTest::newRow("cash short") << "cash" << "7" << off.arg("7.00");
    QTest::newRow("cash over") << "cash" << "70.01" << off.arg("70.01");
    QTest::newRow("debt short") << "debt" << "7.00" << off.arg("7.00");
    QTest::newRow("nothing") << "none" << "" << off.arg("0.00");
    QTest::newRow("cash owed") << "cash" << "70" << "";
    QTest::newRow("debt owed") << "debt" << "70.00" << "";
}

// Whoever settles: cash or a debt other than what is owed (the collected
// amount less the prepayment) closes nothing and books nothing.
void TestSettlement::registeredMustBeOwed() {
    QFETCH(QString, way);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    addCarryIn(QStringLiteral("30"), true);
    settle::Order o;
    o.kind = &repair::orderKind(repair::Kind::SongXiu);
    o.number = kNumber;
    o.service = QStringLiteral("100");
    o.collected = QStringLiteral("100");
    o.caption = QStringLiteral("送修业务取机");
    settle::Money m;
    if (way == QLatin1String("cash")) {
        m.way = settle::Money::Way::Cash;
        cashbook::Entry e;
        e.number = QStringLiteral("ZJ20300101090000");
        e.party = cashbook::Party::Other;
        e.partyName = QStringLiteral("路人");
        e.date = e.invoiceDate = QDate::currentDate();
        e.item = QStringLiteral("维修金额");
        e.category = QStringLiteral("维修收入");
        e.amount = e.invoiceAmount = amount;
        m.cash = e;
    } else if (way == QLatin1String("debt")) {
        m.way = settle::Money::Way::Debt;
        LoanDebt d;
        d.partyId = QStringLiteral("1");
        d.number = QStringLiteral("JZ20300101090000");
        d.signature = QStringLiteral("王");
        d.reason = QStringLiteral("送修洗衣机维修金额");
        d.amount = amount;
        m.debt = d;
    }
    settle::Settlement s;
    const settle::Result r = s.commit(o, m);
    QCOMPARE(r.message, message);
    QCOMPARE(r.settled, message.isEmpty());
    QCOMPARE(state(), message.isEmpty() ? QStringLiteral("取机完成/0") : QStringLiteral("维修完成/1"));
    QCOMPARE(fx->count(kLedger), message.isEmpty() && way == QLatin1String("cash") ? 1 : 0);
    QCOMPARE(fx->count(kLoans), message.isEmpty() && way == QLatin1String("debt") ? 1 : 0);
    QCOMPARE(fx->count(settle::kCustomerStatements), message.isEmpty() ? 1 : 0);
    if (message.isEmpty() && way == QLatin1String("debt")) QCOMPARE(r.debtNumber, QStringLiteral("JZ20300101090000"));
}

void TestSettlement::debtGoesWithTheSettlement_data() {
    QTest::addColumn<bool>("writes");  // the other workstation writes the row the settlement is about to write
    QTest::newRow("looked at meanwhile") << false;
    QTest::newRow("the bracket runs again") << true;
}

// The customer's debt is booked in the settlement's transaction: another
// workstation sees no debt before the order is settled, and a settlement
// run again (on PostgreSQL, the detail row written meanwhile) books one.
void TestSettlement::debtGoesWithTheSettlement() {
    QFETCH(bool, writes);
    addCarryIn(QStringLiteral("30"), true);
    QPointer<TWXYW_SXYWQJ> w = open();
    w->CheckBox1->setChecked(true);
    drive(QStringLiteral("debt"), true);
    const quint16 port = fx->port();
    const QString number = kNumber, loans = kLoans;
    int seen = -1;
    {
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("UPDATE WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB SET T_WCSJ"),
                  [port, number, loans, writes, &seen] {
                      Workstation ws(port);
                      if (writes) {
                          ws.q.exec(QStringLiteral("UPDATE WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB SET C_BZ = '已通知' "
                                                   "WHERE I_YWBH = ?"),
                                    {number});
                      } else {
                          ws.q.query(QStringLiteral("SELECT COUNT(*) AS N FROM ") + loans);
                          seen = ws.q.fieldByName(QStringLiteral("N")).asInteger();
                      }
                  });
        fx->dialogs->clear();
        w->SpeedButton1Click();
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    if (!writes) QCOMPARE(seen, 0);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(state(), QStringLiteral("取机完成/0"));
    QCOMPARE(fx->count(kLoans, QStringLiteral("M_JCJE = '70.00' AND C_JHFS = '业务欠款' AND M_HRJE = '0'")), 1);
    QCOMPARE(fx->count(kLoans), 1);
    QCOMPARE(fx->logRows().filter(QStringLiteral("公司借支管理|李四业务欠款70.00 元|登记成功")).size(), 1);
    QCOMPARE(fx->count(settle::kCustomerStatements), 1);
    QCOMPARE(fx->count(settle::kStaffAmounts), 1);
    if (writes)
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_BZ FROM WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB")).toString(),
                 QStringLiteral("已通知"));
}

// The statement rows: four fees "%10.2f" untrimmed, the total in its
// shortest exact form, the collected amount trimmed; the employee rows the
// collected amount and their own shares.
void TestSettlement::moneyFormats_data() {
    QTest::addColumn<QString>("parts");    // one parts row's total
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QStringList>("fees");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("collected");
    // clang-format off
    QTest::newRow("150")    << "26.5" << "123.45" << "0.05" << QStringList{"     26.50", "      0.00", "    123.45", "      0.05"} << "150" << "150.00";
    QTest::newRow("123.45") << "0.1"  << "123.35" << "0"    << QStringList{"      0.10", "      0.00", "    123.35", "      0.00"} << "123.45" << "123.45";
    QTest::newRow("0.5")    << "0"    << "0.5"    << ""     << QStringList{"      0.00", "      0.00", "      0.50", "      0.00"} << "0.5" << "0.50";
    // clang-format on
}

void TestSettlement::moneyFormats() {
    QFETCH(QString, parts);
    QFETCH(QString, service);
    QFETCH(QString, other);
    QFETCH(QStringList, fees);
    QFETCH(QString, total);
    QFETCH(QString, collected);
    addCarryIn(QStringLiteral("0"), true);
    addStaff(QStringLiteral("YG2"), QStringLiteral("5.5"));
    fx->exec(QStringLiteral("UPDATE WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB SET M_FWJE = ?, M_QTFY = ?"), {service, other});
    fx->exec(QStringLiteral("INSERT INTO WXYW_SunHuaiPeiJianXiangXi_SJB (I_YWBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE) "
                            "VALUES (?, '皮带', ?, '1', ?)"),
             {kNumber, parts, parts});
    fx->exec(QStringLiteral("INSERT INTO SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID, C_ShangJiaMingCheng) VALUES ('SJ2', '格力')"));
    QPointer<TWXYW_SXYWQJ> w = open();
    w->RadioButton3->setChecked(true);  // a merchant job: no money dialog, both statements
    drive(QStringLiteral("merchant"), true);
    w->SpeedButton1Click();
    QCOMPARE(state(), QStringLiteral("取机完成/0"));
    for (const QString& table : {settle::kCustomerStatements, settle::kMerchantStatements}) {
        const QString row = fx->scalar(QStringLiteral("SELECT M_PJFY || '|' || M_XMJE || '|' || M_FWJE || '|' || M_QTFY || '|' "
                                                      "|| M_HJJE || '|' || M_SSJE || '|' || C_YWLB FROM ")
                                       + table)
                                .toString();
        QCOMPARE(row, (fees + QStringList{total, collected, QStringLiteral("电器送修业务")}).join(QLatin1Char('|')));
    }
    QCOMPARE(fx->scalar(QStringLiteral("SELECT I_KeHuID FROM ") + settle::kCustomerStatements).toString(), QStringLiteral("C") + kNumber);
    QCOMPARE(fx->count(settle::kStaffAmounts, QStringLiteral("M_YWZE = ? AND C_YWLB = '送修维修业务'"), {collected}), 2);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_FHJE FROM ") + settle::kStaffAmounts + QStringLiteral(" WHERE I_YuanGongID = 'YG2'"))
                 .toString(),
             QStringLiteral("5.5"));
}

// A box typed over (or its text changed however) settles nothing but what
// the stored rows owe: the prepayment of the three settlement forms is the
// one stored with the order (30 of 100, so 70 owed; read again when the
// settlement books, a prepayment stored meanwhile refuses it); an ordered
// sale of 80.00 and merchant statements of 123.45 are settled whole.
void TestSettlement::owedFromTheStoredRows_data() {
    QTest::addColumn<QString>("window");   // carry-in, appointment, installation, sale, statements
    QTest::addColumn<QString>("how");      // typed (keys), forced (the text set anyway), meanwhile (stored elsewhere)
    QTest::addColumn<QString>("text");     // typed over the prepayment or the payment dialog's amount
    QTest::addColumn<QString>("message");  // the last message; the forms' settlements show none
    QTest::addColumn<QString>("booked");   // the income booked; empty: none
    const QString fine;
    // clang-format off
    QTest::newRow("carry-in, prepayment typed above")      << "carry-in" << "typed" << "100" << fine << "70.00";
    QTest::newRow("carry-in, prepayment typed below")      << "carry-in" << "typed" << "0" << fine << "70.00";
    QTest::newRow("carry-in, prepayment forced above")     << "carry-in" << "forced" << "100" << fine << "70.00";
    QTest::newRow("appointment, prepayment forced below")  << "appointment" << "forced" << "0" << fine << "70.00";
    QTest::newRow("installation, prepayment forced above") << "installation" << "forced" << "100" << fine << "70.00";
    QTest::newRow("carry-in, prepayment stored meanwhile") << "carry-in" << "meanwhile" << "50" << "登记金额70.00元与欠款金额50.00元不符，不能进行取机处理" << "";
    QTest::newRow("ordered sale typed lower")              << "sale" << "typed" << "8" << "订购产品结算成功" << "80.00";
    QTest::newRow("ordered sale forced lower")             << "sale" << "forced" << "8" << "登记金额8.00元与订购金额80.00元不符，不能进行结算" << "";
    QTest::newRow("merchant statements typed lower")       << "statements" << "typed" << "1" << "结算维修安装业务成功" << "123.45";
    QTest::newRow("merchant statements forced lower")      << "statements" << "forced" << "1" << "登记金额1.00元与实收金额123.45元不符，不能进行结算" << "";
    // clang-format on
}

void TestSettlement::owedFromTheStoredRows() {
    QFETCH(QString, window);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, booked);
    const bool sale = window == QLatin1String("sale"), statements = window == QLatin1String("statements");
    const auto typeOver = [&](QLineEdit* box) {
        if (how == QLatin1String("forced")) {
            box->setText(text);
            return;
        }
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    QString offered;
    const auto inDialog = [&](QDialog* d) {
        auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
        if (!p) return;
        offered = p->Edit1->text();
        if (how == QLatin1String("meanwhile"))
            fx->exec(QStringLiteral("UPDATE WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB SET M_YSK = ? WHERE I_YWBH = ?"), {text, kNumber});
        else if (sale || statements)
            typeOver(p->Edit1);
    };

    if (sale || statements) {
        fx->grant(clerk, sale ? QStringLiteral("客户对账结算") : QStringLiteral("商家业务对账"));
        std::unique_ptr<QWidget> w;
        QToolButton* settleButton = nullptr;
        if (sale) {
            fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen, "
                                    "D_ChuangJianRiQi) VALUES ('KH1', '张三', '张三', '2025-01-01')"));
            const QString customer = fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuZiLiaoXiangXi_SJB")).toString();
            fx->exec(QStringLiteral("INSERT INTO CWGL_KeHuDingGouXiaoShouChanPinDan_SJB (I_XSDH, I_KHID, C_KHMC, M_HJJE, "
                                    "D_CJRQ) VALUES ('XS1', ?, '张三', '80.00', ?)"),
                     {customer, todayText()});
            fx->exec(QStringLiteral("INSERT INTO CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB (C_XSDH, I_CPBH, M_HJJE) "
                                    "VALUES ('XS1', 'CP1', '30.00'), ('XS1', 'CP2', '50.00')"));
            auto* k = new TCWGL_KHDZJS;
            w.reset(k);
            k->show();
            settleButton = k->TabSheet4->button(QStringLiteral("ToolButton25"));
        } else {
            for (const auto& [no, received] : {std::pair{"YW1", "120.00"}, std::pair{"YW2", "3.45"}})
                fx->exec(QStringLiteral("INSERT INTO ") + settle::kMerchantStatements +
                             QStringLiteral(" (I_ShangJiaID, C_YWBH, M_HJJE, M_SSJE, D_CJRQ) VALUES (?, ?, ?, ?, ?)"),
                         {merchantId, QString::fromUtf8(no), QString::fromUtf8(received), QString::fromUtf8(received),
                          todayText()});
            auto* m = new TCWGL_SJYWDZ;
            w.reset(m);
            m->show();
            settleButton = m->TabSheet2->button(QStringLiteral("ToolButton30"));
        }
        drive(QStringLiteral("cash"), true, inDialog);
        fx->dialogs->clear();
        settleButton->click();

        QCOMPARE(offered, sale ? QStringLiteral("80.00") : QStringLiteral("123.45"));
        QCOMPARE(fx->dialogs->last().text, message);
        QCOMPARE(fx->count(kLedger), booked.isEmpty() ? 0 : 1);
        if (!booked.isEmpty())
            QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM ") + kLedger).toString(), booked);
        // Nothing is removed unless it was settled whole.
        if (sale) {
            QCOMPARE(fx->count(QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinDan_SJB")), booked.isEmpty() ? 1 : 0);
            QCOMPARE(fx->count(QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB")), booked.isEmpty() ? 2 : 0);
        } else {
            QCOMPARE(fx->count(settle::kMerchantStatements), booked.isEmpty() ? 2 : 0);
        }
        return;
    }

    const QString kind = window == QLatin1String("carry-in")      ? QStringLiteral("送修维修业务")
                         : window == QLatin1String("appointment") ? QStringLiteral("预约维修业务")
                                                                  : QStringLiteral("预约安装业务");
    const repair::OrderKind& k = *repair::orderKind(kind);
    addCarryIn(QStringLiteral("30"), true, kind);
    QPointer<SettlementForm> w;
    if (k.kind == repair::Kind::SongXiu) {
        w = open();
    } else if (k.kind == repair::Kind::YuYueWeiXiu) {
        w = openReceipt();
    } else {
        auto* f = new TWXYW_AZCJHD;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->Var_YinYong = QStringLiteral("0");
        f->Edit1->setText(kNumber);
        f->setWindowTitle(f->windowTitle() + QStringLiteral("----新接工单"));
        f->show();
        w = f;
    }
    QCOMPARE(w->Edit9->text(), QStringLiteral("30"));
    QVERIFY(w->Edit9->isReadOnly());
    if (how != QLatin1String("meanwhile")) typeOver(w->Edit9);
    QCOMPARE(w->Edit15->text(), QStringLiteral("100.00"));
    drive(QStringLiteral("cash"), true, inDialog);
    fx->dialogs->clear();
    w->SpeedButton1Click();

    // The question and the dialog tell the owed amount of the prepayment stored.
    QVERIFY2(fx->dialogs->texts().constFirst().contains(QStringLiteral("预交金额：30元")),
             qPrintable(fx->dialogs->texts().constFirst()));
    QCOMPARE(offered, QStringLiteral("70.00"));
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(state(), booked.isEmpty() ? k.doneState + QStringLiteral("/1") : k.settledState + QStringLiteral("/0"));
    QCOMPARE(fx->count(kLedger, QStringLiteral("C_FPHM = ?"), {kNumber}), booked.isEmpty() ? 0 : 1);
    if (!booked.isEmpty())
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM ") + kLedger).toString(), booked);
    QCOMPARE(fx->count(settle::kCustomerStatements), booked.isEmpty() ? 0 : 1);
}

// The category's warranty period is a whole number of days; anything else
// is told, naming the box it comes from, and gives no warranty end of its
// own (the end stays at the start for the clerk to set).
void TestSettlement::warrantyPeriodNotDays_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<int>("days");         // the warranty end, days from today
    QTest::newRow("whole days") << "90" << "" << 90;
    QTest::newRow("none") << "" << "" << 0;
    QTest::newRow("no number") << "一年" << "保修时间“一年”不是有效的天数" << 0;
    QTest::newRow("a fraction") << "12.5" << "保修时间“12.5”不是有效的天数" << 0;
    QTest::newRow("negative") << "-3" << "保修时间“-3”不是有效的天数" << 0;
    QTest::newRow("beyond any date") << "999999999999" << "保修时间“999999999999”不是有效的天数" << 0;
    QTest::newRow("5,475 characters") << QString(5475, QLatin1Char('8')) << "保修时间“88888888888888888888…”不是有效的天数" << 0;
}

void TestSettlement::warrantyPeriodNotDays() {
    QFETCH(QString, period);
    QFETCH(QString, message);
    QFETCH(int, days);
    addCarryIn(QStringLiteral("30"), true);
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng, T_BaoXiuShiJian, "
                            "C_BaoXiuShuoMing) VALUES ('洗衣机', ?, '整机')"),
             {period});
    fx->dialogs->clear();
    QPointer<TWXYW_SXYWQJ> w = open();
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(w->DateTimePicker2->date(), QDate::currentDate().addDays(days));
}

// A typed amount that is no amount (the collected amount, the service fee,
// other costs) stops the settlement before anything is asked or written,
// told in the money kit's words, quoting at most the start of what was typed.
void TestSettlement::collectedNotAnAmount_data() {
    QTest::addColumn<QString>("box");  // Edit13, Edit14 or Edit15
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("collected malformed") << "Edit15" << "1.2.3" << "实收金额“1.2.3”不是有效的金额";
    QTest::newRow("collected 5,475 characters") << "Edit15" << QString(5475, QLatin1Char('8'))
                                                << "实收金额“88888888888888888888…”不是有效的金额：最多13位整数";
    QTest::newRow("service malformed") << "Edit13" << "1.2.3" << "服务金额“1.2.3”不是有效的金额";
    QTest::newRow("other costs three decimals") << "Edit14" << "1.005" << "其它费用“1.005”不是有效的金额：最多两位小数";
}

void TestSettlement::collectedNotAnAmount() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    addCarryIn(QStringLiteral("30"), true);
    QPointer<TWXYW_SXYWQJ> w = open();
    const QString before = state();
    fx->dialogs->clear();
    drive(QStringLiteral("cash"), true);
    w->findChild<QLineEdit*>(box)->setText(typed);
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QVERIFY(w->isVisible());
    QCOMPARE(state(), before);
    QCOMPARE(fx->count(kLedger), 0);
    QCOMPARE(fx->count(kLoans), 0);
}

// A share refused, nothing stored: one that is no amount, told in the
// money kit's words; one that takes the shares past what is left, in the
// window's words, whatever the other staff's stored shares hold (each
// "copies amount"). 100 to share, YG1 holds 60; the status tells what is
// left, or the kit's words where cents cannot hold it (the collected
// amount typed, a part stored).
void TestSettlement::shareRefused_data() {
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("collected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("left");
    const int error = int(ui::Icon::Error), warning = int(ui::Icon::Warning);
    const QString tooMuch = QStringLiteral("您输入的金额大于分红金额");
    // With YG1's 60.00: 2^63 - 1 cents.
    const QStringList most{"9223 9999999999999.99", "1 3720368547790.30"};
    const QString mostLeft = QStringLiteral("分红金额为-92233720368547658.07元");
    QTest::newRow("malformed") << QStringList() << "" << "" << "1.2.3" << "分红金额“1.2.3”不是有效的金额" << error
                               << "分红金额为40.00元";
    QTest::newRow("three decimals") << QStringList() << "" << "" << "1.005"
                                    << "分红金额“1.005”不是有效的金额：最多两位小数" << error << "分红金额为40.00元";
    QTest::newRow("the largest shares, 60.00") << most << "" << "" << "60.00" << tooMuch << warning << mostLeft;
    QTest::newRow("past what cents hold, 60.01") << most << "" << "" << "60.01" << tooMuch << warning << mostLeft;
    QTest::newRow("past what cents hold, 1000.00") << most << "" << "" << "1000.00" << tooMuch << warning << mostLeft;
    QTest::newRow("what is left past what cents hold") << most << "9999999999999.99" << "0" << "60.01" << tooMuch
                                                       << warning << "分红金额超出范围";
}

void TestSettlement::shareRefused() {
    QFETCH(QStringList, others);
    QFETCH(QString, part);
    QFETCH(QString, collected);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, left);
    addCarryIn(QStringLiteral("30"), true);
    for (int k = 0; k < others.size(); ++k)
        fx->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO WXYW_WeiXiuYuanGongXiangXi_SJB (I_YWBH, C_YGBH, C_YGXM, M_YWJE) "
                                "SELECT ?, 'L%2-' || i, '钱', ? FROM n")
                     .arg(others.at(k).section(QLatin1Char(' '), 0, 0))
                     .arg(k),
                 {kNumber, others.at(k).section(QLatin1Char(' '), 1)});
    if (!part.isEmpty())
        fx->exec(QStringLiteral("INSERT INTO WXYW_SunHuaiPeiJianXiangXi_SJB (I_YWBH, M_HJJE) VALUES (?, ?)"), {kNumber, part});
    QPointer<TWXYW_SXYWQJ> w = open();
    if (!collected.isEmpty()) w->Edit15->setText(collected);
    fx->dialogs->clear();
    // Asked, the person would change the share.
    fx->dialogs->onQuestion([](const QString&) { return true; });
    w->Edit16->setText(typed);
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(int(fx->dialogs->last().icon), icon);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YWJE FROM WXYW_WeiXiuYuanGongXiangXi_SJB WHERE C_YGBH = 'YG1'")).toString(),
             QStringLiteral("60"));
    const QString status = w->StatusBar1->currentMessage();
    QVERIFY2(status.endsWith(QStringLiteral("除相关费用后，") + left + QStringLiteral("。")), qPrintable(status));
}

// A part or charge item stored with an amount that is no amount: the form
// tells it as it loads and leaves its total empty, and 确定 tells it again
// before anything is asked; nothing is booked, on either engine.
void TestSettlement::storedPartNotAnAmount_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("a part, 12元") << "WXYW_SunHuaiPeiJianXiangXi_SJB" << "M_HJJE" << "12元" << "合计金额“12元”不是有效的金额";
    QTest::newRow("a charge item, 5,461 字") << "WXYW_WeiXiuXiangMuXiangXi_SJB" << "M_XMJE" << QString(5461, QChar(0x5B57))
                                             << "项目金额“" + QString(20, QChar(0x5B57)) + "…”不是有效的金额";
}

void TestSettlement::storedPartNotAnAmount() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    addCarryIn(QStringLiteral("30"), true);
    fx->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, %2) VALUES (?, ?)").arg(table, column), {kNumber, stored});
    const QString before = state();
    QPointer<TWXYW_SXYWQJ> w = open();
    QCOMPARE(messages(), QStringList{message});
    QCOMPARE((column == QLatin1String("M_HJJE") ? w->Edit11 : w->Edit12)->text(), QString());
    fx->dialogs->clear();
    drive(QStringLiteral("cash"), true);
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QVERIFY(w->isVisible());
    QCOMPARE(state(), before);
    QCOMPARE(fx->count(kLedger), 0);
}

// The total the settlement stores (parts + items + service + other) is an
// amount the kit reads back: past the largest amount 合计 shows the kit's
// words, and it is refused in them before anything is asked; nothing is
// booked.
void TestSettlement::totalBeyondTheAmounts_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("service");
    QTest::newRow("a part and the service") << "9999999999999.99" << "100";
    QTest::newRow("the service and a part") << "0.01" << "9999999999999.99";
}

void TestSettlement::totalBeyondTheAmounts() {
    QFETCH(QString, part);
    QFETCH(QString, service);
    addCarryIn(QStringLiteral("0"), true);
    fx->exec(QStringLiteral("INSERT INTO WXYW_SunHuaiPeiJianXiangXi_SJB (I_YWBH, M_HJJE) VALUES (?, ?)"), {kNumber, part});
    const QString before = state();
    QPointer<TWXYW_SXYWQJ> w = open();
    QCOMPARE(messages(), QStringList());
    const QString collected = w->Edit15->text();
    w->Edit13->setText(service);
    // 合计 shows no figure, and neither 减预合计 nor 实收 follows one.
    QCOMPARE(w->Label23->text(), QStringLiteral("超出范围"));
    QCOMPARE(w->Label21->text(), QString());
    QCOMPARE(w->Edit15->text(), collected);
    w->Edit15->setText(QStringLiteral("100"));
    fx->dialogs->clear();
    drive(QStringLiteral("cash"), true);
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"合计金额超出范围"});
    QVERIFY(w->isVisible());
    QCOMPARE(state(), before);
    QCOMPARE(fx->count(kLedger), 0);
    QCOMPARE(rows(QStringLiteral("CWGL_KeHuWeiXiuAnZhuangYeWuDuiZhang_SJB")), 0);
}

QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
