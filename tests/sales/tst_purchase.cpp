// Purchasing against the real server core: a draft written through the
// purchase slip and its chooser and committed into an order; an order booked
// into stock by the stock-in slip with its history and total, the till
// opened for the expense; a booking stopped part-way stores nothing; a
// stock-in against a sale from another workstation; the purchase list
// commits and deletes drafts; the chooser adds no line to a draft or order
// committed meanwhile elsewhere; two workstations' slips of one second keep
// their own documents; a slip's header whose commit was never heard of is
// stored once.
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/office/FTXPT_DNBH.h"
#include "client/sales/FXSLB_CPCGGL.h"
#include "client/sales/FXSLB_CPCGKD.h"
#include "client/sales/FXSLB_CPJGXG.h"
#include "client/sales/FXSLB_CPRKKD.h"
#include "client/sales/FXSLB_CPRKSH.h"
#include "client/sales/FXSLB_RKCPXZ.h"
#include "client/sales/Purchase.h"
#include "client/sales/SaleCommit.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"
#include "support/SecondDesk.h"
#include "support/StoredCounts.h"
#include "support/StoredSums.h"
#include "support/Workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QTest>

#include <memory>

// A new slip of the kind, shown, proposing number.
static std::unique_ptr<PurchaseSlip> newSlip(bool stockIn, const QString& number) {
    std::unique_ptr<PurchaseSlip> s;
    if (stockIn)
        s = std::make_unique<TXSLB_CPRKKD>(nullptr);
    else
        s = std::make_unique<TXSLB_CPCGKD>(nullptr);
    s->Var_GongNeng = QStringLiteral("1");
    s->Var_YinYong = QStringLiteral("1");
    s->show();
    s->Label2->setText(number);
    return s;
}

class TestPurchase : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    QString warehouse, merchant;

    QString scalarText(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(fx->db());
        q.prepare(sql);
        for (const QVariant& p : params) q.addBindValue(p);
        q.exec();
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    void addProduct(const QString& code, const QString& name, const QString& price) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kProducts
                     + QStringLiteral(" (C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, M_JinJinJia, I_PinZhongID) "
                                      "VALUES (?, ?, 'A型', '台', ?, '1')"),
                 {code, name, price});
    }
    void addOrderLine(const QString& number, const QString& code, const QString& qty, const QString& price,
                      const QString& amount) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseLines
                     + QStringLiteral(" (I_CGDH, C_CPLB, I_CPBH, C_CPMC, C_CPGG, C_CPDW, M_CPJJ, I_JHSL, M_HJJE, C_CZYZ, C_BZ) "
                                      "VALUES (?, '9', ?, '电机', 'A型', '台', ?, ?, ?, '张三', '')"),
                 {number, code, price, qty, amount});
    }
    void addOrder(const QString& number) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchases
                     + QStringLiteral(" (C_CGDH, I_CKID, I_SJID, C_CGFS, C_ZFFS, C_ZY, D_CJRQ, M_HJJE) "
                                      "VALUES (?, ?, ?, '商家送货方式', '银行转账', '补货', '2026-01-02', '0')"),
                 {number, warehouse, merchant});
    }
    // A draft with one line of P1, as the list shows it.
    void addDraft(const QString& number) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDrafts
                     + QStringLiteral(" (C_CGDH, I_CKID, I_SJID, C_CGFS, C_ZFFS, C_ZY, D_CJRQ) "
                                      "VALUES (?, '', '', '商家送货方式', '现金支付', '', '2026-01-02')"),
                 {number});
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDraftLines
                     + QStringLiteral(" (I_CGDH, I_CPBH, C_CPMC, M_CPJJ, I_JHSL, M_HJJE) VALUES (?, 'P1', '电机', '12.5', '3', '37.50')"),
                 {number});
    }
    // A stock row of code in the warehouse, holding count.
    void addStockRow(const QString& code, const QString& count) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kStock
                     + QStringLiteral(" (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, M_jinhuoJia, I_KunShuLiang, "
                                      "T_GengXinRiQi) VALUES (?, '9', ?, '电机', '10', ?, '2026-01-01')"),
                 {warehouse, code, count});
    }
    // The stock-in slip of order number, shown (fromOrder: opened from the
    // order, as the order list opens it).
    void openSlip(TXSLB_CPRKKD& slip, const QString& number, bool fromOrder) {
        slip.Var_GongNeng = QStringLiteral("0");
        if (fromOrder) slip.Var_YinYong = QStringLiteral("1");
        slip.Label2->setText(number);
        slip.show();
    }
    QString stock(const QString& code) {
        return scalarText(QStringLiteral("SELECT I_KunShuLiang || '|' || M_jinhuoJia FROM ") + sales::kStock
                              + QStringLiteral(" WHERE C_CangKuID = ? AND C_BianHao = ?"),
                          {warehouse, code});
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() {
        fx->reset();
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kWarehouses
                 + QStringLiteral(" (C_CangKuMingCheng, I_YeWuDianHua, C_ZhuFuZeRen) VALUES ('一号仓', '88001', '李四')"));
        warehouse = scalarText(QStringLiteral("SELECT ID FROM ") + sales::kWarehouses);
        fx->exec(QStringLiteral("INSERT INTO ") + TSJGL_SJXXXX::kTable
                 + QStringLiteral(" (C_ShangJiaMingCheng, C_DianHua, C_FaRenDaiBiao) VALUES ('华强电器', '66001', '王五')"));
        merchant = scalarText(QStringLiteral("SELECT ID FROM ") + TSJGL_SJXXXX::kTable);
    }

    void lineAmount_data();
    void lineAmount();
    void slipDraftToOrder();
    void lineRefused_data();
    void lineRefused();
    void stockInBooksWhole();
    void stockInStoppedStoresNothing();
    void stockInCrossesASale_data();
    void stockInCrossesASale();
    void stockInCashRefused();
    void stockInPaidRefused_data();
    void stockInPaidRefused();
    void listCommitsAndDeletes();
    void contactMakesThePad();
    void orderBookedOnce();
    void takenNumberMovesOn();
    void unconfirmedHeaderStoredOnce_data();
    void unconfirmedHeaderStoredOnce();
    void lineOperationFlags();
    void lineOntoDocumentGone_data();
    void lineOntoDocumentGone();
    void lineCrossesTheDraftCommit();
    void lineWaitsForDraftCommit();
    void slipsOfOneSecond_data();
    void slipsOfOneSecond();
    void purchaseAndStockInOfOneSecond_data();
    void purchaseAndStockInOfOneSecond();
    void stockInAmountRefused_data();
    void stockInAmountRefused();
    void auditLinesSummed_data();
    void auditLinesSummed();
    void heldNumberTold_data();
    void heldNumberTold();
    void stockInOntoAStoredCount_data();
    void stockInOntoAStoredCount();
};

void TestPurchase::lineAmount_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::newRow("3 at 12.5") << "3" << "12.5" << "37.50";
    QTest::newRow("quantity empty") << "" << "12.5" << "0.00";
    QTest::newRow("price 0") << "3" << "0" << "0.00";
    QTest::newRow("exact where single precision is not") << "3" << "0.1" << "0.30";
    QTest::newRow("price beyond cents") << "1" << "0.005" << "0.00";
    QTest::newRow("fraction of a unit") << "0.5" << "100.25" << "0.00";
    QTest::newRow("large") << "1000" << "99999.99" << "99999990.00";
    QTest::newRow("no number") << "1.2.3" << "5" << "0.00";
    QTest::newRow("beyond the amounts") << "100" << "999999999999999" << "0.00";
}

void TestPurchase::lineAmount() {
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QCOMPARE(sales::purchase::lineAmount(quantity, price), amount);
}

// A new slip: the first line makes the draft after the question, the
// chooser adds two lines, the warehouse chosen afterwards is used by the
// commit, which turns the draft into an order.
void TestPurchase::slipDraftToOrder() {
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("100.25"));
    addProduct(QStringLiteral("P2"), QStringLiteral("风扇"), QStringLiteral("200.5"));
    TXSLB_CPCGKD slip;
    slip.Var_GongNeng = QStringLiteral("1");
    slip.Var_YinYong = QStringLiteral("1");
    slip.show();
    QCOMPARE(slip.windowTitle(), QStringLiteral("产品采购添加"));
    const QString number = slip.number();
    QVERIFY(number.startsWith(QStringLiteral("CG")) && number.size() == 16);

    // No: nothing is made and no chooser opens.
    fx->dialogs->answerQuestions({false});
    slip.SpeedButton3->click();
    QCOMPARE(fx->count(sales::kPurchaseDrafts), 0);

    fx->dialogs->onModal([this](QDialog* d) {
        auto* c = qobject_cast<TXSLB_RKCPXZ*>(d);
        if (!c) return int(QDialog::Rejected);
        for (const char* code : {"P1", "P2"}) {
            c->ComboBox1->setEditText(QLatin1String(code));
            c->SpeedButton1Click();
            c->Edit8->setText(QStringLiteral("1"));
            fx->dialogs->answerQuestions({true});
            c->SpeedButton2Click();
        }
        // The same product on a draft again is refused.
        c->SpeedButton2Click();
        c->close();
        return int(QDialog::Accepted);
    });
    fx->dialogs->answerQuestions({true});
    slip.SpeedButton3->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("当前系统没有采购单，是否创建当前采购单"),
                                               QStringLiteral("当前系统没有采购单，是否创建当前采购单"),
                                               QStringLiteral("是否确定添加当前采购产品"), QStringLiteral("采购产品添加成功"),
                                               QStringLiteral("是否确定添加当前采购产品"), QStringLiteral("采购产品添加成功"),
                                               QStringLiteral("当前采购产品已存在，请选择其它产品")}));
    QCOMPARE(slip.Label10->text(), QStringLiteral("300.75 元"));
    QVERIFY(slip.SpeedButton6->isEnabled());

    // 采购 without a warehouse: told, nothing written.
    fx->dialogs->clear();
    slip.SpeedButton6->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请选择预入仓库")});
    QCOMPARE(fx->count(sales::kPurchases), 0);

    slip.setWarehouse(warehouse);
    QCOMPARE(slip.Edit1->text(), QStringLiteral("一号仓"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    slip.SpeedButton6->click();
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{QStringLiteral("是否采购当前产品"), QStringLiteral("采购添加成功")}));
    QCOMPARE(fx->count(sales::kPurchaseDrafts), 0);
    QCOMPARE(fx->count(sales::kPurchaseDraftLines), 0);
    QCOMPARE(scalarText(QStringLiteral("SELECT I_CKID || '|' || COALESCE(I_SJID,'') || '|' || D_CJRQ || '|' || C_BZ FROM ")
                        + sales::kPurchases + QStringLiteral(" WHERE C_CGDH = ?"),
                        {number}),
             warehouse + QStringLiteral("||") + todayText() + QStringLiteral("|操作员") + session::operatorName()
                 + QStringLiteral("添加采购单"));
    QCOMPARE(fx->count(sales::kPurchaseLines, QStringLiteral("I_CGDH = ?"), {number}), 2);
    QCOMPARE(scalarText(QStringLiteral("SELECT M_HJJE FROM ") + sales::kPurchaseLines
                        + QStringLiteral(" WHERE I_CPBH = 'P2'")),
             QStringLiteral("200.50"));
}

// A line that is nothing is refused before anything is written, by the
// chooser and by the quantity/price dialog alike: no product, a quantity of
// zero however spelt, negative or fractional, a price that is no amount.
void TestPurchase::lineRefused_data() {
    QTest::addColumn<QString>("dialog");  // "chooser" (adds) or "price" (changes a stored line)
    QTest::addColumn<QString>("mode");    // "0" draft, "1" order
    QTest::addColumn<bool>("product");    // a product listed (chooser) or the line's code (price)
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("error");  // error icon, otherwise information
    const QString zero = QStringLiteral("数量不能为0或空");
    for (const char* d : {"chooser", "price"}) {
        const QString dialog = QLatin1String(d);
        const bool chooser = dialog == QLatin1String("chooser");
        const QString priceBox = chooser ? QStringLiteral("进价") : QStringLiteral("单价");
        const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(dialog + QLatin1Char(' ') + QLatin1String(name))); };
        *row("no product") << dialog << "0" << false << "2" << "12.5" << "请输入或选择产品" << false;
        *row("quantity 0") << dialog << "1" << true << "0" << "12.5" << zero << false;
        *row("quantity 00") << dialog << "0" << true << "00" << "12.5" << zero << false;
        *row("quantity -1") << dialog << "1" << true << "-1" << "12.5" << "数量“-1”不是有效的数量：数量不能带正负号" << true;
        *row("quantity 1.5") << dialog << "0" << true << "1.5" << "12.5" << "数量“1.5”不是有效的数量：数量必须是整数" << true;
        *row("no price") << dialog << "1" << true << "2" << "" << priceBox + QStringLiteral("不能为0或空") << false;
        *row("price 0.00") << dialog << "0" << true << "2" << "0.00" << priceBox + QStringLiteral("不能为0或空") << false;
        *row("price malformed") << dialog << "1" << true << "2" << "1.2.3" << priceBox + QStringLiteral("“1.2.3”不是有效的金额") << true;
        *row("price too precise") << dialog << "0" << true << "2" << "0.005"
                                  << priceBox + QStringLiteral("“0.005”不是有效的金额：最多两位小数") << true;
        *row("line beyond the amounts") << dialog << "1" << true << "1000" << "9999999999999" << "合计金额超出范围" << true;
        // Both boxes wrong: the one the dialog shows first is told (the
        // chooser's price, the other's quantity).
        *row("nothing typed") << dialog << "0" << true << "" << ""
                              << (chooser ? priceBox + QStringLiteral("不能为0或空") : zero) << false;
        *row("both malformed") << dialog << "1" << true << "1.5" << "1.2.3"
                               << (chooser ? priceBox + QStringLiteral("“1.2.3”不是有效的金额")
                                           : QStringLiteral("数量“1.5”不是有效的数量：数量必须是整数"))
                               << true;
    }
}

void TestPurchase::lineRefused() {
    QFETCH(QString, dialog);
    QFETCH(QString, mode);
    QFETCH(bool, product);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(bool, error);
    const QString number = QStringLiteral("CG20260102080000");
    const bool order = mode == QLatin1String("1");
    const QString lines = order ? sales::kPurchaseLines : sales::kPurchaseDraftLines;
    if (order)
        addOrder(number);
    else
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDrafts + QStringLiteral(" (C_CGDH, D_CJRQ) VALUES (?, '2026-01-02')"),
                 {number});
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("100.25"));
    if (dialog == QLatin1String("chooser")) {
        TXSLB_RKCPXZ c;
        c.Var_GongNeng = mode;
        c.C_CGDH = number;
        c.show();
        if (product) {
            c.ComboBox1->setEditText(QStringLiteral("P1"));
            c.SpeedButton1Click();
        }
        c.Edit8->setText(quantity);
        c.Edit7->setText(price);
        fx->dialogs->clear();
        c.SpeedButton2Click();
    } else {
        // A stored line (an old one may lack its product), its boxes retyped.
        fx->exec(QStringLiteral("INSERT INTO ") + lines
                     + QStringLiteral(" (I_CGDH, I_CPBH, C_CPMC, M_CPJJ, I_JHSL, M_HJJE) VALUES (?, ?, '电机', '12.5', '3', '37.50')"),
                 {number, product ? QStringLiteral("P1") : QString()});
        TXSLB_CPJGXG d;
        d.Var_GongNeng = mode;
        d.ID = scalarText(QStringLiteral("SELECT ID FROM ") + lines);
        d.Edit1->setText(product ? QStringLiteral("P1") : QString());
        d.show();
        d.Edit7->setText(quantity);
        d.Edit8->setText(price);
        fx->dialogs->clear();
        d.SpeedButton1Click();
    }
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, error ? ui::Icon::Error : ui::Icon::Information);
    // Nothing written: no line added, the stored one as it was.
    QCOMPARE(fx->count(lines, QStringLiteral("I_JHSL <> '3' OR M_CPJJ <> '12.5'")), 0);
    QCOMPARE(fx->count(order ? sales::kPurchaseDraftLines : sales::kPurchaseLines), 0);
}

// 入库: stock rows added to and made, history header with the lines' sum,
// history lines, the order gone, then the till opened with the presets.
void TestPurchase::stockInBooksWhole() {
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
    addOrderLine(number, QStringLiteral("P2"), QStringLiteral("2"), QStringLiteral("12.5"), QStringLiteral("25.00"));
    addStockRow(QStringLiteral("P1"), QStringLiteral("5"));

    TXSLB_CPRKKD slip;
    openSlip(slip, number, true);
    QCOMPARE(slip.windowTitle(), QStringLiteral("公司产品入库"));
    QCOMPARE(slip.Edit1->text(), QStringLiteral("一号仓"));
    QCOMPARE(slip.Edit4->text(), QStringLiteral("华强电器"));
    QCOMPARE(slip.Edit7->text(), QStringLiteral("62.50"));
    slip.Edit7->setText(QStringLiteral("60.00"));

    QStringList till;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
        if (!p) return int(QDialog::Rejected);
        till << p->Edit1->text() << p->ComboBox5->currentText() << p->KeHuID
             << (p->RadioButton4->isChecked() ? QStringLiteral("商家") : QStringLiteral("?"));
        return int(QDialog::Rejected);
    });
    fx->dialogs->answerQuestions({true});
    slip.SpeedButton6->click();
    QCOMPARE(till, (QStringList{QStringLiteral("60.00"), number, merchant, QStringLiteral("商家")}));
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{QStringLiteral("是否入库当前产品"), QStringLiteral("产品入库成功，请添加现金支出")}));
    QCOMPARE(stock(QStringLiteral("P1")), QStringLiteral("8|12.50"));
    QCOMPARE(stock(QStringLiteral("P2")), QStringLiteral("2|12.5"));
    QCOMPARE(scalarText(QStringLiteral("SELECT M_HJJE || '|' || C_ZFFS || '|' || I_SJID FROM ") + sales::kStockIns
                        + QStringLiteral(" WHERE C_CGDH = ?"),
                        {number}),
             QStringLiteral("62.50|银行转账|") + merchant);
    QCOMPARE(fx->count(sales::kStockInLines, QStringLiteral("I_CGDH = ?"), {number}), 2);
    QCOMPARE(fx->count(sales::kPurchases), 0);
    QCOMPARE(fx->count(sales::kPurchaseLines), 0);
}

void TestPurchase::stockInCrossesASale_data() {
    QTest::addColumn<int>("nth");  // the stock-in's stock statement the sale comes before
    QTest::newRow("before the first stock row") << 1;
    QTest::newRow("between the stock rows") << 2;
}

// A stock-in of P2 × 3 and P1 × 2 (slip order) while another workstation
// sells P1 and P2 one each: both are booked, the stock exact, no error told.
void TestPurchase::stockInCrossesASale() {
    QFETCH(int, nth);
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P2"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("12.5"), QStringLiteral("25.00"));
    for (const QString& code : {QStringLiteral("P1"), QStringLiteral("P2")})
        addStockRow(code, QStringLiteral("5"));

    TXSLB_CPRKKD slip;
    openSlip(slip, number, true);
    fx->dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });

    const quint16 port = fx->port();
    const cashbook::Operator op = cashbook::Operator::current();
    const QString czy = session::czyId(), wh = warehouse;
    bool sold = false;
    auto seller = [=, &sold] {
        Workstation ws(port);
        sale::Slip s;
        s.number = QStringLiteral("XS20310101000001");
        s.customerName = QStringLiteral("流动客户");
        s.total = s.paid = QStringLiteral("20.00");
        for (const QString& code : {QStringLiteral("P2"), QStringLiteral("P1")})
            s.lines.push_back({code, QStringLiteral("电机"), QString(), QString(), QStringLiteral("10"), QStringLiteral("1"),
                               QStringLiteral("10.00"), QString(), QString(), wh});
        sold = sale::SaleCommit(&ws.q).commit(s, op, czy).stored;
    };
    {
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("UPDATE ") + sales::kStock, seller, nth);
        fx->dialogs->answerQuestions({true});
        slip.SpeedButton6->click();
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    QVERIFY(sold);
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{QStringLiteral("是否入库当前产品"), QStringLiteral("产品入库成功，请添加现金支出")}));
    QCOMPARE(stock(QStringLiteral("P1")), QStringLiteral("6|12.50"));
    QCOMPARE(stock(QStringLiteral("P2")), QStringLiteral("7|12.50"));
    QCOMPARE(fx->count(sales::kStockInLines, QStringLiteral("I_CGDH = ?"), {number}), 2);
    QCOMPARE(fx->count(sales::kSaleLines), 2);
}

// A line whose quantity is no whole number stops the booking at line two:
// the stock of line one, the history and the order's removal are undone.
void TestPurchase::stockInStoppedStoresNothing() {
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
    addOrderLine(number, QStringLiteral("P2"), QStringLiteral("2.5"), QStringLiteral("10"), QStringLiteral("25.00"));
    TXSLB_CPRKKD slip;
    openSlip(slip, number, false);
    fx->dialogs->answerQuestions({true});
    slip.SpeedButton6->click();
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QCOMPARE(fx->count(sales::kStock), 0);
    QCOMPARE(fx->count(sales::kStockIns), 0);
    QCOMPARE(fx->count(sales::kStockInLines), 0);
    QCOMPARE(fx->count(sales::kPurchases), 1);
    QCOMPARE(fx->count(sales::kPurchaseLines), 2);
}

// Cash from the operator's business money: a balance below the paid amount
// is refused before anything is written.
void TestPurchase::stockInCashRefused() {
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
    fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = '37.49' WHERE C_YuanGongID = ?"),
             {session::employeeNo()});
    TXSLB_CPRKKD slip;
    openSlip(slip, number, false);
    slip.ComboBox4->setCurrentText(QStringLiteral("现金支付"));
    slip.SpeedButton6->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您的账户金额不足，系统不能进行产品入库管理")});
    QCOMPARE(fx->count(sales::kStock), 0);
    QCOMPARE(fx->count(sales::kPurchases), 1);
}

// A paid amount that is no amount is refused, naming its box and quoting
// at most the start of what was typed, before anything is written; so is
// the operator's business amount stored as a text that is no amount,
// naming it.
void TestPurchase::stockInPaidRefused_data() {
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("message");
    QTest::newRow("malformed") << "1.2.3" << "100.00" << "实付金额“1.2.3”不是有效的金额";
    QTest::newRow("5,475 characters") << QString(5475, QLatin1Char('8')) << "100.00"
                                      << "实付金额“88888888888888888888…”不是有效的金额：最多13位整数";
    QTest::newRow("business amount stored 12元") << "37.50" << "12元" << "业务金额“12元”不是有效的金额";
    QTest::newRow("business amount stored 5,461 字") << "37.50" << QString(5461, QChar(0x5B57))
                                                     << "业务金额“" + QString(20, QChar(0x5B57)) + "…”不是有效的金额";
}

void TestPurchase::stockInPaidRefused() {
    QFETCH(QString, paid);
    QFETCH(QString, balance);
    QFETCH(QString, message);
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
    fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = ? WHERE C_YuanGongID = ?"),
             {balance, session::employeeNo()});
    TXSLB_CPRKKD slip;
    openSlip(slip, number, false);
    slip.ComboBox4->setCurrentText(QStringLiteral("现金支付"));
    slip.Edit7->setText(paid);
    slip.SpeedButton6->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(fx->count(sales::kStock) + fx->count(sales::kStockIns) + fx->count(sales::kStockInLines), 0);
    QCOMPARE(fx->count(sales::kPurchases), 1);
    QCOMPARE(fx->count(sales::kPurchaseLines), 1);
}

// The list commits a draft without a warehouse and deletes another with
// its lines and a log row.
void TestPurchase::listCommitsAndDeletes() {
    for (const char* n : {"CG20260102080000", "CG20260102080001"}) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDrafts
                     + QStringLiteral(" (C_CGDH, I_CKID, I_SJID, C_CGFS, C_ZFFS, C_ZY, D_CJRQ) "
                                      "VALUES (?, '', '', '商家送货方式', '现金支付', '', '2026-01-02')"),
                 {QLatin1String(n)});
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDraftLines
                     + QStringLiteral(" (I_CGDH, I_CPBH, C_CPMC, M_CPJJ, I_JHSL, M_HJJE) VALUES (?, 'P1', '电机', '12.5', '3', '37.50')"),
                 {QLatin1String(n)});
    }
    TXSLB_CPCGGL list;
    XSLB_CPCGGL = &list;
    list.show();
    QCOMPARE(list.SQL->recordCount(), 2);
    QCOMPARE(list.lineStatus(), QStringLiteral("系统提示：当前共有1 条产品记录。其中总数量：3 ，总金额：37.50元。"));
    fx->dialogs->answerQuestions({true});
    list.toolButton(QStringLiteral("2"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否采购当前产品"), QStringLiteral("采购添加成功")}));
    QCOMPARE(scalarText(QStringLiteral("SELECT COALESCE(I_CKID,'') || '|' || C_BZ FROM ") + sales::kPurchases),
             QStringLiteral("|操作员添加采购单"));
    QCOMPARE(list.SQL->recordCount(), 1);

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    list.toolButton(QStringLiteral("4"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否删除当前采购单"), QStringLiteral("采购单删除成功")}));
    QCOMPARE(fx->count(sales::kPurchaseDrafts), 0);
    QCOMPARE(fx->count(sales::kPurchaseDraftLines), 0);
    QCOMPARE(fx->logRows().last(), QStringLiteral("产品采购管理|") + session::operatorName()
                                       + QStringLiteral("删除采购单CG20260102080001|删除成功"));
    XSLB_CPCGGL = nullptr;
}

// Two slips open on one order: the second booking finds it gone and
// stores nothing, so the stock is added once.
void TestPurchase::orderBookedOnce() {
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
    TXSLB_CPRKKD first, second;
    for (TXSLB_CPRKKD* s : {&first, &second}) {
        s->Var_GongNeng = QStringLiteral("0");
        s->Label2->setText(number);
        s->show();
    }
    fx->dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
    fx->dialogs->answerQuestions({true, true});
    first.SpeedButton6->click();
    fx->dialogs->clear();
    second.SpeedButton6->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否入库当前产品"), QStringLiteral("入库单删除失败")}));
    QCOMPARE(stock(QStringLiteral("P1")), QStringLiteral("3|12.5"));
    QCOMPARE(fx->count(sales::kStockIns), 1);
    QCOMPARE(fx->count(sales::kStockInLines), 1);
}

// A slip whose number another document holds (in any stage) makes its
// header under the next number of that second and shows it; closing saves
// its header.
void TestPurchase::takenNumberMovesOn() {
    const QString taken = QStringLiteral("CG20260102080000");
    addOrder(taken);
    TXSLB_CPCGKD slip;
    slip.Var_GongNeng = QStringLiteral("1");
    slip.show();
    slip.Label2->setText(taken);
    fx->dialogs->onModal([](QDialog* d) {
        d->close();
        return int(QDialog::Rejected);
    });
    fx->dialogs->answerQuestions({true});
    slip.SpeedButton3->click();
    QCOMPARE(slip.number(), QStringLiteral("CG20260102080000-001"));
    QCOMPARE(fx->count(sales::kPurchaseDrafts, QStringLiteral("C_CGDH = ?"), {slip.number()}), 1);
    // A warehouse chosen afterwards is saved with the draft as the slip closes.
    slip.setWarehouse(warehouse);
    slip.close();
    QCOMPARE(scalarText(QStringLiteral("SELECT I_CKID FROM ") + sales::kPurchaseDrafts), warehouse);
}

// The line operations read the flags of the main ones: 修改 (3) for the
// line 修改, 详细 (9) for the line 详细.
void TestPurchase::lineOperationFlags() {
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDrafts
             + QStringLiteral(" (C_CGDH, D_CJRQ) VALUES ('CG20260102080000', '2026-01-02')"));
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDraftLines
             + QStringLiteral(" (I_CGDH, I_CPBH, C_CPMC, M_CPJJ, I_JHSL, M_HJJE) "
                              "VALUES ('CG20260102080000', 'P1', '电机', '12.5', '3', '37.50')"));
    const QString no = fx->addEmployee(QStringLiteral("赵六"));
    fx->grant(no, QStringLiteral("产品采购管理"), QStringLiteral("000000001"));
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("赵六"), no);
    TXSLB_RKCPXZ::openProductDetail = [](TXSLB_RKCPXZ*, const QString& mode, const QString& code) {
        qApp->setProperty("qv_viewed", mode + QLatin1Char('|') + code);
    };
    TXSLB_CPCGGL list;
    list.show();
    list.lineView->click();
    QCOMPARE(qApp->property("qv_viewed").toString(), QStringLiteral("0|P1"));
    list.lineModify->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前权限，请与超级管理员联系")});
    TXSLB_RKCPXZ::openProductDetail = nullptr;
}

void TestPurchase::lineOntoDocumentGone_data() {
    QTest::addColumn<QString>("stage");  // "0" draft, "1" order
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("gone");
    QTest::newRow("draft committed") << "0" << "采购产品添加" << "当前采购单不存在或已被其它操作员处理";
    QTest::newRow("order booked") << "1" << "入库产品添加" << "当前入库单不存在或已被其它操作员处理";
}

// The chooser was open while another workstation moved its document on
// (a draft committed into an order, an order booked into stock): the line
// is told as not added and left nowhere, and the product stays free for
// the next draft.
void TestPurchase::lineOntoDocumentGone() {
    QFETCH(QString, stage);
    QFETCH(QString, caption);
    QFETCH(QString, gone);
    const bool order = stage == QLatin1String("1");
    const QString number = QStringLiteral("CG20260102080000");
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("12.5"));
    const QString headers = order ? sales::kPurchases : sales::kPurchaseDrafts;
    const QString lines = order ? sales::kPurchaseLines : sales::kPurchaseDraftLines;
    fx->exec(QStringLiteral("INSERT INTO ") + headers + QStringLiteral(" (C_CGDH, D_CJRQ) VALUES (?, '2026-01-02')"), {number});
    const auto add = [&](const QString& to, const std::function<void()>& meanwhile) {
        TXSLB_RKCPXZ c;
        c.setWindowTitle(caption);
        c.Var_GongNeng = stage;
        c.C_CGDH = to;
        c.show();
        c.ComboBox1->setEditText(QStringLiteral("P1"));
        c.SpeedButton1Click();
        c.Edit8->setText(QStringLiteral("2"));
        fx->dialogs->answerQuestions({true});
        if (!meanwhile) {
            c.SpeedButton2Click();
            return;
        }
        // After the chooser listed the product, before its 确定 reads anything.
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("SELECT ID FROM ") + lines, meanwhile);
        c.SpeedButton2Click();
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    };
    const quint16 port = fx->port();
    add(number, [=] {
        Workstation ws(port);
        ws.q.exec(QStringLiteral("DELETE FROM ") + headers + QStringLiteral(" WHERE C_CGDH = ?"), {number});
        if (!order)
            ws.q.exec(QStringLiteral("INSERT INTO ") + sales::kPurchases + QStringLiteral(" (C_CGDH, D_CJRQ) VALUES (?, '2026-01-02')"),
                      {number});
    });
    const QString noun = order ? QStringLiteral("入库") : QStringLiteral("采购");
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否确定添加当前") + noun + QStringLiteral("产品"), gone}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(sales::kPurchaseDraftLines), 0);
    QCOMPARE(fx->count(sales::kPurchaseLines), 0);

    // The next document of the stage takes the product.
    const QString next = QStringLiteral("CG20260102080001");
    fx->exec(QStringLiteral("INSERT INTO ") + headers + QStringLiteral(" (C_CGDH, D_CJRQ) VALUES (?, '2026-01-02')"), {next});
    fx->dialogs->clear();
    add(next, nullptr);
    QCOMPARE(fx->dialogs->last().text, caption + QStringLiteral("成功"));
    QCOMPARE(fx->count(lines, QStringLiteral("I_CGDH = ? AND I_CPBH = 'P1'"), {next}), 1);
}

// A second workstation's chooser adds P2 to the draft while this one
// commits it, between the commit's taking of the draft's header and its
// commit: the line waits for the commit and then finds the draft gone; no
// line is left behind on a draft that no longer stands.
void TestPurchase::lineCrossesTheDraftCommit() {
    const QString number = QStringLiteral("CG20260102080000");
    addDraft(number);
    TXSLB_CPCGGL list;
    XSLB_CPCGGL = &list;
    list.show();
    const quint16 port = fx->port();
    sales::purchase::LineAdded outcome = sales::purchase::LineAdded::Added;
    {
        Between b(*fx, Tdata->SQLConnection1,
                  QStringLiteral("SELECT ID FROM ") + sales::kPurchases + QStringLiteral(" WHERE TRIM(C_CGDH)"),
                  [port, number, &outcome] {
                      Workstation ws(port);
                      sales::purchase::NewLine l;
                      l.number = number;
                      l.category = QStringLiteral("9");
                      l.code = QStringLiteral("P2");
                      l.name = QStringLiteral("皮带");
                      l.price = QStringLiteral("5");
                      l.quantity = QStringLiteral("2");
                      l.amount = QStringLiteral("10.00");
                      outcome = sales::purchase::addLine(&ws.conn, &ws.q, sales::purchase::drafts(), l);
                  });
        fx->dialogs->answerQuestions({true});
        list.toolButton(QStringLiteral("2"))->click();
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否采购当前产品"), QStringLiteral("采购添加成功")}));
    QCOMPARE(int(outcome), int(sales::purchase::LineAdded::DocumentGone));
    QCOMPARE(fx->count(sales::kPurchaseDrafts), 0);
    QCOMPARE(fx->count(sales::kPurchaseDraftLines), 0);
    QCOMPARE(fx->count(sales::kPurchaseLines, QStringLiteral("I_CGDH = ?"), {number}), 1);
    QCOMPARE(fx->count(sales::kPurchaseLines, QStringLiteral("I_CPBH = 'P2'")), 0);
    XSLB_CPCGGL = nullptr;
}

// A write on its own from another workstation (an insert guarded by the
// draft's header, outside any bracket) sent while this one commits the
// draft, between the take of its header and the commit: it waits for the
// commit and then finds the draft gone, on either engine; no line is left
// behind.
void TestPurchase::lineWaitsForDraftCommit() {
    const QString number = QStringLiteral("CG20260102080000");
    addDraft(number);
    TXSLB_CPCGGL list;
    XSLB_CPCGGL = &list;
    list.show();
    QCOMPARE(list.SQL->recordCount(), 1);
    fx->dialogs->answerQuestions({true});
    const quint16 port = fx->port();
    qint64 added = -1;
    {
        Between b(*fx, Tdata->SQLConnection1,
                  QStringLiteral("SELECT ID FROM ") + sales::kPurchases + QStringLiteral(" WHERE TRIM(C_CGDH)"), [&] {
                      Workstation ws(port);
                      // As the product chooser sends it.
                      ws.q.exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDraftLines + QStringLiteral(" (I_CGDH, ")
                                    + QLatin1String(sales::purchase::kLineColumns)
                                    + QStringLiteral(") SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM ")
                                    + sales::kPurchaseDrafts + QStringLiteral(" WHERE TRIM(C_CGDH) = ?)"),
                                {number, QStringLiteral("1"), QStringLiteral("P2"), QStringLiteral("水泵"), QStringLiteral("B型"),
                                 QStringLiteral("台"), QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("8.00"),
                                 QStringLiteral("张三"), QString(), number});
                      added = ws.q.rowsAffected();
                  });
        list.toolButton(QStringLiteral("2"))->click();
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否采购当前产品"), QStringLiteral("采购添加成功")}));
    QCOMPARE(added, qint64(0));
    QCOMPARE(fx->count(sales::kPurchaseDrafts), 0);
    QCOMPARE(fx->count(sales::kPurchaseDraftLines), 0);
    QCOMPARE(fx->count(sales::kPurchaseLines, QStringLiteral("I_CGDH = ?"), {number}), 1);
    XSLB_CPCGGL = nullptr;
}

void TestPurchase::slipsOfOneSecond_data() {
    QTest::addColumn<QString>("stage");  // "0" purchase slip (drafts), "1" stock-in slip (orders)
    QTest::newRow("purchase slip") << "0";
    QTest::newRow("stock-in slip") << "1";
}

// Two workstations open a new slip in the same second, so both propose one
// number. The first line of each makes that slip's own document: the second
// is asked and moves on to the next number of the second instead of adding
// to the first one's. A slip that adds nothing leaves the other's header as
// it was when it closes, and the first one's commit takes its own lines only.
void TestPurchase::slipsOfOneSecond() {
    QFETCH(QString, stage);
    const bool order = stage == QLatin1String("1");
    const QString headers = order ? sales::kPurchases : sales::kPurchaseDrafts;
    const QString lines = order ? sales::kPurchaseLines : sales::kPurchaseDraftLines;
    const QString noun = order ? QStringLiteral("入库") : QStringLiteral("采购");
    const QString question = QStringLiteral("当前系统没有") + noun + QStringLiteral("单，是否创建当前") + noun + QStringLiteral("单");
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("100.25"));
    addProduct(QStringLiteral("P2"), QStringLiteral("风扇"), QStringLiteral("200.5"));
    // The number both clocks give.
    const QString number = QStringLiteral("CG20260102080000");
    const auto open = [&] { return newSlip(order, number); };
    // 添加 with the product chooser picking one product.
    const auto addLine = [&](PurchaseSlip* s, const QString& code) {
        fx->dialogs->clear();
        fx->dialogs->onModal([this, code](QDialog* d) {
            auto* c = qobject_cast<TXSLB_RKCPXZ*>(d);
            if (!c) return int(QDialog::Rejected);
            c->ComboBox1->setEditText(code);
            c->SpeedButton1Click();
            c->Edit8->setText(QStringLiteral("1"));
            fx->dialogs->answerQuestions({true});
            c->SpeedButton2Click();
            c->close();
            return int(QDialog::Accepted);
        });
        fx->dialogs->answerQuestions({true});
        s->SpeedButton3->click();
    };
    const QStringList added{question, QStringLiteral("是否确定添加当前") + noun + QStringLiteral("产品"),
                            noun + QStringLiteral("产品添加成功")};

    SecondDesk other(fx->port());
    std::unique_ptr<PurchaseSlip> mine = open(), theirs;
    other.at([&] { theirs = open(); });
    addLine(mine.get(), QStringLiteral("P1"));
    QCOMPARE(fx->dialogs->texts(), added);
    QCOMPARE(mine->number(), number);
    other.at([&] { addLine(theirs.get(), QStringLiteral("P2")); });
    QCOMPARE(fx->dialogs->texts(), added);
    QCOMPARE(theirs->number(), number + QStringLiteral("-001"));

    QCOMPARE(fx->count(headers), 2);
    QCOMPARE(fx->count(lines, QStringLiteral("I_CGDH = ? AND I_CPBH = 'P1'"), {number}), 1);
    QCOMPARE(fx->count(lines, QStringLiteral("I_CGDH = ? AND I_CPBH = 'P2'"), {theirs->number()}), 1);
    QCOMPARE(fx->count(lines), 2);
    QCOMPARE(mine->Label10->text(), QStringLiteral("100.25 元"));
    QCOMPARE(theirs->Label10->text(), QStringLiteral("200.50 元"));

    // A third slip of that second closes without a line: no header is its.
    {
        std::unique_ptr<PurchaseSlip> idle = open();
        idle->setWarehouse(warehouse);
        idle->close();
    }
    QCOMPARE(scalarText(QStringLiteral("SELECT COALESCE(I_CKID,'') FROM ") + headers + QStringLiteral(" WHERE C_CGDH = ?"),
                        {number}),
             QString());

    // The first one commits (or books) its own line only.
    fx->dialogs->clear();
    mine->setWarehouse(warehouse);
    mine->setMerchant(merchant);
    mine->ComboBox4->setCurrentText(QStringLiteral("银行转账"));
    fx->dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
    fx->dialogs->answerQuestions({true});
    mine->SpeedButton6->click();
    if (order) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否入库当前产品"), QStringLiteral("产品入库成功，请添加现金支出")}));
        QCOMPARE(stock(QStringLiteral("P1")), QStringLiteral("1|100.25"));
        QCOMPARE(stock(QStringLiteral("P2")), QStringLiteral("<none>"));
        QCOMPARE(fx->count(sales::kStockInLines), 1);
    } else {
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否采购当前产品"), QStringLiteral("采购添加成功")}));
        QCOMPARE(fx->count(sales::kPurchases, QStringLiteral("C_CGDH = ?"), {number}), 1);
        QCOMPARE(fx->count(sales::kPurchaseLines, QStringLiteral("I_CGDH = ? AND I_CPBH = 'P1'"), {number}), 1);
        QCOMPARE(fx->count(sales::kPurchaseLines), 1);
    }
    QCOMPARE(fx->count(headers, QStringLiteral("C_CGDH = ?"), {number}), 0);
    // The other one's document stands with its line, and its close saves
    // its own header.
    QCOMPARE(fx->count(lines, QStringLiteral("I_CGDH = ? AND I_CPBH = 'P2'"), {theirs->number()}), 1);
    other.at([&] {
        theirs->setWarehouse(warehouse);
        theirs->close();
    });
    QCOMPARE(scalarText(QStringLiteral("SELECT I_CKID FROM ") + headers + QStringLiteral(" WHERE C_CGDH = ?"),
                        {number + QStringLiteral("-001")}),
             warehouse);
    mine.reset();
    other.at([&] { theirs.reset(); });
}

void TestPurchase::purchaseAndStockInOfOneSecond_data() {
    QTest::addColumn<bool>("purchaseHere");  // this desk the purchase slip, the other the stock-in slip; or the reverse
    QTest::newRow("purchase slip here, stock-in slip there") << true;
    QTest::newRow("stock-in slip here, purchase slip there") << false;
}

// A purchase slip and a stock-in slip of one second propose one number; the
// other workstation stores its header between this one's look at the three
// header tables and its own header. Their documents never share the number:
// the later one moves on, each keeps its own line, the purchase is committed
// and both are booked into stock.
void TestPurchase::purchaseAndStockInOfOneSecond() {
    QFETCH(bool, purchaseHere);
    using namespace sales::purchase;
    addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("100.25"));
    const QString number = QStringLiteral("CG20260102080000");
    const Stage mine = purchaseHere ? drafts() : orders(), theirs = purchaseHere ? orders() : drafts();
    const QString noun = purchaseHere ? QStringLiteral("采购") : QStringLiteral("入库");
    std::unique_ptr<PurchaseSlip> slip = newSlip(!purchaseHere, number);
    slip->setWarehouse(warehouse);
    slip->setMerchant(merchant);
    slip->ComboBox4->setCurrentText(QStringLiteral("银行转账"));

    fx->dialogs->onModal([this](QDialog* d) {
        auto* c = qobject_cast<TXSLB_RKCPXZ*>(d);
        if (!c) return int(QDialog::Rejected);
        c->ComboBox1->setEditText(QStringLiteral("P1"));
        c->SpeedButton1Click();
        c->Edit8->setText(QStringLiteral("1"));
        fx->dialogs->answerQuestions({true});
        c->SpeedButton2Click();
        c->close();
        return int(QDialog::Accepted);
    });
    const quint16 port = fx->port();
    const Header h{number, warehouse, merchant, QStringLiteral("商家送货方式"), QStringLiteral("银行转账"),
                   QStringLiteral("补货"), QStringLiteral("0")};
    QString other;
    {
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("INSERT INTO ") + mine.headers, [&, port] {
            Workstation ws(port);
            qint64 id = 0;
            other = createHeader(&ws.q, theirs, h, &id);
        });
        fx->dialogs->answerQuestions({true});
        slip->SpeedButton3->click();
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{QStringLiteral("当前系统没有") + noun + QStringLiteral("单，是否创建当前") + noun + QStringLiteral("单"),
                          QStringLiteral("是否确定添加当前") + noun + QStringLiteral("产品"),
                          noun + QStringLiteral("产品添加成功")}));
    QCOMPARE(slip->number(), number);
    QCOMPARE(other, number + QStringLiteral("-001"));
    QCOMPARE(fx->count(theirs.headers, QStringLiteral("C_CGDH = ?"), {number}), 0);
    QCOMPARE(fx->count(kDocumentNumbers, QStringLiteral("C_DanHao IN (?, ?)"), {number, other}), 2);
    // The other slip's own line.
    fx->exec(QStringLiteral("INSERT INTO ") + theirs.lines
                 + QStringLiteral(" (I_CGDH, C_CPLB, I_CPBH, C_CPMC, C_CPGG, C_CPDW, M_CPJJ, I_JHSL, M_HJJE, C_CZYZ, C_BZ) "
                                  "VALUES (?, '9', 'P2', '风扇', 'A型', '台', '12.5', '2', '25.00', '张三', '')"),
             {other});

    const auto commit = [&](const QString& n) {
        TXSLB_CPCGKD s;
        s.Var_GongNeng = QStringLiteral("2");
        s.Label2->setText(n);
        s.show();
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        s.SpeedButton6->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否采购当前产品"), QStringLiteral("采购添加成功")}));
    };
    const QStringList booked{QStringLiteral("是否入库当前产品"), QStringLiteral("产品入库成功，请添加现金支出")};
    const auto book = [&](const QString& n) {
        TXSLB_CPRKKD s;
        s.Var_GongNeng = QStringLiteral("0");
        s.Var_YinYong = QStringLiteral("1");
        s.Label2->setText(n);
        s.show();
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        s.SpeedButton6->click();
        QCOMPARE(fx->dialogs->texts(), booked);
    };
    fx->dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    slip->SpeedButton6->click();
    if (purchaseHere) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否采购当前产品"), QStringLiteral("采购添加成功")}));
        book(number);
        book(other);
    } else {
        QCOMPARE(fx->dialogs->texts(), booked);
        commit(other);
        book(other);
    }
    QCOMPARE(stock(QStringLiteral("P1")), QStringLiteral("1|100.25"));
    QCOMPARE(stock(QStringLiteral("P2")), QStringLiteral("2|12.5"));
    QCOMPARE(fx->count(sales::kStockIns), 2);
    QCOMPARE(scalarText(QStringLiteral("SELECT M_HJJE FROM ") + sales::kStockIns + QStringLiteral(" WHERE C_CGDH = ?"), {number}),
             QStringLiteral("100.25"));
    QCOMPARE(scalarText(QStringLiteral("SELECT M_HJJE FROM ") + sales::kStockIns + QStringLiteral(" WHERE C_CGDH = ?"), {other}),
             QStringLiteral("25.00"));
    QCOMPARE(fx->count(sales::kStockInLines, QStringLiteral("I_CGDH = ? AND I_CPBH = 'P1'"), {number}), 1);
    QCOMPARE(fx->count(sales::kStockInLines, QStringLiteral("I_CGDH = ? AND I_CPBH = 'P2'"), {other}), 1);
    QCOMPARE(fx->count(sales::kStockInLines), 2);
    for (const QString& t : {sales::kPurchaseDrafts, sales::kPurchaseDraftLines, sales::kPurchases, sales::kPurchaseLines})
        QCOMPARE(fx->count(t), 0);
    slip.reset();
}

// An order whose line amount is a stored text that is no amount, opened
// from 产品入库审核 by 入库 or 修改: the list, the slip's opening and its
// 入库 tell it in the kit's words, the slip shows no total, nothing is
// asked and nothing is stored; the same on both engines.
void TestPurchase::stockInAmountRefused_data() {
    QTest::addColumn<QString>("code");  // the list's 入库 (2) or 修改 (3)
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("refusal");
    const QString many = QString(5461, QChar(0x5B57));
    for (const char* code : {"2", "3"}) {
        const QString way = QLatin1String(code) == QLatin1String("2") ? QStringLiteral("入库 ") : QStringLiteral("修改 ");
        QTest::newRow(qPrintable(way + QStringLiteral("12元"))) << code << "12元" << "合计金额“12元”不是有效的金额";
        QTest::newRow(qPrintable(way + QStringLiteral("5,461 字")))
            << code << many << "合计金额“" + many.left(20) + "…”不是有效的金额";
        QTest::newRow(qPrintable(way + QStringLiteral("1.2.3"))) << code << "1.2.3" << "合计金额“1.2.3”不是有效的金额";
        QTest::newRow(qPrintable(way + QStringLiteral("1.005")))
            << code << "1.005" << "合计金额“1.005”不是有效的金额：最多两位小数";
    }
}

void TestPurchase::stockInAmountRefused() {
    QFETCH(QString, code);
    QFETCH(QString, amount);
    QFETCH(QString, refusal);
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
    addOrderLine(number, QStringLiteral("P2"), QStringLiteral("2"), QStringLiteral("6"), amount);

    TXSLB_CPRKSH list;
    XSLB_CPRKSH = &list;
    list.show();
    QCOMPARE(fx->dialogs->texts(), QStringList{refusal});
    QVERIFY(!list.status().contains(QStringLiteral("总金额")));
    fx->dialogs->clear();

    QString shownTotal = QStringLiteral("<not opened>");
    bool bookable = false;
    QStringList told;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* slip = qobject_cast<TXSLB_CPRKKD*>(d);
        if (!slip) return int(QDialog::Rejected);
        shownTotal = slip->Label10->text();
        bookable = slip->SpeedButton6->isEnabled();
        told = fx->dialogs->texts();
        fx->dialogs->clear();
        slip->SpeedButton6->click();
        told += fx->dialogs->texts();
        fx->dialogs->clear();
        return int(QDialog::Rejected);
    });
    list.toolButton(code)->click();
    // Opening, then 入库: told each time, nothing asked.
    QCOMPARE(told, (QStringList{refusal, refusal}));
    QCOMPARE(shownTotal, QString());
    QVERIFY(bookable);
    QCOMPARE(fx->count(sales::kStock), 0);
    QCOMPARE(fx->count(sales::kStockIns), 0);
    QCOMPARE(fx->count(sales::kStockInLines), 0);
    QCOMPARE(fx->count(sales::kPurchaseLines, QStringLiteral("I_CGDH = ?"), {number}), 2);
    QCOMPARE(scalarText(QStringLiteral("SELECT M_HJJE FROM ") + sales::kPurchases + QStringLiteral(" WHERE C_CGDH = ?"), {number}),
             QStringLiteral("0"));
    QCOMPARE(fx->count(sales::kPurchaseLines, QStringLiteral("M_HJJE = ?"), {amount}), 1);
    XSLB_CPRKSH = nullptr;
}

// The audit list's status sums the order's lines exactly: the largest sum
// 64-bit cents hold to the cent, past it the kit's words, never a wrapped
// figure.
void TestPurchase::auditLinesSummed_data() { storedsums::addRows(); }

void TestPurchase::auditLinesSummed() {
    QFETCH(QStringList, lines);
    QFETCH(QString, total);
    QFETCH(QString, told);
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    const int n = storedsums::store(*fx, lines,
                                    QStringLiteral("INSERT INTO ") + sales::kPurchaseLines
                                        + QStringLiteral(" (I_CGDH, I_CPBH, C_CPMC, M_CPJJ, I_JHSL, M_HJJE) "
                                                         "SELECT '%1', 'P1', '电机', '1', '1', ? FROM n").arg(number));
    TXSLB_CPRKSH list;
    XSLB_CPRKSH = &list;
    list.show();
    QCOMPARE(list.SQL_a->recordCount(), n);
    QCOMPARE(fx->dialogs->texts(), told.isEmpty() ? QStringList() : QStringList{told});
    if (!told.isEmpty()) QVERIFY(!list.status().contains(QStringLiteral("总金额")));
    QString shown;
    try {
        shown = list.lineStatus();
    } catch (const money::Refused& r) {
        shown = r.message();
    }
    QCOMPARE(shown, told.isEmpty() ? storedsums::status(n, total) : told);
    XSLB_CPRKSH = nullptr;
}

// A number another stage's document already holds (stored before numbers
// were taken once for every stage): the draft's 采购 and the order's 入库
// are told which document holds it and what to do, and store nothing.
void TestPurchase::heldNumberTold_data() {
    QTest::addColumn<QString>("stage");   // what moves on: "draft" or "order"
    QTest::addColumn<QString>("holder");  // what holds the number: "order" or "stock-in"
    QTest::addColumn<QString>("told");
    const QString n = QStringLiteral("CG20260102080000");
    QTest::newRow("a draft whose number an order holds")
        << "draft" << "order" << "采购单号“" + n + "”已被产品入库审核中的入库单使用，不能采购；请删除当前采购单，重新开单采购";
    QTest::newRow("a draft whose number a stock-in holds")
        << "draft" << "stock-in" << "采购单号“" + n + "”已被2026-01-01入库的入库记录使用，不能采购；请删除当前采购单，重新开单采购";
    QTest::newRow("an order whose number a stock-in holds")
        << "order" << "stock-in" << "采购单号“" + n + "”已被2026-01-01入库的入库记录使用，不能入库；请删除当前入库单，重新开单入库";
}

void TestPurchase::heldNumberTold() {
    QFETCH(QString, stage);
    QFETCH(QString, holder);
    QFETCH(QString, told);
    const QString number = QStringLiteral("CG20260102080000");
    if (holder == QLatin1String("order")) {
        addOrder(number);
    } else {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kStockIns
                     + QStringLiteral(" (C_CGDH, I_CKID, I_SJID, C_CGFS, C_ZFFS, C_ZY, D_CJRQ, C_BZ) "
                                      "VALUES (?, ?, ?, '商家送货方式', '银行转账', '', '2026-01-01', '')"),
                 {number, warehouse, merchant});
    }
    const int orders = fx->count(sales::kPurchases), stockIns = fx->count(sales::kStockIns);
    if (stage == QLatin1String("draft")) {
        addDraft(number);
        TXSLB_CPCGGL list;
        XSLB_CPCGGL = &list;
        list.show();
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        list.toolButton(QStringLiteral("2"))->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否采购当前产品"), told}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(fx->count(sales::kPurchaseDrafts), 1);
        QCOMPARE(fx->count(sales::kPurchaseDraftLines), 1);
        XSLB_CPCGGL = nullptr;
    } else {
        addOrder(number);
        addOrderLine(number, QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("37.50"));
        TXSLB_CPRKKD slip;
        openSlip(slip, number, true);
        fx->dialogs->answerQuestions({true});
        slip.SpeedButton6->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否入库当前产品"), told}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(fx->count(sales::kPurchaseLines), 1);
        QCOMPARE(fx->count(sales::kStock), 0);
        QCOMPARE(fx->count(sales::kStockInLines), 0);
    }
    QCOMPARE(fx->count(sales::kPurchases), orders + (stage == QLatin1String("order") ? 1 : 0));
    QCOMPARE(fx->count(sales::kStockIns), stockIns);
}

void TestPurchase::stockInOntoAStoredCount_data() { storedcounts::addRows(QStringLiteral("库存数量"), true); }

// 入库 adds to the stock row's text read as the kit reads a count: a text
// that is no count stops the booking in words, on either engine, with the
// order, the stock row and the history as they were.
void TestPurchase::stockInOntoAStoredCount() {
    QFETCH(QString, stored);
    QFETCH(qint64, held);
    QFETCH(QString, told);
    const QString number = QStringLiteral("CG20260102080000");
    addOrder(number);
    addOrderLine(number, QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("12.5"), QStringLiteral("25.00"));
    addStockRow(QStringLiteral("P1"), stored);
    TXSLB_CPRKKD slip;
    openSlip(slip, number, true);
    fx->dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
    fx->dialogs->answerQuestions({true});
    slip.SpeedButton6->click();
    if (told.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否入库当前产品", "产品入库成功，请添加现金支出"}));
        QCOMPARE(stock(QStringLiteral("P1")), QString::number(held + 2) + QStringLiteral("|12.50"));
        QCOMPARE(fx->count(sales::kPurchases), 0);
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否入库当前产品", told}));
    QCOMPARE(stock(QStringLiteral("P1")), stored + QStringLiteral("|10"));
    QCOMPARE(fx->count(sales::kPurchases), 1);
    QCOMPARE(fx->count(sales::kPurchaseLines), 1);
    QCOMPARE(fx->count(sales::kStockIns), 0);
    QCOMPARE(fx->count(sales::kStockInLines), 0);
}

QTEST_MAIN(TestPurchase)
// 联系 dials the supplier on the pad, made for it when not made yet.
void TestPurchase::contactMakesThePad() {
    fx->exec(QStringLiteral("INSERT INTO ") + TSJGL_SJXXXX::kTable
             + QStringLiteral(" (C_ShangJiaMingCheng, C_DianHua) VALUES ('配件商', '0571-12345')"));
    const QString merchant = fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + TSJGL_SJXXXX::kTable).toString();
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kPurchaseDrafts
                 + QStringLiteral(" (C_CGDH, I_CKID, I_SJID, C_CGFS, C_ZFFS, C_ZY, D_CJRQ) "
                                  "VALUES ('CG20260102080000', '', ?, '商家送货方式', '现金支付', '', '2026-01-02')"),
             {merchant});
    QVERIFY(!TXPT_DNBH);
    TXSLB_CPCGGL list;
    XSLB_CPCGGL = &list;
    list.show();
    list.toolButton(QStringLiteral("5"))->click();
    QVERIFY(TXPT_DNBH);
    QVERIFY(TXPT_DNBH->isVisible());
    QCOMPARE(TXPT_DNBH->Edit1->text(), QStringLiteral("0571-12345"));
    delete TXPT_DNBH;
    XSLB_CPCGGL = nullptr;
}

#include "tst_purchase.moc"

// A new slip's first 添加 told that the connection broke as its header was
// committed ("…未能确认…"), the commit carried out or not, then pressed
// again: one header under the slip's number, the slip's own.
void TestPurchase::unconfirmedHeaderStoredOnce_data() {
    QTest::addColumn<bool>("stockIn");  // the stock-in slip's new order, else the purchase slip's draft
    QTest::addColumn<bool>("stored");   // the first commit carried out
    QTest::newRow("purchase slip, stored") << false << true;
    QTest::newRow("purchase slip, lost") << false << false;
    QTest::newRow("stock-in slip, stored") << true << true;
    QTest::newRow("stock-in slip, lost") << true << false;
}

void TestPurchase::unconfirmedHeaderStoredOnce() {
    QFETCH(bool, stockIn);
    QFETCH(bool, stored);
    std::unique_ptr<PurchaseSlip> slip;
    if (stockIn)
        slip = std::make_unique<TXSLB_CPRKKD>();
    else
        slip = std::make_unique<TXSLB_CPCGKD>();
    slip->Var_GongNeng = QStringLiteral("1");
    slip->show();
    const QString number = slip->number();
    const QString table = stockIn ? sales::kPurchases : sales::kPurchaseDrafts;
    const QString asked = stockIn ? QStringLiteral("当前系统没有入库单，是否创建当前入库单")
                                  : QStringLiteral("当前系统没有采购单，是否创建当前采购单");
    int choosers = 0;
    fx->dialogs->onModal([&choosers](QDialog* d) {
        ++choosers;
        d->close();
        return int(QDialog::Rejected);
    });
    {
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        fx->dialogs->answerQuestions({true});
        slip->SpeedButton3->click();
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{asked, "与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"}));
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        slip->SpeedButton3->click();
    }
    const QStringList told = stored ? QStringList{asked, "当前单据已保存，单号：" + number + "，不能重复保存"} : QStringList{asked};
    QCOMPARE(fx->dialogs->texts(), told);
    QCOMPARE(choosers, stored ? 0 : 1);
    // The header stored is the slip's: its next 添加 asks nothing and opens the chooser.
    fx->dialogs->clear();
    slip->SpeedButton3->click();
    fx->dialogs->onModal(nullptr);
    QCOMPARE(fx->dialogs->texts(), QStringList());
    QCOMPARE(choosers, stored ? 1 : 2);
    QCOMPARE(slip->number(), number);
    QCOMPARE(fx->count(table), 1);
    QCOMPARE(fx->count(table, QStringLiteral("C_CGDH = ?"), {number}), 1);
    QCOMPARE(fx->count(stockIn ? sales::kPurchaseDrafts : sales::kPurchases), 0);
    QCOMPARE(fx->count(QStringLiteral("GGMK_DanJuBianHao_SJB"), QStringLiteral("C_DanHao LIKE 'CG%'")), 1);
}
