// Merchant and customer reconciliation and settlement through their windows
// against the real server core: the statement rows of a range with their
// totals, the merchant settlement through the payment dialog (booked with the
// removal of exactly the rows it settled, never twice), the settlement views'
// tabs with their counts and sums of the rows shown, the ordered sale settled
// once, the range clear and the management refusals; a delete of a row another
// workstation removed meanwhile is told as not done and logs nothing; loans
// cleared, and asked about as repaid, only when repaid in full.
#include "client/finance/FCWGL_KHDZJS.h"
#include "client/finance/FCWGL_KHYWDZ.h"
#include "client/finance/FCWGL_SJDZJS.h"
#include "client/finance/FCWGL_SJYWDZ.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

// Table names are joined into the SQL text, since a placeholder can stand only for a value; the
// values that vary go in through ? instead. The inserts and the checks share these names, so both
// sides of a test look at the same table.
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kMerchants = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
// Merchant and customer statements have the same columns except for the owner's, which is why
// addStatement() can serve both and why it decides by this very constant.
const QString kStatements = QStringLiteral("CWGL_ShangJiaWeiXiuAnZhuangYeWuDuiZhang_SJB");
const QString kCustomerStatements = QStringLiteral("CWGL_KeHuWeiXiuAnZhuangYeWuDuiZhang_SJB");
// A confirmed settlement adds one row here and one in kMerchantCash or kCustomerCash; the tests
// count both sides to see that neither is booked without the other.
const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
const QString kMerchantCash = QStringLiteral("CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB");
const QString kMerchantLoans = QStringLiteral("CWGL_ShangJiaJinEJieHuanXiangXi_SJB");
const QString kCustomerCash = QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB");
const QString kCustomerLoans = QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB");
const QString kTransfers = QStringLiteral("CWGL_YeWuZhangDuiZhangXiangXi_SJB");
const QString kSales = QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinDan_SJB");
const QString kLines = QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB");

// The range used by the statement tests. Rows dated 2025-03-02 to 2025-03-20 fall inside it, those
// of 2025-04-02 and 2025-05-01 outside, so one range separates rows to be taken from rows to be
// kept.
const QString kFrom = QStringLiteral("2025-03-01");
const QString kTo = QStringLiteral("2025-03-31");

// The end of the statement status line when no row is listed, starting right after the label of
// the parts cost. With no rows the amounts read 0.00, while sums over rows drop trailing zeros, as
// in 150元 or 0元, so this text can't be reused for a filled range.
QString zeroTotals() {
    return QStringLiteral("0.00元，项目金额：0.00元，服务金额：0.00元，其它金额：0.00元，合计金额：0.00元，实收金额：0.00元。");
}

}  // namespace

// Each test inserts its rows first, then opens a window, because the window loads on show(), and
// then presses the tab's real buttons. Answers to questions and dialogs have to be set up before
// the click: the click returns only after the window has finished with them. What follows is
// checked in the recorded dialog texts, the tables and the log rows.
class TestReconciliation : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    // The windows are members and not locals of the tests, so that cleanup() can close them at a
    // fixed point even when a failed QCOMPARE returns from the test early.
    std::unique_ptr<TCWGL_SJYWDZ> sjywdz;
    std::unique_ptr<TCWGL_SJDZJS> sjdzjs;
    std::unique_ptr<TCWGL_KHYWDZ> khywdz;
    std::unique_ptr<TCWGL_KHDZJS> khdzjs;
    // A second window of the same class, opened only where one window has to act on a sale that
    // the other has already settled.
    std::unique_ptr<TCWGL_KHDZJS> khdzjs2;
    // The employee number of the logged-in 李四, renewed by init() for each test row. Rights are
    // granted to this number, not to the ID of the employee's row.
    QString clerk;

    // Returns the ID the database gave the merchant, as text. It is read back by number, so a
    // number may be used only once within a test. Statement, cash, transfer and loan rows refer to
    // the merchant by this ID.
    QString addMerchant(const QString& number, const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO ") + kMerchants +
                     QStringLiteral(" (C_BuMenID, C_ShangJiaMingCheng, C_DianHua, T_ChuangJianRiQi) VALUES (?, ?, '8888', '2025-01-01')"),
                 {number, name});
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kMerchants + QStringLiteral(" WHERE C_BuMenID = ?"), {number})
            .toString();
    }
    // Works like addMerchant(), with the name also stored as the contact. Cash, loan and sale rows
    // take the returned ID, but customer statements are keyed by the number itself, such as KH1.
    QString addCustomer(const QString& number, const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO ") + kCustomers +
                     QStringLiteral(" (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen, I_DianHua, D_ChuangJianRiQi) VALUES (?, ?, ?, '6666', "
                                    "'2025-01-01')"),
                 {number, name, name});
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kCustomers + QStringLiteral(" WHERE C_BianHaoID = ?"), {number})
            .toString();
    }
    // The service amount is fixed at 20.00, item and other amounts at 0, and received fills both
    // the total and the received column. The total is therefore not the sum of the parts: 50.00
    // and 3.45 give a row with parts 50.00, service 20.00 and total 3.45, which shows whether a
    // window adds up the stored column or works the total out anew.
    void addStatement(const QString& table, const QString& owner, const QString& number, const QString& date,
                      const QString& parts, const QString& received) {
        // Any table other than kStatements is taken as a customer table, so a third kind of
        // statement would need its own case here.
        const QString ownerColumn = table == kStatements ? QStringLiteral("I_ShangJiaID") : QStringLiteral("I_KeHuID");
        fx->exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + ownerColumn +
                     QStringLiteral(", C_YWBH, C_YWLB, C_DQLB, M_PJFY, M_XMJE, M_FWJE, M_QTFY, M_HJJE, M_SSJE, T_FSSJ, D_CJRQ) "
                                    "VALUES (?, ?, '预约维修业务', '洗衣机', ?, '0', '20.00', '0', ?, ?, ?, ?)"),
                 {owner, number, parts, received, received, date + QStringLiteral(" 10:00:00"), date});
    }
    // The payment dialog confirmed as it was preset (then runs first, as
    // another workstation would meanwhile); closed without saving when !confirm.
    void payment(bool confirm, std::function<void()> then = {}) {
        // This only registers the handler; it runs once a button opens a modal dialog. Everything
        // is captured by value because payment() has returned by then.
        fx->dialogs->onModal([this, confirm, then](QDialog* d) {
            auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
            // A dialog of another class is rejected, so an unforeseen one can't pass for a
            // confirmed payment.
            if (!p) return int(QDialog::Rejected);
            if (then) then();
            if (!confirm) {
                // The answer is set before the click because the question comes up inside it.
                fx->dialogs->answerQuestions({true});
                p->SpeedButton2Click();
                return p->result();
            }
            // The handlers are called directly, in the order a user would trigger them: open the
            // list, pick, change. The entry 对账收入 is the category that init() inserts; if the list
            // lacked it, findText() would give -1 and leave nothing selected.
            p->ComboBox2DropDown();
            p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(QStringLiteral("对账收入")));
            p->ComboBox2Change();
            fx->dialogs->answerQuestions({true});
            p->SpeedButton1Click();
            // The dialog's own result is handed back, not a fixed Accepted. If the save is
            // refused, the result stays Rejected and the calling window sees a payment that did
            // not happen.
            return p->result();
        });
    }
    // Sets the two pickers only; the tests follow it with a click on rangeButton to load the rows.
    // The dates must be in the form 2025-03-01, since a text that does not parse gives an invalid
    // date, which a QDateEdit ignores, keeping its old one.
    void setRange(PartyTab* tab, const QString& from, const QString& to) {
        tab->fromPicker->setDate(QDate::fromString(from, Qt::ISODate));
        tab->toPicker->setDate(QDate::fromString(to, Qt::ISODate));
    }
    void clickRow(ListWindow* w, int row) {
        w->DBGrid1->selectRow(row);
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                          w->DBGrid1->visualRect(w->DBGrid1->model()->index(row, 0)).center());
    }
    // The tab has a status bar of its own, apart from the window's status(), which tells of the
    // merchants or customers listed.
    QString statusOf(PartyTab* tab) { return tab->status->currentMessage(); }

private slots:
    // One fixture serves the whole run; init() brings it back to a fresh state instead of building
    // it again.
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() {
        // The windows go before the fixture they work against, so none of them is still open when
        // it is taken down.
        sjywdz.reset();
        sjdzjs.reset();
        khywdz.reset();
        khdzjs.reset();
        khdzjs2.reset();
        fx.reset();
    }
    void init() {
        // This calls the fixture's own reset() through the pointer, whereas fx.reset() in
        // cleanupTestCase() destroys the fixture. It must come first: the tests reuse numbers such
        // as SJ1 and KH1 and compare absolute row counts, so rows left by an earlier test would
        // break both.
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        // The login takes two keys of the employee: the number from addEmployee() and the ID of
        // the row, which has to be looked up.
        const QString id =
            fx->scalar(QStringLiteral("SELECT ID FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"), {clerk}).toString();
        fx->exec(QStringLiteral("UPDATE ") + kEmployees + QStringLiteral(" SET M_YeWuJinE = '0.00' WHERE C_YuanGongID = ?"), {clerk});
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk, id);
        // Rights for the four windows under test. managementRefusal() deletes these and grants
        // narrower ones.
        for (const char* module : {"商家业务对账", "商家对账结算", "客户业务对账", "客户对账结算"})
            fx->grant(clerk, QString::fromUtf8(module));
        // The income category that payment() picks in the dialog; without it the dialog has no
        // 对账收入 to offer.
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '对账收入', '收入')"));
    }
    void cleanup() {
        // The windows are closed before the check, for two reasons: a message raised while closing
        // is still caught, and a failing QVERIFY2 returns at once, which would otherwise leave the
        // windows open into the next test.
        sjywdz.reset();
        sjdzjs.reset();
        khywdz.reset();
        khdzjs.reset();
        khdzjs2.reset();
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void merchantTotalsOfTheRange();
    // QtTest calls a slot ending in _data first and runs the slot of the same name once for each
    // row it adds, with init() and cleanup() around every row.
    void merchantSettlement_data();
    void merchantSettlement();
    void merchantLoansClearKeepsOpenLoans();
    void merchantTabsOfTheRowsShown();
    void loanAmountNoAmount();
    void customerSettlementTabs();
    void loansRepaidInFull_data();
    void loansRepaidInFull();
    void orderedSaleSettledOnce_data();
    void orderedSaleSettledOnce();
    void customerStatementClearOfTheRange();
    void managementRefusal();
    void deleteOfRowGoneMeanwhile_data();
    void deleteOfRowGoneMeanwhile();
};

void TestReconciliation::merchantTotalsOfTheRange() {
    const QString m1 = addMerchant(QStringLiteral("SJ1"), QStringLiteral("海尔售后"));
    // The first two rows lie in the range and give parts 100 + 50.00 = 150, service 20.00 + 20.00
    // = 40 and total 120.00 + 3.45 = 123.45. The third, of April, would show up in every one of
    // these sums if the range leaked.
    addStatement(kStatements, m1, QStringLiteral("YW1"), QStringLiteral("2025-03-02"), QStringLiteral("100"), QStringLiteral("120.00"));
    addStatement(kStatements, m1, QStringLiteral("YW2"), QStringLiteral("2025-03-20"), QStringLiteral("50.00"), QStringLiteral("3.45"));
    addStatement(kStatements, m1, QStringLiteral("YW3"), QStringLiteral("2025-04-02"), QStringLiteral("7"), QStringLiteral("7"));
    sjywdz = std::make_unique<TCWGL_SJYWDZ>();
    sjywdz->show();
    PartyTab* tab = sjywdz->TabSheet2;
    QCOMPARE(sjywdz->status(), QStringLiteral("系统提示：当前共有 1 条商家信息。"));
    // With no rows listed there is nothing to settle, so the settlement button is off; it comes on
    // once the range below finds two rows.
    QVERIFY(!tab->button(QStringLiteral("ToolButton30"))->isEnabled());
    // A new tab starts with today as both ends of the range, and %1 stands twice in the text, so a
    // single arg() fills both dates.
    QCOMPARE(statusOf(tab), QStringLiteral("系统提示：从%1到%1日共登记 0 条业务记录。合计配件费用：").arg(todayText()) + zeroTotals());

    setRange(tab, kFrom, kTo);
    tab->rangeButton->click();
    QCOMPARE(tab->rows->recordCount(), 2);
    QCOMPARE(statusOf(tab),
             QStringLiteral("系统提示：从2025-03-01到2025-03-31日共登记 2 条业务记录。合计配件费用：150元，项目金额：0元，服务金额：40元，"
                            "其它金额：0元，合计金额：123.45元，实收金额：123.45元。"));
    QVERIFY(tab->button(QStringLiteral("ToolButton30"))->isEnabled());

    // The search finds rows of every date; its totals are over what it found.
    tab->searchBox->setEditText(QStringLiteral("YW3"));
    // YW3 is dated outside the range still set in the pickers, yet it is found. The status line
    // also changes its opening, from the range to the number of rows found.
    tab->searchButton->click();
    QCOMPARE(tab->rows->recordCount(), 1);
    QCOMPARE(statusOf(tab), QStringLiteral("系统提示：共查询到 1 条业务记录。合计配件费用：7元，项目金额：0元，服务金额：20元，其它金额：0元，"
                                           "合计金额：7元，实收金额：7元。"));

    // A reversed range loads nothing.
    setRange(tab, kTo, kFrom);
    // The one row left is the result of the search before: the refused range neither empties nor
    // reloads the list.
    tab->rangeButton->click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("您输入的开始日期大于结束日期"));
    QCOMPARE(tab->rows->recordCount(), 1);
}

void TestReconciliation::merchantSettlement_data() {
    QTest::addColumn<bool>("yes");         // the settlement question
    QTest::addColumn<bool>("confirm");     // the payment dialog
    QTest::addColumn<QString>("meanwhile");  // "", "settled", "recorded": another workstation, while the dialog is open
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("ledgerRows");
    QTest::addColumn<QStringList>("left");  // statement rows left

    // YW3 is left for its date and YW9 for its owner, as it lies inside the range but belongs to
    // the second merchant.
    QTest::newRow("settled") << true << true << "" << "结算维修安装业务成功" << 1 << QStringList{"YW3", "YW9"};
    QTest::newRow("answered no") << false << false << "" << "商家金额结算失败" << 0 << QStringList{"YW1", "YW2", "YW3", "YW9"};
    QTest::newRow("dialog closed") << true << false << "" << "商家金额结算失败" << 0 << QStringList{"YW1", "YW2", "YW3", "YW9"};
    // YW1 and YW2 are gone here too, but the other workstation took them. The confirmed payment
    // must then leave no ledger row, or the same money would be booked twice.
    QTest::newRow("settled meanwhile elsewhere") << true << true << "settled" << "商家金额结算失败" << 0
                                                 << QStringList{"YW3", "YW9"};
    // YW4 is dated 2025-03-10, inside the range, but was recorded after the list was loaded. It
    // has to survive, because its amount is not in the 123.45 paid; deleting by date range alone
    // would lose it.
    QTest::newRow("row recorded meanwhile stays") << true << true << "recorded" << "结算维修安装业务成功" << 1
                                                  << QStringList{"YW3", "YW4", "YW9"};
}

void TestReconciliation::merchantSettlement() {
    QFETCH(bool, yes);
    QFETCH(bool, confirm);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(int, ledgerRows);
    QFETCH(QStringList, left);
    const QString m1 = addMerchant(QStringLiteral("SJ1"), QStringLiteral("海尔售后"));
    const QString m2 = addMerchant(QStringLiteral("SJ2"), QStringLiteral("美的售后"));
    addStatement(kStatements, m1, QStringLiteral("YW1"), QStringLiteral("2025-03-02"), QStringLiteral("100"), QStringLiteral("120.00"));
    addStatement(kStatements, m1, QStringLiteral("YW2"), QStringLiteral("2025-03-20"), QStringLiteral("50.00"), QStringLiteral("3.45"));
    addStatement(kStatements, m1, QStringLiteral("YW3"), QStringLiteral("2025-04-02"), QStringLiteral("7"), QStringLiteral("7"));
    // A row of another merchant in the same range, to show that the settlement keeps to the
    // merchant selected.
    addStatement(kStatements, m2, QStringLiteral("YW9"), QStringLiteral("2025-03-05"), QStringLiteral("9"), QStringLiteral("9"));
    sjywdz = std::make_unique<TCWGL_SJYWDZ>();
    sjywdz->show();
    PartyTab* tab = sjywdz->TabSheet2;
    setRange(tab, kFrom, kTo);
    tab->rangeButton->click();

    // The first answer is for the settlement question. The payment dialog is prepared only after a
    // yes, since a no must end before any dialog opens.
    fx->dialogs->answerQuestions({yes});
    QString preset;
    if (yes)
        payment(confirm, [&] {
            // This runs while the payment dialog is open, after the window has loaded its rows and
            // before the payment is saved. The lambda refers to locals of this function, so it may
            // run only during the click further down.
            if (meanwhile == QLatin1String("settled"))
                fx->exec(QStringLiteral("DELETE FROM ") + kStatements + QStringLiteral(" WHERE C_YWBH IN ('YW1', 'YW2')"));
            if (meanwhile == QLatin1String("recorded"))
                addStatement(kStatements, m1, QStringLiteral("YW4"), QStringLiteral("2025-03-10"), QStringLiteral("1"),
                             QStringLiteral("1"));
        });
    // Texts recorded up to here are dropped, so that the first one found after the click is the
    // settlement question.
    fx->dialogs->clear();
    tab->button(QStringLiteral("ToolButton30"))->click();

    QCOMPARE(fx->dialogs->texts().constFirst(), QStringLiteral("系统只结算选择日期内的维修安装业务，是否进行结算"));
    QCOMPARE(fx->dialogs->last().text, message);
    QCOMPARE(fx->count(kLedger), ledgerRows);
    QStringList rows;
    // The rows are read through the client's shared query, which is closed before it takes a new
    // statement. Sorting by number gives a fixed order to compare with the expected list.
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT C_YWBH FROM ") + kStatements + QStringLiteral(" ORDER BY C_YWBH"));
    for (q->first(); !q->eof(); q->next()) rows << q->field(0).asString();
    QCOMPARE(rows, left);
    // A failed settlement must leave no trace on either side: no ledger row, no cash row of the
    // merchant, and no settlement as the latest log entry.
    if (ledgerRows == 0) {
        QCOMPARE(fx->count(kMerchantCash), 0);
        QVERIFY(fx->logRows().isEmpty() || !fx->logRows().constLast().contains(QStringLiteral("结算商家业务对账")));
        return;
    }
    // The income is the received total of exactly the rows settled.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM ") + kLedger).toString(), QStringLiteral("123.45"));
    // In the merchant's view the money went out.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ZCJE FROM ") + kMerchantCash + QStringLiteral(" WHERE I_ShangJiaID = ?"), {m1})
                 .toString(),
             QStringLiteral("123.45"));
    QVERIFY(fx->logRows().contains(QStringLiteral("商家业务对账|李四结算商家业务对账2025-03-01到2025-03-31|结算成功")));

    // The same range again: nothing left in it, nothing booked twice.
    if (meanwhile.isEmpty()) {
        // After the settlement the list is empty and the button off again. The case with YW4
        // recorded meanwhile is left out, since that row still lies in the range and could rightly
        // be settled.
        QVERIFY(!tab->button(QStringLiteral("ToolButton30"))->isEnabled());
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        // click() does nothing on a disabled button, so it is switched on by force to reach the
        // handler itself. The handler has to refuse an empty range on its own, and the ledger
        // stays at one row.
        tab->button(QStringLiteral("ToolButton30"))->setEnabled(true);
        tab->button(QStringLiteral("ToolButton30"))->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("商家金额结算失败"));
        QCOMPARE(fx->count(kLedger), 1);
    }
}

// A loan whose repaid amount is stored as a text that is no amount: the
// tab lists it without its sums, and 删除 and 清空 tell it, ask nothing and
// delete nothing; the same on both engines.
void TestReconciliation::loanAmountNoAmount() {
    const QString m1 = addMerchant(QStringLiteral("SJ1"), QStringLiteral("海尔售后"));
    // The amounts are stored as text, so 12元 can get into the column. JZ2, with 0 lent and 30
    // repaid, is a row 清空 would normally take, as merchantLoansClearKeepsOpenLoans() shows; here
    // it tells whether one bad amount stops the whole clear.
    for (const auto& [no, kind, lent, repaid] : {std::tuple{"JZ1", "借支还款", "100", "12元"}, std::tuple{"JZ2", "借支还款", "0", "30"}})
        fx->exec(QStringLiteral("INSERT INTO ") + kMerchantLoans +
                     QStringLiteral(" (I_ShangJiaID, I_DH, C_JHFS, M_JCJE, M_HRJE, D_CJRQ) VALUES (?, ?, ?, ?, ?, '2025-02-01')"),
                 {m1, QString::fromUtf8(no), QString::fromUtf8(kind), QString::fromUtf8(lent), QString::fromUtf8(repaid)});
    const QString told = QStringLiteral("还款金额“12元”不是有效的金额");
    sjdzjs = std::make_unique<TCWGL_SJDZJS>();
    sjdzjs->show();
    PartyTab* loans = sjdzjs->TabSheet4;
    QCOMPARE(loans->rows->recordCount(), 2);
    // The rows are listed all the same, but the status line stays empty, because a sum that left
    // out the bad amount would look like a valid one. The message comes once for the load, not
    // once for each row.
    QCOMPARE(statusOf(loans), QString());
    QCOMPARE(fx->dialogs->texts(), QStringList{told});

    fx->dialogs->clear();
    // 删除 acts on the current row, so the cursor is set to the first one before the click.
    loans->rows->first();
    loans->button(QStringLiteral("ToolButton22"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{told});
    fx->dialogs->clear();
    // 清空 does put its confirmation first, answered yes here, and meets the bad amount only
    // afterwards. Both rows remain, the clearable JZ2 included, and nothing is logged.
    fx->dialogs->answerQuestions({true});
    loans->button(QStringLiteral("ToolButton21"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前只清空借支还款单号，是否确定清空", told}));
    QCOMPARE(fx->count(kMerchantLoans), 2);
    QCOMPARE(fx->logRows(), QStringList{});
}

void TestReconciliation::merchantLoansClearKeepsOpenLoans() {
    const QString m1 = addMerchant(QStringLiteral("SJ1"), QStringLiteral("海尔售后"));
    // Lent 100 + 50.00 = 150.00 and repaid 30 leave 120.00 owed. Only JZ2 has nothing open, since
    // its 30 repaid covers the 0 lent, so 清空 takes that row and leaves two.
    for (const auto& [no, kind, lent, repaid] : {std::tuple{"JZ1", "借支借款", "100", "0"}, std::tuple{"JZ2", "借支还款", "0", "30"},
                                                 std::tuple{"JZ3", "借支借款", "50.00", "0"}})
        fx->exec(QStringLiteral("INSERT INTO ") + kMerchantLoans +
                     QStringLiteral(" (I_ShangJiaID, I_DH, C_JHFS, M_JCJE, M_HRJE, D_CJRQ) VALUES (?, ?, ?, ?, ?, '2025-02-01')"),
                 {m1, QString::fromUtf8(no), QString::fromUtf8(kind), QString::fromUtf8(lent), QString::fromUtf8(repaid)});
    sjdzjs = std::make_unique<TCWGL_SJDZJS>();
    sjdzjs->show();
    PartyTab* loans = sjdzjs->TabSheet4;
    QCOMPARE(statusOf(loans), QStringLiteral("系统提示：当前共有3 条借还记录。其中借款：150.00 元，还款：30.00元。还欠款：120.00元。"));
    QCOMPARE(statusOf(sjdzjs->TabSheet2), QStringLiteral("系统提示：当前没有收支记录。"));
    // The cash tab has no rows for this merchant and its clear button is off, while the loan tab
    // beside it is filled: each tab follows its own rows.
    QVERIFY(!sjdzjs->TabSheet2->button(QStringLiteral("ToolButton30"))->isEnabled());

    fx->dialogs->answerQuestions({true});
    loans->button(QStringLiteral("ToolButton21"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前只清空借支还款单号，是否确定清空", "借款清空成功"}));
    QCOMPARE(fx->count(kMerchantLoans), 2);
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("商家对账结算|李四清空商家借款信息|清空成功")});
    // An open loan asks before it goes.
    fx->dialogs->clear();
    // The answer is no, so the question can be checked without losing the row. After the clear
    // only open loans are left, hence the wording that warns of a missing repayment.
    fx->dialogs->answerQuestions({false});
    loans->button(QStringLiteral("ToolButton22"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前借款还没有还款，是否确定删除当前业务借款")});
    QCOMPARE(fx->count(kMerchantLoans), 2);
}

// The merchant view's cash, transfer and loan tabs: the count and the sums
// are of the rows listed, by the range and by the search.
void TestReconciliation::merchantTabsOfTheRowsShown() {
    const QString m1 = addMerchant(QStringLiteral("SJ1"), QStringLiteral("海尔售后"));
    const QString today = todayText();
    // An empty date stands for today; *date looks at the first character, which is the terminating
    // zero in an empty text. ZJ1 and ZJ2 fall in the range the tab opens with, ZJ3 only in that of
    // January.
    for (const auto& [no, date, in, out] : {std::tuple{"ZJ1", "", "10.01", "0"}, std::tuple{"ZJ2", "", "0", "2.5"},
                                            std::tuple{"ZJ3", "2025-01-05", "100", "100"}})
        fx->exec(QStringLiteral("INSERT INTO ") + kMerchantCash +
                     QStringLiteral(" (I_ShangJiaID, C_DH, T_FSRQ, M_SRJE, M_ZCJE) VALUES (?, ?, ?, ?, ?)"),
                 {m1, QString::fromUtf8(no), *date ? QString::fromUtf8(date) : today, QString::fromUtf8(in), QString::fromUtf8(out)});
    // The two transfers lie in different ranges and on different sides, 30 in today and 400 out in
    // January, so a sum over both or a swapped column shows at once.
    for (const auto& [date, in, out] : {std::tuple{"", "30", "0"}, std::tuple{"2025-01-05", "0", "400"}})
        fx->exec(QStringLiteral("INSERT INTO ") + kTransfers +
                     QStringLiteral(" (I_ShangJiaID, C_ZHMC, M_LRJE, M_ZCJE, D_CJRQ) VALUES (?, '工行', ?, ?, ?)"),
                 {m1, QString::fromUtf8(in), QString::fromUtf8(out), *date ? QString::fromUtf8(date) : today});
    // The reason in C_SY differs only for JZ3, which makes 运费 a search word that finds exactly one
    // loan.
    for (const auto& [no, kind, why, lent, repaid] :
         {std::tuple{"JZ1", "借支借款", "备件", "100", "0"}, std::tuple{"JZ2", "借支还款", "备件", "0", "30"},
          std::tuple{"JZ3", "借支借款", "运费", "50", "0"}})
        fx->exec(QStringLiteral("INSERT INTO ") + kMerchantLoans +
                     QStringLiteral(" (I_ShangJiaID, I_DH, C_JHFS, C_SY, M_JCJE, M_HRJE, D_CJRQ) VALUES (?, ?, ?, ?, ?, ?, '2025-02-01')"),
                 {m1, QString::fromUtf8(no), QString::fromUtf8(kind), QString::fromUtf8(why), QString::fromUtf8(lent),
                  QString::fromUtf8(repaid)});
    sjdzjs = std::make_unique<TCWGL_SJDZJS>();
    sjdzjs->show();
    PartyTab* cash = sjdzjs->TabSheet2;
    PartyTab* transfers = sjdzjs->TabSheet3;
    PartyTab* loans = sjdzjs->TabSheet4;
    // Cash and transfers open with today's rows only, 10.01 in and 2.5 out, shown as 2.50. The
    // loans of this view open without a date limit: all three are listed although they date from
    // February.
    QCOMPARE(statusOf(cash), QStringLiteral("系统提示：当前共有2 条收支记录。其中收入：10.01 元，支出：2.50元。"));
    QCOMPARE(statusOf(transfers), QStringLiteral("系统提示：当前共有1 条转账记录。其中转入：30.00 元，转出：0.00元。"));
    QCOMPARE(statusOf(loans), QStringLiteral("系统提示：当前共有3 条借还记录。其中借款：150.00 元，还款：30.00元。还欠款：120.00元。"));

    // The cash and transfer tabs have pickers of their own, so the range is set on each. ZJ3
    // carries 100 on both sides, which a status line showing only the balance would turn into
    // zero.
    setRange(cash, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"));
    cash->rangeButton->click();
    QCOMPARE(statusOf(cash), QStringLiteral("系统提示：当前共有1 条收支记录。其中收入：100.00 元，支出：100.00元。"));
    setRange(transfers, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"));
    transfers->rangeButton->click();
    QCOMPARE(statusOf(transfers), QStringLiteral("系统提示：当前共有1 条转账记录。其中转入：0.00 元，转出：400.00元。"));
    loans->searchBox->setEditText(QStringLiteral("运费"));
    loans->searchButton->click();
    QCOMPARE(loans->rows->recordCount(), 1);
    // The amount owed is worked out from the rows found too: 50.00 - 0.00 = 50.00, not the 120.00
    // of the whole list.
    QCOMPARE(statusOf(loans), QStringLiteral("系统提示：当前共有1 条借还记录。其中借款：50.00 元，还款：0.00元。还欠款：50.00元。"));
}

void TestReconciliation::customerSettlementTabs() {
    const QString c1 = addCustomer(QStringLiteral("KH1"), QStringLiteral("张三"));
    const QString today = todayText();
    // Five cash rows, two of them today: the count and the sums are of the
    // two shown.
    const char* dates[] = {"2025-01-01", "2025-02-01", "2025-03-01", nullptr, nullptr};
    for (int i = 0; i < 5; ++i)
        fx->exec(QStringLiteral("INSERT INTO ") + kCustomerCash +
                     QStringLiteral(" (I_KeHuID, C_DH, T_FSRQ, M_SRJE, M_ZCJE) VALUES (?, ?, ?, ?, ?)"),
                 {c1, QStringLiteral("ZJ%1").arg(i), dates[i] ? QString::fromUtf8(dates[i]) : today,
                  QStringLiteral("10.01"), i == 0 ? QStringLiteral("5") : QString()});
    // In the customer's view the loan tab opens with today's rows, unlike the merchant's: JZ1
    // alone is counted, with 100.00 owed, although JZ3 is open as well.
    fx->exec(QStringLiteral("INSERT INTO ") + kCustomerLoans +
                 QStringLiteral(" (I_KeHuID, I_DH, C_JHFS, M_JCJE, M_HRJE, D_CJRQ) VALUES (?, 'JZ1', '借支借款', '100', '0', ?), "
                                "(?, 'JZ2', '借支还款', '0', '30', '2025-01-01'), (?, 'JZ3', '借支借款', '50', '0', '2025-01-01')"),
             {c1, today, c1, c1});
    khdzjs = std::make_unique<TCWGL_KHDZJS>();
    khdzjs->show();
    QCOMPARE(khdzjs->status(), QStringLiteral("系统提示：共有客户 1 位，合计：1 页，每页20位。"));
    QCOMPARE(khdzjs->TabSheet2->rows->recordCount(), 2);
    // Two rows of 10.01 give 20.02. Their expense is an empty value and counts as zero.
    QCOMPARE(statusOf(khdzjs->TabSheet2), QStringLiteral("系统提示：当前共有2 条收支记录。其中收入：20.02 元，支出：0.00元。"));
    QCOMPARE(statusOf(khdzjs->TabSheet3), QStringLiteral("系统提示：当前共有1 条借还记录。其中借款：100.00 元，还款：0.00元。还欠款：100.00元。"));

    // 清空 takes every cash row of the customer, whatever the range shows.
    fx->dialogs->answerQuestions({true});
    // The tab shows two rows, but all five are gone afterwards, which the count over the whole
    // table proves.
    khdzjs->TabSheet2->button(QStringLiteral("ToolButton30"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否清空当前现金收支情况", "现金收支情况清空成功"}));
    QCOMPARE(fx->count(kCustomerCash), 0);
    QCOMPARE(statusOf(khdzjs->TabSheet2), QStringLiteral("系统提示：当前没有收支记录。"));
}

void TestReconciliation::loansRepaidInFull_data() {
    QTest::addColumn<QString>("flag");    // C_JHFS
    QTest::addColumn<QString>("lent");    // M_JCJE
    QTest::addColumn<QString>("repaid");  // M_HRJE
    QTest::addColumn<bool>("inFull");
    // clang-format off
    QTest::newRow("partly repaid")             << "借支还款" << "100"    << "60.00"  << false;
    // 100 against 100.01 guards the comparison to the cent: cutting or rounding to whole amounts
    // would make the two equal.
    QTest::newRow("a cent short")              << "借支还款" << "100.01" << "100"    << false;
    QTest::newRow("not repaid")                << "借支借款" << "50"     << "0"      << false;
    // Here and in the next row the texts differ while the amounts are equal, 100 and 100.00, then
    // 0.5 and 0.50. They have to be compared as amounts, not as texts.
    QTest::newRow("repaid in full")            << "借支还款" << "100"    << "100.00" << true;
    QTest::newRow("repaid in full, no cents")  << "借支还款" << "0.5"    << "0.50"   << true;
    // clang-format on
}

// 清空 of the customer's loans and the question of 删除 take a loan as
// repaid only when it is repaid in full (a repayment flags it whatever its
// amount); a loan repaid in full beside it is always cleared.
void TestReconciliation::loansRepaidInFull() {
    QFETCH(QString, flag);
    QFETCH(QString, lent);
    QFETCH(QString, repaid);
    QFETCH(bool, inFull);
    const QString c1 = addCustomer(QStringLiteral("KH1"), QStringLiteral("张三"));
    // JZ1 is the loan under test; JZ2, 30 lent and 30 repaid, is there so that 清空 has something to
    // take in every case.
    fx->exec(QStringLiteral("INSERT INTO ") + kCustomerLoans +
                 QStringLiteral(" (I_KeHuID, I_DH, C_JHFS, M_JCJE, M_HRJE, D_CJRQ) VALUES (?, 'JZ1', ?, ?, ?, ?), "
                                "(?, 'JZ2', '借支还款', '30', '30', ?)"),
             {c1, flag, lent, repaid, todayText(), c1, todayText()});
    khdzjs = std::make_unique<TCWGL_KHDZJS>();
    khdzjs->show();
    PartyTab* loans = khdzjs->TabSheet3;
    QCOMPARE(loans->rows->recordCount(), 2);
    // 删除 asks about the current row, so the test first makes sure that this is JZ1 and not the
    // repaid JZ2 beside it.
    QCOMPARE(loans->rows->fieldByName(QStringLiteral("I_DH")).asString(), QStringLiteral("JZ1"));

    // Answered no, so that the wording is checked and both loans are still there for 清空 below.
    fx->dialogs->answerQuestions({false});
    loans->button(QStringLiteral("ToolButton22"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{inFull ? QStringLiteral("是否确定删除当前业务借款")
                                                      : QStringLiteral("当前借款还没有还款，是否确定删除当前业务借款")});
    QCOMPARE(fx->count(kCustomerLoans), 2);

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    loans->button(QStringLiteral("ToolButton21"))->click();
    // The clear reports success even where JZ1 stays, since JZ2 was removed. Whether JZ1 went is
    // told only by the counts that follow.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前只清空借支还款单号，是否确定清空", "借款清空成功"}));
    QCOMPARE(fx->count(kCustomerLoans, QStringLiteral("I_DH = 'JZ1'")), inFull ? 0 : 1);
    QCOMPARE(fx->count(kCustomerLoans, QStringLiteral("I_DH = 'JZ2'")), 0);
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("客户对账结算|李四清空客户借款信息|清空成功")});
    QCOMPARE(loans->rows->recordCount(), inFull ? 0 : 1);
}

void TestReconciliation::orderedSaleSettledOnce_data() {
    QTest::addColumn<QString>("way");  // "settle", "closed", "twice"
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("ledgerRows");
    QTest::addColumn<int>("salesLeft");

    QTest::newRow("settled") << "settle" << "订购产品结算成功" << 1 << 0;
    QTest::newRow("dialog closed") << "closed" << "对账结算金额收入失败" << 0 << 1;
    // The single ledger row and the missing sale are the work of the other window. The window
    // under test adds nothing, although its payment dialog is confirmed as well.
    QTest::newRow("settled in another window first") << "twice" << "对账结算金额收入失败" << 1 << 0;
}

void TestReconciliation::orderedSaleSettledOnce() {
    QFETCH(QString, way);
    QFETCH(QString, message);
    QFETCH(int, ledgerRows);
    QFETCH(int, salesLeft);
    const QString c1 = addCustomer(QStringLiteral("KH1"), QStringLiteral("张三"));
    fx->exec(QStringLiteral("INSERT INTO ") + kSales +
                 QStringLiteral(" (I_XSDH, I_KHID, C_KHMC, M_HJJE, C_ZFFS, D_CJRQ) VALUES ('XS1', ?, '张三', '80.00', '转账支付', ?)"),
             {c1, todayText()});
    // Two lines of 30.00 and 50.00 make up the 80.00 of the sale. The window must list both, and
    // they must go or stay together with their sale.
    fx->exec(QStringLiteral("INSERT INTO ") + kLines +
             QStringLiteral(" (C_XSDH, I_CPBH, M_HJJE) VALUES ('XS1', 'CP1', '30.00'), ('XS1', 'CP2', '50.00')"));
    khdzjs = std::make_unique<TCWGL_KHDZJS>();
    khdzjs->show();
    QCOMPARE(khdzjs->SQL_d->recordCount(), 2);
    if (way == QLatin1String("twice")) {
        // Both windows show the sale; the other one settles it first.
        khdzjs2 = std::make_unique<TCWGL_KHDZJS>();
        khdzjs2->show();
        payment(true);
        khdzjs2->TabSheet4->button(QStringLiteral("ToolButton25"))->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("订购产品结算成功"));
        fx->dialogs->clear();
    }
    // The handler is set again for the second click, and it declines only in the case of the
    // closed dialog.
    payment(way != QLatin1String("closed"));
    khdzjs->TabSheet4->button(QStringLiteral("ToolButton25"))->click();
    QCOMPARE(fx->dialogs->last().text, message);
    QCOMPARE(fx->count(kLedger), ledgerRows);
    QCOMPARE(fx->count(kSales), salesLeft);
    // Each sale left keeps its two lines, so the expected number is 2 or 0; lines left behind
    // without their sale would show here.
    QCOMPARE(fx->count(kLines), salesLeft * 2);
    QCOMPARE(fx->count(kCustomerCash), ledgerRows);
    if (ledgerRows == 1) {
        // The 80.00 is income in the ledger but an expense in the customer's own cash list, just
        // as in the merchant's settlement.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ZCJE FROM ") + kCustomerCash + QStringLiteral(" WHERE I_KeHuID = ?"), {c1})
                     .toString(),
                 QStringLiteral("80.00"));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_ZY FROM ") + kLedger).toString(), QStringLiteral("销售订购当前金额，单号：XS1"));
        QVERIFY(fx->logRows().contains(QStringLiteral("客户对账结算|李四结算订购产品XS1|结算成功")));
    }
}

void TestReconciliation::customerStatementClearOfTheRange() {
    // The returned IDs are not needed: the customer statements below are keyed by the numbers KH1
    // and KH2.
    addCustomer(QStringLiteral("KH1"), QStringLiteral("张三"));
    addCustomer(QStringLiteral("KH2"), QStringLiteral("李五"));
    // YW1 and YW2 are to be cleared, with parts 100 + 50 = 150. YW3 belongs to the same customer
    // but to May, and YW4 lies in the range but belongs to the other customer, so each tests one
    // of the two limits.
    addStatement(kCustomerStatements, QStringLiteral("KH1"), QStringLiteral("YW1"), QStringLiteral("2025-03-02"),
                 QStringLiteral("100"), QStringLiteral("1"));
    addStatement(kCustomerStatements, QStringLiteral("KH1"), QStringLiteral("YW2"), QStringLiteral("2025-03-03"),
                 QStringLiteral("50"), QStringLiteral("1"));
    addStatement(kCustomerStatements, QStringLiteral("KH1"), QStringLiteral("YW3"), QStringLiteral("2025-05-01"),
                 QStringLiteral("1"), QStringLiteral("1"));
    addStatement(kCustomerStatements, QStringLiteral("KH2"), QStringLiteral("YW4"), QStringLiteral("2025-03-02"),
                 QStringLiteral("1"), QStringLiteral("1"));
    khywdz = std::make_unique<TCWGL_KHYWDZ>();
    khywdz->show();
    PartyTab* tab = khywdz->TabSheet2;
    setRange(tab, kFrom, kTo);
    tab->rangeButton->click();
    QVERIFY(statusOf(tab).startsWith(QStringLiteral("系统提示：从2025-03-01到2025-03-31日共登记 2 条业务记录。合计配件费用：150元，")));

    fx->dialogs->answerQuestions({true});
    tab->button(QStringLiteral("ToolButton30"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"系统只清空选择日期内的维修安装业务，是否进行清空", "维修安装业务清空成功"}));
    QCOMPARE(fx->count(kCustomerStatements), 2);
    // Two rows left could be any two, so the second count names them.
    QCOMPARE(fx->count(kCustomerStatements, QStringLiteral("C_YWBH IN ('YW3', 'YW4')")), 2);
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("客户业务对账|李四清空客户业务对账2025-03-01到2025-03-31|清空成功")});
}

void TestReconciliation::managementRefusal() {
    // The grants from init() are removed first, or they would still allow what is to be refused.
    // Each of the two grants below has a single 0 among its ten places.
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongCaoZuoQuanXian_SJB"));
    fx->grant(clerk, QStringLiteral("商家业务对账"), QStringLiteral("1111011111"));
    fx->grant(clerk, QStringLiteral("客户对账结算"), QStringLiteral("1111110111"));
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("海尔售后"));
    addCustomer(QStringLiteral("KH1"), QStringLiteral("张三"));
    sjywdz = std::make_unique<TCWGL_SJYWDZ>();
    sjywdz->show();
    // With no rows the button is off and would ignore the click. It is switched on so that the
    // handler's own check of rights is reached; that check must not rely on the button's state.
    sjywdz->TabSheet2->button(QStringLiteral("ToolButton30"))->setEnabled(true);
    sjywdz->TabSheet2->button(QStringLiteral("ToolButton30"))->click();
    // Loading a range is refused under the same grant, so the same message comes twice. No
    // question appears among the texts: the right is checked before anything is asked.
    sjywdz->TabSheet2->rangeButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"您没有当前管理权限，请与超级管理员联系", "您没有当前管理权限，请与超级管理员联系"}));

    fx->dialogs->clear();
    khdzjs = std::make_unique<TCWGL_KHDZJS>();
    khdzjs->show();
    // There is no sale to settle either, yet the refusal is the only message, so the rights come
    // before the look at the rows.
    khdzjs->TabSheet4->button(QStringLiteral("ToolButton25"))->setEnabled(true);
    khdzjs->TabSheet4->button(QStringLiteral("ToolButton25"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前管理权限，请与超级管理员联系")});
    QCOMPARE(fx->count(kLedger), 0);
}

void TestReconciliation::deleteOfRowGoneMeanwhile_data() {
    QTest::addColumn<QString>("what");  // "sale", "sale without lines", "cash"
    QTest::addColumn<bool>("meanwhile");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("log");
    QTest::newRow("sale") << "sale" << false << QStringList{"是否删除当前订购销售单", "订购产品删除成功"}
                          << "客户对账结算|李四删除订购产品XS1|删除成功";
    // The value here is "bare sale", which the test matches by name nowhere: being neither "cash"
    // nor "sale", it gets a sale row but no lines. Deleting no lines must not count as a failure
    // when the sale itself was removed.
    QTest::newRow("sale without lines") << "bare sale" << false << QStringList{"是否删除当前订购销售单", "订购产品删除成功"}
                                        << "客户对账结算|李四删除订购产品XS1|删除成功";
    // The text and the log have to tell this case from the first one, since the tables are empty
    // at the end of both.
    QTest::newRow("sale gone meanwhile") << "sale" << true << QStringList{"是否删除当前订购销售单", "订购产品删除失败"}
                                         << "";
    QTest::newRow("cash row gone meanwhile") << "cash" << true << QStringList{"是否删除当前现金收支情况", "现金收支情况删除失败"}
                                             << "";
}

// 删除 of the ordered sale and of a cash row: another workstation removes
// the row while this one asks; nothing is told as deleted, nothing logged.
void TestReconciliation::deleteOfRowGoneMeanwhile() {
    QFETCH(QString, what);
    QFETCH(bool, meanwhile);
    QFETCH(QStringList, texts);
    QFETCH(QString, log);
    const QString c1 = addCustomer(QStringLiteral("KH1"), QStringLiteral("张三"));
    const bool cash = what == QLatin1String("cash");
    // One name serves the removal by the other workstation and the final count, so both concern
    // the table under test.
    const QString table = cash ? kCustomerCash : kSales;
    if (cash) {
        fx->exec(QStringLiteral("INSERT INTO ") + kCustomerCash +
                     QStringLiteral(" (I_KeHuID, C_DH, T_FSRQ, M_SRJE, M_ZCJE) VALUES (?, 'ZJ1', ?, '10.00', '')"),
                 {c1, todayText()});
    } else {
        fx->exec(QStringLiteral("INSERT INTO ") + kSales +
                     QStringLiteral(" (I_XSDH, I_KHID, C_KHMC, M_HJJE, C_ZFFS, D_CJRQ) VALUES ('XS1', ?, '张三', '80.00', '转账支付', ?)"),
                 {c1, todayText()});
        if (what == QLatin1String("sale"))
            fx->exec(QStringLiteral("INSERT INTO ") + kLines + QStringLiteral(" (C_XSDH, I_CPBH, M_HJJE) VALUES ('XS1', 'CP1', '80.00')"));
    }
    khdzjs = std::make_unique<TCWGL_KHDZJS>();
    khdzjs->show();
    PartyTab* tab = cash ? khdzjs->TabSheet2 : khdzjs->TabSheet4;
    QCOMPARE(tab->rows->recordCount(), 1);
    // The port is read beforehand, so that the lambda copies a plain number and needs nothing from
    // the fixture.
    const quint16 port = fx->port();
    // The handler runs while the question is open, after the window has picked its row and before
    // it deletes. The row is removed there through a connection of its own, then the question is
    // answered yes, so the window's delete finds nothing.
    fx->dialogs->onQuestion([=](const QString&) {
        if (meanwhile) {
            Workstation ws(port);
            ws.q.exec(QStringLiteral("DELETE FROM ") + table);
            // The lines go along with the sale, as they would if the other workstation had deleted
            // it properly.
            if (!cash) ws.q.exec(QStringLiteral("DELETE FROM ") + kLines);
        }
        return true;
    });
    tab->button(cash ? QStringLiteral("ToolButton16") : QStringLiteral("ToolButton9"))->click();
    // The handler is taken out again, so that no later question is answered by it.
    fx->dialogs->onQuestion(nullptr);
    QCOMPARE(fx->dialogs->texts(), texts);
    // The table is empty in every case, whoever removed the row, so only the texts and the log
    // show whether this window claims the delete as its own.
    QCOMPARE(fx->count(table), 0);
    QCOMPARE(fx->count(kLines), 0);
    // An empty expectation means no log rows at all, not a row with an empty text.
    QCOMPARE(fx->logRows(), log.isEmpty() ? QStringList() : QStringList{log});
}

// Supplies main() with the application object the windows need. The class with Q_OBJECT is
// declared in this source and not in a header, so the generated moc code is included below it,
// where the full class is known.
QTEST_MAIN(TestReconciliation)
#include "tst_reconciliation.moc"
