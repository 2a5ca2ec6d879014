// The list frame's pieces that the operation-log window does not use, on a
// small list of customers: the operation table wired to the permission
// check (positions, refusal spellings, "问题#n", sub-operations, the
// answers of 打印), the tree filter by the key kept in the item, a fixed
// filter, the delete with its log row, the double click on a row; and on
// the cash ledger: today's rows at start, a tree of fixed nodes and the
// exact money sums of the status texts.
#include "client/kit/Data.h"
#include "client/kit/ListWindow.h"
#include "platform/data/ClientDataSet.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGroupBox>
#include <QLocale>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

namespace {

const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");

ListConfig customerConfig() {
    ListConfig s;
    s.caption = QStringLiteral("客户资料管理");
    s.table = kCustomers;
    s.filter = QStringLiteral("C_BeiZhu IS NULL OR C_BeiZhu <> ?");
    s.filterParams = {QStringLiteral("隐藏")};
    s.noun = QStringLiteral("客户");
    s.recordName = QStringLiteral("客户资料");
    s.fuzzyColumns = {QStringLiteral("C_BianHaoID"), QStringLiteral("C_KeHuMingCheng")};
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("详细"), true, QStringLiteral("ToolButton5")),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("打印"), true, QStringLiteral("ToolButton8")).hide().withIssue(7),
        ListOperation::sub(QStringLiteral("8"), QStringLiteral("联系人管理")),
        ListOperation::print(QStringLiteral("9"), printRefusal(PermissionGate::Refusal::Ascii, 5), true, QStringLiteral("ToolButton9")),
        ListOperation::print(QStringLiteral("10"), QString(), true, QStringLiteral("ToolButton10")),
    };
    s.detailCode = QStringLiteral("4");
    s.positions = {{QStringLiteral("4"), 2}};
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.columns = {{QStringLiteral("C_BianHaoID"), QStringLiteral("编号"), 100},
                 {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称"), 160}};
    s.treeTab = QStringLiteral("客户区域");
    s.treeTable = QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB");
    s.treeKeyColumn = QStringLiteral("C_QuYuID");
    s.treeStatus = QStringLiteral("系统提示：当前区域 {n} 位客户。");
    return s;
}

class CustomerList : public ListWindow {
public:
    CustomerList() : ListWindow(customerConfig()) {}
    QStringList ran;
    // Runs inside the delete's transaction before the delete.
    std::function<QString()> check;
    using ListWindow::subAllowed;

protected:
    void CL_GongNeng(const QString& code) override {
        ran << code;
        if (code == QLatin1String("3"))
            deleteCurrentRow({deleteQuestion(), QStringLiteral("删除客户资料") + current(QStringLiteral("C_BianHaoID")),
                              ui::Icon::Error, check});
    }
};

QStringList numbers(ClientDataSet* ds) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QStringLiteral("C_BianHaoID")).asString();
    return out;
}

}  // namespace

class TestListWindow : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    QString addRegion(const QString& path, const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuQuYuXinangXi_SJB (C_ZhuID, C_ZhuMingCheng) VALUES (?, ?)"), {path, name});
        return fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuQuYuXinangXi_SJB WHERE C_ZhuID = ?"), {path}).toString();
    }
    void addCustomer(const QString& no, const QString& name, const QString& region, const QVariant& note = {}) {
        fx->exec(QStringLiteral("INSERT INTO ") + kCustomers +
                     QStringLiteral(" (C_BianHaoID, C_KeHuMingCheng, C_QuYuID, C_BeiZhu, D_ChuangJianRiQi) VALUES (?, ?, ?, ?, ?)"),
                 {no, name, region, note, QStringLiteral("2026-03-01")});
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    void operations_data();
    void operations();
    void treeFilterByItemKey();
    void fixedFilterDeleteAndDoubleClick();
    void deleteCrossedWaits();
    void deleteOfRowGoneIsRefused();
    void todayFixedTreeAndSums();
    void calendarDayNamesFit();
    void searchBoundOnTypedText_data();
    void searchBoundOnTypedText();
    void cellShowsTheStartOfALongText_data();
    void cellShowsTheStartOfALongText();
};

void TestListWindow::operations_data() {
    QTest::addColumn<QString>("flags");  // "-": no permission row; "super": the super administrator
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("ran");
    QTest::addColumn<QString>("message");
    const QString full = QStringLiteral("您没有当前权限，请与超级管理员联系");
    // clang-format off
    QTest::newRow("no row: ASCII comma")         << "-"     << "1" << QStringList{}    << "您没有当前权限,请与超级管理员联系";
    QTest::newRow("flag cleared: full width")    << "0"     << "1" << QStringList{}    << full;
    QTest::newRow("flag set")                    << "1"     << "1" << QStringList{"1"} << "";
    QTest::newRow("mapped position read")        << "01"    << "4" << QStringList{"4"} << "";
    QTest::newRow("own position not read")       << "0001"  << "4" << QStringList{}    << full;
    QTest::newRow("print answers its issue")     << "super" << "7" << QStringList{}    << full + "，问题#7";
    QTest::newRow("sub-operation refused by name") << "0000000" << "8" << QStringList{} << "您没有当前联系人管理权限，请与超级管理员联系";
    QTest::newRow("sub-operation allowed")       << "00000001" << "8" << QStringList{} << "";
    QTest::newRow("print: its own answer")       << "super" << "9" << QStringList{}    << "您没有当前权限,请与超级管理员联系，问题#5";
    QTest::newRow("print: checked, then nothing") << "super" << "10" << QStringList{}  << "";
    QTest::newRow("print: the check refuses first") << "000000000" << "9" << QStringList{} << full;
    // clang-format on
}

void TestListWindow::operations() {
    QFETCH(QString, flags);
    QFETCH(QString, code);
    QFETCH(QStringList, ran);
    QFETCH(QString, message);

    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), QString());
    if (flags != QLatin1String("super")) {
        const QString no = fx->addEmployee(QStringLiteral("赵六"), QStringLiteral("店员"));
        fx->loginAs(QStringLiteral("店员"), QStringLiteral("赵六"), no);
        if (flags != QLatin1String("-")) fx->grant(no, QStringLiteral("客户资料管理"), flags);
    }
    CustomerList w;
    w.show();
    QVERIFY(!w.toolButton(QStringLiteral("8")));  // a sub-operation has no toolbar button
    if (code == QLatin1String("8"))
        QCOMPARE(w.subAllowed(code), message.isEmpty());
    else
        w.operationClick(code);
    QCOMPARE(w.ran, ran);
    QCOMPARE(fx->dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestListWindow::treeFilterByItemKey() {
    const QString east = addRegion(QStringLiteral("0000000001"), QStringLiteral("华东-区"));
    const QString shanghai = addRegion(QStringLiteral("00000000010000000002"), QStringLiteral("上海 浦东"));
    const QString north = addRegion(QStringLiteral("0000000003"), QStringLiteral("华北"));
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), shanghai);
    addCustomer(QStringLiteral("K2"), QStringLiteral("乙"), shanghai);
    addCustomer(QStringLiteral("K3"), QStringLiteral("丙"), east);

    CustomerList w;
    w.show();
    QCOMPARE(w.TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem* eastItem = w.TreeView1->topLevelItem(0);
    QCOMPARE(eastItem->text(0), QStringLiteral("华东-区-") + east);
    QCOMPARE(eastItem->childCount(), 1);
    QTreeWidgetItem* shanghaiItem = eastItem->child(0);
    QCOMPARE(shanghaiItem->data(0, Qt::UserRole).toString(), shanghai);
    QVERIFY(eastItem->isExpanded());

    w.TreeView1->setCurrentItem(shanghaiItem);
    QCOMPARE(numbers(w.SQL), (QStringList{"K1", "K2"}));
    QCOMPARE(w.status(), QStringLiteral("系统提示：当前区域 2 位客户。"));
    QVERIFY(w.toolButton(QStringLiteral("3"))->isEnabled());

    // Only the node's own customers, not those of the nodes below it.
    w.TreeView1->setCurrentItem(eastItem);
    QCOMPARE(numbers(w.SQL), QStringList{"K3"});

    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(1));
    QCOMPARE(w.TreeView1->currentItem()->data(0, Qt::UserRole).toString(), north);
    QCOMPARE(w.SQL->recordCount(), 0);
    QVERIFY(!w.toolButton(QStringLiteral("3"))->isEnabled());
    QVERIFY(w.toolButton(QStringLiteral("1"))->isEnabled());
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestListWindow::fixedFilterDeleteAndDoubleClick() {
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), QString());
    addCustomer(QStringLiteral("K2"), QStringLiteral("乙"), QString(), QStringLiteral("隐藏"));
    addCustomer(QStringLiteral("K3"), QStringLiteral("丙"), QString(), QStringLiteral("常客"));
    CustomerList w;
    w.show();
    QCOMPARE(numbers(w.SQL), (QStringList{"K1", "K3"}));
    w.Edit2->setText(QStringLiteral("K"));
    w.SpeedButton7Click();
    QCOMPARE(numbers(w.SQL), (QStringList{"K1", "K3"}));
    QCOMPARE(w.status(), QStringLiteral("系统提示：系统共查询到 2 条客户信息。"));

    w.DBGrid1DblClick();
    QCOMPARE(w.ran, QStringList{"4"});

    w.SQL->setRecNo(1);
    fx->dialogs->answerQuestions({true});
    w.operationClick(QStringLiteral("3"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前客户资料", "客户资料删除成功"}));
    QCOMPARE(fx->count(kCustomers, QStringLiteral("C_BianHaoID = ?"), {QStringLiteral("K3")}), 0);
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("客户资料管理|admin删除客户资料K3|删除成功")});
    QCOMPARE(numbers(w.SQL), QStringList{"K1"});  // reloaded
}

// Another workstation touches the row between the delete's check and the
// delete itself: its write waits for the delete's turn on either engine, so
// the check runs once; the row goes once, with one log row, and the person
// sees the usual texts only.
void TestListWindow::deleteCrossedWaits() {
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), QString());
    const QVariant id = fx->scalar(QStringLiteral("SELECT ID FROM ") + kCustomers + QStringLiteral(" WHERE C_BianHaoID = ?"),
                                   {QStringLiteral("K1")});
    CustomerList w;
    w.show();
    int checks = 0;
    w.check = [&] {
        ++checks;
        Tdata->GOSQL->query(QStringLiteral("SELECT ID FROM ") + kCustomers + QStringLiteral(" WHERE ID = ?"), {id});
        return QString();
    };
    const quint16 port = fx->port();
    fx->dialogs->answerQuestions({true});
    {
        Between between(*fx, Tdata->SQLConnection1, QStringLiteral("DELETE FROM ") + kCustomers, [port, id] {
            Workstation ws(port);
            ws.q.exec(QStringLiteral("UPDATE ") + kCustomers + QStringLiteral(" SET C_BeiZhu = C_BeiZhu WHERE ID = ?"), {id});
        });
        w.operationClick(QStringLiteral("3"));
        QCOMPARE(between.join(), QString());
    }
    QCOMPARE(checks, 1);
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前客户资料", "客户资料删除成功"}));
    QCOMPARE(fx->count(kCustomers, QStringLiteral("ID = ?"), {id}), 0);
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("客户资料管理|admin删除客户资料K1|删除成功")});
}

// The row shown was deleted by another workstation meanwhile: this delete
// removed nothing, which is told as a failure and logged as nothing.
void TestListWindow::deleteOfRowGoneIsRefused() {
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), QString());
    CustomerList w;
    w.show();
    fx->exec(QStringLiteral("DELETE FROM ") + kCustomers);
    fx->dialogs->answerQuestions({true});
    w.operationClick(QStringLiteral("3"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前客户资料", "客户资料删除失败"}));
    QCOMPARE(fx->dialogs->shown.last().icon, ui::Icon::Error);
    QCOMPARE(fx->logRows(), QStringList());
}

namespace {

const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");

ListConfig ledgerConfig() {
    ListConfig s;
    s.caption = QStringLiteral("现金台账");
    s.table = kLedger;
    s.noun = QStringLiteral("收支记录");
    s.dateGroup = QStringLiteral("查询方式");
    s.fuzzyColumns = {QStringLiteral("C_DB"), QStringLiteral("C_XMMC")};
    s.dateColumn = QStringLiteral("T_FaShengRiQi");
    s.todayAtStart = true;
    s.sums = {{QStringLiteral("in"), QStringLiteral("M_ShouRuJinE")}, {QStringLiteral("out"), QStringLiteral("M_ZhiChuJinE")}};
    s.dayStatus = QStringLiteral("系统提示：{date}日共有 {n} 条，收入 {in} 元，支出 {out} 元");
    s.popup = false;
    s.columns = {{QStringLiteral("C_DB"), QStringLiteral("单号"), 100}, {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额"), 80}};
    s.treeTab = QStringLiteral("收支类别");
    s.treeNodes = {
        {QStringLiteral("今日收支"), QStringLiteral("T_FaShengRiQi = ?"), [] { return QVariantList{todayText()}; },
         QStringLiteral("系统提示：今天共有 {n} 条，收入 {in} 元"), {}},
        {QStringLiteral("收支类别"), QString(), nullptr, QString(),
         {{QStringLiteral("收入类别"), QStringLiteral("C_SuoShuShouZhi = ?"), [] { return QVariantList{QStringLiteral("1")}; },
           QStringLiteral("系统提示：共有 {n} 条收入，{in} 元"), {}}}},
    };
    return s;
}

class LedgerList : public ListWindow {
public:
    LedgerList() : ListWindow(ledgerConfig()) {}

protected:
    void CL_GongNeng(const QString&) override {}
};

}  // namespace

// The initial load lists today's rows; the sums count every row listed
// exactly (0.1 + 0.2, amounts past a float's digits, empty amounts); group
// nodes list nothing; the date group and the missing pop-up follow the
// config.
void TestListWindow::todayFixedTreeAndSums() {
    const QString today = todayText();
    const auto add = [this](const QString& no, const QString& day, const QVariant& in, const QVariant& out, const QString& flag) {
        fx->exec(QStringLiteral("INSERT INTO ") + kLedger +
                     QStringLiteral(" (C_DB, T_FaShengRiQi, M_ShouRuJinE, M_ZhiChuJinE, C_SuoShuShouZhi) VALUES (?, ?, ?, ?, ?)"),
                 {no, day, in, out, flag});
    };
    add(QStringLiteral("ZJ1"), today, QStringLiteral("0.1"), QStringLiteral("0"), QStringLiteral("1"));
    add(QStringLiteral("ZJ2"), today, QStringLiteral("0.2"), QString(), QStringLiteral("1"));
    add(QStringLiteral("ZJ3"), today, QVariant(), QStringLiteral("9999999999999.99"), QStringLiteral("0"));
    add(QStringLiteral("ZJ4"), QStringLiteral("2001-01-01"), QStringLiteral("9999999999999.99"), QStringLiteral("0"), QStringLiteral("1"));

    LedgerList w;
    w.show();
    QCOMPARE(w.GroupBox1->title(), QStringLiteral("查询方式"));
    QCOMPARE(w.DBGrid1->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(w.SQL->recordCount(), 3);
    QCOMPARE(w.status(), QStringLiteral("系统提示：%1日共有 3 条，收入 0.30 元，支出 9999999999999.99 元").arg(today));

    QTreeWidgetItem* group = w.TreeView1->topLevelItem(1);
    QCOMPARE(group->text(0), QStringLiteral("收支类别"));
    QVERIFY(group->isExpanded());
    w.TreeView1->setCurrentItem(group->child(0));
    QCOMPARE(w.SQL->recordCount(), 3);
    QCOMPARE(w.status(), QStringLiteral("系统提示：共有 3 条收入，10000000000000.29 元"));
    w.TreeView1->setCurrentItem(group);  // lists nothing: the rows stay
    QCOMPARE(w.SQL->recordCount(), 3);
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    QCOMPARE(w.status(), QStringLiteral("系统提示：今天共有 3 条，收入 0.30 元"));

    fx->searchList(&w, QStringLiteral("day"), QStringLiteral("2001-01-02"));
    QCOMPARE(w.status(), QStringLiteral("系统提示：2001-01-02日共有 0 条，收入 0.00 元，支出 0.00 元"));
    QVERIFY(fx->dialogs->shown.isEmpty());

    // A stored amount that is no amount: the rows listed, the sums left
    // out and the amount told by its column's title, on either engine.
    add(QStringLiteral("ZJ5"), today, QStringLiteral("12元"), QStringLiteral("0"), QStringLiteral("1"));
    fx->searchList(&w, QStringLiteral("day"), today);
    QCOMPARE(w.SQL->recordCount(), 4);
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("收入金额“12元”不是有效的金额")});
    QCOMPARE(w.status(), QStringLiteral("系统提示：%1日共有 4 条").arg(today));
}

// The calendars' day-of-week headers are read in full in the Chinese locale:
// each name fits its column.
void TestListWindow::calendarDayNamesFit() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    CustomerList w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The picker's calendar is made when the person presses its arrow.
    QDateEdit* picker = w.DateTimePicker1;
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 4, picker->height() / 2));
    QLocale::setDefault(before);
    QCalendarWidget* dropped = picker->calendarWidget();
    QVERIFY(dropped->isVisible());
    dropped->window()->hide();
    for (QCalendarWidget* cal : {w.MonthCalendar1, dropped}) {
        cal->resize(cal->sizeHint());
        cal->show();
        auto* view = cal->findChild<QTableView*>();
        QVERIFY(view);
        QStringList names;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString name = view->model()->index(0, c).data().toString();
            if (name.isEmpty()) continue;
            names << name;
            QVERIFY2(view->fontMetrics().horizontalAdvance(name) + 4 <= view->columnWidth(c), qPrintable(name));
        }
        QCOMPARE(names, (QStringList{"日", "一", "二", "三", "四", "五", "六"}));
    }
}

// A search counts what the clerk typed (the two wildcards the list adds do
// not count), and a longer text gets the same answer on either engine,
// whether a row could match it or not: nothing is asked of the server.
// Without a row held no row reaches the LIKE at all, where SQLite alone
// would never look at the pattern.
void TestListWindow::searchBoundOnTypedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("held");  // a customer's name is the typed text
    QTest::addColumn<int>("found");  // -1: refused
    const QString han256(256, QChar(0x7EF4));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("256, a row holds it") << han256 << true << 1;
    QTest::newRow("256, no rows") << han256 << false << 0;
    QTest::newRow("256 and blanks around") << QStringLiteral("  ") + han256 + QStringLiteral(" ") << true << 1;
    QTest::newRow("255 and one past the BMP") << QString(255, QLatin1Char('a')) + emoji << true << 1;
    QTest::newRow("257, a row holds it") << han256 + QLatin1Char('x') << true << -1;
    QTest::newRow("257, no rows") << han256 + QLatin1Char('x') << false << -1;
    QTest::newRow("256 and one past the BMP") << QString(256, QLatin1Char('a')) + emoji << true << -1;
}

void TestListWindow::searchBoundOnTypedText() {
    QFETCH(QString, typed);
    QFETCH(bool, held);
    QFETCH(int, found);
    if (held) addCustomer(QStringLiteral("K2"), typed.trimmed(), QString());
    CustomerList w;
    w.show();
    const QStringList before = numbers(w.SQL);

    ClientFixture::searchList(&w, QStringLiteral("fuzzy"), typed);
    if (found < 0) {
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("搜索内容过长（超过 256 个字）")});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(w.focusWidget(), w.Edit2);
        QCOMPARE(numbers(w.SQL), before);
        return;
    }
    QVERIFY(fx->dialogs->shown.isEmpty());
    QCOMPARE(numbers(w.SQL), found ? QStringList{"K2"} : QStringList());
}

// A cell shows the start of a long text (painting thousands of characters
// in every cell made a page slow to open); its tip and the row keep the
// whole text.
void TestListWindow::cellShowsTheStartOfALongText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString han(1, QChar(0x7EF4));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("16 KiB") << han.repeated(5461) << han.repeated(200) + QChar(0x2026);
    QTest::newRow("a pair at the cut") << QString(199, QLatin1Char('a')) + emoji + QString(300, QLatin1Char('b'))
                                       << QString(199, QLatin1Char('a')) + QChar(0x2026);
    QTest::newRow("200 shown whole") << han.repeated(200) << han.repeated(200);
}

void TestListWindow::cellShowsTheStartOfALongText() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    addCustomer(QStringLiteral("K1"), name, QString());
    CustomerList w;
    w.show();
    QCOMPARE(numbers(w.SQL), QStringList{"K1"});
    const QModelIndex cell = w.DBGrid1->model()->index(0, 1);
    QCOMPARE(cell.data().toString(), shown);
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), name);
    QCOMPARE(w.SQL->fieldByName(QStringLiteral("C_KeHuMingCheng")).asString(), name);
}

QTEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
