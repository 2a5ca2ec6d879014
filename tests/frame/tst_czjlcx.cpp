// The operation-log query window against the real server: opening, the
// searches, delete (verified by reading the row again), clearing, the
// employee and print operations, the permission refusals, closing.
#include "client/frame/FYGJL_CZJLCX.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>

namespace {

// Besides holding the rows on show, this table is counted after the operations to prove that none
// of them writes a log row of its own.
const QString kTable = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
// One text for two cases: a missing permission in refusals, and the print operation in
// employeeAndPrint.
const QString kRefusal = QStringLiteral("您没有当前权限，请与超级管理员联系");

// Rows labelled by their result column, with the columns the searches read.
void addRow(ClientFixture* fx, const QString& no, const QVariant& category, const QString& action, const QString& label,
            const QString& day) {
    // The day is stored exactly as given, in the date column and before the time: "2026-03-01"
    // gives "2026-03-01 10:00:00". The category is a QVariant so that a null one is stored as
    // NULL.
    fx->exec(QStringLiteral("INSERT INTO ") + kTable +
                 QStringLiteral(" (C_YuanGongID, C_CaoZuoLeiBie, C_CaoZuoQingKuang, C_ChuLiJieGuo, T_FaShengShiJian, "
                                "D_DengJiRiQi) VALUES (?, ?, ?, ?, ?, ?)"),
             {no, category, action, label, day + QStringLiteral(" 10:00:00"), day});
}

void addSearchRows(ClientFixture* fx) {
    addRow(fx, QStringLiteral("E1"), QStringLiteral("系统登陆"), QStringLiteral("张三登入管理系统"), QStringLiteral("登陆成功"), QStringLiteral("2026-03-01"));
    addRow(fx, QStringLiteral("E2"), QStringLiteral("客户资料管理"), QStringLiteral("李四删除客户资料K001"), QStringLiteral("删除成功"), QStringLiteral("2026-03-02"));
    // The category is NULL here. Joined to other columns in SQL, a NULL can turn the whole text
    // into NULL, and the fuzzy search must find this row all the same.
    addRow(fx, QStringLiteral("E2"), QVariant(), QStringLiteral("李四添加公司员工王五"), QStringLiteral("添加成功"), QStringLiteral("2026-03-02"));
    // The blank at the end of the label is deliberate: an exact search for 登陆成功 must miss this
    // row, while a fuzzy one finds it.
    addRow(fx, QStringLiteral("E3"), QStringLiteral("系统登陆"), QStringLiteral("王五登入管理系统"), QStringLiteral("登陆成功 "), QStringLiteral("2026-03-10"));
}

// Trims the labels, so 登陆成功 with and without its blank look alike in the results. The walk leaves
// the data set at its end, so a test that needs a current row has to set it afterwards.
QStringList shownLabels(ClientDataSet* ds) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QStringLiteral("C_ChuLiJieGuo")).asString().trimmed();
    return out;
}

// The labels run from r1 to rn and start again at r1 on every call, so two calls in one test give
// duplicates.
void addLogRows(ClientFixture* fx, int n) {
    for (int i = 1; i <= n; ++i)
        addRow(fx, QStringLiteral("E1"), QStringLiteral("类别"), QStringLiteral("动作"), QStringLiteral("r%1").arg(i),
               QStringLiteral("2026-03-01"));
}

}  // namespace

class TestCzjlcx : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    // Button 5 counts as well, although it is hidden: a hidden button can still be enabled, and
    // opens() checks the two states apart.
    bool rowButtonsEnabled(TYGJL_CZJLCX& w) {
        for (const char* code : {"1", "2", "3", "4", "5"})
            if (!w.toolButton(QLatin1String(code))->isEnabled()) return false;
        return true;
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() {
        // The employee window is made by operation 3 and only hidden by its test, so it is freed
        // here, before the fixture goes. The pointer is null when that test did not run, and
        // deleting null does nothing.
        delete YGJBZL_YGXXXX;
        delete fx;
    }
    void init() { fx->reset(); }

    void opens();
    void emptyLogDisablesRowOperations();
    void refreshResetsDatesAndPaging();
    void searches_data();
    void searches();
    void deleteRow_data();
    void deleteRow();
    void deleteKeepsPageBox();
    void clear_data();
    void clear();
    void employeeAndPrint();
    void refusals_data();
    void refusals();
    void closingFreesAndClearsPointer();
};

void TestCzjlcx::opens() {
    // 35 rows are one full page of 30 and a second page of 5.
    addLogRows(fx, 35);
    TYGJL_CZJLCX w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("操作记录查询"));
    // The status counts the whole log, while the data set below it holds only the 30 rows of the
    // first page.
    QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 35 条，合计：2 页，每页30条记录。"));
    QCOMPARE(w.SQL->recordCount(), 30);
    QCOMPARE(w.paging->Edit1->text(), QStringLiteral("1"));
    QVERIFY(rowButtonsEnabled(w));
    QVERIFY(w.toolButton(QStringLiteral("1"))->isVisibleTo(&w));
    QVERIFY(!w.toolButton(QStringLiteral("5"))->isVisibleTo(&w));  // 打印 is hidden
    QCOMPARE(w.MonthCalendar1->selectedDate(), QDate::currentDate());
    QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(w.DateTimePicker2->date(), QDate::currentDate());
    QVERIFY(w.RadioButton1->isChecked());
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestCzjlcx::emptyLogDisablesRowOperations() {
    TYGJL_CZJLCX w;
    w.show();
    for (const char* code : {"1", "2", "3", "4", "5"}) {
        // The tool button and the menu item with the same code must change together, so both are
        // checked for every code.
        QVERIFY(!w.toolButton(QLatin1String(code))->isEnabled());
        QVERIFY(!w.popupItem(QLatin1String(code))->isEnabled());
    }
    // Refreshing needs no current row and has to stay possible, or an empty list could not be
    // loaded again from the window.
    QVERIFY(w.ToolButton28->isEnabled());
    w.DBGrid1DblClick();  // nothing to show, nothing asked
    QVERIFY(fx->dialogs->shown.isEmpty());

    // A search that finds rows enables them; one that finds none disables them again.
    addLogRows(fx, 1);
    w.Edit2->setText(QStringLiteral("r1"));
    w.SpeedButton7Click();
    QVERIFY(rowButtonsEnabled(w));
    // No row holds this text, so the list becomes empty through a search and not through an empty
    // log.
    w.Edit2->setText(QStringLiteral("nothing"));
    w.SpeedButton7Click();
    QVERIFY(!w.toolButton(QStringLiteral("1"))->isEnabled());
}

// 更新 loads as the showing does: the whole log counted, the first page,
// and the calendar and both date pickers back on today.
void TestCzjlcx::refreshResetsDatesAndPaging() {
    addLogRows(fx, 35);
    TYGJL_CZJLCX w;
    w.show();
    w.SpeedButton4Click();  // page 2
    QCOMPARE(w.paging->Edit1->text(), QStringLiteral("2"));
    // Moves every date control and runs both date searches, so that the refresh has something to
    // undo. The rows are all of 2026-03-01, so these January dates match none of them.
    w.MonthCalendar1->setSelectedDate(QDate(2026, 1, 5));
    w.MonthCalendar1Click();
    w.DateTimePicker1->setDate(QDate(2026, 1, 1));
    w.DateTimePicker2->setDate(QDate(2026, 1, 31));
    w.SpeedButton1Click();
    // Added without the window knowing. The 36 in the status below proves that the refresh counts
    // again and does not reuse the 35.
    addLogRows(fx, 1);
    w.ToolButton28->click();
    QCOMPARE(w.MonthCalendar1->selectedDate(), QDate::currentDate());
    QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(w.DateTimePicker2->date(), QDate::currentDate());
    QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 36 条，合计：2 页，每页30条记录。"));
    QCOMPARE(w.SQL->recordCount(), 30);
    QCOMPARE(w.paging->Edit1->text(), QStringLiteral("1"));
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestCzjlcx::searches_data() {
    QTest::addColumn<QString>("how");    // fuzzy, exact, day, range
    QTest::addColumn<QString>("input");  // search text, or "from..to" dates
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");  // error text, or the status text

    // Marks a message as a refusal: searches() sees the "!" and compares the rest with the error
    // box instead of the status.
    const QString err = QStringLiteral("!");
    // clang-format off
    QTest::newRow("fuzzy across two columns")   << "fuzzy" << "登陆张三" << QStringList{"登陆成功"} << "系统提示：系统共查询到 1 条操作记录。";
    QTest::newRow("fuzzy in either case")       << "fuzzy" << "e2" << QStringList{"删除成功", "添加成功"} << "系统提示：系统共查询到 2 条操作记录。";
    QTest::newRow("fuzzy over the employee no") << "fuzzy" << "E2" << QStringList{"删除成功", "添加成功"} << "系统提示：系统共查询到 2 条操作记录。";
    // The text runs over three columns, number E2, the NULL category and then 李四添加, so the NULL
    // has to count as empty when the columns are joined.
    QTest::newRow("fuzzy: NULL column hides no row") << "fuzzy" << "E2李四添加" << QStringList{"添加成功"} << "系统提示：系统共查询到 1 条操作记录。";
    QTest::newRow("fuzzy ignores leading blanks") << "fuzzy" << " 登陆成功" << QStringList{"登陆成功", "登陆成功"} << "系统提示：系统共查询到 2 条操作记录。";
    QTest::newRow("fuzzy ignores a trailing blank") << "fuzzy" << "登陆成功 " << QStringList{"登陆成功", "登陆成功"} << "系统提示：系统共查询到 2 条操作记录。";
    // The "-" is never compared, since a refused search is checked against the list as it was
    // before.
    QTest::newRow("blanks only")                << "fuzzy" << "   " << QStringList{"-"} << err + "请输入要查询的信息";
    QTest::newRow("exact: a whole column")      << "exact" << "系统登陆" << QStringList{"登陆成功", "登陆成功"} << "系统提示：系统共查询到 2 条操作记录。";
    // One row and not two: the input is trimmed but the stored label is not, so the E3 row with
    // its trailing blank does not match.
    QTest::newRow("exact trims the text")       << "exact" << "  登陆成功  " << QStringList{"登陆成功"} << "系统提示：系统共查询到 1 条操作记录。";
    QTest::newRow("exact: never a part")        << "exact" << "登陆" << QStringList{} << "系统提示：系统共查询到 0 条操作记录。";
    QTest::newRow("empty text")                 << "fuzzy" << "" << QStringList{"-"} << err + "请输入要查询的信息";
    // The hint shown in the empty box counts as no input, in exact mode too.
    QTest::newRow("the hint text")              << "exact" << "请输入查询信息" << QStringList{"-"} << err + "请输入要查询的信息";
    QTest::newRow("calendar day")               << "day" << "2026-03-02" << QStringList{"删除成功", "添加成功"} << "系统提示：2026-03-02日共有 2 条操作记录";
    // Of the four ISO rows only 2026-03-01 falls outside. The row dated 02.03.2026 stays out as
    // well, since its text begins with 0 and so sorts before "2026-03-02".
    QTest::newRow("range, both ends included")  << "range" << "2026-03-02..2026-03-10" << QStringList{"删除成功", "添加成功", "登陆成功"} << "系统提示：从2026-03-02到2026-03-10日共有 3 条操作记录。";
    QTest::newRow("range of one day")           << "range" << "2026-03-01..2026-03-01" << QStringList{"登陆成功"} << "系统提示：从2026-03-01到2026-03-01日共有 1 条操作记录。";
    QTest::newRow("range start after end")      << "range" << "2026-03-10..2026-03-01" << QStringList{"-"} << err + "您输入的开始日期大于结束日期";
    // clang-format on
}

void TestCzjlcx::searches() {
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QStringList, found);
    QFETCH(QString, message);

    addSearchRows(fx);
    // Written under another date format: the day and range searches compare
    // the stored texts, so this row is never found by them.
    addRow(fx, QStringLiteral("E4"), QStringLiteral("其它"), QStringLiteral("旧格式记录"), QStringLiteral("旧格式"),
           QStringLiteral("02.03.2026"));
    TYGJL_CZJLCX w;
    w.show();
    // Taken before the search, so that a refused one can be shown to have left both the rows and
    // the status alone.
    const QStringList before = shownLabels(w.SQL);
    const QString statusBefore = w.status();

    if (how == QLatin1String("fuzzy") || how == QLatin1String("exact")) {
        (how == QLatin1String("fuzzy") ? w.RadioButton1 : w.RadioButton2)->setChecked(true);
        w.Edit2->setText(input);
        w.SpeedButton7Click();
    } else if (how == QLatin1String("day")) {
        w.MonthCalendar1->setSelectedDate(QDate::fromString(input, Qt::ISODate));
        w.MonthCalendar1Click();
    } else {
        // Cuts "2026-03-02..2026-03-10" into its two dates. Both parts are read without a check,
        // so every range row needs the two dots.
        const QStringList ends = input.split(QStringLiteral(".."));
        w.DateTimePicker1->setDate(QDate::fromString(ends[0], Qt::ISODate));
        w.DateTimePicker2->setDate(QDate::fromString(ends[1], Qt::ISODate));
        w.SpeedButton1Click();
    }

    if (message.startsWith(QLatin1Char('!'))) {
        // Refused: the list and its status stay as they were.
        QCOMPARE(fx->dialogs->texts(), QStringList{message.mid(1)});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(shownLabels(w.SQL), before);
        QCOMPARE(w.status(), statusBefore);
        return;
    }
    QVERIFY(fx->dialogs->shown.isEmpty());
    QCOMPARE(shownLabels(w.SQL), found);
    QCOMPARE(w.status(), message);
}

void TestCzjlcx::deleteRow_data() {
    // The scripted reply to the delete question. After a no, the question must stay the only
    // dialog.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("rowStays");  // a database trigger keeps the row in place
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("deleted") << true << false << QStringList{"是否删除当前操作记录", "操作记录删除成功"} << 2;
    QTest::newRow("answered no") << false << false << QStringList{"是否删除当前操作记录"} << 3;
    QTest::newRow("row still there") << true << true << QStringList{"是否删除当前操作记录", "操作记录删除失败"} << 3;
}

void TestCzjlcx::deleteRow() {
    QFETCH(bool, answer);
    QFETCH(bool, rowStays);
    QFETCH(QStringList, texts);
    QFETCH(int, rowsAfter);

    addLogRows(fx, 3);
    if (rowStays) {
        // Both triggers drop the delete without an error: in PostgreSQL a BEFORE trigger that
        // returns NULL skips the row, and in SQLite RAISE(IGNORE) does so. The statement looks
        // successful, so only reading the row again can tell that it is still there.
        if (fx->postgres()) {
            fx->exec(QStringLiteral("CREATE OR REPLACE FUNCTION keep_log_row() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$ LANGUAGE plpgsql"));
            fx->exec(QStringLiteral("CREATE TRIGGER keep_log_row BEFORE DELETE ON ") + kTable +
                     QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION keep_log_row()"));
        } else {
            fx->exec(QStringLiteral("CREATE TRIGGER keep_log_row BEFORE DELETE ON ") + kTable +
                     QStringLiteral(" BEGIN SELECT RAISE(IGNORE); END"));
        }
    }
    TYGJL_CZJLCX w;
    w.show();
    w.SQL->setRecNo(1);
    // Read before the click, because the list is loaded again after a delete and its first row is
    // then another one.
    const QString doomed = w.SQL->fieldByName(QStringLiteral("ID")).asString();
    // The reply has to be in place before the click, since the question is asked and answered
    // inside it.
    fx->dialogs->answerQuestions({answer});
    w.toolButton(QStringLiteral("1"))->click();

    QCOMPARE(fx->dialogs->texts(), texts);
    if (texts.size() > 1)
        QCOMPARE(fx->dialogs->last().icon, rowStays ? ui::Icon::Error : ui::Icon::Information);
    // The count also says that deleting a log row writes none.
    QCOMPARE(fx->count(kTable), rowsAfter);
    // Checks this very row and not just the total: it is gone when 2 rows are left and still there
    // when 3 are.
    QCOMPARE(fx->count(kTable, QStringLiteral("ID = ?"), {doomed.toInt()}), rowsAfter == 3 ? 1 : 0);
    QCOMPARE(w.SQL->recordCount(), rowsAfter);
    if (rowsAfter == 2)
        QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 2 条，合计：1 页，每页30条记录。"));
}

// After a delete the first page is shown, the page box keeps its number.
void TestCzjlcx::deleteKeepsPageBox() {
    addLogRows(fx, 35);
    TYGJL_CZJLCX w;
    w.show();
    w.SpeedButton4Click();
    QCOMPARE(w.paging->Edit1->text(), QStringLiteral("2"));
    fx->dialogs->answerQuestions({true});
    // The current row is on page 2 here, so the row deleted is one of r31 to r35 and r1 is still
    // there to head the first page.
    w.operationClick(QStringLiteral("1"));
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("操作记录删除成功"));
    QCOMPARE(w.SQL->recordCount(), 30);
    QCOMPARE(w.SQL->fieldByName(QStringLiteral("C_ChuLiJieGuo")).asString(), QStringLiteral("r1"));
    QCOMPARE(w.paging->Edit1->text(), QStringLiteral("2"));
    // The offset is back at 0 although the box still says 2, so the box alone does not tell which
    // rows are on show.
    QCOMPARE(w.paging->StartRowCount, 0);
    // 35 less 1 is 34, a full page and 4 more rows, so there are still two pages.
    QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 34 条，合计：2 页，每页30条记录。"));
}

void TestCzjlcx::clear_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestCzjlcx::clear() {
    QFETCH(bool, answer);
    // More than one page, so a clearing that removed only the 30 rows on show would leave 10 and
    // fail.
    addLogRows(fx, 40);
    TYGJL_CZJLCX w;
    w.show();
    fx->dialogs->answerQuestions({answer});
    w.operationClick(QStringLiteral("2"));

    if (!answer) {
        QCOMPARE(fx->dialogs->texts(), QStringList{"是否清空全部操作记录"});
        QCOMPARE(fx->count(kTable), 40);
        QCOMPARE(w.SQL->recordCount(), 30);
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否清空全部操作记录", "操作记录删除成功"}));
    QCOMPARE(fx->count(kTable), 0);  // and no log row for the clearing
    QCOMPARE(w.SQL->recordCount(), 0);
    // An empty log counts as 0 pages, not as one empty page.
    QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 0 条，合计：0 页，每页30条记录。"));
    QVERIFY(!w.toolButton(QStringLiteral("1"))->isEnabled());
    QVERIFY(!w.toolButton(QStringLiteral("2"))->isEnabled());
}

void TestCzjlcx::employeeAndPrint() {
    addSearchRows(fx);
    // The employees the rows name, so the record window finds the one it shows.
    for (const char* no : {"E1", "E2", "E3"})
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID, C_XingMing, T_ChuangJianRiQi) "
                                "VALUES (?, ?, '2026-03-01')"),
                 {QLatin1String(no), QLatin1String(no)});
    TYGJL_CZJLCX w;
    w.show();
    // Makes the first row current; operation 3 opens the employee that the current row names.
    w.SQL->setRecNo(1);
    w.operationClick(QStringLiteral("3"));
    QVERIFY(YGJBZL_YGXXXX);
    QCOMPARE(YGJBZL_YGXXXX->windowTitle(), QStringLiteral("公司员工详细"));
    QVERIFY(YGJBZL_YGXXXX->isVisible());
    // Being modeless, the window lets operationClick return, and the log window stays usable
    // beside it.
    QVERIFY(!YGJBZL_YGXXXX->isModal());
    // Hidden and not deleted, since the global pointer still owns it; cleanupTestCase frees it.
    YGJBZL_YGXXXX->hide();

    // Called by code because the print button is hidden. The refusal must be the only dialog so
    // far, which also shows that opening the employee asked nothing.
    w.operationClick(QStringLiteral("5"));
    QCOMPARE(fx->dialogs->texts(), QStringList{kRefusal});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(fx->count(kTable), 4);  // views and refusals log nothing
}

void TestCzjlcx::refusals_data() {
    // One character for each operation, counted from the left: code 1 reads the first and code 2
    // the second, and "1" allows it.
    QTest::addColumn<QString>("flags");  // "-": no permission row
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("runs");      // the operation went on (its question was asked)
    QTest::newRow("no row: delete") << "-" << "1" << false;
    QTest::newRow("no row: clear") << "-" << "2" << false;
    // The other three flags are set, so a check that accepts just any flag would let this delete
    // through.
    QTest::newRow("flag 1 cleared: delete") << "0111" << "1" << false;
    QTest::newRow("flag 1 set: delete") << "1000" << "1" << true;
    QTest::newRow("flag 2 set: clear") << "01" << "2" << true;
    // The text ends before the second flag, and a missing flag must count as not granted.
    QTest::newRow("short flags: clear") << "1" << "2" << false;
}

void TestCzjlcx::refusals() {
    QFETCH(QString, flags);
    QFETCH(QString, code);
    QFETCH(bool, runs);

    addLogRows(fx, 2);
    const QString no = fx->addEmployee(QStringLiteral("赵六"), QStringLiteral("店员"));
    // The login and the grant come before the window is made, so they hold for it from the start.
    fx->loginAs(QStringLiteral("店员"), QStringLiteral("赵六"), no);
    if (flags != QLatin1String("-")) fx->grant(no, QStringLiteral("操作记录查询"), flags);
    TYGJL_CZJLCX w;
    w.show();
    // Answered with no, so an allowed operation gets as far as its question but leaves both rows
    // in place. A refused one asks nothing and so gets no answer prepared.
    if (runs) fx->dialogs->answerQuestions({false});
    w.operationClick(code);

    // The code is recorded even when the operation is refused.
    QCOMPARE(w.GongNengHao, code);
    if (runs) {
        QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::Question);
    } else {
        QCOMPARE(fx->dialogs->texts(), QStringList{kRefusal});
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    }
    QCOMPARE(fx->count(kTable), 2);
}

void TestCzjlcx::closingFreesAndClearsPointer() {
    // Made with new, unlike the windows on the stack in the other tests, because closing through
    // ToolButton11Click frees the window.
    YGJL_CZJLCX = new TYGJL_CZJLCX;
    QPointer<TYGJL_CZJLCX> w = YGJL_CZJLCX;
    w->show();
    w->ToolButton11Click();
    // The QPointer turns null once the window is destroyed; the check retries because that may
    // happen only when the event loop runs.
    QTRY_VERIFY(w.isNull());
    // The global pointer must be cleared as well, or later code would take the freed window for an
    // open one.
    QCOMPARE(YGJL_CZJLCX, nullptr);
}

QTEST_MAIN(TestCzjlcx)
#include "tst_czjlcx.moc"
