// The appliance archive list through its window against the real server
// core: paging over 20 a page (an empty table and page 0 included), the
// custom entries and the repair history of the selected appliance with the
// details of its orders, the history search, and the deletes (an appliance
// no order names; a closed order with all its rows, together or not at all).
#include "client/repair/FWXYW_DQDAGL.h"
#include "client/repair/OrderDetailTabs.h"
#include "client/repair/OrderKinds.h"
#include "client/kit/PagedList.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/RepairOrders.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {
// A row clicked as a person would.
void clickRow(QTableView* grid, int row) {
    // visualRect answers in viewport coordinates, so the click goes to the grid's viewport and not
    // to the grid itself. The row must be scrolled into view, or its centre lies outside the area
    // that takes the click.
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}
}  // namespace

// One fixture serves the whole class and is reset before each test, while the window is built anew
// by openList. Tests insert their rows first and open the window afterwards, so its first listing
// already holds them. Whatever a test changes in the database after openList stands for another
// workstation's work that the window has not read yet.
class TestArchiveList : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    // Owns the window under test. The pointer that openList hands out is only borrowed and ends
    // with the reset in cleanup.
    std::unique_ptr<TWXYW_DQDAGL> list;
    QString clerk;

    // Only the appliance number and the customer number vary. The other columns are the same in
    // every row, so a search can tell two appliances apart by these two alone.
    void addArchive(const QString& number, const QString& customer = QStringLiteral("KH1")) {
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kArchive
                     + QStringLiteral(" (I_DQBH, I_KHID, C_DQLB, C_DQPZ, C_DQXH, D_CJRQ) VALUES (?, ?, '洗衣机', '滚筒', "
                                      "'XQG70', '2025-03-01')"),
                 {number, customer});
    }
    // A closed carry-in order of appliance "D" + number with one row of each
    // child table and its notes and warranty.
    void addClosedOrder(const QString& number) {
        // The order is tied to its appliance by name only: a test has to add the archive row "D" +
        // number itself, with the same number it passes here.
        OrderRow o;
        o.number = number;
        o.kind = QStringLiteral("送修维修业务");
        o.state = repair::state::QuJiWanCheng;
        o.open = false;
        addOrder(*fx, o);
        // An UPDATE, because addOrder has already written the detail row; on a missing row it
        // would change nothing. The blanks around the note are deliberate: historyAndDetails
        // expects the text without them.
        fx->exec(QStringLiteral("UPDATE WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB SET C_WXJY = ' 换电机 ', T_WCSJ = '2025-03-05', "
                                "D_BXSJ = '2025-06-05', C_BXSM = '保修三个月' WHERE I_YWBH = ?"),
                 {number});
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kParts
                     + QStringLiteral(" (I_YWBH, C_PJMC, M_XGSM, I_PJSL, M_HJJE, C_PJLY) VALUES (?, '电机', '80', '1', '80', "
                                      "'员工库存')"),
                 {number});
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kItems
                     + QStringLiteral(" (I_YWBH, C_XMMC, M_XMJE) VALUES (?, '检测', '20')"),
                 {number});
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kStaff
                     + QStringLiteral(" (I_YWBH, C_YGBH, C_YGXM, M_YWJE) VALUES (?, 'YG1', '张三', '30')"),
                 {number});
    }
    // Adds up the order's rows over five tables. After addClosedOrder each holds one, so 5 means
    // nothing was lost and 0 means everything went. The follow-up table is left out because a
    // delete keeps its rows.
    int rowsOf(const QString& number) {
        int n = 0;
        for (const QString& t : {repair::kOrders, repair::kParts, repair::kItems, repair::kStaff,
                                 QStringLiteral("WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB")})
            n += fx->count(t, QStringLiteral("I_YWBH = ?"), {number});
        return n;
    }
    TWXYW_DQDAGL* openList() {
        list = std::make_unique<TWXYW_DQDAGL>();
        list->show();
        return list.get();
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() {
        // The reset comes first because the employee row must survive it. The number that
        // addEmployee returns is then needed for both the login and the grant, and both are in
        // place before a test opens the window.
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk);
        fx->grant(clerk, QStringLiteral("电器档案管理"));
    }
    void cleanup() {
        // The window is destroyed before the check, so a dialog raised while it closes is counted
        // as well.
        list.reset();
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    void paging_data() {
        QTest::addColumn<int>("rows");
        // The two ends of the page arithmetic: no page at all, and 45 rows, which make two full
        // pages and a last one of 5.
        QTest::newRow("empty table") << 0;
        QTest::newRow("three pages") << 45;
    }
    void paging() {
        QFETCH(int, rows);
        // Gives DA100 to DA144. The numbers all have three digits, so they sort as text in the
        // order they were inserted.
        for (int i = 0; i < rows; ++i) addArchive(QStringLiteral("DA%1").arg(i + 100));
        TWXYW_DQDAGL* l = openList();
        PagedList* p = l->paging;
        // Rounds up in whole numbers: 45 rows give 64 / 20 = 3 pages, and 0 rows give 19 / 20 = 0.
        const int pages = (rows + 19) / 20;
        QCOMPARE(p->Label1->text(), QStringLiteral("系统提示：共有电器档案 %1 条，合计：%2 页，每页20条。").arg(rows).arg(pages));
        QCOMPARE(p->Edit1->text(), QStringLiteral("1"));
        QCOMPARE(l->SQL->recordCount(), std::min(rows, 20));

        // 尾页 and page 0 never ask for a negative count, also on an empty table.
        p->SpeedButton5Click();
        // The last page of 45 rows holds 45 - 40 = 5. The empty table has no last page, and the
        // jump must still leave an empty list.
        QCOMPARE(l->SQL->recordCount(), rows ? 5 : 0);
        QVERIFY(p->PageCount >= 0);
        // Page 0 is taken as page 1: the first rows are listed and the box is corrected to 1.
        p->Edit1->setText(QStringLiteral("0"));
        p->SpeedButton6Click();
        QCOMPARE(l->SQL->recordCount(), std::min(rows, 20));
        QCOMPARE(p->Edit1->text(), QStringLiteral("1"));
        // PageCount is 0 on the first page even when there are three pages, so it must not be read
        // as the number of pages.
        QCOMPARE(p->PageCount, 0);
        // With 45 rows this moves to page 2 without a message. On the empty table page 1 is
        // already both the last and the first page, so either direction is refused.
        p->SpeedButton4Click();
        if (rows == 0) {
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前已到最后一页"));
            p->SpeedButton3Click();
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前已到最前一页"));
            // Without a selected appliance there is nothing to act on, so the buttons that need a
            // row are off.
            QVERIFY(!l->toolButton(QStringLiteral("2"))->isEnabled());
            QVERIFY(!l->ToolButton13->isEnabled());
            return;
        }
        p->SpeedButton4Click();  // page 3
        QCOMPARE(p->Edit1->text(), QStringLiteral("3"));
        p->SpeedButton2Click();  // 首页, then 下一页: page 2
        p->SpeedButton4Click();
        QCOMPARE(p->Edit1->text(), QStringLiteral("2"));
        // Page 2 begins after 20 rows, and 100 + 20 gives DA120. A step that skipped or repeated a
        // row would show here.
        QCOMPARE(l->SQL->fieldByName(QStringLiteral("I_DQBH")).asString(), QStringLiteral("DA120"));
        p->SpeedButton2Click();
        p->SpeedButton3Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前已到最前一页"));
        // One past the last of the three pages: unlike page 0, this is refused with a message.
        p->Edit1->setText(QStringLiteral("4"));
        p->SpeedButton6Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("您输入的页数已大于最大页数"));
    }

    // The selected appliance's entries, history and the details of its order.
    void historyAndDetails() {
        // This number is "D" + the number of the order added below, which makes the order part of
        // this appliance's history. It is inserted first and expected in row 0, the row selected
        // on opening; DA2 follows in row 1.
        addArchive(QStringLiteral("DKH20250301100000"));
        addArchive(QStringLiteral("DA2"));
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kArchiveEntries
                     + QStringLiteral(" (I_DQBH, C_MC, C_SM) VALUES ('DKH20250301100000', '颜色', '白色')"));
        addClosedOrder(QStringLiteral("KH20250301100000"));
        TWXYW_DQDAGL* l = openList();
        // isVisibleTo asks whether the grid itself was hidden inside the window. It is shown only
        // for an appliance that has entries.
        QVERIFY(l->DBGrid3->isVisibleTo(l));
        QCOMPARE(l->SQL_b->recordCount(), 1);
        QCOMPARE(l->StatusBar1->currentMessage(), QStringLiteral("系统提示：当前电器共有 1 条业务记录。"));
        QVERIFY(l->ToolButton13->isEnabled());
        QCOMPARE(l->Details->parts->recordCount(), 1);
        QCOMPARE(l->Details->items->recordCount(), 1);
        QCOMPARE(l->Details->staff->recordCount(), 1);
        QCOMPARE(l->Details->notes->toPlainText(), QStringLiteral("换电机"));
        QCOMPARE(l->Details->warrantyTo->text(), QStringLiteral("2025-06-05"));

        // A history search does not reload the details.
        l->SpeedButton8Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("请输入维修历史信息"));
        l->ComboBox1->setEditText(QStringLiteral("nobody"));
        l->SpeedButton8Click();
        // The search empties the history and switches the delete button off, yet the details still
        // show the order loaded before. The button therefore has to follow SQL_b and not what the
        // details display.
        QCOMPARE(l->SQL_b->recordCount(), 0);
        QVERIFY(!l->ToolButton13->isEnabled());
        QCOMPARE(l->Details->notes->toPlainText(), QStringLiteral("换电机"));

        // An appliance without entries or orders.
        clickRow(l->DBGrid1, 1);
        QVERIFY(!l->DBGrid3->isVisibleTo(l));
        QCOMPARE(l->SQL_b->recordCount(), 0);
        QVERIFY(!l->ToolButton13->isEnabled());
        QCOMPARE(l->Details->notes->toPlainText(), QString());
        QCOMPARE(l->Details->parts->recordCount(), 0);
    }

    void deleteAppliance() {
        addArchive(QStringLiteral("DKH20250301100000"));
        addArchive(QStringLiteral("DA2"));
        // The entry belongs to DA2, the appliance that can be deleted, so the later count of 0
        // proves that entries go with their appliance.
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kArchiveEntries
                     + QStringLiteral(" (I_DQBH, C_MC, C_SM) VALUES ('DA2', '颜色', '白色')"));
        addClosedOrder(QStringLiteral("KH20250301100000"));
        TWXYW_DQDAGL* l = openList();
        // No answer is queued for this click: the refusal is expected before any question is
        // asked.
        l->toolButton(QStringLiteral("4"))->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前电器还有业务存在，不能删除"));
        QCOMPARE(fx->count(repair::kArchive), 2);

        clickRow(l->DBGrid1, 1);
        // The answer must be queued before the click, because the question is raised and answered
        // while the click is being handled.
        fx->dialogs->answerQuestions({true});
        l->toolButton(QStringLiteral("4"))->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("删除电器档案成功"));
        QCOMPARE(fx->count(repair::kArchive, QStringLiteral("I_DQBH = 'DA2'")), 0);
        QCOMPARE(fx->count(repair::kArchiveEntries), 0);
        QVERIFY(fx->logRows().contains(QStringLiteral("电器档案管理|李四删除电器档案DA2|删除成功")));
        QCOMPARE(l->SQL->recordCount(), 1);
    }

    // A closed order goes with all its rows; an order open, or reopened on
    // another workstation, keeps every row.
    void deleteOrder_data() {
        // The three cases differ in when the order is open: never, before the window lists it, or
        // only afterwards.
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << QStringLiteral("closed");
        QTest::newRow("open") << QStringLiteral("open");
        QTest::newRow("reopened meanwhile") << QStringLiteral("reopened");
    }
    void deleteOrder() {
        QFETCH(QString, how);
        const QString number = QStringLiteral("KH20250301100000");
        addArchive(QStringLiteral("D") + number);
        addClosedOrder(number);
        // A follow-up row of the same order, which rowsOf does not count, so that the end of the
        // test can check it separately.
        fx->exec(QStringLiteral("INSERT INTO WXYW_GenZongYeWuXiangXi_SJB (I_YWBH) VALUES (?)"), {number});
        // Set before openList, so the window itself sees an open order and refuses without asking.
        // The statement needs no WHERE because the table holds a single order.
        if (how == QLatin1String("open"))
            fx->exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET CTQX = '1'"));
        TWXYW_DQDAGL* l = openList();
        // Set after openList: the window still believes the order closed and asks for
        // confirmation, so the refusal has to come from the delete itself.
        if (how == QLatin1String("reopened"))
            fx->exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET CTQX = '1'"));
        if (how != QLatin1String("open")) fx->dialogs->answerQuestions({true});
        l->ToolButton13->click();
        if (how == QLatin1String("open")) {
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前电器正在处理中，不能删除"));
            QCOMPARE(rowsOf(number), 5);
            return;
        }
        if (how == QLatin1String("reopened")) {
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("删除业务历史失败"));
            // All five rows must remain. A delete that removed child rows before finding the order
            // open would leave fewer.
            QCOMPARE(rowsOf(number), 5);
            return;
        }
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("删除业务历史成功"));
        QCOMPARE(rowsOf(number), 0);
        QCOMPARE(fx->count(QStringLiteral("WXYW_GenZongYeWuXiangXi_SJB")), 1);  // follow-ups stay
        QVERIFY(fx->logRows().contains(QStringLiteral("电器档案管理|李四删除业务历史") + number + QStringLiteral("|删除成功")));
        QCOMPARE(l->SQL_b->recordCount(), 0);
    }

    void searchAndCodesWithoutAction() {
        // The customer number is the only place where KH9 occurs, so finding one row shows that
        // the fuzzy search covers that column.
        addArchive(QStringLiteral("DA1"), QStringLiteral("KH9"));
        addArchive(QStringLiteral("DA2"));
        TWXYW_DQDAGL* l = openList();
        ClientFixture::searchList(l, QStringLiteral("fuzzy"), QStringLiteral("KH9"));
        QCOMPARE(l->SQL->recordCount(), 1);
        QCOMPARE(l->status(), QStringLiteral("系统提示：系统共查询到 1 条电器档案信息。"));
        // Code 8 has no action behind it in this window. Even a clerk holding the window's
        // permission gets the refusal, which names the code.
        l->operationClick(QStringLiteral("8"));
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("您没有当前权限，请与超级管理员联系，问题#8"));
    }
};

// The test class sits in a source file, so the moc output is included below; without it the class
// would lack its meta-object and the slots could not be found and run.
QTEST_MAIN(TestArchiveList)
#include "tst_archivelist.moc"
