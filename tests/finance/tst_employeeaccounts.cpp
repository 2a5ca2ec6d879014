// 员工账务管理, driven as a person would: choosing an employee fills the five
// pages (by row ID, the business amounts by number; cash and business in
// their own date ranges), an empty page search lists all the employee's
// rows, 作废 and 清空 take rows with their log rows and leave the balance
// alone, and each page answers to its own permission flag.
#include "client/finance/FCWGL_YGZWGL.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

class TestEmployeeAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    QString id, number;

    void seed(const QString& owner, const QString& ownerNumber, const QString& day, const QString& tag) {
        fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongXianJinJieSuan_SJB (I_YuanGongID, C_DH, T_FSRQ, M_SRJE) VALUES (?, ?, ?, '10')"),
                 {owner, QStringLiteral("XJ") + tag, day});
        fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongXianJinJieZhi_SJB (I_YuanGongID, I_DH, D_CJRQ, M_JCJE) VALUES (?, ?, ?, '5')"),
                 {owner, QStringLiteral("JZ") + tag, day});
        fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongJiangFaXiangXi_SJB (I_YuanGongID, I_JFBH, D_CJRQ, M_JLJE) VALUES (?, ?, ?, '5')"),
                 {owner, QStringLiteral("GF") + tag, day});
        fx->exec(QStringLiteral("INSERT INTO WXYW_YuanGongChanPinKuCunXiangXi_SJB (C_CKID, C_BH, M_DJ, I_SL) VALUES (?, ?, '2', '3')"),
                 {owner, QStringLiteral("CP") + tag});
        fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongYeWuJinExiangXi_SJB (I_YuanGongID, C_YWDH, D_CJRQ, M_FHJE) VALUES (?, ?, ?, '7')"),
                 {ownerNumber, QStringLiteral("YW") + tag, day});
    }
    QList<int> counts(TCWGL_YGZWGL* w) {
        QList<int> out;
        for (int p = TCWGL_YGZWGL::Cash; p <= TCWGL_YGZWGL::Business; ++p)
            out << w->page(TCWGL_YGZWGL::Page(p))->rows->recordCount();
        return out;
    }
    std::unique_ptr<TCWGL_YGZWGL> openOn(const QString& no) {
        auto w = std::make_unique<TCWGL_YGZWGL>();
        w->show();
        [&] { QVERIFY(w->SQL->locate(QStringLiteral("C_YuanGongID"), no)); }();
        QTest::mouseRelease(w->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        w->SQL->locate(QStringLiteral("C_YuanGongID"), no);
        return w;
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void init() {
        fx->reset();
        number = fx->addEmployee(QStringLiteral("张三"));
        id = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {number}).toString();
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = '88.00' WHERE ID = ?"), {id});
        seed(id, number, todayText(), QStringLiteral("1"));
        seed(id, number, QStringLiteral("2020-01-01"), QStringLiteral("2"));
        seed(QStringLiteral("999"), QStringLiteral("另一员工"), todayText(), QStringLiteral("3"));
    }

    void pagesFollowTheEmployee();
    void stockTotalAndSideSearches();
    void voidAndClear();
    void eachPageItsOwnFlag();
    void stockTotalNotCounted_data();
    void stockTotalNotCounted();
};

void TestEmployeeAccounts::pagesFollowTheEmployee() {
    auto w = openOn(number);
    // Cash and business show today's rows; the others every row of the employee.
    QCOMPARE(counts(w.get()), (QList<int>{1, 2, 2, 2, 1}));
    // An empty search lists all the employee's rows of the page, any date.
    for (int p : {TCWGL_YGZWGL::Cash, TCWGL_YGZWGL::Business}) {
        SubList* page = w->page(TCWGL_YGZWGL::Page(p));
        page->searchBox->setCurrentText(QString());
        page->searchButton->click();
        QCOMPARE(page->rows->recordCount(), 2);
    }
    // Enter in a page's box searches as its 查询 does.
    SubList* rewards = w->page(TCWGL_YGZWGL::Rewards);
    for (QWidget* x = rewards; x && x->parentWidget(); x = x->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(x->parentWidget()->parentWidget()); tabs && tabs->indexOf(x) >= 0)
            tabs->setCurrentWidget(x);
    QApplication::setActiveWindow(w.get());
    rewards->searchBox->setFocus();
    rewards->searchBox->setCurrentText(QStringLiteral(" GF2 "));
    QTest::keyClick(rewards->searchBox, Qt::Key_Return);
    QCOMPARE(rewards->rows->recordCount(), 1);
    rewards->searchBox->setCurrentText(QString());
    QTest::keyClick(rewards->searchBox, Qt::Key_Return);
    QCOMPARE(rewards->rows->recordCount(), 2);
    QVERIFY(fx->dialogs->texts().isEmpty());
}

void TestEmployeeAccounts::stockTotalAndSideSearches() {
    fx->exec(QStringLiteral("UPDATE WXYW_YuanGongChanPinKuCunXiangXi_SJB SET M_DJ = '12.35', M_HJ = '99' WHERE C_BH = 'CP1'"));
    auto w = openOn(number);
    // 合计 is 数量 × 单价 of the row, not the stored text.
    SubList* stock = w->page(TCWGL_YGZWGL::Stock);
    QVERIFY(stock->rows->locate(QStringLiteral("C_BH"), QStringLiteral("CP1")));
    QCOMPARE(stock->grid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("合计"));
    QCOMPARE(stock->grid->model()->index(stock->rows->recNo(), 6).data().toString(), QStringLiteral("37.05"));
    stock->rows->locate(QStringLiteral("C_BH"), QStringLiteral("CP2"));
    QCOMPARE(stock->grid->model()->index(stock->rows->recNo(), 6).data().toString(), QStringLiteral("6.00"));
    // The stock page's 结算 stays hidden once the page is shown.
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(stock)) tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    auto* settle = stock->findChild<QToolButton*>(QStringLiteral("ToolButton31"));
    QVERIFY(settle);
    QVERIFY(!settle->isVisible());

    // A side search that finds nobody leaves the toolbar as it was; the
    // full reload sets it by the rows again.
    QVERIFY(w->toolButton(QStringLiteral("1"))->isEnabled());
    w->Edit2->setText(QStringLiteral("没有这个人"));
    w->SpeedButton7->click();
    QCOMPARE(w->SQL->recordCount(), 0);
    QVERIFY(w->toolButton(QStringLiteral("1"))->isEnabled());
    QVERIFY(w->toolButton(QStringLiteral("3"))->isEnabled());
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongJibenXinXi_SJB"));
    w->ToolButton28->click();
    QVERIFY(!w->toolButton(QStringLiteral("1"))->isEnabled());
    fx->addEmployee(QStringLiteral("李四"));
    w->Edit2->setText(QStringLiteral("李四"));
    w->SpeedButton7->click();
    QCOMPARE(w->SQL->recordCount(), 1);
    QVERIFY(!w->toolButton(QStringLiteral("1"))->isEnabled());
}

void TestEmployeeAccounts::voidAndClear() {
    auto w = openOn(number);
    SubList* rewards = w->page(TCWGL_YGZWGL::Rewards);
    QCOMPARE(rewards->deleteButton->text(), QStringLiteral("作废"));
    fx->dialogs->answerQuestions({true});
    rewards->deleteButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否作废当前员工奖罚金额", "员工奖罚金额作废成功"}));
    QCOMPARE(fx->count(QStringLiteral("CWGL_YuanGongJiangFaXiangXi_SJB"), QStringLiteral("I_YuanGongID = ?"), {id}), 1);
    QCOMPARE(rewards->rows->recordCount(), 1);

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->page(TCWGL_YGZWGL::Cash)->clearButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否清空当前全部收支情况", "收支情况清空成功"}));
    // Also the row outside the shown range; the other employee's stays.
    QCOMPARE(fx->count(QStringLiteral("CWGL_YuanGongXianJinJieSuan_SJB"), QStringLiteral("I_YuanGongID = ?"), {id}), 0);
    QCOMPARE(fx->count(QStringLiteral("CWGL_YuanGongXianJinJieSuan_SJB")), 1);
    QCOMPARE(fx->logRows(), (QStringList{"员工账务管理|admin作废员工奖罚金额GF1|作废成功",
                                         "员工账务管理|admin清空员工现金收支情况|清空成功"}));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE ID = ?"), {id}).toString(),
             QStringLiteral("88.00"));
}

void TestEmployeeAccounts::eachPageItsOwnFlag() {
    const QString clerk = fx->addEmployee(QStringLiteral("王五"));
    fx->grant(clerk, QStringLiteral("员工账务管理"), QStringLiteral("0000001000"));
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("王五"), clerk);
    auto w = openOn(number);
    w->page(TCWGL_YGZWGL::Business)->searchButton->click();
    w->page(TCWGL_YGZWGL::Rewards)->searchButton->click();
    fx->dialogs->answerQuestions({false});
    w->page(TCWGL_YGZWGL::Rewards)->deleteButton->click();
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"您没有当前员工业务情况处理权限，请与超级管理员联系", "是否作废当前员工奖罚金额",
                                                 "您没有当前权限，请与超级管理员联系"}));
    QCOMPARE(fx->count(QStringLiteral("CWGL_YuanGongJiangFaXiangXi_SJB")), 3);
}


// A stock row whose 数量 is no count (or 单价 no amount, or whose product
// leaves the amounts) shows no 合计 and is told in the kit's words, once
// each time the page's rows are loaded; the other rows show theirs.
void TestEmployeeAccounts::stockTotalNotCounted_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("told");
    QTest::newRow("a count with a unit") << "I_SL" << "3个" << "数量“3个”不是有效的数量";
    QTest::newRow("a count with a fraction") << "I_SL" << "1.5" << "数量“1.5”不是有效的数量：数量必须是整数";
    QTest::newRow("a price with a unit") << "M_DJ" << "2元" << "单价“2元”不是有效的金额";
    QTest::newRow("a product past the amounts") << "M_DJ" << "9999999999999.99" << "合计超出范围";
}

void TestEmployeeAccounts::stockTotalNotCounted() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, told);
    fx->exec(QStringLiteral("UPDATE WXYW_YuanGongChanPinKuCunXiangXi_SJB SET %1 = ? WHERE C_BH = 'CP1'").arg(column), {text});
    auto w = openOn(number);
    QVERIFY(fx->dialogs->texts().contains(told));
    SubList* stock = w->page(TCWGL_YGZWGL::Stock);
    fx->dialogs->clear();
    stock->searchBox->setCurrentText(QString());
    stock->searchButton->click();
    QCOMPARE(stock->rows->recordCount(), 2);
    QCOMPARE(fx->dialogs->texts(), QStringList{told});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QVERIFY(stock->rows->locate(QStringLiteral("C_BH"), QStringLiteral("CP1")));
    QCOMPARE(stock->grid->model()->index(stock->rows->recNo(), 6).data().toString(), QString());
    stock->rows->locate(QStringLiteral("C_BH"), QStringLiteral("CP2"));
    QCOMPARE(stock->grid->model()->index(stock->rows->recNo(), 6).data().toString(), QStringLiteral("6.00"));
    // Nothing is written by showing it.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT %1 FROM WXYW_YuanGongChanPinKuCunXiangXi_SJB WHERE C_BH = 'CP1'").arg(column))
                 .toString(),
             text);
}

QTEST_MAIN(TestEmployeeAccounts)
#include "tst_employeeaccounts.moc"
