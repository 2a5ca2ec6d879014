// The repair history lookup against a seeded database: the orders found by
// each of their numbers, the details that follow the order under the
// cursor, and the appliance archive opened for viewing.
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_DQWXDA.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Exercises the repair history window through its own widgets and click methods, against rows
// written straight into the database. Before each test the shared fixture is reset and seeded
// again, so every test starts from the same three orders. A test opens a window, puts text in
// Edit1, calls SpeedButton1Click, and then reads the grid, the detail datasets and the text boxes.
// Dialogs go to the fixture's scripted dialogs, whose recorded texts the tests check. Opened
// windows are kept in a list, so that cleanup can delete them even when a check has ended the test
// early.
class TestRepairHistory : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // A QPointer turns null if its window is destroyed elsewhere, so deleting the list in cleanup
    // does not delete a window twice.
    QList<QPointer<QWidget>> windows;

    // Name, telephone and mobile are the same for each order, so a search by one of them must list
    // all three. The machine code is derived from the appliance number: DA2 gives JX-DA2.
    void addOrder(const QString& no, const QString& kind, const QString& customer, const QString& appliance) {
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kOrders
                     + QStringLiteral(" (I_YWBH, C_YWLB, C_GDLB, C_CLQK, I_KHBH, C_KHXM, I_KHDH, I_KHSJ, I_DQBH, C_JXBM, "
                                      "C_CZYG, T_FSSJ, T_DJSJ, D_CJRQ, CTQX) VALUES (?, ?, '新接工单', '等待检修', ?, '张', "
                                      "'88880001', '13900000001', ?, ?, 'admin', '2025-04-01 09:00:00', '2025-04-01', "
                                      "'2025-04-01', '1')"),
                 {no, kind, customer, appliance, QStringLiteral("JX-") + appliance});
    }
    // The kind picks the table, so it must be the one given to addOrder for the same number. The
    // window shows notes in Memo1, from in Edit2, to in Edit3 and text in Memo2.
    void addDetail(const QString& no, const QString& kind, const QString& notes, const QString& from, const QString& to,
                   const QString& text) {
        fx->exec(QStringLiteral("INSERT INTO ") + repair::detailTableOf(kind)
                     + QStringLiteral(" (I_YWBH, C_WXJY, T_WCSJ, D_BXSJ, C_BXSM) VALUES (?, ?, ?, ?, ?)"),
                 {no, notes, from, to, text});
    }
    // Walks the dataset and leaves its cursor at the end, so it suits the detail datasets but not
    // the order list, whose cursor decides which details show. A closed dataset and an open one
    // without rows both give an empty list.
    static QStringList column(ClientDataSet* ds, const QString& field) {
        QStringList out;
        if (!ds->active()) return out;
        for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(field).asString();
        return out;
    }
    // The order numbers as the grid lists them (the cursor stays where it is).
    static QStringList listed(TWXYW_DQWXDA* d) {
        QStringList out;
        const QAbstractItemModel* m = d->DBGrid1->model();
        // Column 0 has to be the order number. Rows are taken in the grid's order, so comparing
        // the result checks the sorting too.
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
        return out;
    }
    TWXYW_DQWXDA* lookup() {
        auto* d = new TWXYW_DQWXDA;
        windows << d;
        d->show();
        return d;
    }
    // The shop's history: an appliance repaired twice (settled carry-in,
    // open appointment), another customer's installation.
    void seed() {
        addOrder(QStringLiteral("KH20250401090000"), QStringLiteral("送修维修业务"), QStringLiteral("KH100"), QStringLiteral("DA1"));
        addOrder(QStringLiteral("KH20250402090000"), QStringLiteral("预约维修业务"), QStringLiteral("KH100"), QStringLiteral("DA1"));
        addOrder(QStringLiteral("KH20250403090000"), QStringLiteral("预约安装业务"), QStringLiteral("KH200"), QStringLiteral("DA2"));
        // The blanks around the notes are deliberate: detailsFollowTheCursor expects them trimmed
        // in Memo1.
        addDetail(QStringLiteral("KH20250401090000"), QStringLiteral("送修维修业务"), QStringLiteral(" 换压缩机 "),
                  QStringLiteral("2025-04-05"), QStringLiteral("2025-07-05"), QStringLiteral("保修三个月"));
        addDetail(QStringLiteral("KH20250402090000"), QStringLiteral("预约维修业务"), QStringLiteral("清洗"), QString(), QString(),
                  QString());
        addDetail(QStringLiteral("KH20250403090000"), QStringLiteral("预约安装业务"), QStringLiteral("挂墙"), QString(), QString(),
                  QString());
        // Only the first order has a part and only the second has an employee, while the third has
        // no part, item or employee. Details left over from another order therefore show up as a
        // difference.
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kParts
                 + QStringLiteral(" (I_YWBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, C_PJLY) VALUES "
                                  "('KH20250401090000', '压缩机', '300', '1', '300', '员工库存')"));
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kItems
                 + QStringLiteral(" (I_YWBH, C_XMMC, M_XMJE, C_XGSM) VALUES ('KH20250401090000', '焊接', '50', ''), "
                                  "('KH20250402090000', '清洗', '80', '')"));
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kStaff
                 + QStringLiteral(" (I_YWBH, C_YGBH, C_YGXM, C_LXFS, M_YWJE) VALUES ('KH20250402090000', 'E1', '甲', '139', '0')"));
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        seed();
    }
    void cleanup() {
        // Windows go first, because a failing QCOMPARE returns at once and would leave them open.
        qDeleteAll(windows);
        windows.clear();
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        // The handler set by the archive test captures a local list by reference, so it must not
        // outlive that test.
        fx->dialogs->onModal({});
    }

    void searchByAnyNumber_data();
    void searchByAnyNumber();
    void detailsFollowTheCursor();
    void applianceDetailOpensTheArchiveForViewing();
};

void TestRepairHistory::searchByAnyNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("orders");
    QTest::newRow("order number") << " KH20250403090000 " << QStringList{"KH20250403090000"};
    QTest::newRow("customer number") << "KH100" << QStringList{"KH20250401090000", "KH20250402090000"};
    QTest::newRow("customer name") << "张" << QStringList{"KH20250401090000", "KH20250402090000", "KH20250403090000"};
    QTest::newRow("telephone") << "88880001" << QStringList{"KH20250401090000", "KH20250402090000", "KH20250403090000"};
    QTest::newRow("mobile") << "13900000001" << QStringList{"KH20250401090000", "KH20250402090000", "KH20250403090000"};
    QTest::newRow("appliance number") << "DA1" << QStringList{"KH20250401090000", "KH20250402090000"};
    QTest::newRow("machine code") << "JX-DA2" << QStringList{"KH20250403090000"};
    // A prefix of all three order numbers still finds nothing, since the match is on the whole
    // value.
    QTest::newRow("part of a number") << "KH2025" << QStringList{};
    // Pasted into the SQL text, this would make the condition true for every order; taken as a
    // plain value it equals no number.
    QTest::newRow("quote in the text") << "DA1' OR '1'='1" << QStringList{};
}

// Equal to one of the order's numbers, the text trimmed; the first order's
// details are shown; no order: empty details and no archive to open.
void TestRepairHistory::searchByAnyNumber() {
    QFETCH(QString, typed);
    QFETCH(QStringList, orders);
    auto* d = lookup();
    d->Edit1->setText(typed);
    d->SpeedButton1Click();
    QVERIFY(fx->dialogs->texts().isEmpty());
    QCOMPARE(listed(d), orders);
    QCOMPARE(d->SpeedButton2->isEnabled(), !orders.isEmpty());
    if (orders.isEmpty()) {
        // Passes for closed datasets as well as for open ones without rows.
        for (ClientDataSet* ds : {d->SQL_a, d->SQL_b, d->SQL_c}) QCOMPARE(column(ds, QStringLiteral("I_YWBH")), QStringList{});
        QVERIFY(d->Memo1->toPlainText().isEmpty());
        // Leaving here keeps orders.first() below from being called on an empty list.
        return;
    }
    // An empty dataset passes this loop, as with the third order. The Memo1 check after it still
    // proves that details were loaded, because each seeded order has notes.
    for (ClientDataSet* ds : {d->SQL_a, d->SQL_b, d->SQL_c})
        for (const QString& o : column(ds, QStringLiteral("I_YWBH"))) QCOMPARE(o, orders.first());
    QVERIFY(!d->Memo1->toPlainText().isEmpty());
}

// A settled carry-in order shows its parts, items, notes and warranty; the
// cursor on the open appointment order shows its rows and empty warranty
// boxes; a search finding nothing leaves nothing of them on show.
void TestRepairHistory::detailsFollowTheCursor() {
    auto* d = lookup();
    // Edit1 is still blank, which is the case that brings up the error message.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请输入查询信息")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QVERIFY(!d->SpeedButton2->isEnabled());
    // Forgets the expected message, so that the last check covers only the later searches.
    fx->dialogs->clear();

    d->Edit1->setText(QStringLiteral("DA1"));
    d->SpeedButton1Click();
    QCOMPARE(column(d->SQL_a, QStringLiteral("C_PJMC")), QStringList{"压缩机"});
    QCOMPARE(column(d->SQL_b, QStringLiteral("C_XMMC")), QStringList{"焊接"});
    QCOMPARE(column(d->SQL_c, QStringLiteral("C_YGXM")), QStringList{});
    QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("换压缩机"));
    QCOMPARE(d->Edit2->text(), QStringLiteral("2025-04-05"));
    QCOMPARE(d->Edit3->text(), QStringLiteral("2025-07-05"));
    QCOMPARE(d->Memo2->toPlainText(), QStringLiteral("保修三个月"));

    // The person moves to the second row.
    d->DBGrid1->selectRow(1);
    // Confirms that selecting a grid row moved the dataset's cursor, on which the details below
    // depend.
    QCOMPARE(d->SQL->fieldByName(QStringLiteral("I_YWBH")).asString(), QStringLiteral("KH20250402090000"));
    QCOMPARE(column(d->SQL_a, QStringLiteral("C_PJMC")), QStringList{});
    QCOMPARE(column(d->SQL_b, QStringLiteral("C_XMMC")), QStringList{"清洗"});
    QCOMPARE(column(d->SQL_c, QStringLiteral("C_YGXM")), QStringList{"甲"});
    QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("清洗"));
    QVERIFY(d->Edit2->text().isEmpty());
    QVERIFY(d->Edit3->text().isEmpty());
    QVERIFY(d->Memo2->toPlainText().isEmpty());

    // Searched while the second order's item and notes are on show, so anything not cleared would
    // be seen.
    d->Edit1->setText(QStringLiteral("无此号"));
    d->SpeedButton1Click();
    QVERIFY(!d->SpeedButton2->isEnabled());
    QCOMPARE(column(d->SQL_b, QStringLiteral("C_XMMC")), QStringList{});
    QVERIFY(d->Memo1->toPlainText().isEmpty());
    QVERIFY(fx->dialogs->texts().isEmpty());
}

// The intake's way in: the order's number searched before the lookup shows;
// 电器详细 shows that order's archive in view mode, the lookup unchanged.
void TestRepairHistory::applianceDetailOpensTheArchiveForViewing() {
    fx->exec(QStringLiteral("INSERT INTO ") + repair::kArchive
             + QStringLiteral(" (I_DQBH, C_DQLB, C_DQPZ, C_DQXH, D_GMRQ, D_BXRQ, D_CJRQ) "
                              "VALUES ('DA2', '空调', '挂机', 'KFR-35', '2025-04-03', '2025-04-03', '2025-04-03')"));
    QStringList seen;
    // Set before open() because the handler does its work while the dialogs run. It is entered
    // twice, nested: SpeedButton2Click on the lookup opens the archive, which calls the handler
    // again before the first call returns.
    fx->dialogs->onModal([&](QDialog* w) {
        if (auto* h = qobject_cast<TWXYW_DQWXDA*>(w)) {
            seen << listed(h);
            h->SpeedButton2Click();
            return int(QDialog::Rejected);
        }
        auto* a = qobject_cast<TWXYW_DQDAXX*>(w);
        if (!a) return int(QDialog::Rejected);
        // Joins the archive's state into one string, with Var_YinYong empty between two bars.
        // isHidden() tells whether the button itself was hidden, even if the dialog is not on
        // screen.
        seen << a->windowTitle() + QLatin1Char('|') + a->Var_GongNeng + QLatin1Char('|') + a->Var_YinYong + QLatin1Char('|')
                    + a->Edit1->text() + QLatin1Char('|') + a->ComboBox3->currentText()
                    + (a->SpeedButton1->isHidden() ? QStringLiteral("|locked") : QString());
        a->SpeedButton2Click();
        return a->result();
    });
    QWidget intake;
    TWXYW_DQWXDA::open(&intake, QStringLiteral("KH20250403090000"));
    // Exactly two entries, lookup first, show that each dialog came up once and that the order was
    // already listed when the lookup opened.
    QCOMPARE(seen, (QStringList{"KH20250403090000", "电器档案详细|0||DA2|KFR-35|locked"}));
    QVERIFY2(fx->dialogs->texts().isEmpty(), qPrintable(fx->dialogs->texts().join('|')));
}

QTEST_MAIN(TestRepairHistory)
#include "tst_repairhistory.moc"
