// The sale slip driven as a person would, against the real server core: a
// three-line cash sale stored whole (stock, history, money, log), a failure
// at the third line storing nothing, the four commits on one table of cases,
// the checks before a commit, the line dialog's stock check, two slips open
// at once each with its own freight company and lines, and two workstations
// selling the last units of one product at once; a back-dated cash sale on
// its slip's date in every date column of the ledger; 销售 and 订购 again
// after a commit whose end was never heard store the slip once.
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"
#include "client/masterdata/FWZYWPZ_FHFSGL.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "client/sales/FXSLB_KHTHGL.h"
#include "client/sales/FXSLB_THCPTJ.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/SaleCommit.h"
#include "client/sales/Tables.h"
#include "support/Between.h"
#include "support/CommitCut.h"
#include "support/StoredCounts.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <thread>
#include <atomic>

// QVariant must know sale::Kind before QTest::addColumn and QFETCH can carry it through the data
// tables of commits() and twoKindsProposeOneNumber(). The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(sale::Kind)

namespace {
// A cash sale adds one row here, found by the slip's number in C_DH. The cash, failure and
// unconfirmed-commit tests count or read it beside the ledger and the history, so that money
// booked in only some of the tables is noticed.
const QString kEmployeeSettlements = QStringLiteral("CWGL_YuanGongXianJinJieSuan_SJB");
}  // namespace

// One ClientFixture serves the whole run and init() resets it before each test and each data row.
// Every case therefore starts from one clerk with a business amount of 100.00, one warehouse and
// no products, and the expected figures are worked out from that. Tests go either through the
// windows, with the fixture's dialogs answering, or straight to SaleCommit.
class TestSale : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    // Row identifiers held as text and set again by init(). The clerk is matched against
    // C_YuanGongID, and the warehouse is the ID that stock rows and slip lines carry. Values from
    // an earlier case mean nothing after the reset.
    QString clerk, warehouse;

    // The ID is read back by name after the insert, so a name must be used once only within a
    // test; with two rows of one name the query could give the wrong one.
    QString addWarehouse(const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuBianBao, C_CangKuMingCheng, C_ZhuFuZeRen, C_XiangXiDiZhi) "
                                "VALUES (?, ?, '王五', '一路')").arg(sales::kWarehouses),
                 {QStringLiteral("CK") + name, name});
        return fx->scalar(QStringLiteral("SELECT ID FROM %1 WHERE C_CangKuMingCheng = ?").arg(sales::kWarehouses), {name})
            .toString();
    }
    // Adds the product and, unless held is empty, one stock row in the current warehouse, which
    // must already be set. The count is passed as text so that storedStockCount() can store
    // something that is no number. Warranty starts as '30'; the warranty tests overwrite it
    // afterwards.
    void addProduct(const QString& code, const QString& name, const QString& price, const QString& held) {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHao, I_PinZhongID, C_MingCheng, C_GuiGe, C_DanWei, M_PiFaJia, "
                                "M_XiaoShouJia, T_ZhiBaoShiJian) VALUES (?, '1', ?, 'A型', '台', '1', ?, '30')")
                     .arg(sales::kProducts),
                 {code, name, price});
        if (held.isEmpty()) return;
        fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, "
                                "M_jinhuoJia, I_KunShuLiang, T_GengXinRiQi) VALUES (?, '1', ?, ?, 'A型', '台', '5', ?, "
                                "'2026-01-01')").arg(sales::kStock),
                 {warehouse, code, name, held});
    }
    // Gives the stock count as the stored text, not as a number, so a test can also see that an
    // unreadable text was left exactly as it was. It matches by product code alone, which is
    // enough while each product has a single stock row.
    QString held(const QString& code) {
        return fx->scalar(QStringLiteral("SELECT I_KunShuLiang FROM %1 WHERE C_BianHao = ?").arg(sales::kStock), {code})
            .toString();
    }
    // The clerk's running amount starts at 100.00 and grows by what was paid in cash, not by the
    // slip's total: with 1234600 paid on a total of 1234630.36 it becomes 1234700.00. Transfer
    // kinds leave it alone.
    QString businessAmount() {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM %1 WHERE C_YuanGongID = ?").arg(cashbook::kEmployees),
                          {clerk})
            .toString();
    }
    // One line through the line dialog: the product searched, the quantity typed, 确定.
    void addLine(TXSLB_CPXSGL* slip, const QString& search, const QString& quantity) {
        // The handler has to be registered before SpeedButton3 is clicked, because the click opens
        // the line dialog and the handler does its work while that dialog is up.
        fx->dialogs->onModal([this, search, quantity](QDialog* d) {
            auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
            // Any other dialog is turned down, so no line reaches the slip and the caller's check
            // of the lines or the total shows it.
            if (!l) return int(QDialog::Rejected);
            l->Edit1->setText(search);
            l->SpeedButton1->click();
            // Typed after the search, since a search can write this box itself, as
            // lineDialogsAsShown() sees for one that finds nothing.
            l->Edit8->setText(quantity);
            // The handlers that leave this box as it is close the dialog themselves with reject();
            // with it off, the handler returns the dialog's own result straight after Button1.
            l->CheckBox1->setChecked(false);
            // The answer is queued first because Button1 asks "是否添加当前产品" within the click. The
            // "添加成功" that follows takes no answer.
            fx->dialogs->answerQuestions({true});
            l->Button1->click();
            return l->result();
        });
        slip->SpeedButton3->click();
    }
    // A slip with the three lines of the products P1..P3.
    void fillThree(TXSLB_CPXSGL* slip) {
        // The lines go in through takeLine(), past the line dialog, so there is no stock check and
        // no question. Line k has price 10 and quantity k, which makes 10 + 20 + 30 = 60.00. A
        // failing QVERIFY leaves only this helper: the test is marked failed, but the caller runs
        // on.
        sales::SlipLine l;
        for (int k = 1; k <= 3; ++k) {
            l.code = QStringLiteral("P%1").arg(k);
            l.name = QStringLiteral("产品%1").arg(k);
            l.price = QStringLiteral("10");
            l.quantity = QString::number(k);
            l.column8 = QStringLiteral("一号仓");
            l.column9 = QStringLiteral("2026-02-01");
            l.warehouseId = warehouse;
            QVERIFY(slip->takeLine(l));
        }
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test calls this before every test function and every data row. The order counts:
    // loginAs() needs the clerk's ID, and addProduct() later needs the warehouse's. The "7" given
    // to loginAs() is what a cash sale writes as I_YuanGongID in the settlement table, whereas the
    // ledger and the business amount go by the clerk's ID.
    void init() {
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("店员"));
        // A start other than zero lets the tests tell adding to the amount from overwriting it:
        // 60.00 paid must give 160.00.
        fx->exec(QStringLiteral("UPDATE %1 SET M_YeWuJinE = '100.00' WHERE C_YuanGongID = ?").arg(cashbook::kEmployees), {clerk});
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("店员"), clerk, QStringLiteral("7"));
        warehouse = addWarehouse(QStringLiteral("一号仓"));
    }

    void cashSaleOfThreeLines();
    void backDatedSaleHasOneDate_data();
    void backDatedSaleHasOneDate();
    void failureAtTheThirdLineStoresNothing();
    void commits_data();
    void commits();
    void checksBeforeACommit_data();
    void checksBeforeACommit();
    void totalAsTyped_data();
    void totalAsTyped();
    void lineDialogChecksTheStockRow();
    void lineDialogsAsShown_data();
    void lineDialogsAsShown();
    void lineDialogRefusesNoAmount_data();
    void lineDialogRefusesNoAmount();
    void oldWarrantyStillSells_data();
    void oldWarrantyStillSells();
    void oddWarrantyToldOncePerProduct_data();
    void oddWarrantyToldOncePerProduct();
    void storedNumberShown();
    void twoSlipsOpenAtOnce();
    void twoWorkstationsSellTheLastUnits();
    void twoKindsProposeOneNumber_data();
    void twoKindsProposeOneNumber();
    void storedStockCount_data();
    void storedStockCount();
    void unconfirmedCommitStoresOnce_data();
    void unconfirmedCommitStoresOnce();
};

// The amounts are 3 x 19.99 = 59.97, 1 x 2.50 and 1 x 1234567.89, together 1234630.36. Stock of
// 10, 1 and 2 goes down to 7, 0 and 1, so selling the last unit of a row is covered as well.
void TestSale::cashSaleOfThreeLines() {
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("19.99"), QStringLiteral("10"));
    addProduct(QStringLiteral("P2"), QStringLiteral("皮带"), QStringLiteral("2.50"), QStringLiteral("1"));
    addProduct(QStringLiteral("P3"), QStringLiteral("开关"), QStringLiteral("1234567.89"), QStringLiteral("2"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    // Kept now because the window takes a new number once the sale succeeds and a new slip is
    // wanted; the stored rows are then looked up by this one.
    const QString number = slip->DanHao;
    addLine(slip.get(), QStringLiteral("电机"), QStringLiteral("3"));
    addLine(slip.get(), QStringLiteral("皮带"), QStringLiteral("1"));
    addLine(slip.get(), QStringLiteral("开关"), QStringLiteral("1"));
    QCOMPARE(slip->lineCount(), 3);
    // Amounts are padded on the left to ten characters in the grid: "59.97" gets five spaces,
    // while "1234567.89" fills the width and gets none. The stored line further down holds the
    // amount without the padding.
    QCOMPARE(slip->StringGrid1->cell(1, sales::SlipGrid::Amount), QStringLiteral("     59.97"));
    QCOMPARE(slip->StringGrid1->cell(3, sales::SlipGrid::Amount), QStringLiteral("1234567.89"));
    QCOMPARE(slip->Label_HeJi->text(), QStringLiteral("1234630.36元"));
    QCOMPARE(slip->Edit1->text(), QStringLiteral("1234630.36"));
    slip->Edit1->setText(QStringLiteral("1234600"));  // paid less than the total: stored as paid
    fx->dialogs->clear();
    // Two questions come in turn, the first confirming the sale and the second offering a new
    // slip. Answering yes to the second is what empties the window for the last checks.
    fx->dialogs->answerQuestions({true, true});
    slip->Button1->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否现金销售当前产品", "产品销售成功，是否新建销售单"}));

    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("7"));
    QCOMPARE(held(QStringLiteral("P2")), QStringLiteral("0"));
    QCOMPARE(held(QStringLiteral("P3")), QStringLiteral("1"));
    // Joining the columns checks the whole header in one comparison. In SQL a NULL in any of them
    // would make the entire text NULL, so the leading "|" shows that a walk-in customer's I_KHID
    // is stored as an empty text. The paid amount typed as 1234600 is stored as 1234600.00.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT I_KHID || '|' || C_KHMC || '|' || C_FHFS || '|' || M_HJJE || '|' || M_SFJE || '|' "
                                       "|| C_ZFFS || '|' || C_ZY FROM %1 WHERE I_XSDH = ?").arg(sales::kSales),
                        {number}).toString(),
             QStringLiteral("|流动客户|客户自取|1234630.36|1234600.00|现金支付|客户现金购买产品"));
    // Ordering by ID picks the line stored first, which has to be the first line of the grid.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT I_CPBH || '|' || M_XSDJ || '|' || I_XSSL || '|' || M_HJJE || '|' || C_FHCK "
                                       "FROM %1 WHERE C_XSDH = ? ORDER BY ID LIMIT 1").arg(sales::kSaleLines),
                        {number}).toString(),
             QStringLiteral("P1|19.99|3|59.97|一号仓"));
    QCOMPARE(fx->count(sales::kSaleLines, QStringLiteral("C_XSDH = ?"), {number}), 3);
    // A cash sale writes no transfer header; commits() shows the same for cash orders.
    QCOMPARE(fx->count(sales::kTransferSales), 0);
    QCOMPARE(businessAmount(), QStringLiteral("1234700.00"));
    // Total and paid part ways here: all three money tables carry the 1234600.00 received, and
    // only the sale header and its lines keep the full price.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT I_YuanGongID || '|' || M_SRJE || '|' || C_ZY || '|' || C_BZ FROM %1 WHERE C_DH = ?")
                            .arg(kEmployeeSettlements), {number}).toString(),
             QStringLiteral("7|1234600.00|流动客户购买产品|客户1234600.00现金购买产品"));
    QCOMPARE(fx->count(cashbook::kHistory, QStringLiteral("C_DB = ? AND M_SRJE = '1234600.00'"), {number}), 1);
    // C_JSF holds the clerk's ID, not the name; the name turns up in the log text only.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_SZLB || '|' || M_ShouRuJinE || '|' || C_ZY || '|' || C_JSF || '|' || C_SZZX "
                                       "|| '|' || C_SuoShuShouZhi FROM %1 WHERE C_DB = ?").arg(cashbook::kLedger), {number})
                 .toString(),
             QStringLiteral("产品销售|1234600.00|客户自取|") + clerk + QStringLiteral("|直接收支|1"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("产品销售管理|店员产品销售，单号：") + number + QStringLiteral("|销售成功")});

    // A new slip in the same window: empty, a new number.
    QCOMPARE(slip->lineCount(), 0);
    QCOMPARE(slip->Label_HeJi->text(), QStringLiteral("0.00 元"));
    QVERIFY(slip->DanHao != number);
    QVERIFY(slip->StringGrid1->cell(1, sales::SlipGrid::Code).isEmpty());
}

// A cash sale or order dated back on the slip (the last day of last month):
// the ledger row's date, invoice date and year, month and day are all that
// day, so the day, month and year analyses find it on the same day.
void TestSale::backDatedSaleHasOneDate_data() {
    // The flag picks the button, the customer and the expected wording in
    // backDatedSaleHasOneDate(); the date and money checks are the same for both rows.
    QTest::addColumn<bool>("order");
    QTest::newRow("cash sale") << false;
    QTest::newRow("cash order") << true;
}

void TestSale::backDatedSaleHasOneDate() {
    QFETCH(bool, order);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("19.99"), QStringLiteral("10"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES ('K1', '甲')"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    const QString number = slip->DanHao;
    // Taking the day of the month away from today lands on the last day of the month before: 15
    // March less 15 days is the last of February. The month always differs from today's, so a
    // ledger column filled from the clock instead of the slip cannot match by chance.
    const QDate day = QDate::currentDate().addDays(-QDate::currentDate().day());
    slip->DateTimePicker1->setDate(day);
    if (order) {
        // CheckBox1 turns the slip from a walk-in customer to one on file, who must then be
        // chosen. The choice is prepared before SpeedButton1 is clicked because the click opens
        // the list.
        slip->CheckBox1->click();
        fx->chooseNext(QStringLiteral("甲"), true);
        slip->SpeedButton1->click();
    }
    addLine(slip.get(), QStringLiteral("电机"), QStringLiteral("2"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true, true});
    (order ? slip->Button2 : slip->Button1)->click();
    QCOMPARE(fx->dialogs->texts(), order ? (QStringList{"是否现金订购当前产品", "产品订购销售成功，是否新建销售单"})
                                         : (QStringList{"是否现金销售当前产品", "产品销售成功，是否新建销售单"}));
    // Year, month and day are joined without a separator and compared with yyyyMMdd, so they must
    // be stored as four, two and two digits; a month stored as "2" instead of "02" would fail. The
    // income is 2 x 19.99 = 39.98.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT T_FaShengRiQi || '|' || T_KPRQ || '|' || C_NianFen || C_YueDu || C_RiQi || '|' "
                                       "|| M_ShouRuJinE FROM %1 WHERE C_DB = ?").arg(cashbook::kLedger), {number})
                 .toString(),
             dateText(day) + QLatin1Char('|') + dateText(day) + QLatin1Char('|') + day.toString(QStringLiteral("yyyyMMdd"))
                 + QStringLiteral("|39.98"));
}

// A database trigger refuses the line of P3 only, so the failure comes from the server in the
// middle of the commit, after the checks in the window have passed. Whatever was written by then
// has to be rolled back.
void TestSale::failureAtTheThirdLineStoresNothing() {
    for (int k = 1; k <= 3; ++k)
        addProduct(QStringLiteral("P%1").arg(k), QStringLiteral("产品%1").arg(k), QStringLiteral("10"), QStringLiteral("9"));
    // The two engines need different triggers: PostgreSQL calls a separate trigger function,
    // SQLite takes the body and the WHEN condition in the trigger itself. Both raise the same
    // word, which is looked for in the message shown.
    if (fx->postgres()) {
        fx->exec(QStringLiteral("CREATE OR REPLACE FUNCTION qv_refuse_p3() RETURNS trigger AS $$ BEGIN IF NEW.i_cpbh = 'P3' "
                                "THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        fx->exec(QStringLiteral("CREATE TRIGGER qv_refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION qv_refuse_p3()")
                     .arg(sales::kSaleLines));
    } else {
        fx->exec(QStringLiteral("CREATE TRIGGER qv_refuse BEFORE INSERT ON %1 WHEN NEW.I_CPBH = 'P3' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(sales::kSaleLines));
    }
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    fillThree(slip.get());
    fx->dialogs->clear();
    // One answer is enough, as a failed sale ends with the error and never gets to the question
    // about a new slip. The count of two texts below holds it to that.
    fx->dialogs->answerQuestions({true});
    slip->Button1->click();
    QCOMPARE(fx->dialogs->texts().size(), 2);
    QCOMPARE(fx->dialogs->texts().first(), QStringLiteral("是否现金销售当前产品"));
    QVERIFY(fx->dialogs->texts().last().contains(QStringLiteral("refused")));
    // Every product is checked, not P3 alone, because the stock of P1 and P2 is what a commit
    // without a common transaction could have changed.
    for (int k = 1; k <= 3; ++k) QCOMPARE(held(QStringLiteral("P%1").arg(k)), QStringLiteral("9"));
    QCOMPARE(fx->count(sales::kSales), 0);
    QCOMPARE(fx->count(sales::kSaleLines), 0);
    QCOMPARE(fx->count(cashbook::kLedger), 0);
    QCOMPARE(fx->count(cashbook::kHistory), 0);
    QCOMPARE(fx->count(kEmployeeSettlements), 0);
    QCOMPARE(businessAmount(), QStringLiteral("100.00"));
    QVERIFY(fx->logRows().isEmpty());
    QCOMPARE(slip->lineCount(), 3);  // the slip stays as it was
}

// Only the cash kinds book money: 60.00 on top of 100.00 gives 160.00 and one ledger row, while
// the transfer kinds leave the amount at 100.00 and the ledger empty. A transfer sale fills both
// the sale tables and the transfer tables. The counts must stay in the order of the table list in
// commits(), which reads them by index.
void TestSale::commits_data() {
    QTest::addColumn<sale::Kind>("kind");
    QTest::addColumn<QString>("customer");  // "" walk-in, "file" on-file, "gone" an ID no row has
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("counts");  // sales, sale lines, transfer, transfer lines, orders, order lines, ledger
    QTest::addColumn<QString>("amount");      // the clerk's business amount afterwards
    QTest::addColumn<QString>("log");
    const QString none;
    QTest::newRow("cash sale") << sale::Kind::CashSale << none << none
                               << QStringList{"1", "3", "0", "0", "0", "0", "1"} << "160.00" << "产品销售，单号：";
    QTest::newRow("transfer sale") << sale::Kind::TransferSale << "file" << none
                                   << QStringList{"1", "3", "1", "3", "0", "0", "0"} << "100.00" << "产品销售，单号：";
    QTest::newRow("cash order") << sale::Kind::CashOrder << "file" << none
                                << QStringList{"0", "0", "0", "0", "1", "3", "1"} << "160.00" << "产品订购，单号：";
    QTest::newRow("transfer order") << sale::Kind::TransferOrder << "file" << none
                                    << QStringList{"0", "0", "0", "0", "1", "3", "0"} << "100.00" << "产品订购，单号：";
    QTest::newRow("transfer, customer gone") << sale::Kind::TransferSale << "gone"
                                             << "当前客户资料不存在，请确定客户资料是否正确"
                                             << QStringList{"0", "0", "0", "0", "0", "0", "0"} << "100.00" << none;
}

// Goes to SaleCommit directly with a slip built by hand, so what is tested is the commit itself
// and not the window's checks before it.
void TestSale::commits() {
    QFETCH(sale::Kind, kind);
    QFETCH(QString, customer);
    QFETCH(QString, message);
    QFETCH(QStringList, counts);
    QFETCH(QString, amount);
    QFETCH(QString, log);
    for (int k = 1; k <= 3; ++k)
        addProduct(QStringLiteral("P%1").arg(k), QStringLiteral("产品%1").arg(k), QStringLiteral("10"), QStringLiteral("5"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES ('K1', '甲')"));
    sale::Slip s;
    s.kind = kind;
    s.number = QStringLiteral("XS20260105093059");
    s.customerName = customer.isEmpty() ? QStringLiteral("流动客户") : QStringLiteral("甲");
    // There is just one customer row, so "999" stands for an ID that no longer exists. A walk-in
    // sale has an empty ID and must not be refused for it.
    s.customerId = customer == QLatin1String("file")
                       ? fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuZiLiaoXiangXi_SJB")).toString()
                       : (customer.isEmpty() ? QString() : QStringLiteral("999"));
    s.delivery = QStringLiteral("客户自取");
    s.total = s.paid = QStringLiteral("60.00");
    // The fields are filled by position, so their order follows sale::Line as it is used here:
    // code, name, model, unit, price, quantity, amount, warehouse name, date and warehouse ID. The
    // amounts 10.00, 20.00 and 30.00 add up to the total set above.
    for (int k = 1; k <= 3; ++k)
        s.lines.push_back({QStringLiteral("P%1").arg(k), QStringLiteral("产品%1").arg(k), QStringLiteral("A型"),
                           QStringLiteral("台"), QStringLiteral("10"), QString::number(k), QString::number(10 * k) + ".00",
                           QStringLiteral("一号仓"), QStringLiteral("2026-02-01"), warehouse});
    // The number is taken by an earlier order: the slip moves on to the next.
    fx->exec(QStringLiteral("INSERT INTO %1 (I_XSDH) VALUES ('XS20260105093059')").arg(sales::kOrders));
    // The number was taken in the order table, yet the sale kinds have to move on to "-001" too:
    // one number may not serve a sale and an order at once.
    const sale::Result r = sale::SaleCommit().commit(s, cashbook::Operator::current(), QStringLiteral("7"));
    QCOMPARE(r.message, message);
    const QStringList tables{sales::kSales, sales::kSaleLines, sales::kTransferSales, sales::kTransferSaleLines,
                             sales::kOrders, sales::kOrderLines, cashbook::kLedger};
    // The number stands in a different column by table: the headers at even places use I_XSDH, the
    // line tables at odd places C_XSDH, and the ledger at place 6 C_DB. Filtering by the moved-on
    // number also keeps the order inserted beforehand out of the counts.
    for (int i = 0; i < tables.size(); ++i)
        QCOMPARE(fx->count(tables.at(i), QStringLiteral("%1 = 'XS20260105093059-001'")
                                             .arg(i % 2 == 0 && i < 6 ? QStringLiteral("I_XSDH")
                                                  : i == 6 ? QStringLiteral("C_DB") : QStringLiteral("C_XSDH"))),
                 counts.at(i).toInt());
    QCOMPARE(businessAmount(), amount);
    const bool stored = message.isEmpty();
    QCOMPARE(r.stored, stored);
    // Orders take stock just as sales do. From 5 each, the quantities 1, 2 and 3 leave 4, 3 and 2;
    // a refused slip leaves 5 everywhere.
    for (int k = 1; k <= 3; ++k) QCOMPARE(held(QStringLiteral("P%1").arg(k)), QString::number(stored ? 5 - k : 5));
    if (stored) {
        QCOMPARE(r.number, QStringLiteral("XS20260105093059-001"));
        QCOMPARE(fx->logRows(), QStringList{QStringLiteral("产品销售管理|店员") + log + r.number
                                            + (log.contains(QStringLiteral("订购")) ? "|订购成功" : "|销售成功")});
    } else {
        QVERIFY(fx->logRows().isEmpty());
    }
    // Order lines keep the warehouse as its ID in I_CKID, so all three must match the ID, not the
    // name 一号仓.
    if (kind == sale::Kind::CashOrder || kind == sale::Kind::TransferOrder)
        QCOMPARE(fx->count(sales::kOrderLines, QStringLiteral("I_CKID = ?"), {warehouse}), 3);
}

// The case name is also the instruction: whatever follows "paid" is typed into the paid box, so
// "paid1.2.3" types 1.2.3 and plain "paid" leaves the box empty. The other names choose a branch
// in checksBeforeACommit().
void TestSale::checksBeforeACommit_data() {
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("message");
    QTest::newRow("no lines") << "none" << "合计金额为0，请输入产品";
    QTest::newRow("added and deleted") << "deleted" << "合计金额为0，请输入产品";
    QTest::newRow("paid 0") << "paid0" << "实付金额不能为空或0";
    QTest::newRow("paid 0.00") << "paid0.00" << "实付金额不能为空或0";
    QTest::newRow("paid empty") << "paid" << "实付金额不能为空或0";
    QTest::newRow("on file, no customer") << "onfile" << "请选择客户";
    QTest::newRow("quantity not whole") << "half" << "数量“1.5”不是有效的数量：数量必须是整数";
    QTest::newRow("paid malformed") << "paid1.2.3" << "实付金额“1.2.3”不是有效的金额";
    QTest::newRow("paid negative") << "paid-5" << "实付金额“-5”不是有效的金额：不能带正负号";
    QTest::newRow("paid too precise") << "paid1.005" << "实付金额“1.005”不是有效的金额：最多两位小数";
    QTest::newRow("line beyond the amounts") << "wide" << "合计金额超出范围";
}

// Only P1 exists as a product although the slip also has lines for P2 and P3. That is enough,
// since each case must be refused before anything is stored.
void TestSale::checksBeforeACommit() {
    QFETCH(QString, case_);
    QFETCH(QString, message);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), QStringLiteral("5"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    if (case_ != QLatin1String("none")) fillThree(slip.get());
    if (case_ == QLatin1String("deleted")) {
        // Clearing the slip asks first. Once emptied it has to give the same message as a slip
        // that never had a line.
        fx->dialogs->answerQuestions({true});
        slip->SpeedButton5->click();  // 清空
    }
    // Set after the lines are in, because adding lines presets this box with the total and would
    // overwrite what was typed.
    if (case_.startsWith(QLatin1String("paid"))) slip->Edit1->setText(case_.mid(4));
    if (case_ == QLatin1String("onfile")) slip->CheckBox1->click();
    if (case_ == QLatin1String("half")) slip->StringGrid1->setCell(2, sales::SlipGrid::Quantity, QStringLiteral("1.5"));
    if (case_ == QLatin1String("wide")) {
        // 3 x 9999999999999: beyond the amounts, never wrapped round.
        slip->StringGrid1->setCell(3, sales::SlipGrid::Price, QStringLiteral("9999999999999"));
        slip->StringGrid1->recompute(nullptr);
        // 3 x 9999999999999 is 29999999999997, above the largest amount of 9999999999999.99. The
        // cell is left empty instead of showing a wrong figure.
        QCOMPARE(slip->StringGrid1->cell(3, sales::SlipGrid::Amount), QString());
    }
    fx->dialogs->clear();
    slip->Button1->click();
    // Only the last text counts, so a question asked before the refusal does no harm. value()
    // gives an empty text when nothing was told at all, so that case fails the comparison instead
    // of reading outside the list.
    QCOMPARE(fx->dialogs->texts().value(fx->dialogs->texts().size() - 1), message);
    QCOMPARE(fx->count(sales::kSales), 0);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("5"));
}

// 合计 follows every line as typed, never short of them: a line that takes
// it past the largest amount (or is past it itself) is told at once, 合计
// shows the kit's words and 实付 is left empty; 销售 tells the same and
// stores nothing. The largest amount itself is shown and preset.
void TestSale::totalAsTyped_data() {
    // Each case starts within range and is taken to its end by the typed quantity.
    // 9999999999999.98 plus 1 x 0.01 is exactly the largest amount, 9999999999999.99; starting a
    // cent higher, the same step gives 10000000000000.00 and is refused. The third case goes past
    // it on one line, 9999999999999 x 100.
    QTest::addColumn<QStringList>("lines");  // "price quantity", as the line dialog writes them
    QTest::addColumn<QString>("typed");      // the quantity then typed into the last line
    QTest::addColumn<QString>("shown");      // 合计
    QTest::addColumn<QString>("paid");       // 实付
    QTest::addColumn<QStringList>("told");   // as it is typed
    QTest::addColumn<QString>("sold");       // what 销售 tells
    const QStringList none;
    const QString past = QStringLiteral("合计金额超出范围");
    QTest::newRow("the largest amount") << QStringList{"9999999999999.98 1", "0.01 0"} << "1" << "9999999999999.99元"
                                        << "9999999999999.99" << none << "是否现金销售当前产品";
    QTest::newRow("a cent past it") << QStringList{"9999999999999.99 1", "0.01 0"} << "1" << "超出范围" << ""
                                    << QStringList{past} << past;
    QTest::newRow("one line past it") << QStringList{"9999999999999 1"} << "100" << "超出范围" << "" << QStringList{past}
                                      << past;
}

// The quantity is entered by keyboard through the cell's own editor, so the recalculation is
// reached the way a person reaches it and not by a direct call.
void TestSale::totalAsTyped() {
    QFETCH(QStringList, lines);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, paid);
    QFETCH(QStringList, told);
    QFETCH(QString, sold);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), QStringLiteral("5"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    // The window has to be on screen, as the cell editor is later found through the keyboard
    // focus.
    slip->show();
    for (const QString& l : lines) {
        sales::SlipLine line;
        line.code = QStringLiteral("P1");
        line.name = QStringLiteral("电机");
        // Each entry is split at its single blank: "0.01 0" gives price 0.01 and quantity 0.
        line.price = l.section(QLatin1Char(' '), 0, 0);
        line.quantity = l.section(QLatin1Char(' '), 1, 1);
        line.column8 = QStringLiteral("一号仓");
        line.warehouseId = warehouse;
        QVERIFY(slip->takeLine(line));
    }
    // Lines of quantity 0 are accepted silently, and no starting total is out of range. A message
    // seen later therefore comes from the typing.
    QCOMPARE(fx->dialogs->texts(), QStringList());
    // The quantity typed into its cell, and Tab.
    QApplication::setActiveWindow(slip.get());
    // Grid row 0 is the heading and lines start at row 1, so the last line's row equals the number
    // of lines.
    const int row = int(lines.size());
    slip->StringGrid1->setFocus();
    slip->StringGrid1->setCurrentCell(row, sales::SlipGrid::Quantity);
    slip->StringGrid1->editItem(slip->StringGrid1->item(row, sales::SlipGrid::Quantity));
    // The editor is not a member of the grid; it is whatever holds the focus after editItem(). If
    // the window were not active this would be null, hence the check before it is used.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // Selecting the old quantity makes the keys replace it; otherwise "1" would be added to the
    // "0" already there.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(slip->StringGrid1->cell(row, sales::SlipGrid::Quantity), typed);
    QCOMPARE(fx->dialogs->texts(), told);
    QCOMPARE(slip->Label_HeJi->text(), shown);
    QCOMPARE(slip->Edit1->text(), paid);
    fx->dialogs->clear();
    // The sale is asked about only when the total is in range. It is then answered no, so all
    // three cases end with nothing sold and can share the checks below.
    if (told.isEmpty()) fx->dialogs->answerQuestions({false});
    slip->Button1->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{sold});
    QCOMPARE(fx->count(sales::kSales), 0);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("5"));
}

// The row holds 3. Asking for 4 is refused and the box is set to 3, so the second press of the
// same button goes through without new typing.
void TestSale::lineDialogChecksTheStockRow() {
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("19.99"), QStringLiteral("3"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    QString boxAfter;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
        l->Edit1->setText(QStringLiteral("电机"));
        l->SpeedButton1->click();
        l->Edit8->setText(QStringLiteral("4"));
        l->Button1->click();  // one more than the row holds
        boxAfter = l->Edit8->text();
        // Queued only after the first press, which has to refuse with a plain message and ask
        // nothing.
        fx->dialogs->answerQuestions({true});
        l->Button1->click();  // exactly what it holds
        // The dialog is still up after a successful add here, so the handler closes it itself.
        l->reject();
        return l->result();
    });
    slip->SpeedButton3->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前仓库只有数量: 3 ,请选择其它仓库或只销售当前仓库全部数量",
                                                "是否添加当前产品", "添加成功"}));
    QCOMPARE(boxAfter, QStringLiteral("3"));
    QCOMPARE(slip->StringGrid1->cell(1, sales::SlipGrid::Quantity), QStringLiteral("3"));
    QCOMPARE(slip->StringGrid1->cell(1, sales::SlipGrid::Col8), QStringLiteral("一号仓"));
    QCOMPARE(slip->StringGrid1->cell(1, sales::SlipGrid::Col12), warehouse);
    // The total is kept in whole cents: 3 x 19.99 is 5997.
    QCOMPARE(slip->totalCents(), 5997);
}

// The line dialog reads its boxes by the one amount rule: a refusal names
// the box, and no line reaches the slip.
void TestSale::lineDialogRefusesNoAmount_data() {
    // The limits are 13 whole digits and two decimals for a price, and whole numbers for a
    // quantity. In the last row both boxes are valid by themselves and only their product,
    // 999999999999900, is too large.
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::newRow("quantity a fraction") << "1.5" << "10" << "数量“1.5”不是有效的数量：数量必须是整数";
    QTest::newRow("price malformed") << "1" << "1.2.3" << "单价“1.2.3”不是有效的金额";
    QTest::newRow("price too precise") << "1" << "1.005" << "单价“1.005”不是有效的金额：最多两位小数";
    QTest::newRow("price 15 digits") << "1" << "999999999999999" << "单价“999999999999999”不是有效的金额：最多13位整数";
    QTest::newRow("line beyond the amounts") << "100" << "9999999999999" << "合计金额超出范围";
}

void TestSale::lineDialogRefusesNoAmount() {
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, message);
    // Stock of 300 covers the largest quantity tried, 100, so a refusal cannot come from the stock
    // check.
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("19.99"), QStringLiteral("300"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    QString amount;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
        l->Edit1->setText(QStringLiteral("电机"));
        l->SpeedButton1->click();
        l->Edit8->setText(quantity);
        l->ComboBox1->setCurrentText(price);
        // Read before Button1 is pressed: while the boxes give no valid amount, the label shows
        // 0.00 instead of a partly read figure.
        amount = l->Label_JE->text();
        l->Button1->click();
        l->reject();
        return l->result();
    });
    slip->SpeedButton3->click();
    // Exactly one text means the refusal came before the question about adding; no answer is
    // queued for one.
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(amount, QStringLiteral("0.00 元"));
    QCOMPARE(slip->StringGrid1->cell(1, sales::SlipGrid::Code), QString());
    QCOMPARE(slip->totalCents(), 0);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("300"));
}

// A product stored with a warranty of no whole days (before the product
// window held it so) still sells and returns: its stock rows are listed,
// its warranty reads as none, and that is told once.
void TestSale::oldWarrantyStillSells_data() {
    QTest::addColumn<bool>("isReturn");
    QTest::newRow("sale") << false;
    QTest::newRow("return") << true;
}

// One handler serves both windows, because the return's line dialog derives from the sale's and
// the cast finds either.
void TestSale::oldWarrantyStillSells() {
    QFETCH(bool, isReturn);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("19.99"), QStringLiteral("3"));
    // Written over the '30' that addProduct() stored, straight into the table, as the product
    // window would not take it.
    fx->exec(QStringLiteral("UPDATE %1 SET T_ZhiBaoShiJian = '365.5' WHERE C_BianHao = 'P1'").arg(sales::kProducts));
    QString warranty, stockShown;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
        if (!l) return int(QDialog::Rejected);
        l->Edit1->setText(QStringLiteral("电机"));
        l->SpeedButton1->click();
        // No warranty means zero days, so the date shown must be today's and not a date 365 days
        // on.
        warranty = l->DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
        stockShown = l->Edit3->text();
        l->Edit8->setText(QStringLiteral("1"));
        l->CheckBox1->setChecked(false);
        fx->dialogs->answerQuestions({true});
        l->Button1->click();
        return l->result();
    });
    std::unique_ptr<TXSLB_CPXSGL> sale;
    std::unique_ptr<TXSLB_KHTHGL> back;
    // Points into whichever of the two windows was made and does not own the grid. Both owners are
    // declared outside the branches so that the window is still there when the cells are read.
    sales::SlipGrid* grid = nullptr;
    if (isReturn) {
        back = std::make_unique<TXSLB_KHTHGL>();
        back->show();
        // Cleared once the window is up, so the texts compared below come from the line dialog
        // alone.
        fx->dialogs->clear();
        back->SpeedButton3->click();
        grid = back->StringGrid1;
    } else {
        sale = std::make_unique<TXSLB_CPXSGL>();
        fx->dialogs->clear();
        sale->SpeedButton3->click();
        grid = sale->StringGrid1;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"产品P1的质保时间“365.5”不是整数天数，按无质保处理", "是否添加当前产品",
                                                "添加成功"}));
    QCOMPARE(warranty, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(grid->cell(1, sales::SlipGrid::Code), QStringLiteral("P1"));
    // The stock name and the warranty date in the grid are looked at for the sale only; for a
    // return, the product code in the grid is what shows that the line arrived.
    if (!isReturn) {
        QCOMPARE(stockShown, QStringLiteral("一号仓"));
        QCOMPARE(grid->cell(1, sales::SlipGrid::Col9), warranty);
    }
}

// Two listed products of such warranties: moving between them tells each
// one's once, whatever the order of the moves; a new search tells again.
void TestSale::oddWarrantyToldOncePerProduct_data() {
    QTest::addColumn<bool>("isReturn");
    QTest::newRow("sale") << false;
    QTest::newRow("return") << true;
}

// The search 电机 finds both products, P1 in row 0 and P2 in row 1. The search itself tells of P1,
// the first move to row 1 tells of P2, and the three moves after that are silent. Searching again
// forgets what was told, so P1 and P2 are told once more.
void TestSale::oddWarrantyToldOncePerProduct() {
    QFETCH(bool, isReturn);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机甲"), QStringLiteral("19.99"), QStringLiteral("3"));
    addProduct(QStringLiteral("P2"), QStringLiteral("电机乙"), QStringLiteral("9.99"), QStringLiteral("3"));
    fx->exec(QStringLiteral("UPDATE %1 SET T_ZhiBaoShiJian = CASE C_BianHao WHEN 'P1' THEN '365.5' ELSE '7.5' END")
                 .arg(sales::kProducts));
    QStringList moves;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
        if (!l) return int(QDialog::Rejected);
        // A real mouse click on the middle of the cell, sent to the viewport because that is the
        // widget of a table view that receives the mouse. Edit4 then shows the code of the product
        // moved to, which proves that each click landed.
        const auto move = [&](int row) {
            const QRect cell = l->DBGrid1->visualRect(l->DBGrid1->model()->index(row, 1));
            QTest::mouseClick(l->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            moves << l->Edit4->text();
        };
        l->Edit1->setText(QStringLiteral("电机"));
        l->SpeedButton1->click();
        for (int row : {1, 0, 1, 0}) move(row);
        l->SpeedButton1->click();  // the same search again
        move(1);
        l->reject();
        return l->result();
    });
    // The two windows are different types, so one side is cast to their common base, CounterSlip,
    // to give the conditional a single type.
    std::unique_ptr<CounterSlip> slip(isReturn ? static_cast<CounterSlip*>(new TXSLB_KHTHGL) : new TXSLB_CPXSGL);
    slip->show();
    fx->dialogs->clear();
    slip->SpeedButton3->click();
    QCOMPARE(moves, (QStringList{"P2", "P1", "P2", "P1", "P2"}));
    const QString p1 = QStringLiteral("产品P1的质保时间“365.5”不是整数天数，按无质保处理");
    const QString p2 = QStringLiteral("产品P2的质保时间“7.5”不是整数天数，按无质保处理");
    QCOMPARE(fx->dialogs->texts(), (QStringList{p1, p2, p1, p2}));
}

// Another workstation sold under the slip's number in the same second: the
// slip is stored under the next one, and the window shows that one while
// it asks about a new slip.
void TestSale::storedNumberShown() {
    // The other slip is 1 x 10 and this one 2 x 10, so their totals, 10.00 and 20.00, tell the two
    // stored rows apart. Stock goes from 10 to 7.
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), QStringLiteral("10"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    addLine(slip.get(), QStringLiteral("电机"), QStringLiteral("2"));
    const QString proposed = slip->DanHao, next = proposed + QStringLiteral("-001");
    QCOMPARE(slip->Label_DanHao->text(), proposed);
    {
        // A second workstation with its own query, handed to SaleCommit in place of the default
        // one. It has stored its slip before Button1 is pressed here, so the clash of numbers is
        // certain and needs no timing.
        Workstation ws(fx->port());
        sale::Slip other;
        other.number = proposed;
        other.customerName = QStringLiteral("流动客户");
        other.total = other.paid = QStringLiteral("10.00");
        other.lines.push_back({QStringLiteral("P1"), QStringLiteral("电机"), QString(), QString(), QStringLiteral("10"),
                               QStringLiteral("1"), QStringLiteral("10.00"), QString(), QString(), warehouse});
        QVERIFY(sale::SaleCommit(&ws.q).commit(other, {clerk, QStringLiteral("店员")}, QStringLiteral("7")).stored);
    }
    QString shown;
    fx->dialogs->clear();
    // The label has to be read while the question is still open, which only a handler can do.
    // Saying no to the new slip keeps the stored number in the window, so DanHao can be compared
    // afterwards.
    fx->dialogs->onQuestion([&](const QString& q) {
        if (!q.contains(QStringLiteral("新建销售单"))) return true;
        shown = slip->Label_DanHao->text();
        return false;
    });
    slip->Button1->click();
    // The handler refers to local variables of this test and must not stay behind in the shared
    // fixture once they are gone.
    fx->dialogs->onQuestion({});
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否现金销售当前产品", "产品销售成功，是否新建销售单"}));
    QCOMPARE(shown, next);
    QCOMPARE(slip->DanHao, next);
    QCOMPARE(fx->count(sales::kSales, QStringLiteral("I_XSDH = ? AND M_HJJE = '20.00'"), {next}), 1);
    QCOMPARE(fx->count(sales::kSales, QStringLiteral("I_XSDH = ? AND M_HJJE = '10.00'"), {proposed}), 1);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("7"));
}

// The second slip gets its freight company first and the lines are added in the opposite order. If
// the windows shared a choice or a grid, the later step on one would show up in the other.
void TestSale::twoSlipsOpenAtOnce() {
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), QStringLiteral("5"));
    addProduct(QStringLiteral("P2"), QStringLiteral("皮带"), QStringLiteral("3"), QStringLiteral("5"));
    for (const char* name : {"顺风", "圆通"})
        fx->exec(QStringLiteral("INSERT INTO %1 (C_GSMC, I_GSDH, C_DZ) VALUES (?, ?, ?)").arg(TWZYWPZ_FHFSGL::kTable),
                 {QString::fromUtf8(name), QString::fromUtf8(name) + "电话", QString::fromUtf8(name) + "路"});
    auto first = std::make_unique<TXSLB_CPXSGL>();
    auto second = std::make_unique<TXSLB_CPXSGL>();
    // Picks the company at a zero-based row of the list: 0 is 顺风 and 1 is 圆通, in the order they
    // were inserted. CheckBox2 must be clicked first, which turns delivery to 公司发货.
    const auto pickFreight = [this](TXSLB_CPXSGL* slip, int row) {
        slip->CheckBox2->click();
        QCOMPARE(slip->CheckBox2->text(), QStringLiteral("公司发货"));
        fx->dialogs->onModal([this, row](QDialog* d) {
            auto* list = qobject_cast<TWZYWPZ_FHFSGL*>(d);
            if (!list) return int(QDialog::Rejected);
            list->SQL->setRecNo(row);
            fx->dialogs->answerQuestions({true});
            list->ToolButton12Click();
            return list->result();
        });
        slip->SpeedButton2->click();
    };
    pickFreight(second.get(), 1);
    pickFreight(first.get(), 0);
    addLine(first.get(), QStringLiteral("电机"), QStringLiteral("2"));
    addLine(second.get(), QStringLiteral("皮带"), QStringLiteral("1"));
    QCOMPARE(first->ComboBox4->currentText(), QStringLiteral("顺风"));
    QCOMPARE(first->ComboBox6->currentText(), QStringLiteral("顺风路"));
    QCOMPARE(second->ComboBox4->currentText(), QStringLiteral("圆通"));
    QCOMPARE(first->StringGrid1->cell(1, sales::SlipGrid::Code), QStringLiteral("P1"));
    QCOMPARE(second->StringGrid1->cell(1, sales::SlipGrid::Code), QStringLiteral("P2"));
    QCOMPARE(first->lineCount(), 1);
    QCOMPARE(second->lineCount(), 1);
    QCOMPARE(first->Label_HeJi->text(), QStringLiteral("20.00元"));
    QCOMPARE(second->Label_HeJi->text(), QStringLiteral("3.00元"));
    // Answers are used in the order queued: sell and no new slip for the first window, then the
    // same pair for the second.
    fx->dialogs->answerQuestions({true, false, true, false});
    first->Button1->click();
    second->Button1->click();
    QCOMPARE(fx->count(sales::kSales), 2);
    QCOMPARE(fx->count(sales::kSales, QStringLiteral("C_FHFS = '圆通' AND M_HJJE = '3.00'")), 1);
    QCOMPARE(fx->count(sales::kSales, QStringLiteral("C_FHFS = '顺风' AND M_HJJE = '20.00'")), 1);
}

// 40 single units are sold from a stock of 10, so the count must end at -30. The clerk's amount is
// contended as well: 100.00 + 40 x 10.00 = 500.00. A lost update on either row would leave its
// figure off by a whole sale.
void TestSale::twoWorkstationsSellTheLastUnits() {
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), QStringLiteral("10"));
    constexpr int kSlips = 20;
    std::atomic<int> stored{0};
    const auto seller = [&](int w) {
        // Made inside the thread, so that each seller works over its own connection and shares
        // none with the other or with the test.
        Workstation ws(fx->port());
        sale::SaleCommit commit(&ws.q);
        for (int i = 0; i < kSlips; ++i) {
            sale::Slip s;
            // The seller's digit and a three-digit counter keep the numbers apart: seller 1's slip
            // 7 is XS20310101001007. The sellers then meet only on the stock and the clerk, never
            // on a number.
            s.number = QStringLiteral("XS2031010100%1%2").arg(w).arg(i, 3, 10, QLatin1Char('0'));
            s.customerName = QStringLiteral("流动客户");
            s.total = s.paid = QStringLiteral("10.00");
            s.lines.push_back({QStringLiteral("P1"), QStringLiteral("电机"), QString(), QString(), QStringLiteral("10"),
                               QStringLiteral("1"), QStringLiteral("10.00"), QString(), QString(), warehouse});
            // Successes are counted, in an atomic since both threads add to it, and compared once
            // the threads have ended; a check macro in here would return from the lambda only.
            if (commit.commit(s, {clerk, QStringLiteral("店员")}, QStringLiteral("7")).stored) ++stored;
        }
    };
    std::thread a(seller, 1), b(seller, 2);
    a.join();
    b.join();
    QCOMPARE(stored.load(), 2 * kSlips);
    QCOMPARE(held(QStringLiteral("P1")), QString::number(10 - 2 * kSlips));  // below zero, as sales allow
    QCOMPARE(fx->count(sales::kSaleLines), 2 * kSlips);
    QCOMPARE(businessAmount(), QStringLiteral("500.00"));
}

// Two slips of different kinds at two workstations proposing the same
// number, the other one storing while this one writes its header: one
// number each, the later one moved on.
void TestSale::twoKindsProposeOneNumber_data() {
    // The header column names the table that the first workstation's kind writes to first, which
    // is the statement Between waits for. If the commit began with another table the second sale
    // would not start at the intended moment.
    QTest::addColumn<sale::Kind>("here");
    QTest::addColumn<sale::Kind>("there");
    QTest::addColumn<QString>("header");  // the table this one writes its header into first
    QTest::newRow("transfer order, cash sale") << sale::Kind::TransferOrder << sale::Kind::CashSale << sales::kOrders;
    QTest::newRow("transfer sale, cash order") << sale::Kind::TransferSale << sale::Kind::CashOrder << sales::kTransferSales;
}

// The first workstation is already writing when the second proposes the same number, and the two
// kinds keep their headers in different tables, so no single table's rows would reveal the clash.
// The first keeps the proposed number and the other gets "-001".
void TestSale::twoKindsProposeOneNumber() {
    QFETCH(sale::Kind, here);
    QFETCH(sale::Kind, there);
    QFETCH(QString, header);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), QStringLiteral("10"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES ('K1', '甲')"));
    const QString khid = fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuZiLiaoXiangXi_SJB")).toString();
    const QString proposed = QStringLiteral("XS20260105093059"), next = QStringLiteral("XS20260105093059-001");
    const auto slip = [&](sale::Kind k) {
        sale::Slip s;
        s.kind = k;
        s.number = proposed;
        s.customerId = khid;
        s.customerName = QStringLiteral("甲");
        s.delivery = QStringLiteral("客户自取");
        s.total = s.paid = QStringLiteral("10.00");
        s.lines.push_back({QStringLiteral("P1"), QStringLiteral("电机"), QString(), QString(), QStringLiteral("10"),
                           QStringLiteral("1"), QStringLiteral("10.00"), QString(), QString(), warehouse});
        return s;
    };
    const quint16 port = fx->port();
    const sale::Slip other = slip(there);
    const cashbook::Operator op{clerk, QStringLiteral("店员")};
    QString otherNumber;
    // The port, the slip and the operator are copied into the lambda, while otherNumber is written
    // by reference. It may therefore be read only after join().
    Between b(*fx, Tdata->SQLConnection1, QStringLiteral("INSERT INTO ") + header, [port, other, op, &otherNumber] {
        Workstation ws(port);
        const sale::Result r = sale::SaleCommit(&ws.q).commit(other, op, QStringLiteral("7"));
        // A check macro here would only leave the lambda. The exception carries the reason out
        // instead, and the text from join() must be empty.
        if (!r.stored) throw std::runtime_error(r.message.toStdString());
        otherNumber = r.number;
    });
    const sale::Result mine = sale::SaleCommit().commit(slip(here), op, QStringLiteral("7"));
    // Joined before anything else is checked, so the other sale has ended and the counts are
    // final.
    QCOMPARE(b.join(), QString());
    QVERIFY(b.started());
    QVERIFY(mine.stored);
    QCOMPARE(mine.number, proposed);
    QCOMPARE(otherNumber, next);
    const auto isOrder = [](sale::Kind k) { return k == sale::Kind::CashOrder || k == sale::Kind::TransferOrder; };
    // Each number must belong to exactly one kind: one row in the order or the sale table and none
    // in the other. A transfer sale counts as a sale here, since it also writes the sale header.
    for (const QString& n : {proposed, next}) {
        const sale::Kind k = n == proposed ? here : there;
        QCOMPARE(fx->count(sales::kOrders, QStringLiteral("I_XSDH = ?"), {n}), isOrder(k) ? 1 : 0);
        QCOMPARE(fx->count(sales::kSales, QStringLiteral("I_XSDH = ?"), {n}), isOrder(k) ? 0 : 1);
    }
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("8"));
}

// The rows come from a helper shared with other counts. storedStockCount() fetches three columns:
// the text in the stock row, the count it reads as, and the refusal to expect, which is empty when
// the text is a count.
void TestSale::storedStockCount_data() { storedcounts::addRows(QStringLiteral("库存数量"), true); }

// The stock row's text read as the kit reads a count, by the line dialog's
// check and by the sale itself (the row changed after the line was added):
// a count is sold from as ever; a text that is no count is told in words,
// on either engine, and nothing is sold, booked or changed.
void TestSale::storedStockCount() {
    QFETCH(QString, stored);
    // This local hides the member function of the same name, hence this->held() further down.
    QFETCH(qint64, held);
    QFETCH(QString, told);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), stored);
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    const auto addOne = [&] {
        fx->dialogs->onModal([&](QDialog* d) {
            auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
            if (!l) return int(QDialog::Rejected);
            l->Edit1->setText(QStringLiteral("电机"));
            l->SpeedButton1->click();
            l->Edit8->setText(QStringLiteral("1"));
            l->CheckBox1->setChecked(false);
            l->Button1->click();
            return l->result();
        });
        slip->SpeedButton3->click();
    };
    // Three outcomes are possible: a count of 1 or more takes the line, a smaller count gets the
    // message about what the warehouse holds, and a text that is no count is refused in its own
    // words. Only the first asks a question, so only then is an answer queued.
    const bool lineTaken = told.isEmpty() && held >= 1;
    if (lineTaken) fx->dialogs->answerQuestions({true});
    addOne();
    const QStringList atTheLine =
        !told.isEmpty() ? QStringList{told}
        : lineTaken     ? QStringList{"是否添加当前产品", "添加成功"}
                        : QStringList{QStringLiteral("当前仓库只有数量: %1 ,请选择其它仓库或只销售当前仓库全部数量").arg(held)};
    QCOMPARE(fx->dialogs->texts(), atTheLine);
    QCOMPARE(slip->lineCount(), lineTaken ? 1 : 0);

    // The line checked against 100, the row holding the text at the sale.
    if (!lineTaken) {
        // No WHERE is needed, as the test has a single stock row. It holds 100 just long enough
        // for the line to be accepted, and then the text under test is put back.
        fx->exec(QStringLiteral("UPDATE %1 SET I_KunShuLiang = '100'").arg(sales::kStock));
        fx->dialogs->answerQuestions({true});
        addOne();
        QCOMPARE(slip->lineCount(), 1);
        fx->exec(QStringLiteral("UPDATE %1 SET I_KunShuLiang = ?").arg(sales::kStock), {stored});
    }
    fx->dialogs->clear();
    // A readable count leads to a second question, about a new slip; a refusal ends after the
    // first.
    fx->dialogs->answerQuestions(told.isEmpty() ? QList<bool>{true, true} : QList<bool>{true});
    slip->Button1->click();
    if (told.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否现金销售当前产品", "产品销售成功，是否新建销售单"}));
        // The sale does not stop at the count the line dialog insists on: a row reading 0 would be
        // sold down to -1.
        QCOMPARE(this->held(QStringLiteral("P1")), QString::number(held - 1));
        QCOMPARE(fx->count(sales::kSales), 1);
        QCOMPARE(businessAmount(), QStringLiteral("110.00"));
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否现金销售当前产品", told}));
    // Compared with the original text, so even a rewrite to a tidier number would be noticed.
    QCOMPARE(this->held(QStringLiteral("P1")), stored);
    QCOMPARE(fx->count(sales::kSales), 0);
    QCOMPARE(fx->count(sales::kSaleLines), 0);
    QCOMPARE(fx->count(cashbook::kLedger), 0);
    QCOMPARE(businessAmount(), QStringLiteral("100.00"));
    QCOMPARE(slip->lineCount(), 1);
}

// Makes the main() that sets up the application and runs the private slots. The tests defined
// below it still take part, because the slots are listed from the class declaration and not from
// where the bodies stand.
QTEST_MAIN(TestSale)
// The sale and the return line dialog as a person meets them: the toolbar,
// the quantity at start and for an empty search, a cell click moving on to
// the quantity.
void TestSale::lineDialogsAsShown_data() {
    // The return dialog differs in three ways: 修改 is enabled, a search that finds nothing sets the
    // quantity to 0 instead of 1, and 关闭 leaves the dialog open.
    QTest::addColumn<bool>("isReturn");
    QTest::addColumn<QList<bool>>("enabled");  // 添加 修改 详细 关闭
    QTest::addColumn<QString>("emptyQuantity");
    QTest::addColumn<bool>("closeCloses");
    QTest::newRow("sale") << false << QList<bool>{true, false, false, true} << "1" << true;
    QTest::newRow("return") << true << QList<bool>{true, true, false, true} << "0" << false;
}

void TestSale::lineDialogsAsShown() {
    QFETCH(bool, isReturn);
    QFETCH(QList<bool>, enabled);
    QFETCH(QString, emptyQuantity);
    QFETCH(bool, closeCloses);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("19.99"), QStringLiteral("3"));
    // The return dialog derives from the sale's, so one pointer serves both and every box is
    // reached under the same name.
    std::unique_ptr<TXSLB_TXCPTJ> l(isReturn ? new TXSLB_THCPTJ : new TXSLB_TXCPTJ);
    l->show();
    // Without an active window no widget has the keyboard focus, and the check of Edit8 after the
    // cell click could not hold.
    QVERIFY(QTest::qWaitForWindowActive(l.get()));
    QStringList captions;
    QList<bool> states;
    for (QToolButton* b : {l->ToolButton1, l->ToolButton2, l->ToolButton3, l->ToolButton4}) {
        captions << b->text();
        states << b->isEnabled();
        QVERIFY(b->isVisible());
    }
    QCOMPARE(captions, (QStringList{"添加", "修改", "详细", "关闭"}));
    QCOMPARE(states, enabled);
    QCOMPARE(l->Edit8->text(), QStringLiteral("0"));

    // No product has this in its name, so the list is empty and the quantity comes from the search
    // alone.
    l->Edit1->setText(QStringLiteral("没有"));
    l->SpeedButton1->click();
    QCOMPARE(l->Edit8->text(), emptyQuantity);
    l->Edit1->setText(QStringLiteral("电机"));
    l->SpeedButton1->click();
    // The focus is put elsewhere first, so finding it on Edit8 afterwards proves that the click
    // moved it.
    l->Edit1->setFocus();
    const QRect cell = l->DBGrid1->visualRect(l->DBGrid1->model()->index(0, 1));
    QTest::mouseClick(l->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(QApplication::focusWidget(), l->Edit8);

    l->ToolButton4->click();
    QCOMPARE(l->isVisible(), !closeCloses);
}

#include "tst_sale.moc"

// 销售 or 订购 told that the connection broke at the commit ("…未能确认…"),
// the commit carried out or not, then pressed again: the slip is stored
// once. Stored, the second try is told so and stores nothing; lost, it
// stores the slip under its number.
void TestSale::unconfirmedCommitStoresOnce_data() {
    QTest::addColumn<bool>("order");
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::newRow("sale, stored") << false << true;
    QTest::newRow("sale, lost") << false << false;
    QTest::newRow("order, stored") << true << true;
    QTest::newRow("order, lost") << true << false;
}

// The person cannot tell from the message whether the slip was stored, so pressing again must be
// right in both cases. Stock of 10 must end at 8 and the business amount at 100.00 + 20.00 =
// 120.00, whichever try did the storing.
void TestSale::unconfirmedCommitStoresOnce() {
    QFETCH(bool, order);
    QFETCH(bool, stored);
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("10"), QStringLiteral("10"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES ('K1', '甲')"));
    auto slip = std::make_unique<TXSLB_CPXSGL>();
    const QString number = slip->DanHao;
    if (order) {
        slip->CheckBox1->click();
        fx->chooseNext(QStringLiteral("甲"), true);
        slip->SpeedButton1->click();
    }
    addLine(slip.get(), QStringLiteral("电机"), QStringLiteral("2"));
    QPushButton* press = order ? slip->Button2 : slip->Button1;
    const QString asked = order ? QStringLiteral("是否现金订购当前产品") : QStringLiteral("是否现金销售当前产品");
    {
        // Sits on the window's own connection and stays in place for both presses. It is armed for
        // the next commit only, so the second press gets through; the count of one cut confirms
        // that the first was really hit.
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        fx->dialogs->clear();
        // Only the question before the sale is answered. With the outcome unknown there is no
        // success message and no offer of a new slip.
        fx->dialogs->answerQuestions({true});
        press->click();
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{asked, "与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"}));
        fx->dialogs->clear();
        // When the slip is already stored, the second press asks once and is then refused. When it
        // was lost, the sale goes through and the question about a new slip needs its own answer.
        fx->dialogs->answerQuestions(stored ? QList<bool>{true} : QList<bool>{true, true});
        press->click();
    }
    const QString done = order ? QStringLiteral("产品订购销售成功，是否新建销售单") : QStringLiteral("产品销售成功，是否新建销售单");
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{asked, stored ? QStringLiteral("当前单据已保存，单号：") + number + QStringLiteral("，不能重复保存") : done}));
    if (stored) QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // No answer left over means that exactly the expected number of questions was asked.
    QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    // One slip under its number, its stock taken once, its money booked once.
    QCOMPARE(fx->count(order ? sales::kOrders : sales::kSales), 1);
    QCOMPARE(fx->count(order ? sales::kOrders : sales::kSales, QStringLiteral("I_XSDH = ?"), {number}), 1);
    QCOMPARE(fx->count(order ? sales::kOrderLines : sales::kSaleLines), 1);
    // The slip must not turn up as the other kind either.
    QCOMPARE(fx->count(order ? sales::kSales : sales::kOrders), 0);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("8"));
    QCOMPARE(businessAmount(), QStringLiteral("120.00"));
    QCOMPARE(fx->count(cashbook::kLedger), 1);
    QCOMPARE(fx->count(cashbook::kHistory), 1);
    QCOMPARE(fx->count(kEmployeeSettlements), 1);
    // The number table must hold one XS entry, so the second try took no further number. In the
    // lost case a new slip is open by now, and the number it proposes is not entered here just by
    // being shown.
    QCOMPARE(fx->count(QStringLiteral("GGMK_DanJuBianHao_SJB"), QStringLiteral("C_DanHao LIKE 'XS%'")), 1);
    QCOMPARE(fx->logRows().size(), 1);
}
