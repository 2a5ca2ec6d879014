// The audit list and its approval dialog against the real server core: the
// day's entries with their sums, the fixed category nodes, approving with a
// changed amount, an entry approved meanwhile by someone else, the void and
// the refusals; a void of an entry approved meanwhile elsewhere voids and
// logs nothing, and the list is loaded again.
#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_SHXX.h"
#include "client/finance/FCWGL_SZSH.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

using namespace cashbook;

// Drives the audit window through its own handlers and reads the results from its status line, its
// row count, the scripted dialogs and the database. Each test starts from a freshly reset fixture
// with one clerk holding 10.00, books entries with book(), then calls open() so that the window
// loads what is there. Approvals run inside a modal callback, which acts on the approval dialog
// while operationClick is still waiting for it. Money is checked through cash(), so an expected
// balance is 10.00 plus or minus the approved amounts.
class TestAudit : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    QString clerk;
    std::unique_ptr<TCWGL_SZSH> w;

    // Stores one entry waiting for audit, with the clerk as its handler. A dir other than 收入
    // becomes an expense, so a mistyped word books money out instead of failing. Entry and invoice
    // share one date and one amount. A failed QVERIFY here returns from this helper alone; the
    // calling test runs on but is marked failed.
    void book(const QString& dir, Party party, const QString& amount, const QDate& day) {
        Entry e;
        e.number = XinBianHao(QStringLiteral("ZJ"));
        e.direction = dir == QStringLiteral("收入") ? Direction::Income : Direction::Expense;
        e.party = party;
        e.partyName = QStringLiteral("路人");
        e.date = e.invoiceDate = day;
        e.item = QStringLiteral("维修");
        e.amount = e.invoiceAmount = amount;
        e.handler = QStringLiteral("李四");
        CashBook b;
        QVERIFY(b.bookForAudit(e, {clerk, QStringLiteral("李四")}).booked());
    }
    // The clerk's balance as the text the database holds, so the comparisons are on exact digits
    // such as 90.00 and not on a rounded number.
    QString cash() {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"),
                          {clerk})
            .toString();
    }
    void open() {
        // The window is made afresh and the global pointer set to it before it is shown. Entries
        // booked after this call are not in the list until something loads it again, which is why
        // most tests book first.
        w = std::make_unique<TCWGL_SZSH>();
        CWGL_SZSH = w.get();
        w->show();
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() {
        // The reset has to come first: the clerk and the 10.00 are written into the emptied data,
        // and clerk then holds the new employee's number for the queries that follow.
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = '10.00' WHERE C_YuanGongID = ?"),
                 {clerk});
    }
    void cleanup() { w.reset(); }

    void initialLoad() {
        const QDate today = QDate::currentDate();
        // Opened on an empty audit table on purpose: the status must say that nothing waits, and
        // the row operations must be off while the reload button stays usable.
        open();
        QCOMPARE(w->GroupBox1->title(), QStringLiteral("查询方式"));
        QCOMPARE(w->status(), QStringLiteral("系统提示：%1没有金额审核。您可进行条件查询审核").arg(todayText()));
        QVERIFY(!w->toolButton("1")->isEnabled() && !w->toolButton("3")->isEnabled());
        QVERIFY(w->ToolButton28->isEnabled());
        book(QStringLiteral("收入"), Party::Other, QStringLiteral("0.1"), today);
        book(QStringLiteral("收入"), Party::Customer, QStringLiteral("0.2"), today);
        book(QStringLiteral("支出"), Party::Merchant, QStringLiteral("5"), today);
        book(QStringLiteral("支出"), Party::Merchant, QStringLiteral("7"), today.addDays(-1));
        // The list does not follow the bookings by itself, so it is reloaded here. Of the four
        // entries the one dated yesterday stays out: income 0.1 + 0.2 reads 0.30, expense reads
        // 5.00, in 3 rows.
        w->ToolButton28Click();
        QCOMPARE(w->SQL->recordCount(), 3);
        QCOMPARE(w->status(), QStringLiteral("系统提示：%1日共有 3 条审核记录，其中审核收入金额 0.30 元，支出金额 5.00 元")
                                  .arg(todayText()));
        QVERIFY(w->toolButton("1")->isEnabled() && w->toolButton("4")->isEnabled());

        w->MonthCalendar1->setSelectedDate(today.addDays(-1));
        w->MonthCalendar1Click();
        QCOMPARE(w->status(), QStringLiteral("系统提示：%1日共有 1 条审核记录，其中审核收入金额 0.00 元，支出金额 7.00 元")
                                  .arg(dateText(today.addDays(-1))));
        // Both ends of the range count. Yesterday's 7 and today's 5 give 12.00 of expense, and
        // with the two incomes that makes 4 entries.
        w->DateTimePicker1->setDate(today.addDays(-1));
        w->DateTimePicker2->setDate(today);
        w->SpeedButton1Click();
        QCOMPARE(w->status(), QStringLiteral("系统提示：从%1到%2日共登记 4 条审核记录，其中审核收入金额 0.30 元，支出金额 12.00 元")
                                  .arg(dateText(today.addDays(-1)), todayText()));
    }

    // The frame's filters, run through the frame as any caller does, write
    // the audit list's texts with its sums.
    void filtersThroughFrame_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("status");
        const QString today = todayText(), yesterday = dateText(QDate::currentDate().addDays(-1));
        QTest::newRow("day") << "day" << yesterday << 1
                             << QStringLiteral("系统提示：%1日共有 1 条审核记录，其中审核收入金额 0.00 元，支出金额 7.00 元")
                                    .arg(yesterday);
        // With no rows the sums read a bare 0, while a day that has rows but no income reads 0.00,
        // as in the case above. Both spellings are part of the expected text.
        QTest::newRow("day without rows") << "day" << "2001-01-02" << 0
                                          << "系统提示：2001-01-02日共有 0 条审核记录，其中审核收入金额 0 元，支出金额 0 元";
        // The two dates of a range travel in one string, parted by a bar, since the search helper
        // takes a single text for each kind of filter.
        QTest::newRow("range") << "range" << yesterday + "|" + today << 3
                               << QStringLiteral("系统提示：从%1到%2日共登记 3 条审核记录，其中审核收入金额 0.30 元，支出金额 7.00 元")
                                      .arg(yesterday, today);
        // 路人 is the party name that book() gives to its entries, so the search finds all three
        // whatever their date or direction. Its status line carries no sums.
        QTest::newRow("search") << "fuzzy" << "路人" << 3 << "系统提示：系统共查询到 3 条收支审核。";
    }
    void filtersThroughFrame() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QString, status);
        const QDate today = QDate::currentDate();
        book(QStringLiteral("收入"), Party::Other, QStringLiteral("0.1"), today);
        book(QStringLiteral("收入"), Party::Customer, QStringLiteral("0.2"), today);
        book(QStringLiteral("支出"), Party::Merchant, QStringLiteral("7"), today.addDays(-1));
        open();
        ClientFixture::searchList(w.get(), kind, text);
        QCOMPARE(w->SQL->recordCount(), rows);
        QCOMPARE(w->status(), status);
        // The row operations follow the result of the filter: the day without rows must switch
        // them off again although the list had rows when it was opened.
        QCOMPARE(w->toolButton("1")->isEnabled(), rows > 0);
        QVERIFY(fx->dialogs->shown.isEmpty());
    }

    void treeNodes_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("status");
        QTest::newRow("today") << "今日收支审核" << 2 << "系统提示： 今天共有2 条收支审核";
        QTest::newRow("yesterday") << "昨日收支审核" << 1 << "系统提示： 昨日共有1 条收支审核";
        QTest::newRow("income") << "收入类别审核" << 1 << "系统提示： 共有1 条收入审核";
        QTest::newRow("expense") << "支出类别审核" << 2 << "系统提示： 共有2 条支出审核";
        QTest::newRow("merchants") << "商家结算审核" << 2 << "系统提示： 共有2 条商家结算审核";
        QTest::newRow("employees") << "员工结算审核" << 0 << "系统提示： 共有0 条员工结算审核";
        // An empty status stands for "unchanged": the test then compares with the line shown
        // before the node was selected. The 3 rows are likewise those loaded earlier.
        QTest::newRow("group node loads nothing") << "结算类别审核" << 3 << "";
    }
    void treeNodes() {
        QFETCH(QString, node);
        QFETCH(int, rows);
        QFETCH(QString, status);
        const QDate today = QDate::currentDate();
        book(QStringLiteral("收入"), Party::Other, QStringLiteral("1"), today);
        book(QStringLiteral("支出"), Party::Merchant, QStringLiteral("2"), today);
        book(QStringLiteral("支出"), Party::Merchant, QStringLiteral("3"), today.addDays(-1));
        open();
        w->DateTimePicker1->setDate(today.addDays(-1));
        // Loading three rows first makes the group node's case telling. Had selecting it loaded
        // today's entries instead, the list would show 2 rows and not the 3 already there.
        w->SpeedButton1Click();  // all three
        const QString before = w->status();
        // The nodes are nested, hence the recursive search. Exactly one match is required so that
        // the selection below cannot land on another node with the same label.
        const auto found = w->TreeView1->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        w->TreeView1->setCurrentItem(found.first());
        QCOMPARE(w->SQL->recordCount(), rows);
        QCOMPARE(w->status(), status.isEmpty() ? before : status);
    }

    // Approved with a changed amount; the list shows what is left.
    void approve() {
        book(QStringLiteral("收入"), Party::Other, QStringLiteral("100"), QDate::currentDate());
        open();
        // Read before the approval, because the row has left the list by the time the number is
        // needed to find the booked cash row.
        const QString number = w->SQL->fieldByName(QStringLiteral("C_DB")).asString();
        fx->dialogs->onModal([&](QDialog* d) {
            auto* a = qobject_cast<TCWGL_SHXX*>(d);
            if (!a) return int(QDialog::Rejected);
            // QCOMPARE and QVERIFY leave a function with a plain return, which does not compile in
            // a callback that returns int. The inner lambda returns nothing and so can hold them.
            [&] {
                QCOMPARE(a->windowTitle(), QStringLiteral("收支审核"));
                QCOMPARE(a->Edit8->text(), QStringLiteral("100"));
                QVERIFY(a->Edit8->isEnabled() && a->SpeedButton1->isVisibleTo(a));
            }();
            a->Edit8->setText(QStringLiteral("80"));
            fx->dialogs->answerQuestions({true});
            a->SpeedButton1Click();
            // A dialog still visible has not accepted the approval, so it is rejected to let the
            // modal call end. Otherwise the result it closed with is handed on.
            return a->isVisible() ? int(QDialog::Rejected) : a->result();
        });
        w->operationClick(QStringLiteral("1"));
        QVERIFY(fx->dialogs->contains(QStringLiteral("审核现金收入成功")));
        // 10.00 plus the approved 80, not the booked 100. The cash row read next must carry the
        // same 80.
        QCOMPARE(cash(), QStringLiteral("90.00"));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM CWGL_GongSiXianJinShouZhiQing_SJB WHERE C_DB = ?"),
                            {number})
                     .toString(),
                 QStringLiteral("80"));
        QCOMPARE(w->SQL->recordCount(), 0);
        QVERIFY(fx->logRows().last().endsWith(QStringLiteral("审核现金金额 80 元|收入成功")));
    }

    // An approved amount that is no amount is told in the money kit's words
    // before the question; nothing is booked and the entry waits.
    void approveNotAnAmount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("invoiceAmount");
        QTest::addColumn<QString>("message");
        QTest::newRow("two points") << "1.2.3" << "100" << "收支金额“1.2.3”不是有效的金额";
        // The first amount is valid here, so the message must come from the invoice box: both
        // boxes are checked, and each is named in its own words.
        QTest::newRow("invoice, three decimals") << "100" << "1.005" << "开票金额“1.005”不是有效的金额：最多两位小数";
    }
    void approveNotAnAmount() {
        QFETCH(QString, amount);
        QFETCH(QString, invoiceAmount);
        QFETCH(QString, message);
        book(QStringLiteral("收入"), Party::Other, QStringLiteral("100"), QDate::currentDate());
        open();
        fx->dialogs->clear();
        bool stayed = false;
        fx->dialogs->onModal([&](QDialog* d) {
            auto* a = qobject_cast<TCWGL_SHXX*>(d);
            if (!a) return int(QDialog::Rejected);
            a->Edit8->setText(amount);
            a->Edit9->setText(invoiceAmount);
            a->SpeedButton1Click();
            // Noted inside the callback, since the dialog is rejected right after and its
            // visibility could no longer tell whether the refusal had kept it open.
            stayed = a->isVisible();
            return int(QDialog::Rejected);
        });
        w->operationClick(QStringLiteral("1"));
        QVERIFY(stayed);
        // The error must be the single text shown. No answer is scripted for the approval
        // question, and its text in this list would fail the comparison.
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(fx->count(QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB")), 0);
        QCOMPARE(fx->count(QStringLiteral("CWGL_GongSiShouZhiShenHeQingKuang_SJB")), 1);
        QCOMPARE(cash(), QStringLiteral("10.00"));
    }

    // Opened, then approved by another approver before 审核: told, booked once.
    void approvedMeanwhile() {
        book(QStringLiteral("支出"), Party::Other, QStringLiteral("4"), QDate::currentDate());
        open();
        const qint64 id = w->SQL->fieldByName(QStringLiteral("ID")).asInteger();
        fx->dialogs->onModal([&](QDialog* d) {
            auto* a = qobject_cast<TCWGL_SHXX*>(d);
            if (!a) return int(QDialog::Rejected);
            CashBook other;
            // The approval by the other side happens after this dialog has opened on the entry and
            // before its own button is pressed, so the dialog acts on an entry that has gone.
            [&] { QVERIFY(other.approve({id, QStringLiteral("4"), QStringLiteral("4"), QString()}).booked()); }();
            fx->dialogs->answerQuestions({true});
            a->SpeedButton1Click();
            return a->isVisible() ? int(QDialog::Rejected) : a->result();
        });
        w->operationClick(QStringLiteral("1"));
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前收支审核不存在或已审核"));
        // 10.00 less 4, taken once. A second booking would leave 2.00 and a second cash row.
        QCOMPARE(cash(), QStringLiteral("6.00"));
        QCOMPARE(fx->count(QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB")), 1);

        // Opening it again finds it gone.
        fx->dialogs->onModal([](QDialog* d) { return d->isVisible() ? int(QDialog::Rejected) : d->result(); });
        w->operationClick(QStringLiteral("2"));
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前收支审核不存在或已审核"));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    }

    void voidAndRefusals() {
        book(QStringLiteral("收入"), Party::Other, QStringLiteral("5"), QDate::currentDate());
        open();
        const QString number = w->SQL->fieldByName(QStringLiteral("C_DB")).asString();
        fx->dialogs->answerQuestions({true});
        w->operationClick(QStringLiteral("3"));
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前收支审核", "作废收支审核成功"}));
        QCOMPARE(fx->count(QStringLiteral("CWGL_GongSiShouZhiShenHeQingKuang_SJB")), 0);
        QCOMPARE(fx->logRows().last(), QStringLiteral("收支审核管理|admin作废收支审核%1|作废成功").arg(number));
        // A void removes the waiting entry and leaves the clerk's money alone, so the balance is
        // still the starting 10.00.
        QCOMPARE(cash(), QStringLiteral("10.00"));

        fx->dialogs->clear();
        // Three refusals are gathered and compared together: operation 5 while still logged in as
        // admin, operation 4 as a clerk without a grant, and operation 3 after the grant, which
        // does not cover it. The login must change between the first and the second.
        w->operationClick(QStringLiteral("5"));
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk);
        w->operationClick(QStringLiteral("4"));
        fx->grant(clerk, QStringLiteral("收支审核"), QStringLiteral("1101"));
        w->operationClick(QStringLiteral("3"));
        QCOMPARE(fx->dialogs->texts(), QStringList(3, QStringLiteral("您没有当前权限,请与超级管理员联系")));
    }

    // Another workstation approves the entry while this one asks whether
    // to void it: the void finds no entry, says so and logs nothing.
    void voidOfEntryApprovedMeanwhile() {
        book(QStringLiteral("收入"), Party::Other, QStringLiteral("5"), QDate::currentDate());
        open();
        const qint64 id = w->SQL->fieldByName(QStringLiteral("ID")).asInteger();
        const quint16 port = fx->port();
        bool approved = false;
        // Runs while the void question is open, after the entry was chosen and before the answer.
        // The second workstation has a connection of its own, so its approval is committed
        // independently of this window.
        fx->dialogs->onQuestion([&](const QString&) {
            Workstation ws(port);
            CashBook other(&ws.q);
            approved = other.approve({id, QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("收支审核管理")}).booked();
            return true;
        });
        w->operationClick(QStringLiteral("3"));
        // The callback holds references to this test's local variables, so it is taken away before
        // they go out of scope.
        fx->dialogs->onQuestion(nullptr);
        // Without this check the test could pass through some other refusal, with no approval
        // having taken place in between.
        QVERIFY(approved);
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前收支审核", "当前收支审核不存在或已审核"}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QCOMPARE(fx->count(QStringLiteral("CWGL_GongSiShouZhiShenHeQingKuang_SJB")), 0);
        QCOMPARE(fx->count(QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB")), 1);
        for (const QString& row : fx->logRows()) QVERIFY2(!row.contains(QStringLiteral("作废")), qPrintable(row));
        // 10.00 plus the 5 approved by the other workstation; the failed void takes nothing back.
        QCOMPARE(cash(), QStringLiteral("15.00"));
        // The list shows it gone: no stale row to void again.
        QCOMPARE(w->SQL->recordCount(), 0);
    }
};

QTEST_MAIN(TestAudit)
#include "tst_audit.moc"
