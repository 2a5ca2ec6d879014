// Paging of a long list, driven through the operation-log window (30 rows a
// page) against the real server: the rows each button shows, the page box,
// the refusals at the ends, and that no count below zero is ever asked for.
#include "client/frame/FYGJL_CZJLCX.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QString kTable = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

// n log rows labelled r001 ... in ID order (the label is the action text).
void addRows(ClientFixture* fx, int n) {
    // An empty list returns here, because a VALUES clause with no tuples after it is not valid
    // SQL.
    if (n == 0) return;
    QStringList values;
    QVariantList params;
    // Each turn adds one group of four placeholders and four parameters in the same column order.
    // The two lists must stay in step, as binding is by position.
    for (int i = 1; i <= n; ++i) {
        values << QStringLiteral("(?, ?, ?, ?)");
        // The number is padded to three digits, so 7 becomes r007. Searches rely on that width:
        // "r05" matches r050 to r059 but not r005.
        params << QStringLiteral("E1") << QStringLiteral("分页") << QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'))
               << QStringLiteral("成功");
    }
    fx->exec(QStringLiteral("INSERT INTO ") + kTable +
                 QStringLiteral(" (C_YuanGongID, C_CaoZuoLeiBie, C_CaoZuoQingKuang, C_ChuLiJieGuo) VALUES ") +
                 values.join(QLatin1Char(',')),
             params);
}

// Sums up the grid as first label, last label and number of rows walked, for example "r031-r060
// (30)", the same form range() builds. It moves the dataset's cursor and leaves it at the end.
QString labels(ClientDataSet* ds) {
    // Without rows there is no last label to take, so the result is the empty string the
    // empty-list cases expect.
    if (ds->recordCount() == 0) return QString();
    ds->first();
    const QString first = ds->fieldByName(QStringLiteral("C_CaoZuoQingKuang")).asString();
    QStringList all;
    for (; !ds->eof(); ds->next()) all << ds->fieldByName(QStringLiteral("C_CaoZuoQingKuang")).asString();
    return first + QLatin1Char('-') + all.last() + QStringLiteral(" (%1)").arg(all.size());
}

QString range(int from, int to) {
    return QStringLiteral("r%1-r%2 (%3)").arg(from, 3, 10, QLatin1Char('0')).arg(to, 3, 10, QLatin1Char('0')).arg(to - from + 1);
}

}  // namespace

class TestPagedList : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // Qt Test runs this before every data row, so the 130 log rows of one case do not count in the
    // next.
    void init() { fx->reset(); }

    void paging_data();
    void paging();
};

void TestPagedList::paging_data() {
    QTest::addColumn<int>("rows");
    // Space-separated steps: 首页 上一页 下一页 尾页; "go:n" types n and presses
    // 查询 ("go:" with an empty box); "type:n" only types; "search:t" runs a
    // fuzzy search.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("shown");     // rows in the grid at the end
    QTest::addColumn<QString>("box");       // the page box at the end
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("status");    // "" when not checked

    const QString first = QStringLiteral("当前已到最前一页");
    const QString last = QStringLiteral("当前已到最后一页");
    const QString tooBig = QStringLiteral("您输入的页数已大于最大页数");
    // clang-format off
    QTest::newRow("30 rows are one page")          << 30  << "下一页"           << range(1, 30)  << "1" << QStringList{last}  << "系统提示：操作记录共有 30 条，合计：1 页，每页30条记录。";
    QTest::newRow("31 rows: 尾页 shows row 31")     << 31  << "尾页"             << range(31, 31) << "2" << QStringList{}      << "系统提示：操作记录共有 31 条，合计：2 页，每页30条记录。";
    // With 30 rows a page, 31 rows make two pages. The first 下一页 reaches row 31, the second is
    // refused and leaves rows and box as they were.
    QTest::newRow("31 rows: past the last page")   << 31  << "下一页 下一页"     << range(31, 31) << "2" << QStringList{last}  << "";
    QTest::newRow("上一页 on the first page")       << 31  << "上一页"           << range(1, 30)  << "1" << QStringList{first} << "";
    QTest::newRow("上一页 right after 首页")        << 31  << "尾页 首页 上一页" << range(1, 30)  << "1" << QStringList{first} << "";
    QTest::newRow("上一页 from page 2")             << 61  << "下一页 上一页"    << range(1, 30)  << "1" << QStringList{}      << "";
    QTest::newRow("page 3 then 下一页 is page 4")   << 130 << "go:3 下一页"      << range(91, 120) << "4" << QStringList{}     << "";
    // Typing alone loads nothing. The box goes from the typed 3 to 4, while the rows go from the
    // page really shown, 1, to page 2.
    QTest::newRow("下一页 counts from a typed box") << 130 << "type:3 下一页"    << range(31, 60) << "4" << QStringList{}      << "";
    QTest::newRow("go to the last page")           << 31  << "go:2"             << range(31, 31) << "2" << QStringList{}      << "";
    QTest::newRow("empty page box")                << 31  << "go:"              << range(1, 30)  << ""  << QStringList{QStringLiteral("请输入页数")} << "";
    // A refused page leaves the grid alone, and the box keeps what was typed.
    QTest::newRow("page beyond the last")          << 31  << "go:3"             << range(1, 30)  << "3" << QStringList{tooBig} << "";
    // 999999999 fits a 32-bit int, but times 30 rows it is 29999999970, which does not. It must be
    // refused like any other page that is too big.
    QTest::newRow("page number too long to count") << 31  << "go:999999999"     << range(1, 30)  << "999999999" << QStringList{tooBig} << "";
    QTest::newRow("page 0 is the first page")      << 61  << "下一页 go:0"      << range(1, 30)  << "1" << QStringList{}      << "";
    // The search finds r050 to r059, ten rows. 下一页 then shows page 2 of the whole table, not of
    // the hits, and the status line still tells the search's count.
    QTest::newRow("after a search 下一页 pages the table") << 61 << "search:r05 下一页" << range(31, 60) << "2" << QStringList{} << "系统提示：系统共查询到 10 条操作记录。";
    QTest::newRow("empty list")                    << 0   << ""                 << ""            << "1" << QStringList{}      << "系统提示：操作记录共有 0 条，合计：0 页，每页30条记录。";
    // No rows means zero pages, so 尾页 puts 0 in the box, while the other empty-list cases end with
    // 1.
    QTest::newRow("empty list: 尾页")               << 0   << "尾页"             << ""            << "0" << QStringList{}      << "";
    QTest::newRow("empty list: 下一页")             << 0   << "下一页"           << ""            << "1" << QStringList{last}  << "";
    QTest::newRow("empty list: page 0")            << 0   << "go:0"             << ""            << "1" << QStringList{}      << "";
    QTest::newRow("empty list: page 1")            << 0   << "go:1"             << ""            << "1" << QStringList{tooBig} << "";
    // clang-format on
}

void TestPagedList::paging() {
    QFETCH(int, rows);
    QFETCH(QString, steps);
    QFETCH(QString, shown);
    QFETCH(QString, box);
    QFETCH(QStringList, messages);
    QFETCH(QString, status);

    // The rows are stored before the window is built: the case with an empty page box loads no
    // page by its step, yet expects r001 to r030.
    addRows(fx, rows);
    TYGJL_CZJLCX w;
    w.show();
    QCOMPARE(w.paging->Edit1->text(), QStringLiteral("1"));

    // Skipping empty parts lets an empty steps string run no step at all. Otherwise it would give
    // one empty step and fail as unknown.
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QStringLiteral("首页")) w.SpeedButton2Click();
        else if (step == QStringLiteral("上一页")) w.SpeedButton3Click();
        else if (step == QStringLiteral("下一页")) w.SpeedButton4Click();
        else if (step == QStringLiteral("尾页")) w.SpeedButton5Click();
        else if (step.startsWith(QLatin1String("type:"))) w.paging->Edit1->setText(step.mid(5));
        else if (step.startsWith(QLatin1String("go:"))) {
            // For a bare "go:" nothing is left after the prefix, so this clears the box.
            w.paging->Edit1->setText(step.mid(3));
            w.SpeedButton6Click();
        } else if (step.startsWith(QLatin1String("search:"))) {
            w.Edit2->setText(step.mid(7));
            w.SpeedButton7Click();
        } else QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        // Never a count below zero, whatever the step.
        QVERIFY(w.paging->PageCount >= 0);
        QVERIFY(w.paging->StartRowCount >= 0);
    }

    QCOMPARE(labels(w.SQL), shown);
    QCOMPARE(w.paging->Edit1->text(), box);
    QCOMPARE(fx->dialogs->texts(), messages);  // an error box would show here too
    // Only the two notices about reaching an end begin with 当前已到 and carry the information icon.
    // The empty box and the page beyond the last are errors.
    for (const auto& m : fx->dialogs->shown) {
        QCOMPARE(m.caption, QStringLiteral("您好"));
        QCOMPARE(m.icon, m.text.startsWith(QStringLiteral("当前已到")) ? ui::Icon::Information : ui::Icon::Error);
    }
    if (!status.isEmpty()) QCOMPARE(w.status(), status);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
QTEST_MAIN(TestPagedList)
#include "tst_pagedlist.moc"
