// The employee list against the real server core: the searches and the
// department tree, the buttons by row count, the delete with its reference
// checks and its one transaction (a failing statement keeps everything), the
// permission editor and the print refusal, the export, the five sub-record
// pages and the commission rules with their panel.
#include "client/frame/FYGJBZL_YGQXGL.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Frame.h"
#include "client/kit/SubList.h"
#include "client/masterdata/FYGJBZL_GSYGGL.h"
#include "client/masterdata/FYGJBZL_YGGZLLGL.h"
#include "client/masterdata/FYGJBZL_YGLXFSGL.h"
#include "client/masterdata/FYGJBZL_YGLXGL.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "client/kit/Data.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

namespace {

// Table names are joined into the SQL text because a placeholder can stand for a value but not for
// a table.
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kContacts = QStringLiteral("YGJBZL_YuanGongLianXiFangShi_SJB");
const QString kWork = QStringLiteral("YGJBZL_YuanGongGongZuoLvLi_SJB");
const QString kCommission = QStringLiteral("YGJBZL_YuanGongYeWuTiCheng_SJB");
const QString kPermissions = QStringLiteral("YGJBZL_YuanGongCaoZuoQuanXian_SJB");

// Walks the dataset from its first row to the end and collects one field as text, in the dataset's
// order. The walk moves the dataset's own cursor, so the row a test had selected may no longer be
// current afterwards.
QStringList column(ClientDataSet* ds, const char* field) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QLatin1String(field)).asString();
    return out;
}

}  // namespace

// A test inserts its rows first and then opens the list, since the window reads them as it opens.
// It presses the buttons through the window's own handlers and compares the dialog texts, the grid
// and the tables. Answers to questions are queued before the click that asks them.
class TestEmployeeList : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // A QPointer turns null when its widget is destroyed elsewhere, so cleanup() does not delete a
    // window twice.
    QList<QPointer<QWidget>> windows;

    // An employee row; returns its ID.
    QString addEmployee(const QString& no, const QString& name, const QString& date = QStringLiteral("2025-03-01"),
                        const QString& department = QString(), const QString& jianMa = QString(),
                        const QString& idCard = QString()) {
        // Seven values are bound, in the order of the placeholders: number, name, short code,
        // identity card, department ID, creation date and remark. The literals between them are
        // the same for each employee added here.
        fx->exec(QStringLiteral("INSERT INTO ") + kEmployees +
                     QStringLiteral(" (C_YuanGongID, C_XingMing, C_JianMa, C_JiGuan, C_XingBie, C_MinZu, C_ShenFenZhengHao, "
                                    "C_BuMenID, T_ChuangJianRiQi, CTQX, M_YeWuJinE, C_BeiZhu) "
                                    "VALUES (?, ?, ?, '浙江', '男', '汉', ?, ?, ?, '店员', '0', ?)"),
                 {no, name, jianMa, idCard, department, date, QStringLiteral("备注") + no});
        // The ID comes from the database, so it is read back by the number. The number must
        // therefore be unique within a test. Tests need both keys, because some tables refer to an
        // employee by ID and others by number.
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"), {no})
            .toString();
    }
    // One row of each of the employee's own tables.
    void addOwnRows(const QString& no) {
        // The grant makes one permission row, and the six inserts below add contact, address,
        // training, work, wage and commission. That is where the 7 the tests expect from ownRows()
        // comes from; a further insert here would shift those counts.
        fx->grant(no, QStringLiteral("客户类别管理"));
        fx->exec(QStringLiteral("INSERT INTO ") + kContacts +
                     QStringLiteral(" (C_YuanGongID, C_LianXiFangShi, I_LianXiHaoMa) VALUES (?, '手机', '13900000000')"),
                 {no});
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJuZhuDiZhi_SJB (C_YuanGongID, C_JuZhuFangShi, I_LianXiDianHua, "
                                "D_JuZhuQiRi, D_JuZhuZhiRi) VALUES (?, '自居', '0571-1', '2020-01-01', '2021-01-01')"),
                 {no});
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJiaoYuPeiXun_SJB (C_YuanGongID, C_JiaoPeiFenLei, D_KaiShiRiQi, "
                                "D_JieShiRiQi) VALUES (?, '学历', '2010-09-01', '2014-07-01')"),
                 {no});
        fx->exec(QStringLiteral("INSERT INTO ") + kWork +
                     QStringLiteral(" (C_YuanGongID, C_GongZuoXingZhi, D_RuZhiRiQi, D_LiZhiRiQi, D_JieShuRiQi) "
                                    "VALUES (?, '全职', '2020-01-01', '2021-01-01', '2021-01-01')"),
                 {no});
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongGongZinPeiZhi_SJB (C_YuanGongID, C_Leibie, C_FangShi, M_JinE) "
                                "VALUES (?, '基本工资', '工资类型(收入)', '2000')"),
                 {no});
        addRule(no, QStringLiteral("送修维修业务提成"), QStringLiteral("5"));
    }
    void addRule(const QString& no, const QString& category, const QString& rate) {
        // The method is fixed to the percentage one and the remark is empty. Tests that need
        // another method go through the window's panel.
        fx->exec(QStringLiteral("INSERT INTO ") + kCommission +
                     QStringLiteral(" (C_YuanGongID, C_LB, C_FS, C_TC, C_BZ) VALUES (?, ?, '百分比计算法', ?, '')"),
                 {no, category, rate});
    }
    int ownRows(const QString& no) {
        int n = 0;
        // Sums the employee's rows over the tables the window class itself names, so one number
        // tells whether anything was removed or left behind.
        for (const QString& t : TYGJBZL_GSYGGL::ownTables()) n += fx->count(t, QStringLiteral("C_YuanGongID = ?"), {no});
        return n;
    }
    TYGJBZL_GSYGGL* openList() {
        auto* w = new TYGJBZL_GSYGGL;
        windows << w;
        w->show();
        return w;
    }
    // Moves the grid to the employee of that number, as a click would.
    void moveTo(TYGJBZL_GSYGGL* w, const QString& no) {
        // A failed QVERIFY returns from this helper only: the test is marked as failed but goes on
        // with its next line.
        QVERIFY(w->SQL->locate(QStringLiteral("C_YuanGongID"), no));
        // The row is chosen by locate(), not by the point, which is (2, 2) whatever employee is
        // wanted. The release is what makes the window react, so that pages, buttons and the
        // commission panel follow the new row.
        QTest::mouseRelease(w->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    }
    QToolButton* op(TYGJBZL_GSYGGL* w, const char* code) { return w->toolButton(QLatin1String(code)); }

private slots:
    // One fixture serves the whole run. Qt Test calls init() before each test and each of its data
    // rows, so a data row does not see what the one before it inserted.
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }
    void cleanup() {
        // The windows go before the shared dialogs and the frame hooks, while the fixture they
        // work against still exists.
        qDeleteAll(windows);
        windows.clear();
        // The long-lived dialogs the list asked for.
        delete YGJBZL_YGXXXX;
        // These globals are deleted after each test, whether or not it opened them; delete does
        // nothing on null. A global has to read null again once its dialog is gone, or the next
        // cleanup() would delete it a second time.
        delete YGJBZL_YGGZLLGL;
        delete YGJBZL_YGLXFSGL;
        delete YGJBZL_YGLXGL;
        // The permission hook reaches an editor that was deleted with the windows above, so it
        // must not stay registered for the next test.
        kit::setFrame({});
        // An answer left over means that a question the test counted on was not asked. Queue
        // answers only where the question really comes.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
        fx->dialogs->onModal({});
    }

    void buttonsFollowRows();
    void photosAndPasswordsStayOnTheServer();
    // Qt Test pairs the slots by name: searches() runs once for each row that searches_data()
    // adds, and the other _data slots work alike.
    void searches_data();
    void searches();
    void departmentTree();
    void deleteRefused_data();
    void deleteRefused();
    void deleteTakesEverythingOfTheEmployee();
    void deleteQuestionQuotesWhatACellShows();
    void deleteFailureKeepsEverything();
    void permissionsPrintExport();
    void recordAndPhoneNumbers();
    void pagesFollowTheEmployee();
    void pageDeleteAndRefusals();
    void pageDialogsReloadTheirPage();
    void commissionRules();
    void commissionRateIsANumber_data();
    void commissionRateIsANumber();
    void firstCommissionRuleAsShown();
    void commissionModifyOfRuleGoneMeanwhile();
    void commissionRuleNeedsItsEmployee();
    void commissionCategoryAddedTwiceAtOnce();
};

// --- list -----------------------------------------------------------------------------

void TestEmployeeList::buttonsFollowRows() {
    // Only the super administrator; a department without employees empties the grid.
    fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng) "
                            "VALUES ('0000000001', '0000000001', '维修部')"));
    TYGJBZL_GSYGGL* w = openList();
    // The one row is the super administrator, who is there after reset() without being inserted.
    // Unfiltered counts in the other tests are therefore one higher than the employees they add.
    QCOMPARE(w->SQL->recordCount(), 1);
    // Selecting the node runs the department search. The administrator does not belong to this
    // department, so the grid becomes empty.
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(0));
    QCOMPARE(w->SQL->recordCount(), 0);
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前部门 0 条员工信息。"));
    for (const char* code : {"2", "3", "4", "5", "6", "7", "8"}) QVERIFY(!op(w, code)->isEnabled());
    // Adding an employee needs no current row, so this button stays on while the others go off.
    QVERIFY(op(w, "1")->isEnabled());
    // A sub-record is stored under an employee's number, so with nobody in the grid there is
    // nothing to add it to. The commission buttons below follow the same rule.
    for (int i = 0; i < 5; ++i) QVERIFY(!w->page(i)->addButton->isEnabled());
    QVERIFY(!w->ToolButton61->isEnabled());
    QVERIFY(!w->ToolButton62->isEnabled());

    // The refresh also drops the department filter: the grid goes from 0 rows back to the
    // administrator, and the buttons come on again without a click on the row.
    w->ToolButton28Click();  // 更新
    QCOMPARE(w->SQL->recordCount(), 1);
    for (const char* code : {"2", "3", "4", "5", "6", "7"}) QVERIFY(op(w, code)->isEnabled());
    for (int i = 0; i < 5; ++i) QVERIFY(w->page(i)->addButton->isEnabled());
    QVERIFY(w->ToolButton61->isEnabled());
    QVERIFY(fx->dialogs->texts().isEmpty());
}

// Seventeen employees with 4 MB photos: the list reads the columns it
// shows, never a photo or a password hash, and lists them all.
void TestEmployeeList::photosAndPasswordsStayOnTheServer() {
    fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng) "
                            "VALUES ('0000000001', '0000000001', '维修部')"));
    const QString department = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_GongSiBuMenXiangXi_SJB")).toString();
    // Seventeen photos of 4 MB make 68 MB, which is what a list that selected the photo column
    // would have to carry.
    const QByteArray photo(4 * 1024 * 1024, 'p');
    for (int i = 1; i <= 17; ++i) {
        // The number is padded to two digits, so 1 gives E01 and 17 gives E17.
        const QString no = QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
        addEmployee(no, QStringLiteral("员工") + no, QStringLiteral("2025-03-01"), department);
        fx->exec(QStringLiteral("UPDATE ") + kEmployees + QStringLiteral(" SET V_XiangPian = ?, C_MiMa = 'hash' WHERE C_YuanGongID = ?"),
                 {photo, no});
    }
    TYGJBZL_GSYGGL* w = openList();
    // A read that fails would show itself as a dialog, so an empty list of texts is part of the
    // result.
    QCOMPARE(fx->dialogs->texts(), QStringList());
    // Seventeen employees and the super administrator.
    QCOMPARE(w->SQL->recordCount(), 18);
    // An index of -1 means the column is absent from the dataset altogether, not merely hidden in
    // the grid.
    QCOMPARE(w->SQL->fieldIndex(QStringLiteral("V_XiangPian")), -1);
    QCOMPARE(w->SQL->fieldIndex(QStringLiteral("C_MiMa")), -1);
    // A column that must be present is looked up too; otherwise a lookup that returned -1 for
    // everything would pass the two checks above.
    QVERIFY(w->SQL->fieldIndex(QStringLiteral("C_ShenFenZhengHao")) >= 0);
    // The department search fills the grid anew, so its columns are checked again. The
    // administrator drops out, which leaves 17.
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(0));
    QCOMPARE(w->SQL->recordCount(), 17);
    QCOMPARE(w->SQL->fieldIndex(QStringLiteral("V_XiangPian")), -1);
    QCOMPARE(fx->dialogs->texts(), QStringList());
}

void TestEmployeeList::searches_data() {
    // "exact" chooses the radio button, "text" goes into the search box with its blanks, and
    // "found" lists the employee numbers in grid order.
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // 张三 + short code zs: the end of the name and the start of the code.
    QTest::newRow("fuzzy across columns") << false << QStringLiteral("三zs") << QStringList{"E1"};
    QTest::newRow("fuzzy ignores blanks around") << false << QStringLiteral(" 三 ") << QStringList{"E1"};
    // The blanks around the number are cut off in the exact search as well; E2 is the only
    // employee with an identity card.
    QTest::newRow("exact identity card") << true << QStringLiteral(" 330100199001011234 ") << QStringList{"E2"};
    QTest::newRow("exact short code") << true << QStringLiteral("zs") << QStringList{"E1"};
    // 张 is the start of E1's name 张三, so a fuzzy search would find it. The exact search compares
    // the whole value and finds nobody.
    QTest::newRow("exact is whole") << true << QStringLiteral("张") << QStringList{};
}

void TestEmployeeList::searches() {
    QFETCH(bool, exact);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    // The creation dates 1, 2 and 5 March are chosen for the range and calendar checks further
    // down, which run again for each data row.
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"), QStringLiteral("2025-03-01"), QString(), QStringLiteral("zs"));
    addEmployee(QStringLiteral("E2"), QStringLiteral("李四"), QStringLiteral("2025-03-02"), QString(), QStringLiteral("ls"),
                QStringLiteral("330100199001011234"));
    addEmployee(QStringLiteral("E3"), QStringLiteral("王五"), QStringLiteral("2025-03-05"));
    TYGJBZL_GSYGGL* w = openList();
    (exact ? w->RadioButton2 : w->RadioButton1)->setChecked(true);
    w->Edit2->setText(text);
    w->SpeedButton7Click();
    QCOMPARE(column(w->SQL, "C_YuanGongID"), found);
    QCOMPARE(w->status(), QStringLiteral("系统提示：系统共查询到 %1 条员工信息。").arg(found.size()));
    // The button follows the search result, so the data row that finds nobody must leave it
    // disabled.
    QCOMPARE(op(w, "2")->isEnabled(), !found.isEmpty());

    // The date range, both ends included; start after end is refused.
    w->DateTimePicker1->setDate(QDate(2025, 3, 2));
    w->DateTimePicker2->setDate(QDate(2025, 3, 5));
    // Edit2 still holds the search text, yet E2 and E3 are found in each data row: the date search
    // stands alone and is not combined with the text.
    w->SpeedButton1Click();
    QCOMPARE(column(w->SQL, "C_YuanGongID"), (QStringList{"E2", "E3"}));
    QCOMPARE(w->status(), QStringLiteral("系统提示：从2025-03-02到2025-03-05日共有创建 2 条员工信息。"));
    // 6 March lies after the end date of 5 March. The check comes before the query, so the grid
    // keeps the 2 rows of the search before.
    w->DateTimePicker1->setDate(QDate(2025, 3, 6));
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"您输入的开始日期大于结束日期"});
    QCOMPARE(w->SQL->recordCount(), 2);
    // Setting the date from code does not count as a click on the calendar, so the handler is
    // called directly.
    w->MonthCalendar1->setSelectedDate(QDate(2025, 3, 1));
    w->MonthCalendar1Click();
    QCOMPARE(column(w->SQL, "C_YuanGongID"), QStringList{"E1"});
    QCOMPARE(w->status(), QStringLiteral("系统提示：2025-03-01日共有创建 1 条员工信息。"));
}

void TestEmployeeList::departmentTree() {
    const auto addDepartment = [this](const QString& path, const QString& name) {
        // A department's path grows by ten digits a level, and the second column takes the first
        // ten. For the top department that is its whole path; for the 20-digit path below it, it
        // is the path of the top department.
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng) VALUES (?, ?, ?)"),
                 {path, path.left(10), name});
        return fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_GongSiBuMenXiangXi_SJB WHERE C_ZhuID = ?"), {path}).toString();
    };
    const QString top = addDepartment(QStringLiteral("0000000001"), QStringLiteral("总部"));
    // The name itself contains a dash and a blank, while the tree label joins name and ID with a
    // dash. Taking the ID from after the first dash would give "一 部-" and the ID instead of the ID
    // alone.
    const QString dashed = addDepartment(QStringLiteral("00000000010000000001"), QStringLiteral("维修-一 部"));
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"), QStringLiteral("2025-03-01"), dashed);
    // E2 belongs to the parent department, so listing E2 under the child would show a filter that
    // is too wide.
    addEmployee(QStringLiteral("E2"), QStringLiteral("李四"), QStringLiteral("2025-03-01"), top);
    TYGJBZL_GSYGGL* w = openList();
    QTreeWidgetItem* root = w->TreeView1->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("总部-") + top);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("维修-一 部-") + dashed);
    // Only E1 may come back, which proves both that the ID was read correctly from the dashed
    // label and that the parent's employees stay out.
    w->TreeView1->setCurrentItem(root->child(0));
    QCOMPARE(column(w->SQL, "C_YuanGongID"), QStringList{"E1"});
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前部门 1 条员工信息。"));
}

// --- delete ----------------------------------------------------------------------------

void TestEmployeeList::deleteRefused_data() {
    QTest::addColumn<int>("referring");  // the first reference holding a row; -1: the super administrator
    QTest::addColumn<QString>("message");
    // The numbers 0 to 4 are positions in the list deleteRefused() builds, references by ID first
    // and then by number. Changing the order there means changing it here.
    QTest::newRow("cash settlement") << 0 << QStringLiteral("当前员工现金结算还有数据存在，请先处理");
    QTest::newRow("loan") << 1 << QStringLiteral("当前员工还有借支金额，请先处理");
    QTest::newRow("reward or fine") << 2 << QStringLiteral("当前员工还有奖罚金额，请先处理");
    QTest::newRow("parts in hand") << 3 << QStringLiteral("当前员工还有库存存在，请先处理");
    QTest::newRow("business amount") << 4 << QStringLiteral("当前员工还有业务没有结算，请先处理");
    QTest::newRow("super administrator") << -1 << QStringLiteral("当前员工是超级管理员，不能删除");
}

void TestEmployeeList::deleteRefused() {
    QFETCH(int, referring);
    QFETCH(QString, message);
    // The ID is kept because the first four references hold it, while the fifth holds the number.
    const QString id = addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addOwnRows(QStringLiteral("E1"));
    // The referring tables as their issues will add them; each refers by its key.
    const QVector<RowReference> refs = TYGJBZL_GSYGGL::referencesById() + TYGJBZL_GSYGGL::referencesByNumber();
    // The data rows and the "i < 4" below both count on four references by ID and one by number.
    // This stops the test if that changes.
    QCOMPARE(refs.size(), 5);
    for (int i = 0; i < refs.size(); ++i) {
        // The table may already exist, and then its row is simply added to it.
        fx->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER, %2 TEXT)").arg(refs[i].table, refs[i].column));
        // With referring = 1, table 0 gets a row of another employee and tables 1 to 4 get one of
        // E1, so the loan message must win over the three after it. With -1 no table refers to E1.
        const QString key = i < 4 ? id : QStringLiteral("E1");
        // Later references hold rows too: only the first one found is told.
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (1, ?)").arg(refs[i].table, refs[i].column),
                 {i >= referring && referring >= 0 ? key : QStringLiteral("另一员工")});
    }
    TYGJBZL_GSYGGL* w = openList();
    // The super administrator is the first row.
    if (referring >= 0) {
        moveTo(w, QStringLiteral("E1"));
        // An employee's references are looked up only after the question is answered yes. The
        // administrator is refused without a question, so an answer queued for that case would be
        // left over and fail cleanup().
        fx->dialogs->answerQuestions({true});
    }
    w->operationClick(QStringLiteral("3"));
    const QStringList expected = referring < 0 ? QStringList{message}
                                               : QStringList{"是否确定删除员工《编号：E1    姓名：张三》的资料吗?", message};
    QCOMPARE(fx->dialogs->texts(), expected);
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // The administrator and E1 are both still there, E1 with the seven rows of addOwnRows(). A
    // refused delete writes no log entry either.
    QCOMPARE(fx->count(kEmployees), 2);
    QCOMPARE(ownRows(QStringLiteral("E1")), 7);
    QVERIFY(fx->logRows().isEmpty());
}

void TestEmployeeList::deleteTakesEverythingOfTheEmployee() {
    // The blanks around the name are stored on purpose: the question and the log entry below must
    // quote it without them.
    addEmployee(QStringLiteral("E1"), QStringLiteral(" 张三 "));
    addEmployee(QStringLiteral("E2"), QStringLiteral("李四"));
    addOwnRows(QStringLiteral("E1"));
    addOwnRows(QStringLiteral("E2"));
    // A referring table that exists but keeps only another employee.
    fx->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS CWGL_YuanGongXianJinJieZhi_SJB (ID INTEGER, I_YuanGongID TEXT)"));
    // 999 is not E1's ID. The check must look at whose row it is, not at whether the table has
    // rows.
    fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongXianJinJieZhi_SJB (ID, I_YuanGongID) VALUES (1, '999')"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    // The contact page has followed to E1, so the delete below acts on the employee the window
    // really shows.
    QCOMPARE(w->page(0)->rows->recordCount(), 1);

    // Answering no must leave the seven rows as they were. The same click is then repeated with
    // yes.
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("3"));
    QCOMPARE(ownRows(QStringLiteral("E1")), 7);

    // Drops the texts collected so far, so the comparison below sees the second click alone.
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("3"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定删除员工《编号：E1    姓名：张三》的资料吗?", "员工资料删除成功"}));
    QCOMPARE(fx->count(kEmployees, QStringLiteral("C_YuanGongID = 'E1'")), 0);
    QCOMPARE(ownRows(QStringLiteral("E1")), 0);
    // E2 has a row in the same tables, so a delete that forgot its condition on the number would
    // show here.
    QCOMPARE(ownRows(QStringLiteral("E2")), 7);
    // The log row reads window, action and result, separated by bars. The whole delete makes one
    // entry, not one for each table.
    QCOMPARE(fx->logRows(), QStringList{"公司员工管理|admin删除员工资料张三|删除成功"});
    // Reloaded: the super administrator and E2.
    QCOMPARE(w->SQL->recordCount(), 2);
}

// One statement of the delete fails: nothing of the employee goes.
void TestEmployeeList::deleteFailureKeepsEverything() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addOwnRows(QStringLiteral("E1"));
    TYGJBZL_GSYGGL* w = openList();
    // E1 is selected before the commission table is renamed, because the window reads that table
    // when it moves to an employee.
    moveTo(w, QStringLiteral("E1"));
    // The commission rules are removed last before the employee: every
    // earlier delete has run when this one fails.
    fx->exec(QStringLiteral("ALTER TABLE ") + kCommission + QStringLiteral(" RENAME TO TiCheng_Moved"));
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("3"));
    // The question and then the error box, with no success message between or after them.
    QCOMPARE(fx->dialogs->shown.size(), 2);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    // The table gets its name back before the counts, since ownRows() reads it as well.
    fx->exec(QStringLiteral("ALTER TABLE TiCheng_Moved RENAME TO ") + kCommission);
    QCOMPARE(fx->count(kEmployees, QStringLiteral("C_YuanGongID = 'E1'")), 1);
    // Seven again: the rows already deleted from the earlier tables have come back with the
    // rollback.
    QCOMPARE(ownRows(QStringLiteral("E1")), 7);
    QVERIFY(fx->logRows().isEmpty());
}

// --- permissions, print, export -----------------------------------------------------------

void TestEmployeeList::permissionsPrintExport() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"), QStringLiteral("2025-03-01"), QString(), QStringLiteral("zs"));
    auto* editor = new TYGJBZL_YGQXGL;
    windows << editor;
    // Being static, the pointer can be used in the hook below without a capture. It is set anew on
    // each run of the test.
    static TYGJBZL_YGQXGL* shown = nullptr;
    shown = editor;
    kit::FrameHooks hooks;
    // The list does not open the editor itself; it hands number and name to the frame's hook.
    // Without a hook the test would have no editor to look at.
    hooks.editPermissions = [](const QString& no, const QString& name) { shown->showFor(no, name); };
    kit::setFrame(hooks);

    TYGJBZL_GSYGGL* w = openList();
    // No moveTo() is needed: the list opens on its first row, the super administrator. The refusal
    // comes before the hook is called, so the editor stays hidden.
    w->operationClick(QStringLiteral("5"));  // the super administrator
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前员工是超级管理员，享有一切权限"});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(!editor->isVisible());
    moveTo(w, QStringLiteral("E1"));
    w->operationClick(QStringLiteral("5"));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->panel(2), QStringLiteral("E1"));
    QCOMPARE(editor->panel(4), QStringLiteral("张三"));

    fx->dialogs->clear();
    // The print is refused even though the super administrator is logged in.
    w->operationClick(QStringLiteral("8"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"您没有当前权限，请与超级管理员联系，问题#7"});

    QString caption;
    QStringList titles;
    // The handler runs while the export dialog is open and copies out what it shows, since the
    // dialog cannot be inspected after the click returns. Returning Rejected closes it without an
    // export. The captured locals outlive the click.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* x = qobject_cast<TGGMK_ExceDC*>(d);
        caption = x->windowTitle();
        for (const GridColumn& c : x->DataSource1->gridColumns()) titles << c.title;
        return int(QDialog::Rejected);
    });
    w->operationClick(QStringLiteral("7"));
    QCOMPARE(caption, QStringLiteral("公司员工数据导出"));
    // The titles come from the grid columns handed to the dialog, so changing the list's columns
    // or their order changes this expectation.
    QCOMPARE(titles, (QStringList{"员工编号", "姓名", "简码", "籍贯", "性别", "民族", "身份证号", "户口所在地", "业务金额",
                                  "创建日期", "备注"}));
}

// The record and the phone numbers show the employee under the cursor,
// also when they are asked for again while still shown.
void TestEmployeeList::recordAndPhoneNumbers() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addEmployee(QStringLiteral("E2"), QStringLiteral("李四"));
    // Only E2 has a number, so a phone window that still showed E1 would have no rows.
    fx->exec(QStringLiteral("INSERT INTO ") + kContacts +
                 QStringLiteral(" (C_YuanGongID, C_LianXiFangShi, I_LianXiHaoMa) VALUES ('E2', '手机', '13900000000')"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    w->operationClick(QStringLiteral("2"));
    QVERIFY(YGJBZL_YGXXXX && YGJBZL_YGXXXX->isVisible());
    QCOMPARE(YGJBZL_YGXXXX->windowTitle(), QStringLiteral("公司员工修改"));
    // "2" is the mode for modifying and "0", further down, the one for details. Title, mode and
    // employee are checked together because they are set together on opening.
    QCOMPARE(YGJBZL_YGXXXX->Var_GongNeng, QStringLiteral("2"));
    QCOMPARE(YGJBZL_YGXXXX->Edit1->text(), QStringLiteral("E1"));
    moveTo(w, QStringLiteral("E2"));
    // The dialog from the first click is still visible and is used again. Title, mode and the
    // number in Edit1 must all change from E1's to E2's.
    w->DBGrid1DblClick();  // 详细
    QCOMPARE(YGJBZL_YGXXXX->windowTitle(), QStringLiteral("公司员工详细"));
    QCOMPARE(YGJBZL_YGXXXX->Var_GongNeng, QStringLiteral("0"));
    QCOMPARE(YGJBZL_YGXXXX->Edit1->text(), QStringLiteral("E2"));

    w->operationClick(QStringLiteral("6"));
    QVERIFY(YGJBZL_YGLXGL && YGJBZL_YGLXGL->isVisible());
    QCOMPARE(YGJBZL_YGLXGL->C_YuanGongID, QStringLiteral("E2"));
    // The one number inserted above is E2's.
    QCOMPARE(YGJBZL_YGLXGL->SQL->recordCount(), 1);
    QVERIFY(fx->dialogs->texts().isEmpty());
}

// --- sub-record pages ------------------------------------------------------------------------

void TestEmployeeList::pagesFollowTheEmployee() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addEmployee(QStringLiteral("E2"), QStringLiteral("李四"));
    addOwnRows(QStringLiteral("E1"));
    fx->exec(QStringLiteral("INSERT INTO ") + kContacts +
                 QStringLiteral(" (C_YuanGongID, C_LianXiFangShi, I_LianXiHaoMa, C_DiZhiWeiZhi) VALUES ('E1', 'QQ', '8888', '公司')"));
    TYGJBZL_GSYGGL* w = openList();
    // The super administrator first: no sub-records, buttons off.
    QCOMPARE(w->page(0)->rows->recordCount(), 0);
    QVERIFY(!w->page(0)->modifyButton->isEnabled());
    QVERIFY(!w->ToolButton62->isEnabled());

    moveTo(w, QStringLiteral("E1"));
    // The contact page has two rows, the one from addOwnRows() and the QQ entry above. The other
    // four pages have one each.
    for (int i = 0; i < 5; ++i) QCOMPARE(w->page(i)->rows->recordCount(), i == 0 ? 2 : 1);
    // The commission rules are not one of the five pages but have a dataset of their own, and the
    // boxes beside them show its current rule.
    QCOMPARE(w->SQL_f->recordCount(), 1);
    QVERIFY(w->page(0)->modifyButton->isEnabled());
    QCOMPARE(w->ComboBox7->currentText(), QStringLiteral("送修维修业务提成"));
    // The rate that addOwnRows() stored.
    QCOMPARE(w->Edit1->text(), QStringLiteral("5"));

    // A page search stays within the employee.
    w->page(0)->searchBox->setEditText(QStringLiteral(" 88 "));
    // The blanks are cut off and 88 is sought inside the value: 8888 contains it, 13900000000 does
    // not.
    w->page(0)->searchClick();
    QCOMPARE(column(w->page(0)->rows, "I_LianXiHaoMa"), QStringList{"8888"});
    w->page(0)->searchBox->setEditText(QString());
    // An empty search text is refused with a message; it does not list everything again.
    w->page(0)->searchClick();
    QCOMPARE(fx->dialogs->texts(), QStringList{"请输入相关联系信息"});

    moveTo(w, QStringLiteral("E2"));
    for (int i = 0; i < 5; ++i) QCOMPARE(w->page(i)->rows->recordCount(), 0);
    QCOMPARE(w->SQL_f->recordCount(), 0);
    // The box must be emptied as well, or E1's rate of 5 would appear to belong to E2.
    QVERIFY(w->Edit1->text().isEmpty());
}

void TestEmployeeList::pageDeleteAndRefusals() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addOwnRows(QStringLiteral("E1"));
    // The same number twice goes with one delete; another employee's stays.
    fx->exec(QStringLiteral("INSERT INTO ") + kContacts +
                 QStringLiteral(" (C_YuanGongID, C_LianXiFangShi, I_LianXiHaoMa) VALUES ('E1', '电话', '13900000000')"));
    fx->exec(QStringLiteral("INSERT INTO ") + kContacts +
                 QStringLiteral(" (C_YuanGongID, C_LianXiFangShi, I_LianXiHaoMa) VALUES ('E9', '电话', '13900000000')"));

    // An operator without the page codes is refused by name.
    const QString me = fx->addEmployee(QStringLiteral("赵六"), QStringLiteral("店员"));
    // From here on the rights of an ordinary operator apply. The window is opened after the login.
    fx->loginAs(QStringLiteral("店员"), QStringLiteral("赵六"), me);
    // Counted from 1, the string has ones at positions 1 to 8 and 12, and zeros at 9, 10, 11, 13
    // and 14. Position 12 is the work history, so the four other pages and the commission rules
    // are refused.
    fx->grant(me, QStringLiteral("公司员工管理"), QStringLiteral("11111111000100"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    const QStringList refusals = {"您没有当前联系方式管理权限，请与超级管理员联系", "您没有当前员工居住地址管理权限，请与超级管理员联系",
                                  "您没有当前员工教育培训管理权限，请与超级管理员联系",
                                  "您没有当前员工工资配置管理权限，请与超级管理员联系"};
    // Page 3 is left out because it is the granted one. No answer is queued, so the refusal has to
    // come before the question.
    for (int i : {0, 1, 2, 4}) w->page(i)->deleteClick();
    w->ToolButton61Click();
    QCOMPARE(fx->dialogs->texts(), refusals + QStringList{"您没有当前员工业务提成管理权限，请与超级管理员联系"});
    // A refused add must not open the panel, since its fields and 确定 would then be within reach.
    QVERIFY(!w->Panel2->isEnabled());
    // The seven rows of addOwnRows() and the second contact.
    QCOMPARE(ownRows(QStringLiteral("E1")), 8);

    // Work history (12) is granted: its delete names no value in the log.
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->page(3)->deleteClick();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前员工工作履历", "删除员工工作履历成功"}));
    QCOMPARE(fx->count(kWork), 0);
    QCOMPARE(w->page(3)->rows->recordCount(), 0);

    // The window stays open across the change of login, so the page must look at the rights when
    // it is clicked, not when it was opened.
    fx->loginAsSuperAdmin();
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->page(0)->deleteClick();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前联系方式", "删除联系方式成功"}));
    // Three contacts shared the number. The two of E1 are deleted together although their kinds
    // differ (手机 and 电话), because the delete goes by employee and number.
    QCOMPARE(fx->count(kContacts), 1);  // E9's
    QCOMPARE(fx->logRows(), (QStringList{"公司员工管理|赵六删除员工工作履历|删除成功",
                                         "公司员工管理|admin删除联系方式13900000000|删除成功"}));
}

// A page's dialog opens on the page's row and reloads the page when it
// saves: the work-history page after a modification too.
void TestEmployeeList::pageDialogsReloadTheirPage() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addOwnRows(QStringLiteral("E1"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));

    w->page(0)->viewClick();
    QVERIFY(YGJBZL_YGLXFSGL && YGJBZL_YGLXFSGL->isVisible());
    QCOMPARE(YGJBZL_YGLXFSGL->windowTitle(), QStringLiteral("员工联系方式详细"));
    QCOMPARE(YGJBZL_YGLXFSGL->Edit2->text(), QStringLiteral("13900000000"));

    w->page(3)->modifyClick();
    TYGJBZL_YGGZLLGL* d = YGJBZL_YGGZLLGL;
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("员工工作履历修改"));
    // The row's ID ties the dialog to the row under the page's cursor; the modification is saved
    // by it.
    QCOMPARE(d->Var_ID, w->page(3)->rows->fieldByName(QStringLiteral("ID")).asString());
    d->ComboBox1->setEditText(QStringLiteral("兼职"));
    fx->dialogs->answerQuestions({true});
    // Saving asks, writes, hides the dialog and tells the page to read its rows again.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改员工工作履历", "员工工作履历修改成功"}));
    QVERIFY(!d->isVisible());
    // The value is read from the page's dataset, not from the table, so it is 兼职 only if the page
    // was reloaded.
    QCOMPARE(column(w->page(3)->rows, "C_GongZuoXingZhi"), QStringList{"兼职"});
}

// --- commission rules ---------------------------------------------------------------------------

void TestEmployeeList::commissionRules() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addEmployee(QStringLiteral("E2"), QStringLiteral("李四"));
    // E2 already has a rule in the category that E1 is about to get. A category may occur once for
    // each employee, not once in the table.
    addRule(QStringLiteral("E2"), QStringLiteral("预约维修业务提成"), QStringLiteral("8"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    // Moving to an employee only shows the rules. The panel opens for input with 添加 or 修改.
    QVERIFY(!w->Panel2->isEnabled());
    QVERIFY(w->ComboBox7->currentText().isEmpty());

    // 添加: pick lists, rate 0; the method turns the rate's unit.
    w->ToolButton61Click();
    QVERIFY(w->Panel2->isEnabled());
    QVERIFY(!w->ComboBox7->isEditable());
    QCOMPARE(w->Edit1->text(), QStringLiteral("0"));
    // Index 1 is 预约维修业务提成 in the category list and 数量比计算法 in the method list, as the stored row
    // below shows.
    w->ComboBox7->setCurrentIndex(1);
    w->ComboBox8->setCurrentIndex(1);
    w->ComboBox8Change();
    QCOMPARE(w->Label5->text(), QStringLiteral("提成按数量每台"));
    w->Edit1->setText(QStringLiteral("12.5"));
    // The blanks are cut off before the remark is stored, as the count below expects 每台 alone.
    w->Memo1->setPlainText(QStringLiteral(" 每台 "));
    fx->dialogs->answerQuestions({true});
    // 确定 serves both 添加 and 修改; which of the two was pressed last decides whether it inserts or
    // updates, and which question it asks.
    w->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工工资提成配置", "员工工资提成配置添加成功"}));
    QCOMPARE(fx->count(kCommission, QStringLiteral("C_YuanGongID = 'E1' AND C_LB = '预约维修业务提成' AND C_FS = '数量比计算法' "
                                                   "AND C_TC = '12.5' AND C_BZ = '每台'")),
             1);
    QCOMPARE(w->SQL_f->recordCount(), 1);
    QVERIFY(w->ComboBox7->isEditable());  // a rule is shown
    QVERIFY(w->ToolButton62->isEnabled());

    // The same category again is refused; the mode stays "add".
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    // Nothing was changed in the panel, so the same category is sent once more. The question comes
    // first and the refusal after the answer.
    w->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工工资提成配置", "当前员工工资提成类别已存在"}));
    // One rule of E1 and one of E2.
    QCOMPARE(fx->count(kCommission), 2);

    // 修改 keeps the category and changes method, rate and remark.
    fx->dialogs->clear();
    // The category tells an employee's rules apart, so it is shown but locked while a rule is
    // modified.
    w->ToolButton62Click();
    QVERIFY(!w->ComboBox7->isEnabled());
    QCOMPARE(w->ComboBox7->currentText(), QStringLiteral("预约维修业务提成"));
    w->ComboBox8->setCurrentIndex(0);
    w->Edit1->setText(QStringLiteral("3"));
    fx->dialogs->answerQuestions({true});
    w->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前员工工资提成配置", "员工工资提成配置修改成功"}));
    // Joining both columns with a bar lets one query check method and rate of the same row.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_FS || '|' || C_TC FROM ") + kCommission +
                        QStringLiteral(" WHERE C_YuanGongID = 'E1'")).toString(),
             QStringLiteral("百分比计算法|3"));
    // E2's rule has the same category, so an update that went by category alone would have turned
    // this 8 into a 3.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_TC FROM ") + kCommission + QStringLiteral(" WHERE C_YuanGongID = 'E2'")).toString(),
             QStringLiteral("8"));
    // Adding and modifying a rule leave no log entry; deleting one does.
    QVERIFY(fx->logRows().isEmpty());

    // 删除, read back and logged.
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->ToolButton63Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前员工工资提成配置", "删除员工工资提成配置成功"}));
    QCOMPARE(fx->count(kCommission), 1);
    QCOMPARE(fx->logRows(), QStringList{"公司员工管理|admin删除员工提成配置预约维修业务提成|删除成功"});
    // E1 has no rule left, so there is nothing to modify and the rate box is emptied.
    QVERIFY(!w->ToolButton62->isEnabled());
    QVERIFY(w->Edit1->text().isEmpty());
}

void TestEmployeeList::commissionRateIsANumber_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("message");  // when not taken
    const QString noNumber = QStringLiteral("提成必须是数字，请重新输入");
    QTest::newRow("whole") << QStringLiteral("5") << true << QString();
    QTest::newRow("decimal") << QStringLiteral(" 0.75 ") << true << QString();
    // Eight decimals are the most that is taken; the nine further down are refused with a message
    // that quotes the text. Whole digits are limited to nine in the same way.
    QTest::newRow("eight decimals") << QStringLiteral("0.12345678") << true << QString();
    QTest::newRow("empty") << QString() << false << noNumber;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false << noNumber;
    // A point without a digit passes for a number by its characters, but has no value.
    QTest::newRow("point alone") << QStringLiteral(".") << false << noNumber;
    QTest::newRow("nine decimals") << QStringLiteral("0.123456789") << false
                                   << QStringLiteral("提成“0.123456789”不是有效的提成：最多8位小数");
    QTest::newRow("ten whole digits") << QStringLiteral("1234567890") << false
                                      << QStringLiteral("提成“1234567890”不是有效的提成：最多9位整数");
}

// The wage run multiplies by the rate: only a number is stored.
void TestEmployeeList::commissionRateIsANumber() {
    QFETCH(QString, rate);
    QFETCH(bool, taken);
    QFETCH(QString, message);
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    w->ToolButton61Click();
    // Letters and a second point cannot be typed into the box at all.
    QTest::keyClicks(w->Edit1, QStringLiteral("abc"));
    QCOMPARE(w->Edit1->text(), QStringLiteral("0"));
    w->Edit1->clear();
    // The keys arrive one by one: 1, the point and 2 are taken, the second point is refused and 3
    // is added, which gives 1.23.
    QTest::keyClicks(w->Edit1, QStringLiteral("1.2.3"));
    QCOMPARE(w->Edit1->text(), QStringLiteral("1.23"));
    // Text set from code is not held back as typing is, so the forbidden forms reach the check
    // behind 确定.
    w->Edit1->setText(rate);
    // A refused rate is told before any question, so an answer queued for it would be left over.
    if (taken) fx->dialogs->answerQuestions({true});
    w->SpeedButton2Click();
    if (taken) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工工资提成配置", "员工工资提成配置添加成功"}));
        // The table holds this one rule, so no condition is needed. The rate is stored as typed
        // but without its blanks: " 0.75 " becomes 0.75.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_TC FROM ") + kCommission).toString(), rate.trimmed());
    } else {
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(fx->count(kCommission), 0);
    }
}

// An employee's first rule: 添加 shows the first category and method, and
// those are what is stored (the wage run finds the rule by them).
void TestEmployeeList::firstCommissionRuleAsShown() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    QCOMPARE(w->SQL_f->recordCount(), 0);
    w->ToolButton61Click();
    // The lists are not touched in this test. What they show by themselves after 添加 must be the
    // real selection and not just a displayed text.
    QCOMPARE(w->ComboBox7->currentText(), QStringLiteral("送修维修业务提成"));
    QCOMPARE(w->ComboBox8->currentText(), QStringLiteral("百分比计算法"));
    w->Edit1->setText(QStringLiteral("5"));
    fx->dialogs->answerQuestions({true});
    w->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工工资提成配置", "员工工资提成配置添加成功"}));
    // Category, method and rate are read as one text, so an empty category or method would be seen
    // at once.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_LB || '|' || C_FS || '|' || C_TC FROM ") + kCommission +
                        QStringLiteral(" WHERE C_YuanGongID = 'E1'")).toString(),
             QStringLiteral("送修维修业务提成|百分比计算法|5"));
    QCOMPARE(fx->count(kCommission), 1);
}

// 修改 of a rule another workstation deletes just before the change: told
// as gone, not as changed.
void TestEmployeeList::commissionModifyOfRuleGoneMeanwhile() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    addRule(QStringLiteral("E1"), QStringLiteral("预约维修业务提成"), QStringLiteral("8"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    QCOMPARE(w->SQL_f->recordCount(), 1);
    w->ToolButton62Click();
    // The rule has been loaded and the panel filled, so from the window's side it still exists.
    w->Edit1->setText(QStringLiteral("6"));
    fx->dialogs->answerQuestions({true});
    // The port is read here and copied into the function, so the other workstation uses a
    // connection of its own and not the fixture.
    const quint16 port = fx->port();
    {
        // The delete is tied to the UPDATE on the rules table, so it falls between the answered
        // question and the change itself. Changing how that statement begins in the window would
        // keep the two from meeting.
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("UPDATE ") + kCommission, [port] {
            Workstation ws(port);
            ws.q.exec(QStringLiteral("DELETE FROM ") + kCommission);
        });
        w->SpeedButton2Click();
        // Makes sure the other workstation really cut in; without this the test could not tell the
        // race from a plain modification.
        QVERIFY(b.started());
        // The text is empty when the other workstation's statement ran without an error.
        QCOMPARE(b.join(), QString());
    }
    // The update finds no row to change, and that has to be reported instead of the success
    // message.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前员工工资提成配置", "当前员工工资提成类别不存在，或已删除"}));
    QCOMPARE(fx->count(kCommission), 0);
}

// 添加 for an employee, then a search that lists nobody (the panel still
// enabled): 确定 writes no rule without its employee.
void TestEmployeeList::commissionRuleNeedsItsEmployee() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    // The panel is opened for E1 and stays so while the search below takes the employee away from
    // under it.
    w->ToolButton61Click();
    w->Edit2->setText(QStringLiteral("没有这个人"));
    w->SpeedButton7Click();
    QCOMPARE(w->SQL->recordCount(), 0);
    w->Edit1->setText(QStringLiteral("5"));
    fx->dialogs->clear();
    // No answer is queued: the missing employee is noticed before the question is put.
    w->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前员工不存在或已删除"});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(kCommission), 0);
}

// Another workstation adds the same category for the employee just before
// this one's insert: told in the window's words, one rule stored.
void TestEmployeeList::commissionCategoryAddedTwiceAtOnce() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("张三"));
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    w->ToolButton61Click();
    w->Edit1->setText(QStringLiteral("5"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    const quint16 port = fx->port();
    // The category is taken from the box, so both workstations insert the same one whatever the
    // list begins with.
    const QString category = w->ComboBox7->currentText();
    {
        // The other workstation's insert comes after the question and right before this window's
        // own, so a check made earlier for an existing category cannot see it.
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("INSERT INTO ") + kCommission, [port, category] {
            Workstation ws(port);
            ws.q.exec(QStringLiteral("INSERT INTO ") + kCommission
                          + QStringLiteral(" (C_YuanGongID, C_LB, C_FS, C_TC) VALUES ('E1', ?, '百分比计算法', '7')"),
                      {category});
        });
        w->SpeedButton2Click();
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    // The same words as for a category that existed all along (see commissionRules()); the user
    // does not get a database error.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工工资提成配置", "当前员工工资提成类别已存在"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(kCommission), 1);
    // The rates tell the rules apart: 7 is the other workstation's and 5 this one's. The earlier
    // one stays and is not overwritten.
    QCOMPARE(fx->count(kCommission, QStringLiteral("C_TC = '7'")), 1);
}

// A name of 5,000 characters: the delete's question quotes what its grid
// cell shows (200 characters and "…"); answered no, nothing is deleted.
void TestEmployeeList::deleteQuestionQuotesWhatACellShows() {
    // The name is far longer than a cell shows, so quoting it in full would give a question of
    // more than 5,000 characters.
    const QString name(5000, QChar(0x5F20));  // 张
    addEmployee(QStringLiteral("E1"), name);
    TYGJBZL_GSYGGL* w = openList();
    moveTo(w, QStringLiteral("E1"));
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("3"));
    // 200 characters and the ellipsis make 201 in place of the 5,000; the rest of the question is
    // the usual one.
    QCOMPARE(fx->dialogs->texts(),
             QStringList{"是否确定删除员工《编号：E1    姓名：" + name.left(200) + QChar(0x2026) + "》的资料吗?"});
    QCOMPARE(fx->count(kEmployees, QStringLiteral("C_YuanGongID = 'E1'")), 1);
}

// QTEST_MAIN supplies the application object that the windows need. The test class is declared in
// a .cpp file, so its moc file has to be included after it.
QTEST_MAIN(TestEmployeeList)
#include "tst_employeelist.moc"
