// The sales order list and the shortage notes driven as a person would,
// against the real server core: an order's lines and sums, the void of a
// transfer order and of a cash order (stock given back, order gone, the
// refund preset with what the order received and never above it), a line
// added to a stored order (stock taken with it) and a line deleted (its
// stock given back); the void against a line added from another
// workstation; a shortage note added, searched, viewed after it was
// deleted, and deleted; the return slip taking a line.
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/sales/FXSLB_CPDQGL.h"
#include "client/sales/FXSLB_CPDQXX.h"
#include "client/sales/FXSLB_DDXSGL.h"
#include "client/sales/FXSLB_KHTHGL.h"
#include "client/sales/FXSLB_THCPTJ.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/SaleCommit.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "support/Between.h"
#include "support/StoredCounts.h"
#include "support/StoredSums.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <memory>

class TestOrders : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    QString warehouse;

    QString held(const QString& code) {
        return fx->scalar(QStringLiteral("SELECT I_KunShuLiang FROM %1 WHERE C_BianHao = ?").arg(sales::kStock), {code})
            .toString();
    }
    void addProduct(const QString& code, const QString& name, const QString& held) {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHao, I_PinZhongID, C_MingCheng, M_PiFaJia, M_XiaoShouJia, "
                                "T_ZhiBaoShiJian) VALUES (?, '1', ?, '8', '10', '0')").arg(sales::kProducts),
                 {code, name});
        fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuID, C_BianHao, C_MingCheng, I_KunShuLiang) VALUES (?, ?, ?, ?)")
                     .arg(sales::kStock),
                 {warehouse, code, name, held});
    }
    // A stored order of P1 × 1 and P2 × 2 at 10.00, paid in full unless
    // paid says otherwise.
    QString order(sale::Kind kind, const QString& paid = QStringLiteral("30.00")) {
        sale::Slip s;
        s.kind = kind;
        s.number = QStringLiteral("XS20260105093059");
        s.customerId = fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuZiLiaoXiangXi_SJB")).toString();
        s.customerName = QStringLiteral("甲");
        s.delivery = QStringLiteral("客户自取");
        s.total = QStringLiteral("30.00");
        s.paid = paid;
        for (int k = 1; k <= 2; ++k)
            s.lines.push_back({QStringLiteral("P%1").arg(k), QStringLiteral("产品%1").arg(k), QString(), QString(),
                               QStringLiteral("10"), QString::number(k), QString::number(10 * k) + ".00",
                               QStringLiteral("一号仓"), QString(), warehouse});
        const sale::Result r = sale::SaleCommit().commit(s, cashbook::Operator::current(), session::czyId());
        if (!r.stored) qWarning() << r.message;
        return r.number;
    }
    std::unique_ptr<TXSLB_DDXSGL> openList() {
        auto w = std::make_unique<TXSLB_DDXSGL>();
        w->show();
        return w;
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() {
        fx->reset();
        fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuBianBao, C_CangKuMingCheng) VALUES ('CK1', '一号仓')")
                     .arg(sales::kWarehouses));
        warehouse = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(sales::kWarehouses)).toString();
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, I_DianHua) "
                                "VALUES ('K1', '甲', '555')"));
        addProduct(QStringLiteral("P1"), QStringLiteral("电机"), QStringLiteral("5"));
        addProduct(QStringLiteral("P2"), QStringLiteral("皮带"), QStringLiteral("5"));
    }

    void linesAndSums();
    void linesSummedExactly_data();
    void linesSummedExactly();
    void voidOfATransferOrder();
    void voidOfACashOrderWithoutRefund();
    void voidRefundsWhatWasReceived();
    void lineAddedAndDeleted();
    void voidCrossesALineAdded_data();
    void voidCrossesALineAdded();
    void shortageNotes();
    void returnSlip();
    void voidOntoAStoredCount_data();
    void voidOntoAStoredCount();
    void voidOfALineNoCount_data();
    void voidOfALineNoCount();
};

void TestOrders::linesAndSums() {
    order(sale::Kind::CashOrder);
    auto w = openList();
    QCOMPARE(w->SQL_a->recordCount(), 2);
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有2 条产品记录。其中总数量：3 ，总金额：30.00元。"));
    QVERIFY(!w->toolButton(QStringLiteral("6"))->isEnabled());  // a cash order's lines are fixed
    QVERIFY(!w->toolButton(QStringLiteral("8"))->isEnabled());
    w->Edit3->setText(QStringLiteral("产品2"));
    w->SpeedButton8Click();
    QCOMPARE(w->SQL_a->recordCount(), 1);
}

// The status sums the order's lines exactly: the largest sum 64-bit cents
// hold to the cent, past it the kit's words, never a wrapped figure.
void TestOrders::linesSummedExactly_data() { storedsums::addRows(); }

void TestOrders::linesSummedExactly() {
    QFETCH(QStringList, lines);
    QFETCH(QString, total);
    QFETCH(QString, told);
    const QString number = order(sale::Kind::TransferOrder);
    fx->exec(QStringLiteral("DELETE FROM %1").arg(sales::kOrderLines));
    const int n = storedsums::store(*fx, lines,
                                    QStringLiteral("INSERT INTO %1 (C_XSDH, I_CPBH, C_CPMC, M_XSDJ, I_XSSL, M_HJJE, I_CKID) "
                                                   "SELECT '%2', 'P1', '电机', '1', '1', ?, '%3' FROM n")
                                        .arg(sales::kOrderLines, number, warehouse));
    fx->dialogs->clear();
    auto w = openList();
    QCOMPARE(w->SQL_a->recordCount(), n);
    QCOMPARE(fx->dialogs->texts(), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(w->status(), told.isEmpty() ? storedsums::status(n, total) : QString());
}

void TestOrders::voidOfATransferOrder() {
    const QString number = order(sale::Kind::TransferOrder);
    QCOMPARE(held(QStringLiteral("P2")), QStringLiteral("3"));
    auto w = openList();
    QVERIFY(w->toolButton(QStringLiteral("6"))->isEnabled());
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("2"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前销售产品", "订购销售产品作废成功"}));
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("5"));
    QCOMPARE(held(QStringLiteral("P2")), QStringLiteral("5"));
    QCOMPARE(fx->count(sales::kOrders), 0);
    QCOMPARE(fx->count(sales::kOrderLines), 0);
    QCOMPARE(w->SQL->recordCount(), 0);
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前没有销售产品"));
    Q_UNUSED(number);
}

void TestOrders::voidOfACashOrderWithoutRefund() {
    const QString number = order(sale::Kind::CashOrder);
    auto w = openList();
    QString amount;
    fx->dialogs->clear();
    fx->dialogs->onModal([&](QDialog* d) {
        auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
        if (!p) return int(QDialog::Rejected);
        amount = p->Edit1->text();
        fx->dialogs->answerQuestions({true});
        p->SpeedButton2Click();  // closed without booking
        return p->result();
    });
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("2"))->click();
    QCOMPARE(amount, QStringLiteral("30.00"));
    QVERIFY(fx->dialogs->texts().contains(QStringLiteral("订购销售产品作废成功")));
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("5"));
    QCOMPARE(fx->count(sales::kOrders), 0);
    // The money booked with the order stays; no refund was booked.
    QCOMPARE(fx->count(cashbook::kLedger, QStringLiteral("C_DB = ?"), {number}), 1);
    QCOMPARE(fx->count(cashbook::kLedger), 1);
}

// A cash order of 30.00 paid 10.00: its refund is preset with the 10.00
// its receipt holds, and can be lowered but not raised.
void TestOrders::voidRefundsWhatWasReceived() {
    const QString number = order(sale::Kind::CashOrder, QStringLiteral("10.00"));
    fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                            "('0000000001', '销售退款', '支出')"));
    auto w = openList();
    QString offered;
    QStringList refused;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
        if (!p) return int(QDialog::Rejected);
        offered = p->Edit1->text();
        p->ComboBox2DropDown();
        p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(QStringLiteral("销售退款")));
        p->ComboBox2Change();
        fx->dialogs->onQuestion([](const QString&) { return true; });
        p->Edit1->selectAll();
        QTest::keyClicks(p->Edit1, QStringLiteral("30"));
        p->SpeedButton1Click();
        refused << fx->dialogs->last().text;
        p->Edit1->selectAll();
        QTest::keyClicks(p->Edit1, QStringLiteral("8"));
        p->SpeedButton1Click();
        return p->result();
    });
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("2"))->click();
    QCOMPARE(offered, QStringLiteral("10.00"));
    QCOMPARE(refused, QStringList{"收支金额不能大于10.00元"});
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("订购销售产品作废成功"));
    QCOMPARE(fx->count(sales::kOrders), 0);
    QCOMPARE(fx->count(cashbook::kLedger, QStringLiteral("C_FPHM = ? AND M_ZhiChuJinE = '8'"), {number}), 1);
    QCOMPARE(fx->count(cashbook::kLedger, QStringLiteral("M_ZhiChuJinE <> '0'")), 1);
}

void TestOrders::lineAddedAndDeleted() {
    const QString number = order(sale::Kind::TransferOrder);
    auto w = openList();
    fx->dialogs->onModal([this](QDialog* d) {
        auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
        if (!l) return int(QDialog::Rejected);
        l->Edit1->setText(QStringLiteral("电机"));
        l->SpeedButton1->click();
        l->Edit8->setText(QStringLiteral("2"));
        l->CheckBox1->setChecked(false);
        fx->dialogs->answerQuestions({true});
        l->Button1->click();
        return l->result();
    });
    fx->dialogs->clear();
    w->toolButton(QStringLiteral("6"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前订购产品已存在", "是否添加当前产品", "添加成功"}));
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("2"));  // 5 - 1 - 2
    QCOMPARE(fx->count(sales::kOrderLines, QStringLiteral("C_XSDH = ? AND I_CPBH = 'P1' AND I_XSSL = '2' AND I_CKID = ? "
                                                          "AND M_HJJE = '20.00' AND C_BZ IS NULL"),
                       {number, warehouse}),
             1);
    QCOMPARE(w->SQL_a->recordCount(), 3);  // reloaded as the dialog closed

    w->DBGrid2->selectRow(0);
    w->SQL_a->setRecNo(0);
    QCOMPARE(w->SQL_a->fieldByName(QStringLiteral("I_CPBH")).asString() + "x"
                 + w->SQL_a->fieldByName(QStringLiteral("I_XSSL")).asString(),
             QStringLiteral("P1x1"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("8"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否是否删除当前订购产品", "订购产品删除成功"}));
    QCOMPARE(fx->count(sales::kOrderLines), 2);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("3"));  // the deleted line's 1 back

    // The void gives back the rest: the warehouse holds what it held before.
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("2"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前销售产品", "订购销售产品作废成功"}));
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("5"));
    QCOMPARE(held(QStringLiteral("P2")), QStringLiteral("5"));
}

void TestOrders::voidCrossesALineAdded_data() {
    QTest::addColumn<int>("nth");    // the void's read of its lines the other workstation acts before
    QTest::addColumn<bool>("added");  // its line went in (and out again with the void)
    QTest::newRow("before the void") << 1 << true;
    QTest::newRow("between header and lines") << 2 << false;
}

// Another workstation adds P1 × 4 to the order as its line add does while
// the order is voided: its line is given back with the void, or it finds the
// order gone; either way no line is left and the stock is whole again.
void TestOrders::voidCrossesALineAdded() {
    QFETCH(int, nth);
    QFETCH(bool, added);
    const QString before = "SELECT I_CKID, I_CPBH, I_XSSL FROM " + sales::kOrderLines;
    const QString number = order(sale::Kind::TransferOrder);
    // 10 of P1 before the order took 1.
    fx->exec(QStringLiteral("UPDATE %1 SET I_KunShuLiang = '9' WHERE C_BianHao = 'P1'").arg(sales::kStock));
    auto w = openList();
    const quint16 port = fx->port();
    const QString wh = warehouse;
    bool stored = false;
    Between b(*fx, Tdata->SQLConnection1, before, [&stored, port, number, wh] {
        Workstation ws(port);
        inTransaction(&ws.conn, [&] {
            stored = false;
            ws.q.exec(QStringLiteral("UPDATE %1 SET I_XSDH = I_XSDH WHERE I_XSDH = ?").arg(sales::kOrders), {number});
            if (ws.q.rowsAffected() != 1) return;
            ws.q.exec(QStringLiteral("INSERT INTO %1 (C_XSDH, I_CPBH, C_CPMC, M_XSDJ, I_XSSL, M_HJJE, I_CKID) "
                                     "VALUES (?, 'P1', '电机', '10', '4', '40.00', ?)").arg(sales::kOrderLines),
                      {number, wh});
            sales::Stock::take(&ws.q, {wh, QStringLiteral("P1"), 4});
            stored = true;
        });
    }, nth);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("2"))->click();
    QCOMPARE(b.join(), QString());
    QCOMPARE(stored, added);
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前销售产品", "订购销售产品作废成功"}));
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("10"));
    QCOMPARE(held(QStringLiteral("P2")), QStringLiteral("5"));
    QCOMPARE(fx->count(sales::kOrders), 0);
    QCOMPARE(fx->count(sales::kOrderLines), 0);
}

void TestOrders::shortageNotes() {
    auto list = std::make_unique<TXSLB_CPDQGL>();
    list->show();
    QCOMPARE(list->status(), QStringLiteral("系统提示：短缺记录共有 0 条，合计：0 页，每页30条记录。"));
    QVERIFY(!list->toolButton(QStringLiteral("4"))->isEnabled());
    fx->dialogs->onModal([this](QDialog* d) {
        auto* n = qobject_cast<TXSLB_CPDQXX*>(d);
        if (!n) return int(QDialog::Rejected);
        n->Button1->click();  // nothing typed
        n->ComboBox1->setEditText(QStringLiteral("压缩机"));
        n->Edit1->setText(QStringLiteral("2"));
        n->Memo1->setPlainText(QStringLiteral("客户等货"));
        n->ComboBox4->setEditText(QStringLiteral("老板交代"));  // typed, not one of the three
        fx->dialogs->answerQuestions({true});
        n->Button1->click();
        return n->result();
    });
    fx->dialogs->clear();
    list->toolButton(QStringLiteral("1"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"请输入产品名称", "是否添加产品短缺信息", "短缺产品添加成功"}));
    QCOMPARE(fx->count(TXSLB_CPDQXX::kTable, QStringLiteral("C_CPMC = '压缩机' AND I_SL = '2' AND C_XQCD = '老板交代' "
                                                            "AND D_CJRQ = ?"),
                       {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}),
             1);
    QCOMPARE(list->SQL->recordCount(), 1);
    QCOMPARE(fx->logRows(), QStringList{"短缺产品添加|admin添加产品短缺信息压缩机|添加成功"});

    ClientFixture::searchList(list.get(), QStringLiteral("exact"), QStringLiteral("客户等货"));
    QCOMPARE(list->status(), QStringLiteral("系统提示：系统共查询到 1 条短缺信息。"));

    // Deleted on another workstation: 详细 turns into an add with the warning.
    fx->exec(QStringLiteral("DELETE FROM ") + TXSLB_CPDQXX::kTable);
    QString mode;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* n = qobject_cast<TXSLB_CPDQXX*>(d);
        mode = n->Var_GongNeng;
        fx->dialogs->answerQuestions({true});
        n->Button2->click();
        return n->result();
    });
    fx->dialogs->clear();
    list->toolButton(QStringLiteral("3"))->click();
    QCOMPARE(mode, QStringLiteral("1"));
    QCOMPARE(fx->dialogs->texts().first(), QStringLiteral("当前短缺信息不存在或已删除，系统自动进入短缺信息添加"));
}

void TestOrders::returnSlip() {
    auto slip = std::make_unique<TXSLB_KHTHGL>();
    slip->show();
    const QString first = slip->DanHao;
    QVERIFY(first.startsWith(QStringLiteral("TH")));
    fx->dialogs->onModal([this](QDialog* d) {
        auto* l = qobject_cast<TXSLB_THCPTJ*>(d);
        if (!l) return int(QDialog::Rejected);
        l->Edit1->setText(QStringLiteral("电机"));
        l->SpeedButton1->click();
        l->Edit8->setText(QStringLiteral("50"));  // more than any stock: no check
        l->Edit9->setText(QStringLiteral("坏了"));
        fx->dialogs->answerQuestions({true});
        l->Button1->click();
        return l->result();
    });
    fx->dialogs->clear();
    slip->SpeedButton3->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前产品", "添加成功"}));
    using G = sales::SlipGrid;
    QCOMPARE(slip->StringGrid1->cell(1, G::Code), QStringLiteral("P1"));
    QCOMPARE(slip->StringGrid1->cell(1, G::Quantity), QStringLiteral("50"));
    QCOMPARE(slip->StringGrid1->cell(1, G::Col8), QStringLiteral("坏了"));
    QCOMPARE(slip->StringGrid1->cell(1, G::Col11), QStringLiteral("1"));
    QCOMPARE(slip->Label_HeJi->text(), QStringLiteral("500.00元"));
    fx->dialogs->answerQuestions({true});
    slip->Button2->click();
    QVERIFY(!slip->isVisible());
    slip->show();  // a new number; the lines stay
    QVERIFY(slip->DanHao > first);
    QCOMPARE(slip->lineCount(), 1);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("5"));  // a return changes no stock
}

void TestOrders::voidOntoAStoredCount_data() { storedcounts::addRows(QStringLiteral("库存数量"), true); }

// The void gives each line back onto the stock row's text read as the kit
// reads a count: a text that is no count stops the whole void in words,
// the same on either engine, and the order and every row stay as they were.
void TestOrders::voidOntoAStoredCount() {
    QFETCH(QString, stored);
    QFETCH(qint64, held);
    QFETCH(QString, told);
    order(sale::Kind::TransferOrder);
    fx->exec(QStringLiteral("UPDATE %1 SET I_KunShuLiang = ? WHERE C_BianHao = 'P1'").arg(sales::kStock), {stored});
    auto w = openList();
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("2"))->click();
    if (told.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前销售产品", "订购销售产品作废成功"}));
        QCOMPARE(this->held(QStringLiteral("P1")), QString::number(held + 1));
        QCOMPARE(this->held(QStringLiteral("P2")), QStringLiteral("5"));
        QCOMPARE(fx->count(sales::kOrders), 0);
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前销售产品", told}));
    QCOMPARE(this->held(QStringLiteral("P1")), stored);
    QCOMPARE(this->held(QStringLiteral("P2")), QStringLiteral("3"));
    QCOMPARE(fx->count(sales::kOrders), 1);
    QCOMPARE(fx->count(sales::kOrderLines), 2);
}

// An order line whose own count is no count: the void tells it once, in
// the kit's words, before any refund is asked for, and the order, its lines,
// the stock and the cash book stay as they were.
void TestOrders::voidOfALineNoCount_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("told");
    QTest::newRow("transfer order, 2个") << int(sale::Kind::TransferOrder) << "2个" << "销售数量“2个”不是有效的数量";
    QTest::newRow("cash order, 1.5") << int(sale::Kind::CashOrder) << "1.5"
                                     << "销售数量“1.5”不是有效的数量：数量必须是整数";
}

void TestOrders::voidOfALineNoCount() {
    QFETCH(int, kind);
    QFETCH(QString, count);
    QFETCH(QString, told);
    order(sale::Kind(kind));
    fx->exec(QStringLiteral("UPDATE %1 SET I_XSSL = ? WHERE I_CPBH = 'P2'").arg(sales::kOrderLines), {count});
    const int ledger = fx->count(cashbook::kLedger);
    auto w = openList();
    QCOMPARE(fx->dialogs->texts(), QStringList{told});  // the lines' sums tell it as the order is shown
    fx->dialogs->clear();
    const auto refundAsked = std::make_shared<bool>(false);
    fx->dialogs->onModal([refundAsked](QDialog*) {
        *refundAsked = true;
        return int(QDialog::Rejected);
    });
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("2"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前销售产品", told}));
    QVERIFY(!*refundAsked);
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("4"));
    QCOMPARE(held(QStringLiteral("P2")), QStringLiteral("3"));
    QCOMPARE(fx->count(sales::kOrders), 1);
    QCOMPARE(fx->count(sales::kOrderLines), 2);
    QCOMPARE(fx->count(cashbook::kLedger), ledger);
}

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
