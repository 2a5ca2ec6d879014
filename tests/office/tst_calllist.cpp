// The incoming-call list against the real server core: pages, searches,
// delete and clear, the call details of a row (also of an empty grid), the
// export and the permission refusals.
#include "client/kit/FGGMK_ExceDC.h"
#include "client/office/FBGZX_KHLDGL.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QTest>

namespace {

// Call rows go straight into the table through the fixture. The list window is then built on the
// stack, and its buttons or handlers are driven while its data set, status line, recorded dialogs
// and log rows are compared. One fixture serves the whole run and is reset before each test, so no
// test depends on rows from another. Answers to questions must be queued before the click that
// asks them, because the question comes up inside that click.
const QString kCalls = QStringLiteral("BGZX_KehuLaiDianXiangXi_SJB");
// The exact text matters: the permission rows compare it whole, and the print row expects it with
// a suffix.
const QString kRefusal = QStringLiteral("您没有当前权限，请与超级管理员联系");

}  // namespace

class TestCallList : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    // The day fills both the call time, fixed at 10:00:00, and the date column. Calls on one day
    // therefore share the same time, and CTQX is the same for all rows, so only the number tells
    // them apart.
    void addCall(const QString& number, const QString& day, const QString& state = QStringLiteral("等待处理"),
                 const QString& summary = QString()) {
        fx->exec(QStringLiteral("INSERT INTO ") + kCalls +
                     QStringLiteral(" (I_LaiDianHaoMa, T_LaiDianShiJian, D_FaShengRiQi, C_ChuLiQiangKuang, C_ZhaiYao, CTQX) "
                                    "VALUES (?, ?, ?, ?, ?, 'LD1')"),
                 {number, day + QStringLiteral(" 10:00:00"), day, state, summary});
    }
    void addMany(int n) {
        // The counter is padded to four digits, so i = 7 gives 13900000007: distinct numbers of
        // eleven digits.
        for (int i = 0; i < n; ++i) addCall(QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')), todayText());
    }
    // Walks the data set's own cursor and leaves it past the last record, so read anything about
    // the current row before calling this.
    static QStringList numbers(ClientDataSet* ds) {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QStringLiteral("I_LaiDianHaoMa")).asString();
        return out;
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // Qt Test runs this before each data row too, so every search and permission case starts from
    // a reset fixture.
    void init() { fx->reset(); }
    void cleanup() {
        // Deleting null does nothing, so tests that open no details need no check. A window left
        // over would break the null check at the end of permissions().
        delete BGZX_KHLDXX;
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void opens() {
        // One full page of 30 and a rest of 5, so the page count must round up to 2 and the last
        // page differs in size from the first.
        addMany(35);
        TBGZX_KHLDGL w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("客户来电管理"));
        QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 35 条，合计：2 页，每页30条记录。"));
        QCOMPARE(w.paging->Label1->text(), w.status());
        QCOMPARE(w.SQL->recordCount(), 30);
        QCOMPARE(w.MonthCalendar1->selectedDate(), QDate::currentDate());
        QCOMPARE(w.DateTimePicker2->date(), QDate::currentDate());
        for (const char* code : {"1", "2", "3", "4", "5"}) QVERIFY(w.toolButton(QLatin1String(code))->isEnabled());
        // The print button is enabled but hidden. isVisibleTo asks about the button relative to
        // the window, not whether it is on screen.
        QVERIFY(!w.toolButton(QStringLiteral("5"))->isVisibleTo(&w));
        QCOMPARE(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("来电号码"));
        QCOMPARE(w.DBGrid1->contextMenuPolicy(), Qt::NoContextMenu);  // no pop-up menu
        w.SpeedButton5Click();  // 尾页
        QCOMPARE(w.SQL->recordCount(), 5);
    }

    // A lone "!" in found marks a search that must be refused. The status column then holds the
    // text of the error dialog instead of the status line.
    void searches_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("status");
        // clang-format off
        QTest::newRow("fuzzy: part of the number") << "fuzzy" << "2345" << QStringList{"13912345678", "02812345678"} << "系统提示：系统共查询到 2 条来电信息。";
        // The blanks around the text must not spoil the exact match. Both hits carry the default
        // state of addCall.
        QTest::newRow("exact: the handling state") << "exact" << " 等待处理 " << QStringList{"13912345678", "13700000000"} << "系统提示：系统共查询到 2 条来电信息。";
        QTest::newRow("exact: a summary") << "exact" << "维修空调" << QStringList{"02812345678"} << "系统提示：系统共查询到 1 条来电信息。";
        // 2345 occurs inside two stored numbers, yet an exact search finds neither. No hits is an
        // ordinary result with its own status line, not an error.
        QTest::newRow("exact: never part of the number") << "exact" << "2345" << QStringList{} << "系统提示：系统共查询到 0 条来电信息。";
        QTest::newRow("day") << "day" << "2026-03-02" << QStringList{"02812345678", "13700000000"} << "系统提示：2026-03-02日共登记 2 条来电记录";
        // Both ends count: the calls at 10:00 on the end day are included, though the range names
        // only dates.
        QTest::newRow("range") << "range" << "2026-03-01|2026-03-02" << QStringList{"13912345678", "02812345678", "13700000000"} << "系统提示：从2026-03-01到2026-03-02日共登记 3 条来电信息。";
        QTest::newRow("range start after end") << "range" << "2026-03-03|2026-03-01" << QStringList{"!"} << "您输入的开始日期大于结束日期";
        QTest::newRow("empty text") << "fuzzy" << "" << QStringList{"!"} << "请输入要查询的信息";
        // clang-format on
    }
    void searches() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(QString, status);
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-01"));
        addCall(QStringLiteral("02812345678"), QStringLiteral("2026-03-02"), QStringLiteral("已处理"), QStringLiteral("维修空调"));
        addCall(QStringLiteral("13700000000"), QStringLiteral("2026-03-02"));
        // No search row expects this call, so it shows up any filter that lets too much through.
        addCall(QStringLiteral("13600000000"), QStringLiteral("2026-03-05"), QStringLiteral("已回电"));
        TBGZX_KHLDGL w;
        w.show();
        ClientFixture::searchList(&w, kind, text);
        if (found == QStringList{"!"}) {
            QCOMPARE(fx->dialogs->texts(), QStringList{status});
            QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
            return;
        }
        QCOMPARE(numbers(w.SQL), found);
        QCOMPARE(w.status(), status);
        QCOMPARE(w.toolButton(QStringLiteral("1"))->isEnabled(), !found.isEmpty());
    }

    void deleteOne() {
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-01"));
        addCall(QStringLiteral("02812345678"), QStringLiteral("2026-03-02"));
        TBGZX_KHLDGL w;
        w.show();
        // Record numbers count from zero here, so 1 is the second row, 02812345678.
        w.SQL->setRecNo(1);
        fx->dialogs->answerQuestions({true});
        w.toolButton(QStringLiteral("1"))->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前来电信息", "来电信息删除成功"}));
        QCOMPARE(fx->logRows(), QStringList{"客户来电管理|admin删除来电信息02812345678|删除成功"});
        QCOMPARE(numbers(w.SQL), QStringList{"13912345678"});
        QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 1 条，合计：1 页，每页30条记录。"));
    }

    void clearAll() {
        // 65 calls fill three pages, so clearing must reach rows beyond the page on show.
        addMany(65);
        TBGZX_KHLDGL w;
        w.show();
        // The first click is declined and must leave all 65 rows; the second is confirmed.
        fx->dialogs->answerQuestions({false, true});
        w.toolButton(QStringLiteral("2"))->click();
        QCOMPARE(fx->count(kCalls), 65);
        w.toolButton(QStringLiteral("2"))->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否清空全部来电记录", "是否清空全部来电记录", "操作记录删除成功"}));
        QCOMPARE(fx->count(kCalls), 0);
        QCOMPARE(w.SQL->recordCount(), 0);
        QCOMPARE(w.status(), QStringLiteral("系统提示：操作记录共有 0 条，合计：0 页，每页30条记录。"));
        QVERIFY(!w.toolButton(QStringLiteral("1"))->isEnabled());
        // Clearing leaves no log row, unlike the deletion of a single call.
        QVERIFY(fx->logRows().isEmpty());
    }

    void details() {
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-01"));
        addCall(QStringLiteral("02812345678"), QStringLiteral("2026-03-02"));
        addCall(QStringLiteral("02812345678"), QStringLiteral("2026-03-03"));
        TBGZX_KHLDGL w;
        w.show();
        w.SQL->setRecNo(1);
        w.DBGrid1DblClick();
        QVERIFY(BGZX_KHLDXX && BGZX_KHLDXX->isVisible());
        QCOMPARE(BGZX_KHLDXX->Var_YinYong, QStringLiteral("1"));
        QCOMPARE(BGZX_KHLDXX->Label1->text(), QStringLiteral("02812345678"));
        QCOMPARE(BGZX_KHLDXX->Label17->text(), QStringLiteral("2026-03-02 10:00:00打入电话"));
        // The details list both calls of this number, while Label17 above keeps the time of the
        // row that was opened.
        QCOMPARE(BGZX_KHLDXX->SQL->recordCount(), 2);
    }

    // A double click on an empty grid opens the call details with no number.
    void detailsOfEmptyGrid() {
        TBGZX_KHLDGL w;
        w.show();
        QVERIFY(!w.toolButton(QStringLiteral("3"))->isEnabled());
        // Item views take mouse events on their viewport, so the click goes there. The disabled
        // details button does not block this way in.
        QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(BGZX_KHLDXX && BGZX_KHLDXX->isVisible());
        QCOMPARE(BGZX_KHLDXX->Label1->text(), QString());
        QCOMPARE(BGZX_KHLDXX->Label17->text(), QStringLiteral("打入电话"));
    }

    // The flags are matched by position: with 00010 code 4 passes, with 00100 it is refused. Print
    // stays refused even with 11111.
    void permissions_data() {
        QTest::addColumn<QString>("flags");  // empty: no row
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("answer");  // "export": the export dialog opens
        QTest::newRow("no row") << "" << "3" << kRefusal;
        QTest::newRow("export only, exports") << "00010" << "4" << "export";
        QTest::newRow("details only, no export") << "00100" << "4" << kRefusal;
        QTest::newRow("print") << "11111" << "5" << kRefusal + QStringLiteral("，问题#5");
    }
    void permissions() {
        QFETCH(QString, flags);
        QFETCH(QString, code);
        QFETCH(QString, answer);
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-01"));
        const QString no = fx->addEmployee(QStringLiteral("前台"), QStringLiteral("员工"));
        if (!flags.isEmpty()) fx->grant(no, QStringLiteral("客户来电管理"), flags);
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("前台"), no);
        TBGZX_KHLDGL w;
        w.show();
        QStringList exported;
        // Rejecting ends the export dialog at once, after its title and column headings are noted
        // for one comparison.
        fx->dialogs->onModal([&](QDialog* d) {
            if (auto* e = qobject_cast<TGGMK_ExceDC*>(d)) {
                exported << e->windowTitle();
                for (int i = 0; i < e->DBGrid1->model()->columnCount(); ++i)
                    exported << e->DBGrid1->model()->headerData(i, Qt::Horizontal).toString();
            }
            return int(QDialog::Rejected);
        });
        // Called directly because a click could not reach the hidden print button.
        w.operationClick(code);
        if (answer == QLatin1String("export")) {
            QCOMPARE(exported, (QStringList{"来电记录数据导出", "来电号码", "来电时间", "发生日期", "业务事项", "摘要",
                                            "重要等级", "处理情况", "处理方式", "操作员"}));
            QVERIFY(fx->dialogs->shown.isEmpty());
            return;
        }
        QCOMPARE(fx->dialogs->texts(), QStringList{answer});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        QVERIFY(exported.isEmpty());
        // Matters for the row that asks for code 3: a refusal must come before the details window
        // is created.
        QVERIFY(!BGZX_KHLDXX);
    }
};

QTEST_MAIN(TestCallList)
#include "tst_calllist.moc"
