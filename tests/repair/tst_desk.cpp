// The order desk against the real server core on a seeded database: every
// list (tree leaves, day, range, searches, appliance category) shows open
// orders only; the kind panel and the squares follow the selected order;
// the panel's permission flag read safely; the cancellation only from the
// state the desk showed.
#include "client/kit/Data.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/RepairOrders.h"
#include "support/Workstation.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {

// Must match the kind names in repair::orderKinds() letter for letter, since panelFollowsOrder
// looks its kind up there by name.
const QString kCarryIn = QStringLiteral("送修维修业务");
const QString kRepair = QStringLiteral("预约维修业务");
const QString kInstall = QStringLiteral("预约安装业务");
const QString kRemoval = QStringLiteral("预约拆机业务");

// Chinese text goes through fromUtf8, while the number is plain ASCII and may use QLatin1String.
// Customer, phone, category and job are left as OrderRow has them, for the caller to set.
OrderRow order(const char* number, const QString& kind, const char* orderKind, const char* state, int daysAgo,
               bool open = true) {
    OrderRow o;
    o.number = QLatin1String(number);
    o.kind = kind;
    o.orderKind = QString::fromUtf8(orderKind);
    o.state = QString::fromUtf8(state);
    o.daysAgo = daysAgo;
    o.open = open;
    return o;
}

}  // namespace

// A test seeds orders, opens a desk and compares the numbers listed, the status line and the
// dialogs. The database and the recorded dialogs are reset before each data row, and the desk is
// built anew by open, so a login has to come before open.
class TestDesk : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<TWXYW_WXYWGL> w;

    void open() {
        w = std::make_unique<TWXYW_WXYWGL>();
        // The global pointer is set before the desk is shown, so code that reaches the desk
        // through it finds this window and not an earlier one.
        WXYW_WXYWGL = w.get();
        // panelFollowsOrder reads pixels in columns 0 and 4, so both must lie inside the visible
        // part of the grid.
        w->resize(1400, 900);
        w->show();
    }
    // Reads the dataset behind the grid. The numbers are sorted, so tests check which orders are
    // listed and not their sequence; an empty list gives an empty string. A closed order that
    // slips in shows up as a C number.
    QString listed() {
        QStringList numbers;
        for (int i = 0; i < w->SQL->recordCount(); ++i)
            numbers << w->SQL->valueAt(i, w->SQL->fieldIndex(QStringLiteral("I_YWBH"))).toString();
        numbers.sort();
        return numbers.join(QLatin1Char(' '));
    }
    // The open orders of every kind, day and state the lists tell apart, and
    // closed orders that would match every list but CTQX.
    void seed() {
        // O1 is the only order given a customer, phone and category of its own, which the searches
        // rely on. The expected lists in the data tables are worked out from these rows, so a
        // changed day, kind or state here changes several of them.
        OrderRow o1 = order("O1", kCarryIn, "新接工单", "等待检修", 0);
        o1.customer = QStringLiteral("张三");
        o1.phone = QStringLiteral("0571-1111");
        o1.category = QStringLiteral("电视机");
        addOrder(*fx, o1);
        addOrder(*fx, order("O2", kCarryIn, "商家保修", "维修完成", 1));
        // Ten days old, just inside the list of the last ten days; O5 below, at eleven days, is
        // just outside.
        addOrder(*fx, order("O3", kCarryIn, "电器返修", "无法维修", 10));
        OrderRow o4 = order("O4", kRepair, "新接工单", "等待派工", 0);
        o4.category = QStringLiteral("空调");
        addOrder(*fx, o4);
        addOrder(*fx, order("O5", kRepair, "商家保修", "客户拒修", 11));
        addOrder(*fx, order("O6", kInstall, "商家安装", "安装完成", 3));
        addOrder(*fx, order("O7", kRemoval, "新接工单", "等待派工", 1));
        addOrder(*fx, order("O8", kInstall, "新接工单", "无法安装", 5));
        // A closed copy of O1 with the same customer, phone, category and day, so every list or
        // search that finds O1 would also show C1 if it ignored CTQX.
        OrderRow c1 = o1;
        c1.number = QStringLiteral("C1");
        c1.open = false;
        addOrder(*fx, c1);
        // The same for O4, but moved to yesterday, where it would also spoil the list that should
        // hold only O2 and O7.
        OrderRow c2 = o4;
        c2.number = QStringLiteral("C2");
        c2.open = false;
        c2.daysAgo = 1;
        addOrder(*fx, c2);
        // The only merchant removal in the data. As it is closed, its leaf must come out empty.
        addOrder(*fx, order("C3", kRemoval, "商家拆机", "回单完成", 0, false));
        addOrder(*fx, order("C4", kInstall, "新接工单", "安装完成", 3, false));
        addOrder(*fx, order("C5", kCarryIn, "商家保修", "维修完成", 10, false));
        // The category pane lists this table, separately from the orders. The category test needs
        // 电视机 in it to select a row.
        for (const char* c : {"电视机", "空调"})
            fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng) VALUES (?)"),
                     {QString::fromUtf8(c)});
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() { fx->reset(); }
    void cleanup() {
        w.reset();
        // An answer left in the queue means that a question the test expected was never asked.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    void treeLeaves_data();
    void treeLeaves();
    void lists_data();
    void lists();
    void panelFollowsOrder_data();
    void panelFollowsOrder();
    void panelPermission_data();
    void panelPermission();
    void cancellation_data();
    void cancellation();
};

void TestDesk::treeLeaves_data() {
    QTest::addColumn<QString>("leaf");
    QTest::addColumn<QString>("orders");
    QTest::addColumn<QString>("status");
    QTest::newRow("yesterday") << "昨天业务工单" << "O2 O7" << "系统提示： 昨天共有2 条业务工单";
    QTest::newRow("today") << "今日业务工单" << "O1 O4" << "系统提示： 今天共有2 条业务工单";
    // Seven of the eight open orders: O3 at ten days is included and O5 at eleven is not.
    QTest::newRow("ten days, both ends") << "最近十天工单" << "O1 O2 O3 O4 O6 O7 O8" << "系统提示： 最近十天共有7 条业务工单";
    QTest::newRow("carry-in") << "送修维修业务工单" << "O1 O2 O3" << "系统提示： 当前共有3 条送修维修业务工单";
    QTest::newRow("installation") << "预约安装业务工单" << "O6 O8" << "系统提示： 当前共有2 条预约安装业务工单";
    QTest::newRow("removal") << "预约拆机业务工单" << "O7" << "系统提示： 当前共有1 条预约拆机业务工单";
    // O4, O7 and O8 are new orders too but of other kinds, so the leaf has to filter by kind as
    // well as by order kind.
    QTest::newRow("new carry-in") << "新接工单-送修维修" << "O1" << "系统提示： 当前共有1 条新接送修维修工单";
    QTest::newRow("merchant repair") << "商家保修-预约维修" << "O5" << "系统提示： 当前共有1 条商家预约保修工单";
    QTest::newRow("returned, none") << "电器返修-预约维修" << "" << "系统提示： 当前共有0 条预约电器返修工单";
    QTest::newRow("merchant removal, closed only") << "商家拆机-预约拆机" << "" << "系统提示： 当前共有0 条商家拆机工单";
    QTest::newRow("waiting carry-in") << "等待检修-送修维修" << "O1" << "系统提示： 当前共有1 条等待检修业务工单";
    QTest::newRow("done carry-in") << "维修完成-送修维修" << "O2" << "系统提示： 当前共有1 条维修完成业务工单";
    // O7 waits for dispatch as well. Only the kind keeps this leaf and the next one apart.
    QTest::newRow("waiting repair") << "等待派工-预约维修" << "O4" << "系统提示： 当前共有1 条等待派工业务工单";
    QTest::newRow("waiting removal") << "等待派工-预约拆机" << "O7" << "系统提示： 当前共有1 条等待派工业务工单";
    QTest::newRow("refused repair") << "客户拒修-预约维修" << "O5" << "系统提示： 当前共有1 条客户拒修业务工单";
    QTest::newRow("installation done") << "安装完成-预约安装" << "O6" << "系统提示： 当前共有1 条安装完成业务工单";
    // A group node leaves the opening list in place, so today's orders and today's status text are
    // expected.
    QTest::newRow("group node lists nothing") << "处理情况" << "O1 O4" << "系统提示： 今天共有2 条业务工单";
}

void TestDesk::treeLeaves() {
    QFETCH(QString, leaf);
    QFETCH(QString, orders);
    QFETCH(QString, status);
    seed();
    open();
    // The search covers all levels and the text must match exactly. Requiring one hit guards
    // against two leaves with the same caption, where the test might select the wrong one.
    const auto found = w->TreeView1->findItems(leaf, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // Changing the current item is what makes the desk list; no click is simulated.
    w->TreeView1->setCurrentItem(found.first());
    QCOMPARE(listed(), orders);
    QCOMPARE(w->status(), status);
    QVERIFY(fx->dialogs->shown.isEmpty());
}

// "open" keeps the opening list, "category" goes through the category grid, and the other words
// are search modes passed on to searchList.
void TestDesk::lists_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("orders");
    QTest::addColumn<QString>("status");
    const QString yesterday = dateText(QDate::currentDate().addDays(-1));
    // Both ends lie on seeded days: O3 is ten days old, O6 three and O8 five. O5 at eleven days
    // and O2 at one fall outside, so a range that lost an end day would drop O3 or O6.
    const QString from = dateText(QDate::currentDate().addDays(-10)), to = dateText(QDate::currentDate().addDays(-3));
    QTest::newRow("opening: today") << "open" << "" << "O1 O4" << "系统提示： 今天共有2 条业务工单";
    QTest::newRow("calendar day") << "day" << yesterday << "O2 O7"
                                  << QStringLiteral("系统提示：%1日共登记 2 条业务工单。").arg(yesterday);
    QTest::newRow("range") << "range" << from + "|" + to << "O3 O6 O8"
                           << QStringLiteral("系统提示：从%1到%2日共登记 3 条业务工单。").arg(from, to);
    // No single column holds this text: 张三 is the customer and 0571 begins the phone number. It is
    // found only if the two are searched as one joined string.
    QTest::newRow("fuzzy across two columns") << "fuzzy" << "张三0571" << "O1" << "系统提示：系统共查询到 1 条业务工单。";
    QTest::newRow("exact category") << "exact" << "空调" << "O4" << "系统提示：系统共查询到 1 条业务工单。";
    // The blanks must be dropped before comparing, otherwise an exact match finds nothing. The two
    // hits are of different kinds, so the search is not limited to one.
    QTest::newRow("exact state, trimmed") << "exact" << " 等待派工 " << "O4 O7" << "系统提示：系统共查询到 2 条业务工单。";
    QTest::newRow("nothing found") << "fuzzy" << "不存在" << "" << "系统提示：系统共查询到 0 条业务工单。";
    QTest::newRow("appliance category") << "category" << "电视机" << "O1" << "系统提示： 当前品种共有1 条业务工单";
}

void TestDesk::lists() {
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, orders);
    QFETCH(QString, status);
    seed();
    open();
    if (how == QLatin1String("category")) {
        // The click handler works on the current row of SQL_b, so the cursor has to be moved
        // first. Calling the handler directly spares the test from finding the row on screen.
        QVERIFY(w->SQL_b->locate(QStringLiteral("C_LeiBieMingCheng"), text));
        w->DBGrid3CellClick();
    } else if (how != QLatin1String("open")) {
        ClientFixture::searchList(w.get(), how, text);
    }
    QCOMPARE(listed(), orders);
    QCOMPARE(w->status(), status);
    // The order buttons and the panel follow the rows.
    const bool rows = !orders.isEmpty();
    // These operations need a selected order and go off when the list is empty. Code 1, checked
    // last, has to stay available without any rows.
    for (const char* code : {"4", "5", "7", "13"}) QCOMPARE(w->toolButton(QLatin1String(code))->isEnabled(), rows);
    QCOMPARE(w->N3->isEnabled(), rows);
    QCOMPARE(w->Edit37->text().isEmpty(), !rows);
    QVERIFY(w->toolButton(QStringLiteral("1"))->isEnabled());
}

// Captions depend on kind and state together: 维修完成 offers 客户取机 for a carry-in order but 员工回单 for a
// repair order at the customer's home.
void TestDesk::panelFollowsOrder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QColor>("stateColour");  // invalid: no square
    QTest::newRow("carry-in done") << kCarryIn << "维修完成" << "客户取机" << "客户弃机" << QColor(255, 255, 0);
    QTest::newRow("carry-in waiting") << kCarryIn << "等待检修" << "检测维修" << "客户退机" << QColor(255, 0, 0);
    QTest::newRow("repair waiting") << kRepair << "等待派工" << "维修派工" << "业务作废" << QColor(255, 0, 0);
    QTest::newRow("repair done") << kRepair << "维修完成" << "员工回单" << "业务作废" << QColor(255, 255, 0);
    QTest::newRow("repair dispatched") << kRepair << "已派工，等待员工确认" << "检测确认" << "业务作废" << QColor(128, 0, 128);
    QTest::newRow("installation waiting") << kInstall << "等待派工" << "安装派工" << "业务作废" << QColor(255, 0, 0);
    QTest::newRow("installation refused") << kInstall << "客户拒装" << "安装确认" << "业务作废" << QColor(0, 0, 0);
    QTest::newRow("removal done") << kRemoval << "拆机完成" << "员工回单" << "业务作废" << QColor(255, 255, 0);
    QTest::newRow("removal, state without colour") << kRemoval << "拆机回修" << "拆机确认" << "业务作废" << QColor();
}

void TestDesk::panelFollowsOrder() {
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QColor, stateColour);
    OrderRow o = order("KH1", kind, "新接工单", "", 0);
    // The state is set here because the data column is a QString, while the helper takes a C
    // string.
    o.state = state;
    o.job = QStringLiteral("漏水");
    addOrder(*fx, o);
    open();
    const repair::OrderKind* k = repair::orderKind(kind);
    // The position of the kind in orderKinds() is also its page number, so the tabs of
    // PageControl2 must stand in the same order as that list.
    const int page = int(std::find_if(repair::orderKinds().begin(), repair::orderKinds().end(),
                                      [&](const repair::OrderKind& x) { return x.name == kind; }) -
                         repair::orderKinds().begin());
    QCOMPARE(w->PageControl2->currentIndex(), page);
    for (int i = 0; i < w->PageControl2->count(); ++i) QCOMPARE(w->PageControl2->isTabVisible(i), i == page);
    // Indexed by the same page number. A kind moved in orderKinds() means moving its pair here and
    // its job box below.
    QToolButton* buttons[][2] = {{w->SpeedButton8, w->SpeedButton9},
                                 {w->SpeedButton10, w->SpeedButton11},
                                 {w->SpeedButton12, w->SpeedButton13},
                                 {w->SpeedButton14, w->SpeedButton15}};
    QCOMPARE(buttons[page][0]->text(), first);
    QCOMPARE(buttons[page][1]->text(), second);
    QVERIFY(buttons[page][0]->isEnabled() && buttons[page][1]->isEnabled());
    // The two menu entries repeat the captions of the page's buttons, so both ways to an action
    // read the same.
    QCOMPARE(w->N3->text(), first);
    QCOMPARE(w->N4->text(), second);
    // The job box of the kind's page shows the detail row; the customer pane the master row.
    QLineEdit* job[] = {w->Edit8, w->Edit15, w->Edit22, w->Edit29};
    for (int i = 0; i < 4; ++i) QCOMPARE(job[i]->text(), i == page ? QStringLiteral("漏水") : QString());
    // This test sets neither name nor phone; both values come from the order support code and show
    // that the customer pane is filled.
    QCOMPARE(w->Edit36->text(), QStringLiteral("CKH1"));
    QCOMPARE(w->Edit40->text(), QStringLiteral("13900000000"));

    // The squares: the kind's colour and the state's, centred in their cells.
    QCoreApplication::processEvents();
    const QImage grid = w->DBGrid1->viewport()->grab().toImage();
    const auto centre = [&](int column) {
        const QRect cell = w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, column));
        // On a scaled display the grabbed image has more pixels than the viewport has units, so
        // the point is converted. With a viewport 800 wide and an image 1600 wide, x = 40 becomes
        // 1600 * 40 / 800 = 80. The product comes first because 40 / 800 would be 0 in whole
        // numbers.
        return QColor(grid.pixel(grid.width() * cell.center().x() / w->DBGrid1->viewport()->width(),
                                 grid.height() * cell.center().y() / w->DBGrid1->viewport()->height()));
    };
    QCOMPARE(centre(0), k->colour);
    // Without a state colour the cell's background depends on the style, so the test only rules
    // out three of the square colours instead of expecting a fixed one.
    if (stateColour.isValid())
        QCOMPARE(centre(4), stateColour);
    else
        QVERIFY(centre(4) != QColor(255, 0, 0) && centre(4) != QColor(255, 255, 0) && centre(4) != QColor(0, 128, 128));
}

// Only the eighth character of the flag string decides. The row with all other flags set and the
// one with only the eighth set would fail if a neighbouring position were read.
void TestDesk::panelPermission_data() {
    QTest::addColumn<QString>("flags");  // "admin": the super administrator; "none": no row
    QTest::addColumn<bool>("allowed");
    QTest::newRow("super administrator") << "admin" << true;
    QTest::newRow("eighth flag set") << "00000001" << true;
    QTest::newRow("eighth flag cleared") << "11111110" << false;
    // Seven characters, so there is no eighth to read. This must count as refused and must not
    // read past the end.
    QTest::newRow("flag string too short") << "1111111" << false;
    QTest::newRow("no row") << "none" << false;
}

void TestDesk::panelPermission() {
    QFETCH(QString, flags);
    QFETCH(bool, allowed);
    addOrder(*fx, order("KH1", kRepair, "新接工单", "等待派工", 0));
    // For "admin" no login is made and the fixture's own session stays in use. For "none" the
    // employee exists and is logged in but has no permission row.
    if (flags != QLatin1String("admin")) {
        const QString no = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        if (flags != QLatin1String("none")) fx->grant(no, QStringLiteral("维修安装管理"), flags);
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), no);
    }
    open();
    // The answer is No: the question appearing is proof enough of the permission, and the order
    // must stay unchanged.
    if (allowed) fx->dialogs->answerQuestions({false});
    w->SpeedButton11->click();  // 业务作废
    if (!allowed) {
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前权限,请与超级管理员联系")});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        QVERIFY(w->SpeedButton11->isEnabled());  // refused: the page stays as it was
        return;
    }
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否确定当前预约维修业务作废")});
    // Once the question has been asked, both buttons stay off even though the answer was No. A
    // refused permission above leaves them on.
    QVERIFY(!w->SpeedButton10->isEnabled() && !w->SpeedButton11->isEnabled());
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_CLQK FROM ") + repair::kOrders).toString(), QStringLiteral("等待派工"));
}

// The %1 in the statements is replaced by the order table's name. A stored value such as 业务作废|0
// joins the state and the open flag, so one comparison covers both.
void TestDesk::cancellation_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("meanwhile");  // what another workstation did after the desk listed the order
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");  // C_CLQK|CTQX afterwards
    QTest::newRow("cancelled") << "等待派工" << "" << "是否确定当前预约维修业务作废" << "预约维修业务作废提交成功" << "业务作废|0";
    QTest::newRow("done, asked the second question") << "维修完成" << "" << "当前业务已维修完成，是否确定当前预约维修业务作废"
                                                     << "预约维修业务作废提交成功" << "业务作废|0";
    // The order is still open but in another state, so the desk reports that someone else has
    // handled it. In the next row it is closed as well, which gives the message for an order that
    // no longer exists.
    QTest::newRow("dispatched meanwhile") << "等待派工" << "UPDATE %1 SET C_CLQK = '已派工，等待员工确认'"
                                          << "是否确定当前预约维修业务作废" << "当前业务工单已被其它操作员处理，作废失败"
                                          << "已派工，等待员工确认|1";
    QTest::newRow("settled meanwhile") << "维修完成" << "UPDATE %1 SET C_CLQK = '回单完成', CTQX = '0'"
                                       << "当前业务已维修完成，是否确定当前预约维修业务作废" << "当前业务工单不存在或已删除"
                                       << "回单完成|0";
}

void TestDesk::cancellation() {
    QFETCH(QString, state);
    QFETCH(QString, meanwhile);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    OrderRow o = order("KH1", kRepair, "新接工单", "", 0);
    o.state = state;
    addOrder(*fx, o);
    open();
    // Must run after open, so that the desk still holds the old state. The second workstation
    // connects through the server's port and is gone again before the click.
    if (!meanwhile.isEmpty()) {
        Workstation other(fx->port());
        other.q.exec(meanwhile.arg(repair::kOrders));
    }
    fx->dialogs->answerQuestions({true});
    w->SpeedButton11->click();
    // The question follows the state the desk listed, even where the database has moved on; only
    // the message after it reflects the stored state.
    QCOMPARE(fx->dialogs->texts(), (QStringList{question, message}));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_CLQK || '|' || CTQX FROM ") + repair::kOrders).toString(), stored);
    const bool done = stored == QStringLiteral("业务作废|0");
    // Only a completed cancellation is logged; a failed attempt must leave the log empty.
    QCOMPARE(fx->logRows(), done ? QStringList{QStringLiteral("维修安装管理|admin预约维修业务作废|提交成功")} : QStringList());
    // Back to today's open orders.
    QCOMPARE(w->SQL->recordCount(), stored.endsWith(QLatin1String("|1")) ? 1 : 0);
}

QTEST_MAIN(TestDesk)
#include "tst_desk.moc"
