// The parts dialog and the personal parts stock against the real server
// core: taking what is held, more than held, two takes of one stock row at
// once (two sessions), a removed appliance's part, and the void in the work
// form that gives the part back to the employee who supplied it; no part
// taken or voided once another workstation has settled the order.
#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "client/repair/FWXYW_SHPJGL.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/PartsStock.h"
#include "platform/data/ClientDataSet.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/RepairOrders.h"
#include "support/StoredCounts.h"
#include "support/Workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using repair::PartsStock::Part;

class TestPartsUsed : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<TWXYW_SXYWJX> form;
    QString me;  // the operator's employee row ID

    void addStock(const QString& holder, const QString& code, const QString& held, const QString& price = QStringLiteral("12.5")) {
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kPartsStock +
                     QStringLiteral(" (C_CKID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, C_BZ) VALUES (?, ?, '皮带', 'A型', '条', ?, ?, '')"),
                 {holder, code, price, held});
    }
    QString held(const QString& holder, const QString& code = QStringLiteral("P1")) {
        return fx->scalar(QStringLiteral("SELECT I_SL FROM ") + repair::kPartsStock + QStringLiteral(" WHERE C_CKID = ? AND C_BH = ?"),
                          {holder, code})
            .toString();
    }
    QString partRows() {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY FROM ") + repair::kParts +
               QStringLiteral(" ORDER BY ID"));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 8; ++i) r << q.value(i).toString();
            out << r.join('|');
        }
        return out.join('\n');
    }
    // The work form of KH1, and its parts dialog opened by 添加 and handed to fn.
    void withDialog(const std::function<void(TWXYW_SHPJGL*)>& fn) {
        fx->dialogs->onModal([fn](QDialog* d) {
            auto* p = qobject_cast<TWXYW_SHPJGL*>(d);
            if (!p) return int(QDialog::Rejected);
            fn(p);
            return p->result();
        });
        form->ToolButton1->click();
        fx->dialogs->onModal(nullptr);
    }
    static void search(TWXYW_SHPJGL* p, const QString& text) {
        p->Edit1->setText(text);
        p->SpeedButton1Click();
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() {
        form.reset();
        fx.reset();
    }
    void init() {
        fx->reset();
        me = session::czyId();
        OrderRow o;
        o.number = QStringLiteral("KH1");
        o.kind = QStringLiteral("送修维修业务");
        o.state = QStringLiteral("正在检修");
        addOrder(*fx, o);
        form = std::make_unique<TWXYW_SXYWJX>();
        form->Var_YinYong = QStringLiteral("0");
        form->Edit1->setText(QStringLiteral("KH1"));
        form->show();
    }
    void cleanup() {
        form.reset();
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void take_data();
    void take();
    void onlyOwnStock();
    void twoTakesWhileAsking();
    void twoTakesAtOnce();
    void removedAppliance();
    void noAmount_data();
    void noAmount();
    void voidGivesBack_data();
    void voidGivesBack();
    void voidedMeanwhile();
    void takeOnOrderSettledMeanwhile_data();
    void takeOnOrderSettledMeanwhile();
    void voidOnOrderSettledMeanwhile();
    void takeFromAStoredCount_data();
    void takeFromAStoredCount();
    void voidOntoAStoredCount_data();
    void voidOntoAStoredCount();
};

namespace {

// What another workstation's settlement does to the order.
void settleElsewhere(quint16 port) {
    Workstation ws(port);
    ws.q.exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET CTQX = ?, C_CLQK = ? WHERE I_YWBH = 'KH1'"),
              {repair::kClosed, repair::state::QuJiWanCheng});
}

}  // namespace

void TestPartsUsed::take_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("part");  // the part row, or none
    QTest::newRow("exactly what is held") << "3" << "添加成功" << "0" << "KH1|P1|皮带|12.5|3|37.50|{me}|员工库存";
    QTest::newRow("less than held") << "1" << "添加成功" << "2" << "KH1|P1|皮带|12.5|1|12.50|{me}|员工库存";
    QTest::newRow("more than held") << "4" << "当前员工仓库只有数量: 3 ,请先到前台取件" << "3" << "";
}

void TestPartsUsed::take() {
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(QString, left);
    QFETCH(QString, part);
    addStock(me, QStringLiteral("P1"), QStringLiteral("3"));
    QStringList seen;
    withDialog([&](TWXYW_SHPJGL* p) {
        seen << p->Var_YinYong << p->DH << p->Edit7->text() << p->Edit8->text() << QString::number(p->DBGrid1->isEnabled());
        search(p, QStringLiteral("a型"));
        seen << p->Edit2->text() << p->Edit3->text() << p->Edit8->text() << QString::number(p->DBGrid1->isEnabled());
        p->Edit7->setText(quantity);
        seen << p->Label1->text();
        fx->dialogs->answerQuestions({true});
        p->Button1Click();
        seen << QString::number(p->isVisible());
        if (p->isVisible()) p->reject();
    });
    const bool ok = !part.isEmpty();
    const QString total = QString::number(quantity.toInt() * 12.5, 'f', 2) + QStringLiteral(" 元");
    QCOMPARE(seen, (QStringList{"0", "KH1", "1", "0", "0", "P1", "皮带", "12.5", "1", total, ok ? "0" : "1"}));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前产品", message}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(held(me), left);
    QCOMPARE(partRows(), QString(part).replace(QStringLiteral("{me}"), me));
    // The work form reloaded its parts as the dialog closed.
    QCOMPARE(form->SQL_b->recordCount(), ok ? 1 : 0);
    QCOMPARE(form->Edit7->text(), ok ? total.left(total.size() - 2) : QStringLiteral("0"));
    QCOMPARE(form->ToolButton2->isEnabled(), ok);
}

// Another employee's stock is never offered; a search finding nothing
// leaves nothing to take.
void TestPartsUsed::onlyOwnStock() {
    addStock(QStringLiteral("999"), QStringLiteral("P1"), QStringLiteral("5"));
    withDialog([&](TWXYW_SHPJGL* p) {
        search(p, QStringLiteral("皮带"));
        QCOMPARE(p->SQL->recordCount(), 0);
        QVERIFY(!p->DBGrid1->isEnabled());
        QCOMPARE(p->Edit2->text(), QString());
        p->Button1Click();
        search(p, QString());
        p->reject();
    });
    QCOMPARE(fx->dialogs->texts(), (QStringList{"请输入或选择产品", "请输入要查询的信息"}));
    QCOMPARE(held(QStringLiteral("999")), QStringLiteral("5"));
    QCOMPARE(fx->count(repair::kParts), 0);
}

// Another workstation takes from the same stock while this one asks: the
// stock is checked again as it is taken.
void TestPartsUsed::twoTakesWhileAsking() {
    addStock(me, QStringLiteral("P1"), QStringLiteral("3"));
    Workstation ws(fx->port());
    withDialog([&](TWXYW_SHPJGL* p) {
        search(p, QStringLiteral("P1"));
        p->Edit7->setText(QStringLiteral("2"));
        fx->dialogs->onQuestion([&](const QString&) {
            Part other{QStringLiteral("KH1"), me, QStringLiteral("P1"), QStringLiteral("皮带"), QStringLiteral("12.5"), 2,
                       QStringLiteral("25.00")};
            const auto t = repair::PartsStock::take(&ws.q, other);
            return t.outcome == repair::PartsStock::Taken::Done;
        });
        p->Button1Click();
        fx->dialogs->onQuestion(nullptr);
        p->reject();
    });
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前员工仓库只有数量: 1 ,请先到前台取件"));
    QCOMPARE(held(me), QStringLiteral("1"));
    QCOMPARE(fx->count(repair::kParts), 1);
}

// Workstations in threads, each with its own session, all taking from one
// stock row at once: the stock never goes below zero and every unit taken
// has its part row.
void TestPartsUsed::twoTakesAtOnce() {
    addStock(me, QStringLiteral("P1"), QStringLiteral("5"));
    const int clients = 8;
    std::atomic<int> taken{0}, refused{0}, failed{0}, ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    const quint16 port = fx->port();
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&] {
            Workstation ws(port);
            ready.fetch_add(1);
            while (!go) std::this_thread::yield();
            for (int n = 0; n < 2; ++n) {
                try {
                    const auto t = repair::PartsStock::take(
                        &ws.q, Part{QStringLiteral("KH1"), me, QStringLiteral("P1"), QStringLiteral("皮带"),
                                    QStringLiteral("12.5"), 1, QStringLiteral("12.50")});
                    (t.outcome == repair::PartsStock::Taken::Done ? taken : refused).fetch_add(1);
                } catch (...) {
                    failed.fetch_add(1);  // a busy database: nothing of that take stored
                }
            }
        });
    while (ready < clients) std::this_thread::yield();
    go = true;
    for (auto& t : threads) t.join();
    QCOMPARE(taken + refused + failed, clients * 2);
    QVERIFY(taken >= 1);
    QCOMPARE(held(me).toInt(), 5 - taken);
    QVERIFY(held(me).toInt() >= 0);
    QCOMPARE(fx->count(repair::kParts), int(taken));
    if (failed == 0) QCOMPARE(int(taken), 5);
}

// A removed appliance's part: no stock, part number 无, quantity as typed;
// 连续添加 keeps the dialog for the next one.
void TestPartsUsed::removedAppliance() {
    addStock(me, QStringLiteral("P1"), QStringLiteral("3"));
    withDialog([&](TWXYW_SHPJGL* p) {
        p->CheckBox2->setChecked(true);
        p->Edit9->setText(QStringLiteral("电机"));
        p->Edit11->setText(QStringLiteral("2"));
        p->Edit12->setText(QStringLiteral("0.35"));
        QCOMPARE(p->Label2->text(), QStringLiteral("0.70 元"));
        fx->dialogs->answerQuestions({true});
        p->Button3Click();
        QVERIFY(p->isVisible());
        QCOMPARE(p->Edit9->text(), QString());
        QCOMPARE(p->Edit11->text(), QStringLiteral("1"));
        QCOMPARE(p->Edit12->text(), QStringLiteral("0"));
        p->Edit9->setText(QStringLiteral("线"));
        p->Button3Click();  // price 0
        p->reject();
    });
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前产品", "添加成功", "金额不能为0或空"}));
    QCOMPARE(partRows(), QStringLiteral("KH1|无|电机|0.35|2|0.70|%1|拆机配件").arg(me));
    QCOMPARE(held(me), QStringLiteral("3"));
    QCOMPARE(form->Edit7->text(), QStringLiteral("0.70"));
}

// A count or price that is no amount is refused with the box named, before
// the question: no part row, the stock as it was.
void TestPartsUsed::noAmount_data() {
    QTest::addColumn<bool>("removed");  // the removed appliance's tab
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::newRow("price malformed") << false << "1" << "1.2.3" << "单价“1.2.3”不是有效的金额";
    QTest::newRow("price too precise") << false << "1" << "1.005" << "单价“1.005”不是有效的金额：最多两位小数";
    QTest::newRow("count a fraction") << false << "1.5" << "12.5" << "数量“1.5”不是有效的数量：数量必须是整数";
    QTest::newRow("line beyond the amounts") << false << "100" << "9999999999999" << "合计金额超出范围";
    QTest::newRow("removed price malformed") << true << "2" << "1.2.3" << "单价“1.2.3”不是有效的金额";
    QTest::newRow("removed count malformed") << true << "1.2.3" << "5" << "数量“1.2.3”不是有效的数量";
    QTest::newRow("removed 14 digits") << true << "1" << "12345678901234" << "单价“12345678901234”不是有效的金额：最多13位整数";
}

void TestPartsUsed::noAmount() {
    QFETCH(bool, removed);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, message);
    addStock(me, QStringLiteral("P1"), QStringLiteral("3"));
    withDialog([&](TWXYW_SHPJGL* p) {
        if (removed) {
            p->Edit9->setText(QStringLiteral("电机"));
            p->Edit11->setText(quantity);
            p->Edit12->setText(price);
            QCOMPARE(p->Label2->text(), QStringLiteral("0.00 元"));
            p->Button3Click();
        } else {
            search(p, QStringLiteral("a型"));
            p->Edit7->setText(quantity);
            p->Edit8->setText(price);
            QCOMPARE(p->Label1->text(), QStringLiteral("0.00 元"));
            p->Button1Click();
        }
        QVERIFY(p->isVisible());
        p->reject();
    });
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(partRows(), QString());
    QCOMPARE(held(me), QStringLiteral("3"));
}

void TestPartsUsed::voidGivesBack_data() {
    QTest::addColumn<bool>("supplierHasRow");
    QTest::addColumn<bool>("byOther");  // another employee supplied it
    QTest::newRow("own part, row held") << true << false;
    QTest::newRow("other's part, row held") << true << true;
    QTest::newRow("other's part, row gone") << false << true;
}

// The voided part goes back to the employee who supplied it, whoever
// voids it; the part from a removed appliance listed first stays.
void TestPartsUsed::voidGivesBack() {
    QFETCH(bool, supplierHasRow);
    QFETCH(bool, byOther);
    const QString otherNo = fx->addEmployee(QStringLiteral("乙"));
    const QString other = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {otherNo}).toString();
    const QString supplier = byOther ? other : me;
    if (supplierHasRow) addStock(supplier, QStringLiteral("P1"), QStringLiteral("1"));
    addStock(byOther ? me : other, QStringLiteral("P1"), QStringLiteral("7"));  // the other holder's row
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kParts +
                 QStringLiteral(" (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY) VALUES "
                                "('KH1', '无', '电机', '5', '1', '5.00', ?, '拆机配件'), "
                                "('KH1', 'P1', '皮带', '12.5', '2', '25.00', ?, '员工库存')"),
             {me, supplier});
    form->CL_TongJiSQL_b();
    QCOMPARE(form->Edit7->text(), QStringLiteral("30.00"));
    form->SQL_b->setRecNo(1);
    fx->dialogs->answerQuestions({true});
    form->ToolButton2Click();
    const QString told = byOther ? QStringLiteral("当前配件作废成功，配件已由系统退回到员工《乙》库存")
                                 : QStringLiteral("当前配件作废成功，配件已由系统退回到当前操作员工库存");
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前配件", told}));
    QCOMPARE(held(supplier), supplierHasRow ? QStringLiteral("3") : QStringLiteral("2"));
    QCOMPARE(held(byOther ? me : other), QStringLiteral("7"));
    if (!supplierHasRow)
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_MC || '|' || M_DJ || '|' || C_GG || '|' || C_DW || '|' || M_HJ || '|' || C_BZ FROM ") +
                            repair::kPartsStock + QStringLiteral(" WHERE C_CKID = ?"),
                            {supplier})
                     .toString(),
                 QStringLiteral("皮带|12.5||||"));
    QCOMPARE(partRows(), QStringLiteral("KH1|无|电机|5|1|5.00|%1|拆机配件").arg(me));
    QCOMPARE(form->Edit7->text(), QStringLiteral("5.00"));
}

// Voided by another workstation first: nothing is given back twice.
void TestPartsUsed::voidedMeanwhile() {
    addStock(me, QStringLiteral("P1"), QStringLiteral("0"));
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kParts +
                 QStringLiteral(" (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY) VALUES "
                                "('KH1', 'P1', '皮带', '12.5', '2', '25.00', ?, '员工库存')"),
             {me});
    form->CL_TongJiSQL_b();
    const QVariant id = form->SQL_b->fieldByName(QStringLiteral("ID")).value();
    QCOMPARE(repair::PartsStock::voidPart(id).outcome, repair::PartsStock::Voided::ToStock);
    fx->dialogs->answerQuestions({true});
    form->ToolButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前配件", "当前配件不存在或已作废"}));
    QCOMPARE(held(me), QStringLiteral("2"));
    QCOMPARE(form->SQL_b->recordCount(), 0);
}

void TestPartsUsed::takeOnOrderSettledMeanwhile_data() {
    QTest::addColumn<bool>("fromStock");  // else a removed appliance's part
    QTest::newRow("from the stock") << true;
    QTest::newRow("removed appliance") << false;
}

// The dialog was left open while another workstation settled the order:
// the part is neither taken from the stock nor added to the settled order.
void TestPartsUsed::takeOnOrderSettledMeanwhile() {
    QFETCH(bool, fromStock);
    addStock(me, QStringLiteral("P1"), QStringLiteral("3"));
    const quint16 port = fx->port();
    QString second = QStringLiteral("not run");
    withDialog([&](TWXYW_SHPJGL* p) {
        if (fromStock) {
            search(p, QStringLiteral("P1"));
            p->Edit7->setText(QStringLiteral("2"));
        } else {
            p->Edit9->setText(QStringLiteral("电机"));
            p->Edit11->setText(QStringLiteral("1"));
            p->Edit12->setText(QStringLiteral("5"));
        }
        fx->dialogs->answerQuestions({true});
        {
            // Before the dialog's first look at the order (the stock) or
            // before its one statement (the removed part).
            Between b(*fx, Tdata->SQLConnection1,
                      fromStock ? QStringLiteral("FROM ") + repair::kOrders + QStringLiteral(" WHERE I_YWBH")
                                : QStringLiteral("INSERT INTO ") + repair::kParts,
                      [port] { settleElsewhere(port); });
            if (fromStock)
                p->Button1Click();
            else
                p->Button3Click();
            QVERIFY(b.started());
            second = b.join();
        }
        QVERIFY(p->isVisible());
        p->reject();
    });
    QCOMPARE(second, QString());
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前产品", "当前工单不存在或已处理完成"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(held(me), QStringLiteral("3"));
    QCOMPARE(fx->count(repair::kParts), 0);
}

// The work form was left open while another workstation settled the order
// (while this one asked): the charged part stays on the order and nothing
// goes back to the stock.
void TestPartsUsed::voidOnOrderSettledMeanwhile() {
    addStock(me, QStringLiteral("P1"), QStringLiteral("3"));
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kParts +
                 QStringLiteral(" (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY) VALUES "
                                "('KH1', 'P1', '皮带', '12.5', '2', '25.00', ?, '员工库存'), "
                                "('KH1', '无', '电机', '5', '1', '5.00', ?, '拆机配件')"),
             {me, me});
    form->CL_TongJiSQL_b();
    const quint16 port = fx->port();
    for (int row : {0, 1}) {
        form->SQL_b->setRecNo(row);
        fx->dialogs->onQuestion([port, row](const QString&) {
            if (row == 0) settleElsewhere(port);
            return true;
        });
        form->ToolButton2Click();
        fx->dialogs->onQuestion(nullptr);
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前配件", "当前工单不存在或已处理完成", "是否作废当前配件",
                                                "当前工单不存在或已处理完成"}));
    QCOMPARE(held(me), QStringLiteral("3"));
    QCOMPARE(partRows(), QStringLiteral("KH1|P1|皮带|12.5|2|25.00|%1|员工库存\nKH1|无|电机|5|1|5.00|%1|拆机配件").arg(me));
    QCOMPARE(form->SQL_b->recordCount(), 2);
}

void TestPartsUsed::takeFromAStoredCount_data() { storedcounts::addRows(QStringLiteral("员工库存数量"), false); }

// A part taken from the personal stock's text read as the kit reads a count
// that never goes below zero: one that is none is told in words, on either
// engine, and neither the stock nor the order's parts change.
void TestPartsUsed::takeFromAStoredCount() {
    QFETCH(QString, stored);
    QFETCH(qint64, held);
    QFETCH(QString, told);
    addStock(me, QStringLiteral("P1"), stored);
    withDialog([&](TWXYW_SHPJGL* p) {
        search(p, QStringLiteral("P1"));
        p->Edit7->setText(QStringLiteral("1"));
        fx->dialogs->answerQuestions({true});
        p->Button1->click();
        if (p->isVisible()) p->reject();
    });
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前产品", told.isEmpty() ? QStringLiteral("添加成功") : told}));
    QCOMPARE(this->held(me), told.isEmpty() ? QString::number(held - 1) : stored);
    QCOMPARE(fx->count(repair::kParts), told.isEmpty() ? 1 : 0);
}

void TestPartsUsed::voidOntoAStoredCount_data() { storedcounts::addRows(QStringLiteral("员工库存数量"), false); }

// The void gives the part back onto the supplier's text read likewise: one
// that is no count stops the void in words, the part kept on the order.
void TestPartsUsed::voidOntoAStoredCount() {
    QFETCH(QString, stored);
    QFETCH(qint64, held);
    QFETCH(QString, told);
    addStock(me, QStringLiteral("P1"), stored);
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kParts +
                 QStringLiteral(" (I_YWBH, I_PJBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, I_CKBH, C_PJLY) VALUES "
                                "('KH1', 'P1', '皮带', '12.5', '2', '25.00', ?, '员工库存')"),
             {me});
    form->CL_TongJiSQL_b();
    fx->dialogs->answerQuestions({true});
    form->ToolButton2->click();
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"是否作废当前配件", told.isEmpty() ? QStringLiteral("当前配件作废成功，配件已由系统退回到当前操作员工库存") : told}));
    QCOMPARE(this->held(me), told.isEmpty() ? QString::number(held + 2) : stored);
    QCOMPARE(fx->count(repair::kParts), told.isEmpty() ? 0 : 1);
}

QTEST_MAIN(TestPartsUsed)
#include "tst_partsused.moc"
