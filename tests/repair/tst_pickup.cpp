// The employee pick-up against the real server core, driven as a person
// would: the employee chosen, lines written in as the line dialog writes
// them, 确定. What is taken comes off the warehouse row and onto the
// employee's personal stock with the slip, its lines and its log row, or
// nothing is stored at all: more than the warehouse holds, a warehouse
// without a row of the product, a database failure half-way. Several
// workstations picking the last units at once never take more than held;
// 确定 again after a commit whose end was never heard stores the slip once.
#include "client/kit/Data.h"
#include "client/kit/TreeEditor.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/repair/FWXYW_YGQJGL.h"
#include "client/repair/PartsStock.h"
#include "client/repair/PickUp.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"
#include "support/StoredCounts.h"
#include "support/Workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kW1 = QStringLiteral("1"), kW2 = QStringLiteral("2");

// A line as the line dialog hands it over: code, quantity, price, warehouse.
pickup::Line line(const QString& code, const QString& quantity, const QString& price = QStringLiteral("12.5"),
                  const QString& warehouse = kW1) {
    return {code, QStringLiteral("皮带") + code, QStringLiteral("A型"), QStringLiteral("条"), price, quantity, warehouse,
            QStringLiteral("备") + code};
}

}  // namespace

class TestPickUp : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<TWXYW_YGQJGL> w;
    QString employeeNo, holder;  // the picking employee's number and row ID
    qint64 department = 0;

    void addStock(const QString& warehouse, const QString& code, const QString& held) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kStock +
                     QStringLiteral(" (C_CangKuID, I_PinZhongID, C_BianHao, C_MingCheng, C_GuiGe, C_DanWei, M_jinhuoJia, "
                                    "I_KunShuLiang, T_GengXinRiQi) VALUES (?, '3', ?, '皮带', 'A型', '条', '10', ?, '2026-01-02')"),
                 {warehouse, code, held});
    }
    QString warehouseHeld(const QString& code, const QString& warehouse = kW1) {
        return fx->scalar(QStringLiteral("SELECT I_KunShuLiang FROM ") + sales::kStock +
                              QStringLiteral(" WHERE C_CangKuID = ? AND C_BianHao = ?"),
                          {warehouse, code})
            .toString();
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(sql);
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
            out << r.join('|');
        }
        return out;
    }
    QStringList personal() {
        return rows(QStringLiteral("SELECT C_CKID, I_PZID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, M_HJ, C_BZ FROM ") +
                    repair::kPartsStock + QStringLiteral(" ORDER BY ID"));
    }
    QStringList slipLines() {
        return rows(QStringLiteral("SELECT C_DH, C_CKID, I_PZID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, M_HJ, C_BZ FROM ") +
                    sales::kPickUpLines + QStringLiteral(" ORDER BY ID"));
    }
    QStringList headers() {
        return rows(QStringLiteral("SELECT C_DH, C_CKID, C_YGXM, C_LXFS, M_HJJE, D_QJRQ, C_BZ FROM ") + sales::kPickUps +
                    QStringLiteral(" ORDER BY ID"));
    }
    // Nothing of a slip stored, and the warehouse row of P1 as it was.
    void nothingStored(const QString& held) {
        QCOMPARE(warehouseHeld(QStringLiteral("P1")), held);
        QCOMPARE(personal(), QStringList());
        QCOMPARE(headers(), QStringList());
        QCOMPARE(slipLines(), QStringList());
        QCOMPARE(fx->logRows(), QStringList());
    }
    // The employee chosen through the employee chooser, as a person does.
    void chooseEmployee() {
        fx->dialogs->onModal([this](QDialog* d) {
            auto* c = qobject_cast<TYGJBZL_YGZLXZ*>(d);
            if (!c) return int(QDialog::Rejected);
            c->TreeView1->setCurrentItem(findTreeItem(c->TreeView1, department));
            fx->dialogs->answerQuestions({true});
            c->ToolButton12Click();
            return c->result();
        });
        w->SpeedButton1->click();
        fx->dialogs->onModal(nullptr);
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否选择当前员工")});
        fx->dialogs->clear();
    }
    void add(const pickup::Line& l) { QVERIFY(w->addLine(l, QStringLiteral("一号库"))); }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() {
        w.reset();
        fx.reset();
    }
    void init() {
        fx->reset();
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng) "
                                "VALUES ('0000000001', '0000000001', '维修部', '维修部')"));
        department = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_GongSiBuMenXiangXi_SJB")).toLongLong();
        employeeNo = fx->addEmployee(QStringLiteral("王工"));
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET C_BuMenID = ? WHERE C_YuanGongID = ?"),
                 {QString::number(department), employeeNo});
        holder = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {employeeNo})
                     .toString();
        w = std::make_unique<TWXYW_YGQJGL>();
        w->show();
    }
    void cleanup() {
        w.reset();
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void newSlipShown();
    void recalculation();
    void deleteAndClear();
    void lineDialogWritesIn();
    void salesLineDialogInPickUpMode();
    void refusedBeforeAsking_data();
    void refusedBeforeAsking();
    void commit_data();
    void commit();
    void nextSlip();
    void employeeGone();
    void failureHalfWay();
    void numberTakenMovesOn();
    void numberTakenShownMovedOn();
    void lastUnitsAtOnce();
    void unconfirmedCommitStoresOnce_data();
    void unconfirmedCommitStoresOnce();
    void warehouseStoredCount_data();
    void warehouseStoredCount();
    void personalStoredCount_data();
    void personalStoredCount();
};

void TestPickUp::newSlipShown() {
    QVERIFY(w->DH.startsWith(QStringLiteral("QJ")));
    QCOMPARE(w->DH.size(), 16);
    QCOMPARE(w->Label2->text(), w->DH);
    QCOMPARE(w->DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(w->windowTitle(), QStringLiteral("员工取件管理"));
    QCOMPARE(w->Label9->text(), QStringLiteral("0.00 元"));
    QCOMPARE(w->cell(0, TWXYW_YGQJGL::Code), QStringLiteral("编号"));
    QCOMPARE(w->cell(0, TWXYW_YGQJGL::Amount), QStringLiteral("金额"));
    QCOMPARE(w->SpeedButton1->toolTip(), QStringLiteral("选择客户资料"));
}

// Every complete line gets its amount ("%10.2f", not trimmed) and the total
// follows typing in the grid.
void TestPickUp::recalculation() {
    add(line(QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("19.99")));
    QCOMPARE(w->StringGrid1->currentRow(), 1);
    QCOMPARE(w->StringGrid1->currentColumn(), int(TWXYW_YGQJGL::Quantity));
    add(line(QStringLiteral("P2"), QStringLiteral("1"), QStringLiteral("1234567.89")));
    QCOMPARE(w->StringGrid1->item(1, TWXYW_YGQJGL::Amount)->text(), QStringLiteral("     59.97"));
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::Amount), QStringLiteral("1234567.89"));
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::WarehouseId), kW1);
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::Warehouse), QStringLiteral("一号库"));
    QCOMPARE(w->Label9->text(), QStringLiteral("1234627.86元"));
    QCOMPARE(w->HJJE, QStringLiteral("1234627.86"));
    w->StringGrid1->item(1, TWXYW_YGQJGL::Quantity)->setText(QStringLiteral("2"));
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Amount), QStringLiteral("39.98"));
    QCOMPARE(w->Label9->text(), QStringLiteral("1234607.87元"));
    // The grid holds eleven lines; a twelfth is told and not written.
    for (int i = 3; i <= TWXYW_YGQJGL::kLines; ++i) add(line(QStringLiteral("P%1").arg(i), QStringLiteral("1")));
    QVERIFY(!w->addLine(line(QStringLiteral("P12"), QStringLiteral("1")), QStringLiteral("一号库")));
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前取件单最多11种产品，请先确定当前取件单")});
}

void TestPickUp::deleteAndClear() {
    add(line(QStringLiteral("P1"), QStringLiteral("1")));
    add(line(QStringLiteral("P2"), QStringLiteral("2")));
    add(line(QStringLiteral("P3"), QStringLiteral("3")));
    w->StringGrid1->setCurrentCell(2, 1);
    fx->dialogs->answerQuestions({false, true});
    w->ToolButton2->click();
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::Code), QStringLiteral("P2"));
    w->ToolButton2->click();
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Code), QStringLiteral("P1"));
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::Code), QStringLiteral("P3"));
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::Amount), QStringLiteral("37.50"));
    QCOMPARE(w->cell(3, TWXYW_YGQJGL::Code), QString());
    QCOMPARE(w->Label9->text(), QStringLiteral("50.00元"));
    fx->dialogs->answerQuestions({true});
    w->ToolButton3->click();
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Code), QString());
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::Amount), QString());
    QCOMPARE(w->Label9->text(), QStringLiteral("0.00元"));
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"是否删除当前产品", "是否删除当前产品", "是否清空当前产品"}));
}

// 添加产品 and Enter in the grid open the line dialog for this window, which
// writes its line into it.
void TestPickUp::lineDialogWritesIn() {
    const auto shipped = TWXYW_YGQJGL::lineDialog;
    QList<TWXYW_YGQJGL*> openers;
    TWXYW_YGQJGL::lineDialog = [&](TWXYW_YGQJGL* opener) {
        openers << opener;
        opener->addLine(line(QStringLiteral("P%1").arg(openers.size()), QStringLiteral("2")), QStringLiteral("一号库"));
    };
    w->ToolButton1->click();
    QApplication::setActiveWindow(w.get());
    w->StringGrid1->setFocus();
    // Enter while a quantity is typed ends the typing only.
    w->StringGrid1->setCurrentCell(1, TWXYW_YGQJGL::Quantity);
    w->StringGrid1->editItem(w->StringGrid1->item(1, TWXYW_YGQJGL::Quantity));
    auto* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != w->StringGrid1);
    editor->setProperty("text", QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(openers.size(), 1);
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Amount), QStringLiteral("37.50"));
    QTest::keyClick(w->StringGrid1, Qt::Key_Return);
    TWXYW_YGQJGL::lineDialog = shipped;
    QCOMPARE(openers, (QList<TWXYW_YGQJGL*>{w.get(), w.get()}));
    QCOMPARE(w->cell(2, TWXYW_YGQJGL::Code), QStringLiteral("P2"));
    QCOMPARE(w->Label9->text(), QStringLiteral("62.50元"));
}

void TestPickUp::refusedBeforeAsking_data() {
    QTest::addColumn<QStringList>("lines");  // "code quantity price", "" for a gap
    QTest::addColumn<QString>("typed");      // a quantity then typed into the last line
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("no line") << QStringList{} << "" << true << "合计金额为0，请输入产品" << int(ui::Icon::Error);
    QTest::newRow("no employee") << QStringList{"P1 1 5"} << "" << false << "请选择取件员工" << int(ui::Icon::Error);
    QTest::newRow("gap above the last line") << QStringList{"P1 1 5", "", "P2 1 5"} << "" << true << "请输入产品数量或金额"
                                             << int(ui::Icon::None);
    QTest::newRow("quantity no whole number") << QStringList{"P1 1 5", "P2 1.5 5"} << "" << true << "请输入产品数量或金额"
                                              << int(ui::Icon::None);
    // The total stored with the slip is an amount the kit reads back; a
    // line that takes 合计 past it is told as it is written, and 确定 tells
    // it again.
    QTest::newRow("total past the amounts") << QStringList{"P1 1 9999999999999.99", "P2 1 0.01"} << "" << true
                                            << "合计金额超出范围" << int(ui::Icon::Error);
    QTest::newRow("a line past the amounts") << QStringList{"P1 1 5", "P2 1000 9999999999999"} << "" << true
                                             << "合计金额超出范围" << int(ui::Icon::Error);
    QTest::newRow("one line past the amounts") << QStringList{"P1 1000 9999999999999"} << "" << true
                                               << "合计金额超出范围" << int(ui::Icon::Error);
    QTest::newRow("a quantity typed past them") << QStringList{"P1 1 9999999999999.99", "P2 0 0.01"} << "1" << true
                                                << "合计金额超出范围" << int(ui::Icon::Error);
}

void TestPickUp::refusedBeforeAsking() {
    QFETCH(QStringList, lines);
    QFETCH(QString, typed);
    QFETCH(bool, employee);
    QFETCH(QString, message);
    QFETCH(int, icon);
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    if (employee) chooseEmployee();
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList p = lines.at(i).split(' ');
        if (p.size() == 3) {
            add(line(p[0], p[1], p[2]));
        } else {
            // The gap: a line whose quantity was emptied.
            add(line(QStringLiteral("PX"), QStringLiteral("1")));
            w->StringGrid1->item(i + 1, TWXYW_YGQJGL::Quantity)->setText(QString());
        }
    }
    if (!typed.isEmpty()) {
        // Typed into the cell, and Tab.
        const int row = int(lines.size());
        QApplication::setActiveWindow(w.get());
        w->StringGrid1->setFocus();
        w->StringGrid1->setCurrentCell(row, TWXYW_YGQJGL::Quantity);
        w->StringGrid1->editItem(w->StringGrid1->item(row, TWXYW_YGQJGL::Quantity));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(w->cell(row, TWXYW_YGQJGL::Quantity), typed);
    }
    // Past the amounts: told at once, and 合计 shows no figure short of the lines.
    const bool past = message == QStringLiteral("合计金额超出范围");
    QCOMPARE(fx->dialogs->texts(), past ? QStringList{message} : QStringList());
    if (past) {
        QCOMPARE(w->Label9->text(), QStringLiteral("超出范围"));
        fx->dialogs->clear();
    }
    w->Button1->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(int(fx->dialogs->last().icon), icon);
    QVERIFY(w->isVisible());
    nothingStored(QStringLiteral("5"));
}

void TestPickUp::commit_data() {
    QTest::addColumn<QStringList>("lines");   // "code quantity warehouse"
    QTest::addColumn<QString>("before");      // a personal row of P1 held before, or ""
    QTest::addColumn<QString>("message");     // the refusal, or "" when stored
    QTest::addColumn<QString>("heldAfter");   // P1 in warehouse 1 afterwards
    QTest::addColumn<QStringList>("personalAfter");
    QTest::newRow("first pick-up makes the personal row")
        << QStringList{"P1 3 1"} << "" << "" << "2" << QStringList{"{h}||P1|皮带P1|A型|条|12.5|3||备P1"};
    QTest::newRow("a held row gains the quantity only")
        << QStringList{"P1 3 1"} << "2" << "" << "2" << QStringList{"{h}||P1|旧名|||9|5||"};
    QTest::newRow("all held, two lines of one row")
        << QStringList{"P1 2 1", "P1 3 1"} << "" << "" << "0" << QStringList{"{h}||P1|皮带P1|A型|条|12.5|5||备P1"};
    QTest::newRow("more than held: refused")
        << QStringList{"P1 6 1"} << "" << "第1行产品P1当前仓库只有数量: 5 ,请修改取件数量" << "5" << QStringList{};
    QTest::newRow("two lines together more than held: refused")
        << QStringList{"P1 3 1", "P1 3 1"} << "" << "第2行产品P1当前仓库只有数量: 2 ,请修改取件数量" << "5"
        << QStringList{};
    QTest::newRow("no stock row in the warehouse: refused")
        << QStringList{"P1 1 1", "P1 1 2"} << "" << "第2行产品P1在当前仓库没有库存，不能取件" << "5" << QStringList{};
}

// 确定 with the employee chosen: stored whole, or refused with nothing
// stored (the personal row held before unchanged).
void TestPickUp::commit() {
    QFETCH(QStringList, lines);
    QFETCH(QString, before);
    QFETCH(QString, message);
    QFETCH(QString, heldAfter);
    QFETCH(QStringList, personalAfter);
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    if (!before.isEmpty())
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kPartsStock +
                     QStringLiteral(" (C_CKID, I_PZID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, M_HJ, C_BZ) "
                                    "VALUES (?, '', 'P1', '旧名', '', '', '9', ?, '', '')"),
                 {holder, before});
    chooseEmployee();
    QCOMPARE(w->KHID, holder);
    QCOMPARE(w->ComboBox1->currentText(), employeeNo);
    for (const QString& l : lines) {
        const QStringList p = l.split(' ');
        add(line(p[0], p[1], QStringLiteral("12.5"), p[2]));
    }
    w->DateTimePicker1->setDate(QDate(2026, 3, 4));
    const QString number = w->DH;
    fx->dialogs->answerQuestions(message.isEmpty() ? QList<bool>{true, false} : QList<bool>{true});
    w->Button1->click();
    for (QString& r : personalAfter) r.replace(QStringLiteral("{h}"), holder);
    QCOMPARE(warehouseHeld(QStringLiteral("P1")), heldAfter);
    if (!message.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品", message}));
        QVERIFY(w->isVisible());
        QCOMPARE(personal(), before.isEmpty() ? QStringList() : QStringList{holder + "||P1|旧名|||9|" + before + "||"});
        QCOMPARE(headers(), QStringList());
        QCOMPARE(slipLines(), QStringList());
        QCOMPARE(fx->logRows(), QStringList());
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品", "当前员工取件成功，是否新建取件单"}));
    QVERIFY(!w->isVisible());
    QCOMPARE(personal(), personalAfter);
    const QString total = lines.size() == 1 ? QStringLiteral("37.50") : QStringLiteral("62.50");
    QCOMPARE(headers(), QStringList{number + "|" + employeeNo + "|王工||" + total + "|2026-03-04|"});
    QStringList wantLines;
    for (const QString& l : lines)
        wantLines << number + "|" + holder + "||P1|皮带P1|A型|条|12.5|" + l.split(' ')[1] + "||备P1";
    QCOMPARE(slipLines(), wantLines);
    QCOMPARE(fx->logRows(), QStringList{"员工取件管理|" + QString(DbFixture::kAdminName) + "员工取件，单号:" + number + "|取件成功"});
}

// Yes to a new slip: the lines go, a new number, the employee stays.
void TestPickUp::nextSlip() {
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    chooseEmployee();
    add(line(QStringLiteral("P1"), QStringLiteral("1")));
    fx->dialogs->answerQuestions({true, true});
    w->Button1->click();
    QVERIFY(w->isVisible());
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Code), QString());
    QCOMPARE(w->Label9->text(), QStringLiteral("0.00 元"));
    QVERIFY(w->DH.startsWith(QStringLiteral("QJ")));
    QCOMPARE(w->Label2->text(), w->DH);
    QCOMPARE(w->KHID, holder);
    QCOMPARE(w->ComboBox2->currentText(), QStringLiteral("王工"));
    add(line(QStringLiteral("P1"), QStringLiteral("2")));
    fx->dialogs->answerQuestions({true, false});
    w->Button1->click();
    QCOMPARE(warehouseHeld(QStringLiteral("P1")), QStringLiteral("2"));
    QCOMPARE(fx->count(sales::kPickUps), 2);
    QCOMPARE(personal(), QStringList{holder + "||P1|皮带P1|A型|条|12.5|3||备P1"});
}

void TestPickUp::employeeGone() {
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    chooseEmployee();
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {employeeNo});
    add(line(QStringLiteral("P1"), QStringLiteral("1")));
    fx->dialogs->answerQuestions({true});
    w->Button1->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品", "当前员工不存在或已锁定"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    nothingStored(QStringLiteral("5"));
}

// The database fails half-way (the lines table cannot be written): the
// header, the warehouse stock and the personal stock already changed go
// back with it.
void TestPickUp::failureHalfWay() {
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    chooseEmployee();
    add(line(QStringLiteral("P1"), QStringLiteral("2")));
    fx->exec(QStringLiteral("ALTER TABLE ") + sales::kPickUpLines + QStringLiteral(" RENAME TO QJ_Away"));
    fx->dialogs->answerQuestions({true});
    w->Button1->click();
    fx->exec(QStringLiteral("ALTER TABLE QJ_Away RENAME TO ") + sales::kPickUpLines);
    QCOMPARE(fx->dialogs->shown.size(), 2);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QVERIFY(w->isVisible());
    nothingStored(QStringLiteral("5"));
}

// Another workstation stored a slip under the number proposed here: this
// one moves on to the next number of that second, and its lines carry it.
void TestPickUp::numberTakenMovesOn() {
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    Workstation ws(fx->port());
    pickup::Slip s{QStringLiteral("QJ20260304080000"), holder, employeeNo, QStringLiteral("王工"), QString(),
                   QStringLiteral("2026-03-04"), QStringLiteral("12.50"), {line(QStringLiteral("P1"), QStringLiteral("1"))},
                   QString()};
    QCOMPARE(pickup::commit(&ws.q, s).number, QStringLiteral("QJ20260304080000"));
    const pickup::Result r = pickup::commit(&ws.q, s);
    QCOMPARE(r.outcome, pickup::Result::Stored);
    QCOMPARE(r.number, QStringLiteral("QJ20260304080000-001"));
    QCOMPARE(fx->count(sales::kPickUpLines, QStringLiteral("C_DH = ?"), {r.number}), 1);
    QCOMPARE(warehouseHeld(QStringLiteral("P1")), QStringLiteral("3"));
}

// Another workstation stored a slip under the number shown here: 确定
// stores this one under the next number of that second, and the window
// shows that number while it tells the pick-up succeeded.
void TestPickUp::numberTakenShownMovedOn() {
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    const QString proposed = w->Label2->text();
    QVERIFY(proposed.startsWith(QLatin1String("QJ")));
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kPickUps +
                 QStringLiteral(" (C_DH, C_CKID, C_YGXM, C_LXFS, M_HJJE, D_QJRQ, T_FSSJ, C_BZ) "
                                "VALUES (?, '9', '他人', '', '1.00', '2026-03-04', '2026-03-04 08:00:00', '')"),
             {proposed});
    chooseEmployee();
    add(line(QStringLiteral("P1"), QStringLiteral("2")));
    w->DateTimePicker1->setDate(QDate(2026, 3, 4));
    QString shownWhenTold;
    fx->dialogs->onQuestion([&](const QString& text) {
        if (text != QStringLiteral("当前员工取件成功，是否新建取件单")) return true;
        shownWhenTold = w->Label2->text();
        return false;
    });
    w->Button1->click();
    fx->dialogs->onQuestion(nullptr);
    const QString stored = proposed + QStringLiteral("-001");
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品", "当前员工取件成功，是否新建取件单"}));
    QCOMPARE(shownWhenTold, stored);
    QCOMPARE(w->DH, stored);
    QCOMPARE(headers(), (QStringList{proposed + "|9|他人||1.00|2026-03-04|",
                                     stored + "|" + employeeNo + "|王工||25.00|2026-03-04|"}));
    QCOMPARE(slipLines(), QStringList{stored + "|" + holder + "||P1|皮带P1|A型|条|12.5|2||备P1"});
    QCOMPARE(warehouseHeld(QStringLiteral("P1")), QStringLiteral("3"));
    QCOMPARE(fx->logRows(), QStringList{"员工取件管理|" + QString(DbFixture::kAdminName) + "员工取件，单号:" + stored + "|取件成功"});
}

// Workstations in threads, each with its own session, picking one unit each
// of a row holding fewer units than pickers, for employees with no personal
// row yet: the row ends at 0, never below, and every unit taken is on a
// slip and in a personal stock (one row per employee and product).
void TestPickUp::lastUnitsAtOnce() {
    const int clients = 6, held = 4;
    addStock(kW1, QStringLiteral("P1"), QString::number(held));
    std::atomic<int> stored{0}, refused{0}, failed{0}, ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            Workstation ws(fx->port());
            pickup::Slip s{QStringLiteral("QJ2026030408%1").arg(i, 4, 10, QLatin1Char('0')), holder, employeeNo,
                           QStringLiteral("王工"), QString(), QStringLiteral("2026-03-04"), QStringLiteral("12.50"),
                           {line(QStringLiteral("P1"), QStringLiteral("1"))}, QString()};
            ++ready;
            while (!go) std::this_thread::yield();
            try {
                const pickup::Result r = pickup::commit(&ws.q, s, {QStringLiteral("E"), QStringLiteral("甲")});
                ++(r.outcome == pickup::Result::Stored ? stored : refused);
            } catch (const std::exception&) {
                ++failed;
            }
        });
    while (ready < clients) std::this_thread::yield();
    go = true;
    for (auto& t : threads) t.join();
    QCOMPARE(failed.load(), 0);
    QCOMPARE(stored.load(), held);
    QCOMPARE(refused.load(), clients - held);
    QCOMPARE(warehouseHeld(QStringLiteral("P1")), QStringLiteral("0"));
    QCOMPARE(personal(), QStringList{holder + "||P1|皮带P1|A型|条|12.5|" + QString::number(held) + "||备P1"});
    QCOMPARE(fx->count(sales::kPickUps), held);
    QCOMPARE(fx->count(sales::kPickUpLines), held);
}

// The sales line dialog, opened by 添加产品 in its pick-up mode, writes the
// product picked out of a warehouse's stock with the warehouse and remark.
void TestPickUp::salesLineDialogInPickUpMode() {
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kWarehouses
                 + QStringLiteral(" (C_CangKuBianBao, C_CangKuMingCheng) VALUES ('CK1', '一号库')"));
    const QString warehouse = fx->scalar(QStringLiteral("SELECT ID FROM ") + sales::kWarehouses).toString();
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kProducts
                 + QStringLiteral(" (C_BianHao, I_PinZhongID, C_MingCheng, C_GuiGe, C_DanWei, M_PiFaJia, M_XiaoShouJia, "
                                  "T_ZhiBaoShiJian) VALUES ('P1', '3', '皮带P1', 'A型', '条', '10', '12.5', '30')"));
    addStock(warehouse, QStringLiteral("P1"), QStringLiteral("5"));
    QString caption;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
        if (!l) return int(QDialog::Rejected);
        caption = l->windowTitle();
        l->Edit1->setText(QStringLiteral("皮带"));
        l->SpeedButton1->click();
        l->Edit8->setText(QStringLiteral("2"));
        l->Edit9->setText(QStringLiteral("上门用"));
        l->CheckBox1->setChecked(false);
        fx->dialogs->answerQuestions({true});
        l->Button1->click();
        return l->result();
    });
    w->ToolButton1->click();
    QCOMPARE(caption, QStringLiteral("取件产品添加"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前产品", "添加成功"}));
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Code), QStringLiteral("P1"));
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Quantity), QStringLiteral("2"));
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Warehouse), QStringLiteral("一号库"));
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::Remark), QStringLiteral("上门用"));
    QCOMPARE(w->cell(1, TWXYW_YGQJGL::WarehouseId), warehouse);
}

void TestPickUp::warehouseStoredCount_data() { storedcounts::addRows(QStringLiteral("库存数量"), true); }

// The warehouse row's text read as the kit reads a count: too few is told
// as a shortage, a text that is no count in words, on either engine, and
// nothing of the slip is stored.
void TestPickUp::warehouseStoredCount() {
    QFETCH(QString, stored);
    QFETCH(qint64, held);
    QFETCH(QString, told);
    addStock(kW1, QStringLiteral("P1"), stored);
    chooseEmployee();
    add(line(QStringLiteral("P1"), QStringLiteral("1")));
    const bool taken = told.isEmpty() && held >= 1;
    fx->dialogs->answerQuestions(taken ? QList<bool>{true, false} : QList<bool>{true});
    w->Button1->click();
    if (taken) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品", "当前员工取件成功，是否新建取件单"}));
        QCOMPARE(warehouseHeld(QStringLiteral("P1")), QString::number(held - 1));
        QCOMPARE(personal().size(), 1);
        return;
    }
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"当前员工是否取件当前产品",
                          told.isEmpty() ? QStringLiteral("第1行产品P1当前仓库只有数量: %1 ,请修改取件数量").arg(held) : told}));
    nothingStored(stored);
}

void TestPickUp::personalStoredCount_data() { storedcounts::addRows(QStringLiteral("员工库存数量"), false); }

// The employee's row gains the pick-up on its text read as the kit reads a
// count that never goes below zero: one that is none stops the slip in
// words, on either engine, the warehouse and the employee's row unchanged.
void TestPickUp::personalStoredCount() {
    QFETCH(QString, stored);
    QFETCH(qint64, held);
    QFETCH(QString, told);
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kPartsStock +
                 QStringLiteral(" (C_CKID, I_PZID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, M_HJ, C_BZ) "
                                "VALUES (?, '', 'P1', '旧名', '', '', '9', ?, '', '')"),
             {holder, stored});
    chooseEmployee();
    add(line(QStringLiteral("P1"), QStringLiteral("1")));
    fx->dialogs->answerQuestions(told.isEmpty() ? QList<bool>{true, false} : QList<bool>{true});
    w->Button1->click();
    const QString before = holder + "||P1|旧名|||9|";
    if (told.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品", "当前员工取件成功，是否新建取件单"}));
        QCOMPARE(warehouseHeld(QStringLiteral("P1")), QStringLiteral("4"));
        QCOMPARE(personal(), QStringList{before + QString::number(held + 1) + "||"});
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品", told}));
    QCOMPARE(warehouseHeld(QStringLiteral("P1")), QStringLiteral("5"));
    QCOMPARE(personal(), QStringList{before + stored + "||"});
    QCOMPARE(headers(), QStringList());
    QCOMPARE(slipLines(), QStringList());
}

QTEST_MAIN(TestPickUp)
#include "tst_pickup.moc"

// 确定 told that the connection broke at the commit ("…未能确认…"), the
// commit carried out or not, then pressed again: the slip is stored once,
// the stock taken once.
void TestPickUp::unconfirmedCommitStoresOnce_data() {
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::newRow("stored") << true;
    QTest::newRow("lost") << false;
}

void TestPickUp::unconfirmedCommitStoresOnce() {
    QFETCH(bool, stored);
    addStock(kW1, QStringLiteral("P1"), QStringLiteral("5"));
    chooseEmployee();
    add(line(QStringLiteral("P1"), QStringLiteral("3")));
    const QString number = w->DH;
    {
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        fx->dialogs->answerQuestions({true});
        w->Button1->click();
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->texts(), (QStringList{"当前员工是否取件当前产品",
                                                    "与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"}));
        fx->dialogs->clear();
        fx->dialogs->answerQuestions(stored ? QList<bool>{true} : QList<bool>{true, false});
        w->Button1->click();
    }
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"当前员工是否取件当前产品", stored ? "当前单据已保存，单号：" + number + "，不能重复保存"
                                                             : QStringLiteral("当前员工取件成功，是否新建取件单")}));
    QCOMPARE(w->Label2->text(), number);
    QCOMPARE(warehouseHeld(QStringLiteral("P1")), QStringLiteral("2"));
    QCOMPARE(personal(), QStringList{holder + "||P1|皮带P1|A型|条|12.5|3||备P1"});
    QCOMPARE(headers().size(), 1);
    QVERIFY(headers().at(0).startsWith(number + "|"));
    QCOMPARE(slipLines().size(), 1);
    QCOMPARE(fx->logRows().size(), 1);
}
