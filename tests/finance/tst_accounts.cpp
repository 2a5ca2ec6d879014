// Company accounts through their windows against the real server core: the
// account dialog (add, modify keeping the balance, the missing account), the
// list with the money flows of its current account (range, totals, search,
// delete, 清空, the delete refused while flows exist, the flow permission),
// and the account chooser (tree, state, adding on the way, permissions).
#include "client/finance/FCWGL_GSYWXZ.h"
#include "client/finance/FCWGL_GSZHGL.h"
#include "client/finance/FCWGL_GSZHXX.h"
#include "client/finance/FCWGL_ZJDBGL.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {

// Table names are joined into the SQL text because a placeholder can stand for a value but not for
// a table; the values themselves are bound through ?.
const QString kAccounts = QStringLiteral("CWGL_GongSiZhangHuXiangXi_SJB");
const QString kFlows = QStringLiteral("CWGL_GongSiZhangHuLiuDongQingKuang_SJB");
// Module name under which flowPermission grants its flags; the delete log rows begin with the same
// text.
const QString kModule = QStringLiteral("公司账户管理");

// Builds the footer the list is expected to show after a flow query. With n = 2, in "100.10" and
// out "0.20" it yields "共登记 2 条资金流动", then the inflow, then the outflow. The comparison is exact,
// so the amounts must come with their two decimals.
QString flowStatus(const QString& from, const QString& to, int n, const QString& in, const QString& out) {
    // An empty range has a fixed sentence of its own, punctuation included. The two sums are
    // ignored here, which is why callers pass {} for them.
    if (n == 0)
        return QStringLiteral("系统提示：从%1到%2日共登记 0 条资金流动。合计流入金额：0.00元，，支出金额：0.00元。").arg(from, to);
    // The five texts go in by one arg call, which takes strings alone, hence the QString::number
    // around n.
    return QStringLiteral("系统提示：从%1到%2日共登记 %3 条资金流动。合计流入金额：%4元，支出金额：%5元。")
        .arg(from, to, QString::number(n), in, out);
}

}  // namespace

// One fixture serves the whole class and is reset before each test. Rows are seeded straight into
// the tables, a window is opened through openList or openDialog or built in the test, and the
// outcome is read from the recorded dialogs, the window's footer, the tables and the log rows.
class TestAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    // The windows are members rather than locals so that cleanup can destroy them even when a
    // failed QCOMPARE leaves the test early. They are declared after fx, so they also go before it
    // if the class itself is destroyed.
    std::unique_ptr<TCWGL_GSZHGL> list;
    std::unique_ptr<TCWGL_GSZHXX> dialog;
    std::unique_ptr<TCWGL_GSYWXZ> chooser;

    // Stores an account without going through the dialog and returns its ID as text, the form
    // addFlow wants for its account.
    QString addAccount(const QString& no, const QString& name, const QString& balance = QStringLiteral("1000")) {
        fx->exec(QStringLiteral("INSERT INTO ") + kAccounts +
                     QStringLiteral(" (C_GongSiZhangHao, C_ZhangHuMingCheng, M_ZhanghuZiJin, I_FuWuReXian, D_ChuangJianRiQi) "
                                    "VALUES (?, ?, ?, '95588', '2025-01-01')"),
                 {no, name, balance});
        // The ID is looked up by account number, so a number may be used once per test; with two
        // rows of the same number the result could belong to either.
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kAccounts + QStringLiteral(" WHERE C_GongSiZhangHao = ?"), {no})
            .toString();
    }
    // The outflow comes before the inflow: addFlow(a1, today(), "0", "100.10", ...) is 100.10
    // received. The date decides whether the flow lies within the pane's range.
    void addFlow(const QString& account, const QString& date, const QString& out, const QString& in, const QString& remark) {
        fx->exec(QStringLiteral("INSERT INTO ") + kFlows +
                     QStringLiteral(" (C_ZhangHuID, I_ZhiLiuBianHao, C_ZhiLiuLeiBie, M_ZhiChuJinE, M_LiuRuJine, D_ChuangJianRiQi, "
                                    "C_BeiZhu) VALUES (?, 'DB20250101000000', '备用金', ?, ?, ?, ?)"),
                 {account, out, in, date, remark});
    }
    // The returned pointer is borrowed, since list keeps the ownership. A second call destroys the
    // window opened before, and pointers to it with it.
    TCWGL_GSZHGL* openList() {
        list = std::make_unique<TCWGL_GSZHGL>();
        list->show();
        return list.get();
    }
    // Opens the dialog in a mode, "1" to add and "2" to modify. Mode and number are set before
    // show(), because the tests expect the loaded balance, or the message about a missing account,
    // as soon as this returns.
    TCWGL_GSZHXX* openDialog(const QString& mode, const QString& number = QString()) {
        dialog = std::make_unique<TCWGL_GSZHXX>();
        dialog->Var_GongNeng = mode;
        dialog->Var_YinYong = QStringLiteral("0");
        dialog->Edit1->setText(number);
        dialog->setWindowTitle(TCWGL_GSZHXX::captionFor(mode));
        dialog->show();
        return dialog.get();
    }
    // The grid's row as the person clicks it (the flows follow).
    void clickRow(int row) {
        // The selection is followed by a real click, sent to the viewport because an item view
        // takes its mouse events there and visualRect gives viewport coordinates.
        list->DBGrid1->selectRow(row);
        QTest::mouseClick(list->DBGrid1->viewport(), Qt::LeftButton, {},
                          list->DBGrid1->visualRect(list->DBGrid1->model()->index(row, 0)).center());
    }
    // Today as the stored date text. A flow dated with it falls into the range the pane opens
    // with, which runs from today to today.
    QString today() const { return todayText(); }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() {
        // The windows work against the fixture's server, so they are destroyed before it.
        chooser.reset();
        dialog.reset();
        list.reset();
        fx.reset();
    }
    // Runs before each test and each data row, so the tests can state absolute row counts without
    // allowing for what an earlier one stored.
    void init() { fx->reset(); }
    void cleanup() {
        chooser.reset();
        dialog.reset();
        list.reset();
        // Checked after the windows are gone. A dialog no test had planned for fails the test
        // here, with its text as the reason, even if the test's own checks passed.
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void addAccountDialog_data();
    void addAccountDialog();
    void modifyKeepsNumberAndBalance();
    void missingAccountTurnsIntoAdd();
    void flowsFollowTheCurrentAccount();
    void deleteWaitsForEveryFlow();
    void flowPermission_data();
    void flowPermission();
    void chooserTreeAndState();
    void chooserAddsOnTheWay();
};

// The test seeds A1 beforehand, so A9 is free and A1 is taken. The first two rows are accepted;
// each of the other three breaks one rule and expects that rule's message as the last one shown.
void TestAccounts::addAccountDialog_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");  // the balance stored; empty: no row added

    QTest::newRow("balance kept as typed") << "A9" << "1000" << "公司账户添加成功" << "1000";
    // The balance is stored as typed, "12.5" and not "12.50", since the test compares the texts.
    QTest::newRow("cents") << "A9" << "12.5" << "公司账户添加成功" << "12.5";
    QTest::newRow("number in use") << "A1" << "5" << "当前账户编号存在,请更改其它编号" << "";
    QTest::newRow("three decimals") << "A9" << "1.234" << "账户资金“1.234”不是有效的金额：最多两位小数" << "";
    QTest::newRow("no balance") << "A9" << "" << "请输入账户资金" << "";
}

void TestAccounts::addAccountDialog() {
    QFETCH(QString, number);
    QFETCH(QString, balance);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    addAccount(QStringLiteral("A1"), QStringLiteral("工行基本户"));

    auto* d = openDialog(QStringLiteral("1"));
    // A new account is offered a balance of 0; the row with an empty balance has to clear this
    // field to provoke its message.
    QCOMPARE(d->Edit2->text(), QStringLiteral("0"));
    d->Edit1->setText(number);
    d->ComboBox1->setCurrentText(QStringLiteral("中国银行"));
    d->Edit2->setText(balance);
    // Answers are queued before the click, because click() returns after the dialogs are over. A
    // refused entry is expected to stop ahead of the question, so it gets no answer.
    if (!stored.isEmpty()) fx->dialogs->answerQuestions({true});
    d->SpeedButton1->click();

    QCOMPARE(fx->dialogs->last().text, message);
    // A1 accounts for one row; a second one appears when the entry was accepted.
    QCOMPARE(fx->count(kAccounts), stored.isEmpty() ? 1 : 2);
    if (stored.isEmpty()) {
        // After a refusal the dialog stays open, so that the person can correct the entry.
        QVERIFY(d->isVisible());
        return;
    }
    QCOMPARE(fx->dialogs->texts().constFirst(), QStringLiteral("是否添加当前账户"));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ZhanghuZiJin FROM ") + kAccounts + QStringLiteral(" WHERE C_GongSiZhangHao = ?"),
                        {number})
                 .toString(),
             stored);
    // Both accepted rows use A9, so the number can be written out. The log row reads operation,
    // then who did what, then the result.
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司账户添加|admin添加公司账户A9|添加成功")});
    QVERIFY(!d->isVisible());
}

// The balance must survive a modify, even if it changed in the table after the dialog loaded it.
// Three values are kept apart for this: 1000 loaded, 900.00 stored meanwhile, 5 put into the
// field.
void TestAccounts::modifyKeepsNumberAndBalance() {
    addAccount(QStringLiteral("A1"), QStringLiteral("工行基本户"), QStringLiteral("1000"));
    auto* d = openDialog(QStringLiteral("2"), QStringLiteral("A1"));
    QVERIFY(!d->Edit1->isEnabled());
    QVERIFY(!d->Edit2->isEnabled());
    QCOMPARE(d->Edit2->text(), QStringLiteral("1000"));
    // An allocation on another workstation meanwhile: the modify keeps it.
    fx->exec(QStringLiteral("UPDATE ") + kAccounts + QStringLiteral(" SET M_ZhanghuZiJin = '900.00'"));
    d->ComboBox1->setCurrentText(QStringLiteral("中国工商银行"));
    // setText changes a disabled QLineEdit too. If the modify wrote the balance back, the table
    // would then hold 5, or 1000 from the load, instead of 900.00.
    d->Edit2->setText(QStringLiteral("5"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1->click();

    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前账户", "公司账户修改成功"}));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_ZhangHuMingCheng FROM ") + kAccounts).toString(), QStringLiteral("中国工商银行"));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ZhanghuZiJin FROM ") + kAccounts).toString(), QStringLiteral("900.00"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司账户修改|admin修改公司账户A1|修改成功")});
}

void TestAccounts::missingAccountTurnsIntoAdd() {
    // No account has the number A404, so showing the dialog is enough to bring up the message.
    auto* d = openDialog(QStringLiteral("0"), QStringLiteral("A404"));
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前账户不存在或已删除，系统自动进入账户添加")});
    QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("公司账户添加"));
    QVERIFY(d->Edit1->text().isEmpty());
    // The switch to adding has to empty the number and unlock the balance, which a modify keeps
    // disabled.
    QVERIFY(d->Edit2->isEnabled());
    fx->dialogs->answerQuestions({true});
    // Leaving an unfinished add is asked about first. The earlier message is still in the record,
    // so the last text is compared and not the whole list.
    d->SpeedButton2->click();
    QCOMPARE(fx->dialogs->texts().last(), QStringLiteral("当前正在公司账户添加中，是否退出"));
}

void TestAccounts::flowsFollowTheCurrentAccount() {
    const QString a1 = addAccount(QStringLiteral("A1"), QStringLiteral("工行基本户"));
    addAccount(QStringLiteral("A2"), QStringLiteral("建行一般户"));
    // These two of today give 100.10 in and 0.20 out. The third, from 2020, stays outside the
    // pane's first range and joins the sums once the range is widened.
    addFlow(a1, today(), QStringLiteral("0"), QStringLiteral("100.10"), QStringLiteral("转入"));
    addFlow(a1, today(), QStringLiteral("0.20"), QStringLiteral("0"), QStringLiteral("转出"));
    addFlow(a1, QStringLiteral("2020-01-01"), QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("旧"));
    auto* w = openList();
    QCOMPARE(w->RadioButton1->text(), QStringLiteral("公司账户按模糊方式查询"));
    QCOMPARE(w->RadioButton2->text(), QStringLiteral("公司账户按精确方式查询"));

    // Two accounts are listed, and the pane shows two of the three flows of the first account
    // without any click.
    QCOMPARE(w->SQL->recordCount(), 2);
    QCOMPARE(w->flows->rows->recordCount(), 2);
    QCOMPARE(w->status(), flowStatus(today(), today(), 2, QStringLiteral("100.10"), QStringLiteral("0.20")));
    QVERIFY(w->flows->clearButton->isEnabled());

    // A2 has no flows: the footer takes its empty wording, and the buttons that need a row are
    // disabled.
    clickRow(1);
    QCOMPARE(w->flows->rows->recordCount(), 0);
    QCOMPARE(w->status(), flowStatus(today(), today(), 0, {}, {}));
    for (QToolButton* b : {w->flows->deleteButton, w->flows->clearButton, w->flows->exportButton, w->flows->printButton})
        QVERIFY(!b->isEnabled());

    // A search leaves the flows of the account shown before.
    clickRow(0);
    // The search finds A2, but the pane keeps the two flows of A1, and the footer now speaks of
    // accounts instead of flows.
    ClientFixture::searchList(w, QStringLiteral("fuzzy"), QStringLiteral("建行"));
    QCOMPARE(w->status(), QStringLiteral("系统提示：系统共查询到 1 条公司账户信息。"));
    QCOMPARE(w->flows->rows->recordCount(), 2);
    QVERIFY(w->flows->clearButton->isEnabled());

    w->ToolButton28->click();
    w->flows->fromPicker->setDate(QDate(2020, 1, 2));
    w->flows->toPicker->setDate(QDate(2020, 1, 1));
    // The start lies one day after the end, so the query is refused with a message.
    w->flows->rangeButton->click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("您输入的开始日期大于结束日期"));
    w->flows->fromPicker->setDate(QDate(2020, 1, 1));
    w->flows->toPicker->setDate(QDate::currentDate());
    w->flows->rangeButton->click();
    // Both ends of the range count: the flow dated exactly 2020-01-01 is in, and so are those of
    // today. The outflow is 0.20 + 7 = 7.20.
    QCOMPARE(w->status(), flowStatus(QStringLiteral("2020-01-01"), today(), 3, QStringLiteral("100.10"), QStringLiteral("7.20")));

    w->flows->searchBox->setCurrentText(QStringLiteral("旧"));
    w->flows->searchButton->click();
    QCOMPARE(w->flows->rows->recordCount(), 1);

    // A stored outflow that is no amount: told, and the footer states the
    // flows without the sums it cannot give.
    addFlow(a1, today(), QStringLiteral("12元"), QStringLiteral("0"), QStringLiteral("坏"));
    fx->dialogs->clear();
    // The range query replaces the search for 旧, so all four flows of A1 are back. The record was
    // cleared just before, so the single message counted below comes from this click.
    w->flows->rangeButton->click();
    QCOMPARE(fx->dialogs->texts().size(), 1);
    QVERIFY(fx->dialogs->last().text.endsWith(QStringLiteral("“12元”不是有效的金额")));
    QCOMPARE(w->status(), QStringLiteral("系统提示：从2020-01-01到%1日共登记 4 条资金流动。").arg(today()));
}

void TestAccounts::deleteWaitsForEveryFlow() {
    const QString a1 = addAccount(QStringLiteral("A1"), QStringLiteral("工行基本户"));
    addFlow(a1, today(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("今天"));
    addFlow(a1, QStringLiteral("2020-01-01"), QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("旧"));
    auto* w = openList();

    // One flow row goes by itself, with its log row.
    fx->dialogs->answerQuestions({true});
    // The pane shows the flow of today alone, so that is the one deleted; the flow of 2020 remains
    // in the table.
    w->flows->deleteButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前资金流动情况", "资金流动情况删除成功"}));
    QCOMPARE(fx->count(kFlows), 1);

    // The flow left lies outside the pane's range, and still keeps the account.
    QCOMPARE(w->flows->rows->recordCount(), 0);
    fx->dialogs->clear();
    // The button found under "4" deletes the account. No answer is queued, because the refusal
    // must come in place of the question.
    w->toolButton(QStringLiteral("4"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前账户有资金流动情况，请先删除后再删除账户信息")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(fx->count(kAccounts), 1);

    // 清空 takes the flows of every date.
    w->flows->fromPicker->setDate(QDate(2020, 1, 1));
    // 清空 is disabled while the pane is empty, so the range is widened first to bring the old flow
    // into view.
    w->flows->rangeButton->click();
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->flows->clearButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否清空当前资金流动情况", "资金流动情况清空成功"}));
    QCOMPARE(fx->count(kFlows), 0);

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->toolButton(QStringLiteral("4"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前公司账户", "公司账户删除成功"}));
    QCOMPARE(fx->count(kAccounts), 0);
    // The refused delete leaves no log row, so three actions give three rows. A single flow is
    // logged with its remark, 今天, while the row for 清空 ends without one.
    QCOMPARE(fx->logRows(), (QStringList{"公司账户管理|admin删除资金流动情况今天|删除成功",
                                         "公司账户管理|admin删除资金流动情况|删除成功",
                                         "公司账户管理|admin删除公司账户A1|删除成功"}));
}

void TestAccounts::flowPermission_data() {
    QTest::addColumn<QString>("flags");  // empty: no permission row at all
    QTest::addColumn<QString>("flowRefusal");
    QTest::addColumn<QString>("printAnswer");

    // Seven flags are set, and the flow buttons are still refused, in words of their own. The two
    // messages also differ in their comma, which the exact comparison notices.
    QTest::newRow("all but the flows") << "1111111" << "您没有当前资金流动管理权限，请与超级管理员联系"
                                       << "您没有当前权限,请与超级管理员联系";
    QTest::newRow("no row") << "" << "您没有当前权限,请与超级管理员联系" << "您没有当前权限,请与超级管理员联系";
}

void TestAccounts::flowPermission() {
    QFETCH(QString, flags);
    QFETCH(QString, flowRefusal);
    QFETCH(QString, printAnswer);
    const QString a1 = addAccount(QStringLiteral("A1"), QStringLiteral("工行基本户"));
    // A flow of today keeps the pane's buttons enabled; click() does nothing on a disabled button,
    // and no refusal would appear.
    addFlow(a1, today(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("今天"));
    const QString no = fx->addEmployee(QStringLiteral("出纳"));
    if (!flags.isEmpty()) fx->grant(no, kModule, flags);
    // The login changes before the list is opened, so the window works with this employee's rights
    // from the start.
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("出纳"), no);
    auto* w = openList();

    for (QToolButton* b : {w->flows->rangeButton, w->flows->deleteButton, w->flows->clearButton, w->flows->exportButton,
                           w->flows->printButton}) {
        fx->dialogs->clear();
        b->click();
        // Exactly one message per button: the refusal comes without a question before or after it.
        QCOMPARE(fx->dialogs->texts(), QStringList{flowRefusal});
    }
    QCOMPARE(fx->count(kFlows), 1);
    // The account operations follow their own flags: 打印 passes and refuses printing.
    fx->dialogs->clear();
    w->toolButton(QStringLiteral("7"))->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{printAnswer});
}

void TestAccounts::chooserTreeAndState() {
    chooser = std::make_unique<TCWGL_GSYWXZ>();
    chooser->show();
    QCOMPARE(chooser->status(), QStringLiteral("系统提示：当前没有公司信息"));
    QVERIFY(!chooser->ToolButton12->isEnabled());
    QVERIFY(!chooser->ToolButton16->isEnabled());
    // An empty grid has no row to double-click, so the handler is called directly.
    chooser->DBGrid1DblClick();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前没有账户可选")});
    chooser.reset();

    // Two accounts share the name 工行, which shows how the tree and its filter treat equal names.
    addAccount(QStringLiteral("A1"), QStringLiteral("工行"));
    addAccount(QStringLiteral("A2"), QStringLiteral("建行"));
    addAccount(QStringLiteral("A3"), QStringLiteral("工行"));
    chooser = std::make_unique<TCWGL_GSYWXZ>();
    TCWGL_ZJDBGL allocation;
    // The opener receives the choice. With "2" it arrives in b_ID, Edit4 and Edit5, as checked at
    // the end.
    chooser->setOpener(&allocation, QStringLiteral("2"));
    chooser->show();
    QStringList nodes;
    for (int i = 0; i < chooser->TreeView1->topLevelItemCount(); ++i) nodes << chooser->TreeView1->topLevelItem(i)->text(0);
    // One node per account after the node for all of them; equal names are not merged.
    QCOMPARE(nodes, (QStringList{"全部账户资料", "工行", "建行", "工行"}));
    // Node 3 stands for A3, yet the filter goes by name, so A1 is listed as well and the count is
    // 2.
    chooser->TreeView1->setCurrentItem(chooser->TreeView1->topLevelItem(3));
    QCOMPARE(chooser->SQL->recordCount(), 2);
    QCOMPARE(chooser->status(), QStringLiteral("系统提示：当前共有2 条公司信息"));

    // An employee without any row of 公司账户管理 may still search and choose.
    const QString no = fx->addEmployee(QStringLiteral("出纳"));
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("出纳"), no);
    fx->dialogs->clear();
    // The window was opened before the login changed, so these refusals show that the rights are
    // looked at when a button is clicked.
    for (QToolButton* b : {chooser->ToolButton13, chooser->ToolButton14, chooser->ToolButton30, chooser->ToolButton16}) b->click();
    QCOMPARE(fx->dialogs->texts(), QStringList(4, QStringLiteral("您没有当前权限,请与超级管理员联系")));
    chooser->ComboBox1->setCurrentText(QStringLiteral("A3"));
    // The search narrows the grid to A3, which makes it the current row that the choice below
    // takes.
    chooser->ToolButton2->click();
    QCOMPARE(chooser->SQL->recordCount(), 1);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    chooser->ToolButton12->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否选择账户工行")});
    QCOMPARE(allocation.b_ID, fx->scalar(QStringLiteral("SELECT ID FROM ") + kAccounts + QStringLiteral(" WHERE C_GongSiZhangHao = 'A3'")).toString());
    QCOMPARE(allocation.Edit4->text(), QStringLiteral("A3"));
    QCOMPARE(allocation.Edit5->text(), QStringLiteral("工行"));
    QVERIFY(!chooser->isVisible());
}

void TestAccounts::chooserAddsOnTheWay() {
    chooser = std::make_unique<TCWGL_GSYWXZ>();
    chooser->show();
    // The handler must be in place before the click, because the chooser runs the add dialog
    // modally and the click returns after it has closed. It fills in the dialog and accepts it as
    // a person would.
    fx->dialogs->onModal([this](QDialog* d) {
        auto* r = qobject_cast<TCWGL_GSZHXX*>(d);
        // Any other dialog is turned down, and then the expected texts below do not appear.
        if (!r) return int(QDialog::Rejected);
        r->Edit1->setText(QStringLiteral("A7"));
        r->ComboBox1->setCurrentText(QStringLiteral("农行"));
        r->Edit2->setText(QStringLiteral("30"));
        fx->dialogs->answerQuestions({true});
        r->SpeedButton1->click();
        // Hands the dialog's own outcome back to the chooser, so a failed add would not pass for
        // an accepted one.
        return r->result();
    });
    chooser->ToolButton13->click();
    // Removes the handler, which would otherwise go on answering modal dialogs.
    fx->dialogs->onModal({});

    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前账户", "公司账户添加成功"}));
    // The chooser puts the new number into its search box and lists that account, ready to be
    // chosen.
    QCOMPARE(chooser->ComboBox1->currentText(), QStringLiteral("A7"));
    QCOMPARE(chooser->SQL->recordCount(), 1);
    QCOMPARE(chooser->SQL->fieldByName(QStringLiteral("C_ZhangHuMingCheng")).asString(), QStringLiteral("农行"));
    QVERIFY(chooser->ToolButton12->isEnabled());
}

// Supplies main() and runs the private slots. The class stands in a .cpp file, so its moc output
// has to be included after it.
QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
