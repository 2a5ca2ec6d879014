// The analysis charts driven as a person would: a seeded day, month and year
// of the cash ledger, and the department and region trees; each chart is
// rendered offscreen and its series compared with the sums of the rows.
#include "client/finance/FJCFX_BYCWFX.h"
#include "client/finance/FJCFX_JRCWFX.h"
#include "client/finance/FJCFX_KHFBQK.h"
#include "client/finance/FJCFX_NDCWFX.h"
#include "client/finance/FJCFX_YGFBQK.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QBarCategoryAxis>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QDateEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>

namespace {

const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");

// A ledger row as text throughout, so that a test can leave a column empty or store March as "03"
// or as "3".
struct Row {
    QString date, year, month, day, flag, category, income, expense;
};

// What a chart shows, one "label=value#colour" per point (pie slices
// without a colour), values in exact cents.
QStringList seen(ChartWindow* w, int n) {
    QStringList out;
    for (const ChartPoint& p : w->shown(n)) {
        // The chart holds doubles, and a product such as 30.48 * 100 can fall a hair beside the
        // whole number. Rounding to 3048 cents first gives "30.48" and keeps the comparison exact.
        QString s = p.label + QLatin1Char('=') + money::format(qRound64(p.value * 100));
        // A bar reads "收入=30.48#ff0000", a pie slice "维修收入=30.15".
        if (p.color.isValid()) s += p.color.name();
        out << s;
    }
    return out;
}

// QColor::name() writes lower-case #rrggbb, so these have to be spelled the same way.
const QString R = QStringLiteral("#ff0000"), G = QStringLiteral("#00ff00"), B = QStringLiteral("#0000ff");

// The texts the chart draws (axis labels, title, legend), as laid out.
QStringList drawnTexts(QChartView* v) {
    QStringList out;
    // Goes through the whole scene rather than one axis, and leaves out hidden and empty items, so
    // what remains is text a person could read.
    for (QGraphicsItem* i : v->scene()->items())
        if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(i); t && t->isVisible() && !t->toPlainText().isEmpty())
            out << t->toPlainText();
    return out;
}

// Renders every chart of the window offscreen at the window's own size: a
// picture that is not blank, with every axis label drawn whole.
void renders(ChartWindow* w) {
    // The size is kept to show that turning pages does not resize the window. The check macros
    // below return from this helper alone: the test is marked as failed, but its caller goes on.
    const QSize own = w->size();
    // Charts are numbered from 1, as in shown() and chartTitle().
    for (int n = 1; n <= w->chartCount(); ++n) {
        // Its page and sub-page brought forward, as a person clicks them.
        QChartView* v = w->chartView(n);
        // Climbs from the chart to the window and, at each stack of pages on the way, brings
        // forward the page that holds the chart. Nested pages are covered too; turning the inner
        // one alone would leave the chart hidden.
        for (QWidget* c = v; c->parentWidget(); c = c->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(c->parentWidget())) pages->setCurrentWidget(c);
        // Lets the pending layout and paint events run; otherwise the texts could be read before
        // the chart has its final size.
        QCoreApplication::processEvents();
        QCOMPARE(w->size(), own);
        QVERIFY(v->isVisible());
        const QStringList texts = drawnTexts(v);
        // A label without enough room is cut and ends in three dots or in the single ellipsis
        // character, so both are looked for.
        for (const QString& t : texts)
            QVERIFY2(!t.contains(QStringLiteral("...")) && !t.contains(QChar(0x2026)),
                     qPrintable(w->windowTitle() + ": " + t));
        // Each category of a bar axis must be found among the drawn texts as a whole, so a label
        // that was left out fails as well as a shortened one. A pie has no such axis and passes
        // through.
        for (QAbstractAxis* a : v->chart()->axes())
            if (auto* x = qobject_cast<QBarCategoryAxis*>(a))
                for (const QString& label : x->categories())
                    QVERIFY2(texts.contains(label), qPrintable(w->windowTitle() + ": " + label + " in " + texts.join(' ')));
        const QImage img = v->grab().toImage();
        QVERIFY(!img.isNull());
        bool varied = false;
        // One pixel near the corner serves as the background. Sampling stops at the first pixel
        // that differs, and taking every seventh in both directions keeps it quick: a picture of
        // 700 by 400 needs at most 100 * 58 samples.
        const QRgb first = img.pixel(1, 1);
        for (int y = 0; y < img.height() && !varied; y += 7)
            for (int x = 0; x < img.width() && !varied; x += 7) varied = img.pixel(x, y) != first;
        QVERIFY2(varied, qPrintable(QStringLiteral("chart %1 is blank").arg(n)));
        // With QV_CHART_PNG set to an existing folder, each picture is also saved there under the
        // window title and the chart number.
        if (!qEnvironmentVariableIsEmpty("QV_CHART_PNG"))
            img.save(qEnvironmentVariable("QV_CHART_PNG") + QStringLiteral("/%1-%2.png").arg(w->windowTitle()).arg(n));
    }
}

}  // namespace

// Each test seeds ledger rows, runs a chart window as a local object and compares its points with
// sums worked out by hand. The window is destroyed at the end of the test, ahead of the fixture,
// which lives until cleanupTestCase.
class TestAnalysis : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Gives each ledger row a number of its own, ZJ1, ZJ2 and so on; it starts again when the
    // fixture is reset.
    int m_no = 0;

    // Stores the row exactly as given. The date and the separate year, month and day columns may
    // contradict each other, which monthCharts makes use of.
    void ledgerRow(const Row& r) {
        fx->exec(QStringLiteral("INSERT INTO ") + kLedger +
                     QStringLiteral(" (C_DB, T_FaShengRiQi, C_XMMC, C_NianFen, C_YueDu, C_RiQi, C_SuoShuShouZhi, I_LBID, "
                                    "M_ShouRuJinE, M_ZhiChuJinE) VALUES (?, ?, '项目', ?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("ZJ%1").arg(++m_no), r.date, r.year, r.month, r.day, r.flag, r.category, r.income,
                  r.expense});
    }
    // Adds a category and returns its ID for the ledger rows. The name also serves as the key for
    // finding the ID again, so it must not be repeated within a test. The kind, 收入 or 支出, decides
    // which charts list it.
    qint64 category(const QString& kind, const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZhuMingCheng, C_LeiBie) VALUES (?, ?, ?)"),
                 {name, name, kind});
        return fx->scalar(QStringLiteral("SELECT ID FROM SJZD_ShouZhiLeiBie_SJB WHERE C_ZhuID = ?"), {name}).toLongLong();
    }
    // The day's rows by the date text alone; year, month and day columns as
    // the cash book writes them.
    void dayRow(const QString& date, const QString& flag, qint64 cat, const QString& income, const QString& expense) {
        // "2026-03-05" is split into "2026", "03" and "05". A date in another form would not parse
        // and would leave these columns empty.
        const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        ledgerRow({date, d.toString(QStringLiteral("yyyy")), d.toString(QStringLiteral("MM")),
                   d.toString(QStringLiteral("dd")), flag, QString::number(cat), income, expense});
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        m_no = 0;
    }

    void dayCharts();
    void dayWithoutRows();
    void dayOnlyExpense();
    void dayPastWhatCentsHold_data();
    void dayPastWhatCentsHold();
    void exportBeforeDetail();
    void refusals_data();
    void refusals();
    void monthCharts();
    void monthLength_data();
    void monthLength();
    void monthExport();
    void yearCharts();
    void yearWithoutRows();
    void distributions_data();
    void distributions();
};

void TestAnalysis::dayCharts() {
    const qint64 repair = category(QStringLiteral("收入"), QStringLiteral("维修收入"));
    const qint64 sales = category(QStringLiteral("收入"), QStringLiteral("销售收入"));
    const qint64 rent = category(QStringLiteral("支出"), QStringLiteral("房租"));
    // A category of neither kind must not turn up in the income or the expense charts.
    category(QStringLiteral("其他"), QStringLiteral("不计"));
    const qint64 wages = category(QStringLiteral("支出"), QStringLiteral("工资"));
    const QString d = QStringLiteral("2026-03-05");
    dayRow(d, QStringLiteral("1"), repair, QStringLiteral("10.10"), QStringLiteral("0"));
    dayRow(d, QStringLiteral("1"), repair, QStringLiteral("20.05"), QString());
    dayRow(d, QStringLiteral("0"), rent, QStringLiteral("0.00"), QStringLiteral("1500.00"));
    // An expense category's row marked as income: in 收入, in no category chart.
    dayRow(d, QStringLiteral("1"), wages, QStringLiteral("0.33"), QStringLiteral("7.00"));
    // Another day counts nowhere.
    dayRow(QStringLiteral("2026-03-06"), QStringLiteral("1"), sales, QStringLiteral("99.00"), QString());

    TJCFX_JRCWFX w;
    w.show();
    // The window opens on today, so the seeded day has to be set before the charts are run.
    QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
    w.DateTimePicker1->setDate(QDate(2026, 3, 5));
    w.ToolButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList());
    QCOMPARE(w.currentPage(), QStringLiteral("今日收支对比"));
    QCOMPARE(w.chartTitle(1), QStringLiteral("2026-03-05日收支财务分析图"));
    // Income is 10.10 + 20.05 + 0.33 = 30.48. The 7.00 on the row marked as income does not count
    // as expense, so that stays 1500.00, and the balance is 30.48 - 1500.00 = -1469.52.
    QCOMPARE(seen(&w, 1), (QStringList{"收入=30.48" + R, "支出=1500.00" + G, "结存=-1469.52" + B}));
    QCOMPARE(w.chartTitle(2), QStringLiteral("2026-03-05日收入类别财务分析图"));
    QCOMPARE(w.chartTitle(3), QStringLiteral("2026-03-05日收入类别财务分析图"));
    // 维修收入 is 10.10 + 20.05. The 0.33 belongs to an expense category and is missing here, so the
    // categories add up to less than the day's income. 销售收入 had no row that day and still gets its
    // point at zero.
    QCOMPARE(seen(&w, 2), (QStringList{"维修收入=30.15" + R, "销售收入=0.00" + R}));
    QCOMPARE(seen(&w, 3), (QStringList{"维修收入=30.15", "销售收入=0.00"}));
    QCOMPARE(w.chartTitle(4), QStringLiteral("2026-03-05日支出类别财务分析图"));
    QCOMPARE(w.chartTitle(5), QStringLiteral("2026-03-05日支出类别财务分析图"));
    // 工资 stays at zero although its row holds 7.00 as expense, because that row is marked as
    // income.
    QCOMPARE(seen(&w, 4), (QStringList{"房租=1500.00" + R, "工资=0.00" + R}));
    QCOMPARE(seen(&w, 5), (QStringList{"房租=1500.00", "工资=0.00"}));
    renders(&w);

    // A second run rebuilds every series from scratch.
    w.ToolButton1Click();
    QCOMPARE(seen(&w, 1).size(), 3);
    QCOMPARE(seen(&w, 2).size(), 2);

    w.ToolButton5Click();
    QCOMPARE(w.currentPage(), QStringLiteral("收支详细"));
    // Four of the five rows are dated the 5th; the one of the 6th is left out.
    QCOMPARE(w.SQL_a->recordCount(), 4);
    QCOMPARE(w.status(), QStringLiteral("系统提示：本日共有4 条收支记录。其中收入：30.48 元，支出：1500.00元，结存：-1469.52元。"));
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestAnalysis::dayWithoutRows() {
    category(QStringLiteral("收入"), QStringLiteral("维修收入"));
    category(QStringLiteral("支出"), QStringLiteral("房租"));
    TJCFX_JRCWFX w;
    w.show();
    w.DateTimePicker1->setDate(QDate(2026, 4, 1));
    w.ToolButton1Click();
    // A day without rows still draws its three bars at zero instead of an empty chart.
    QCOMPARE(seen(&w, 1), (QStringList{"收入=0.00" + R, "支出=0.00" + G, "结存=0.00" + B}));
    QCOMPARE(seen(&w, 2), QStringList{"维修收入=0.00" + R});
    QCOMPARE(seen(&w, 5), QStringList{"房租=0.00"});
    renders(&w);
    w.ToolButton5Click();
    // Without rows the footer has a wording of its own, with no colons after 收入, 支出 and 结存.
    QCOMPARE(w.status(), QStringLiteral("系统提示：本日共有0 条收支记录。其中收入0.00 元，支出0.00 元，结存0.00 元。"));
}

void TestAnalysis::dayOnlyExpense() {
    const qint64 rent = category(QStringLiteral("支出"), QStringLiteral("房租"));
    dayRow(QStringLiteral("2026-03-05"), QStringLiteral("0"), rent, QString(), QStringLiteral("12.34"));
    TJCFX_JRCWFX w;
    w.show();
    w.DateTimePicker1->setDate(QDate(2026, 3, 5));
    w.ToolButton1Click();
    // The income column was left empty and counts as zero, so the balance is 0.00 - 12.34 =
    // -12.34.
    QCOMPARE(seen(&w, 1), (QStringList{"收入=0.00" + R, "支出=12.34" + G, "结存=-12.34" + B}));
    w.ToolButton5Click();
    QCOMPARE(w.status(), QStringLiteral("系统提示：本日共有1 条收支记录。其中收入：0.00 元，支出：12.34元，结存：-12.34元。"));
}

// Sums and a balance that pass what cents hold: income rows flagged "1"
// and "01" (each "copies flag income expense"), or the largest income
// against its negative as expense. 统计 and 详细 tell it in the kit's
// words, never a wrapped figure.
void TestAnalysis::dayPastWhatCentsHold_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("told");
    const QString most = QStringLiteral("9999999999999.99");
    // In cents: 9223 * 999999999999999 = 9222999999999990777, and adding 372036854785030 gives
    // 9223372036854775807, the largest value a signed 64-bit number holds.
    const QString rest = QStringLiteral("3720368547850.30");  // 9223 × most + rest = 2^63 - 1 cents
    // The rows of each flag spelling add up to 9222999999999990777 cents, which still fits. The
    // two sums together do not, so the addition across the spellings has to notice it as well.
    QTest::newRow("income flagged 1 and 01") << QStringList{"9223 1 " + most + " 0", "9223 01 " + most + " 0"}
                                             << "收入金额超出范围";
    // Income reaches exactly 2^63 - 1 cents and expense exactly its negative, so both sums fit.
    // The balance subtracts the negative and would be twice the limit, which is why the message
    // names 结存 and not 收入.
    QTest::newRow("the largest income, its negative spent")
        << QStringList{"9223 1 " + most + " 0", "1 1 " + rest + " 0", "9223 0 0 -" + most, "1 0 0 -" + rest}
        << "结存超出范围";
}

void TestAnalysis::dayPastWhatCentsHold() {
    QFETCH(QStringList, lines);
    QFETCH(QString, told);
    const qint64 repair = category(QStringLiteral("收入"), QStringLiteral("维修收入"));
    for (int k = 0; k < lines.size(); ++k) {
        // The fields are copies, flag, income and expense, in this order.
        const QStringList l = lines.at(k).split(QLatin1Char(' '));
        // The recursive query counts from 1 to the number of copies, so one statement stores
        // thousands of rows. The line's index k goes into the key, L0-1 or L1-1, which keeps the
        // rows of different lines apart. The first arg call fills %1 and %2, the second the
        // remaining %3.
        fx->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO %2 (C_DB, T_FaShengRiQi, C_XMMC, C_NianFen, C_YueDu, C_RiQi, C_SuoShuShouZhi, "
                                "I_LBID, M_ShouRuJinE, M_ZhiChuJinE) SELECT 'L%3-' || i, '2026-03-05', '项目', '2026', '03', "
                                "'05', ?, ?, ?, ? FROM n")
                     .arg(l.at(0), kLedger)
                     .arg(k),
                 {l.at(1), QString::number(repair), l.at(2), l.at(3)});
    }
    TJCFX_JRCWFX w;
    w.show();
    w.DateTimePicker1->setDate(QDate(2026, 3, 5));
    w.ToolButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{told});
    // When a sum fails, the chart is left without points rather than with part of them.
    QVERIFY(w.shown(1).isEmpty());
    fx->dialogs->clear();
    // 详细 works out the sums as well, so it must give the same message and leave the footer empty.
    w.ToolButton5Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{told});
    QCOMPARE(w.status(), QString());
}

void TestAnalysis::exportBeforeDetail() {
    TJCFX_JRCWFX w;
    w.show();
    QString caption;
    // The handler acts inside the export dialog while ToolButton7Click waits for it, so it has to
    // be set first. The cast takes for granted that the export dialog is the one opened.
    fx->dialogs->onModal([&](QDialog* d) {
        caption = d->windowTitle();
        static_cast<TGGMK_ExceDC*>(d)->Button1Click();
        return 0;
    });
    w.DateTimePicker1->setDate(QDate(2026, 3, 5));
    // 详细 was not run before, so the export has to manage with no rows loaded: its caption follows
    // the picked date, and the dialog reports that there is nothing to export.
    w.ToolButton7Click();
    QCOMPARE(caption, QStringLiteral("2026-03-05收支记录数据导出"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"没有任何数据,不能进行导出"});
}

void TestAnalysis::refusals_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // The two texts differ in the comma alone: the day window uses the full-width one, the month
    // window the ASCII one.
    const QString full = QStringLiteral("您没有当前权限，请与超级管理员联系");
    const QString ascii = QStringLiteral("您没有当前权限,请与超级管理员联系");
    // clang-format off
    QTest::newRow("day, no row")       << "day"   << ""    << "统计" << full;
    // The flags stand for 统计, 详细 and 导出, in this order, so "011" switches off the first. Empty
    // flags mean that no permission row is stored at all.
    QTest::newRow("day 统计 off")       << "day"   << "011" << "统计" << full;
    QTest::newRow("day 详细 off")       << "day"   << "101" << "详细" << full;
    QTest::newRow("day 导出 off")       << "day"   << "110" << "导出" << full;
    // An empty message means that the click is allowed.
    QTest::newRow("day 统计 on")        << "day"   << "100" << "统计" << "";
    QTest::newRow("month, no row")     << "month" << ""    << "统计" << ascii;
    QTest::newRow("month 统计 off")     << "month" << "011" << "统计" << ascii;
    QTest::newRow("month 导出 off")     << "month" << "110" << "导出" << ascii;
    QTest::newRow("month 统计 on")      << "month" << "100" << "统计" << "";
    // clang-format on
}

void TestAnalysis::refusals() {
    QFETCH(QString, window);
    QFETCH(QString, flags);
    QFETCH(QString, button);
    QFETCH(QString, message);
    const QString no = fx->addEmployee(QStringLiteral("王会计"), QStringLiteral("会计"));
    const QString module = window == QLatin1String("day") ? QStringLiteral("今日财务分析") : QStringLiteral("本月财务分析");
    if (!flags.isEmpty()) fx->grant(no, module, flags);
    fx->loginAs(QStringLiteral("会计"), QStringLiteral("王会计"), no);
    std::unique_ptr<ChartWindow> w;
    if (window == QLatin1String("day")) w.reset(new TJCFX_JRCWFX);
    else w.reset(new TJCFX_BYCWFX);
    w->show();
    // The button is found by its visible text. If none matched, nothing would be clicked, and both
    // outcomes would fail below: the refusal for lack of its message, the permitted run for lack
    // of points.
    for (QToolButton* b : w->findChildren<QToolButton*>())
        if (b->text() == button) b->click();
    QCOMPARE(fx->dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QVERIFY(w->shown(1).isEmpty());  // nothing computed
    } else {
        // No ledger row is seeded, but a permitted run still draws its points at zero, so any
        // point proves that the charts were computed.
        QVERIFY(!w->shown(1).isEmpty());
    }
}

void TestAnalysis::monthCharts() {
    // The button charts the current month, so the rows are built around today instead of a fixed
    // date.
    const QDate today = QDate::currentDate();
    const QString y = today.toString(QStringLiteral("yyyy")), m = today.toString(QStringLiteral("MM"));
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    // Day 1: two income rows, the month stored without its zero; day 2 an
    // expense row and a zero income row; the month before counts nowhere.
    ledgerRow({date, y, QString::number(today.month()), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("100.10"), {}});
    // Both rows must land on day 1, although one stores the day as "1" and the other as "01":
    // 100.10 + 0.20 = 100.30. From October on, the two spellings of the month are the same, and
    // the day alone makes the difference.
    ledgerRow({date, y, m, QStringLiteral("01"), QStringLiteral("1"), {}, QStringLiteral("0.20"), {}});
    ledgerRow({date, y, m, QStringLiteral("02"), QStringLiteral("0"), {}, {}, QStringLiteral("8.80")});
    // Gives day 2 an income row of zero. The expected bar is red and not green, because the colour
    // tells whether the day has a row of that kind, not whether its sum is above zero.
    ledgerRow({date, y, m, QStringLiteral("02"), QStringLiteral("1"), {}, QStringLiteral("0"), {}});
    const QDate before = today.addMonths(-1);
    // The date column still says today while the year and month columns name the month before, so
    // the row is left out by those columns and not by its date. In January the step back also
    // changes the year.
    ledgerRow({date, before.toString(QStringLiteral("yyyy")), before.toString(QStringLiteral("MM")), QStringLiteral("01"),
               QStringLiteral("1"), {}, QStringLiteral("5.00"), {}});

    TJCFX_BYCWFX w;
    w.show();
    w.ToolButton1Click();
    QCOMPARE(w.currentPage(), QStringLiteral("本月收入分析"));
    QCOMPARE(w.chartTitle(1), y + "年" + m + "月收入财务分析图");
    QCOMPARE(w.chartTitle(4), y + "年" + m + "月支出财务分析图");
    QStringList income{"1号=100.30" + R, "2号=0.00" + R}, expense{"1号=0.00" + G, "2号=8.80" + R};
    // The remaining days have no rows and are expected in green at zero, up to the real length of
    // the current month.
    for (int k = 3; k <= today.daysInMonth(); ++k) {
        income << QString::number(k) + "号=0.00" + G;
        expense << QString::number(k) + "号=0.00" + G;
    }
    // Charts 1 and 2 show the same income figures, charts 3 and 4 the same expense figures.
    QCOMPARE(seen(&w, 1), income);
    QCOMPARE(seen(&w, 2), income);
    QCOMPARE(seen(&w, 3), expense);
    QCOMPARE(seen(&w, 4), expense);
    renders(&w);
}

void TestAnalysis::monthLength_data() {
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("points");
    QTest::newRow("leap February") << QDate(2024, 2, 10) << 29;
    QTest::newRow("February") << QDate(2026, 2, 10) << 28;
    QTest::newRow("December") << QDate(2026, 12, 31) << 31;
}

void TestAnalysis::monthLength() {
    QFETCH(QDate, month);
    QFETCH(int, points);
    // The one row lies on the last day of the month. A loop that stopped a day early would lose
    // it, and one that always ran to 31 would give too many points for February.
    ledgerRow({{}, month.toString("yyyy"), month.toString("MM"), QString::number(points), "1", {}, "3.00", {}});
    TJCFX_BYCWFX w;
    // Calls the calculation with a chosen month, since the button would use the current one; the
    // window need not be shown for this.
    w.monthCharts(month);
    const QStringList s = seen(&w, 2);
    QCOMPARE(s.size(), points);
    QCOMPARE(s.last(), QString::number(points) + "号=3.00" + R);
    QCOMPARE(s.first(), "1号=0.00" + G);
}

void TestAnalysis::monthExport() {
    const QDate today = QDate::currentDate();
    const QString y = today.toString(QStringLiteral("yyyy"));
    ledgerRow({{}, y, today.toString(QStringLiteral("MM")), "3", "1", {}, "1.00", {}});
    ledgerRow({{}, y, QString::number(today.month()), "4", "0", {}, {}, "2.00"});
    // Same month, one year earlier: the export must compare the year too, so two rows are expected
    // and not three.
    ledgerRow({{}, QString::number(today.year() - 1), today.toString(QStringLiteral("MM")), "3", "1", {}, "1.00", {}});
    TJCFX_BYCWFX w;
    w.show();
    QString caption;
    // Reads the caption and closes the dialog without starting an export.
    fx->dialogs->onModal([&](QDialog* d) {
        caption = d->windowTitle();
        return 0;
    });
    w.ToolButton7Click();
    QCOMPARE(caption, y + "年" + today.toString(QStringLiteral("MM")) + "月收支记录数据导出");
    QCOMPARE(w.SQL->recordCount(), 2);
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestAnalysis::yearCharts() {
    // March stored as "03" and as "3"; May only expense; the year before
    // counts nowhere; a row of neither kind adds nothing.
    ledgerRow({{}, "2025", "03", "01", "1", {}, "1000.01", {}});
    // March is stored in two spellings that have to meet in one bar: 1000.01 + 0.99 = 1001.00.
    ledgerRow({{}, "2025", "3", "02", "1", {}, "0.99", {}});
    ledgerRow({{}, "2025", "05", "02", "0", {}, {}, "250.50"});
    ledgerRow({{}, "2025", "12", "31", "1", {}, "7", {}});
    // The flag is neither "1" nor "0", so December keeps its income of 7.00 and its expense of
    // zero.
    ledgerRow({{}, "2025", "12", "31", "2", {}, "70", "70"});
    ledgerRow({{}, "2024", "03", "01", "1", {}, "5.00", {}});
    TJCFX_NDCWFX w;
    w.show();
    QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
    // The year alone counts: a day in June brings up all twelve months of 2025.
    w.DateTimePicker1->setDate(QDate(2025, 6, 1));
    w.ToolButton1Click();
    QCOMPARE(w.currentPage(), QStringLiteral("年度收入分析"));
    QCOMPARE(w.chartTitle(2), QStringLiteral("2025年收入财务分析图"));
    QCOMPARE(w.chartTitle(3), QStringLiteral("2025年支出财务分析图"));
    QStringList income, expense;
    for (int i = 1; i <= 12; ++i) {
        const QString l = QString::number(i) + "月=";
        // March and December have income and are red; a month without income rows is green at
        // zero. The next line does the same for May, the one month with expense.
        income << (i == 3 ? l + "1001.00" + R : i == 12 ? l + "7.00" + R : l + "0.00" + G);
        expense << (i == 5 ? l + "250.50" + R : l + "0.00" + G);
    }
    QCOMPARE(seen(&w, 1), income);
    QCOMPARE(seen(&w, 2), income);
    QCOMPARE(seen(&w, 3), expense);
    QCOMPARE(seen(&w, 4), expense);
    renders(&w);
}

void TestAnalysis::yearWithoutRows() {
    TJCFX_NDCWFX w;
    w.show();
    w.DateTimePicker1->setDate(QDate(2019, 1, 1));
    w.ToolButton1Click();
    for (int n = 1; n <= 4; ++n) {
        const QStringList s = seen(&w, n);
        QCOMPARE(s.size(), 12);
        // Without rows, each of the twelve months is still drawn, at zero and in green.
        for (const QString& p : s) QVERIFY2(p.endsWith("=0.00" + G), qPrintable(p));
    }
}

void TestAnalysis::distributions_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("employees") << "employees";
    QTest::newRow("customers") << "customers";
}

void TestAnalysis::distributions() {
    QFETCH(QString, kind);
    // Both windows have the same layout and buttons, so one test serves them and the kind picks
    // the tables, the column and the title.
    const bool staff = kind == QLatin1String("employees");
    const QString nodes = staff ? "YGJBZL_GongSiBuMenXiangXi_SJB" : "KHZL_KeHuQuYuXinangXi_SJB";
    const QString members = staff ? "YGJBZL_YuanGongJibenXinXi_SJB" : "KHZL_KeHuZiLiaoXiangXi_SJB";
    const QString col = staff ? "C_BuMenID" : "C_QuYuID";
    // A tree: 总部 with its child 维修部 (nested), and 销售部 without members.
    QList<qint64> ids;
    const QStringList names{"总部", "维修部", "销售部"};
    // Each level takes ten digits: the path of 维修部 is that of 总部 followed by ten digits of its
    // own.
    const QStringList paths{"0000000001", "00000000010000000001", "0000000002"};
    for (int i = 0; i < names.size(); ++i) {
        fx->exec("INSERT INTO " + nodes + " (C_ZhuID, C_ZhuMingCheng) VALUES (?, ?)", {paths[i], names[i]});
        ids << fx->scalar("SELECT ID FROM " + nodes + " WHERE C_ZhuID = ?", {paths[i]}).toLongLong();
    }
    // One member sits in 总部 and three in 维修部. The last two name a node that does not exist and no
    // node at all, and must not be counted anywhere.
    const QList<QString> of{QString::number(ids[0]), QString::number(ids[1]), QString::number(ids[1]),
                            QString::number(ids[1]), QStringLiteral("99999"), QString()};
    for (const QString& k : of) fx->exec("INSERT INTO " + members + " (" + col + ") VALUES (?)", {k});

    std::unique_ptr<DistributionWindow> w;
    if (staff) w.reset(new TJCFX_YGFBQK);
    else w.reset(new TJCFX_KHFBQK);
    w->show();
    w->ToolButton1Click();
    const QString title = staff ? "员工分布情况分析图" : "客户分布情况分析图";
    QCOMPARE(w->chartTitle(1), title);
    QCOMPARE(w->chartTitle(2), title);
    // The counts against the rows: each node's direct members.
    QStringList bars, slices;
    const int before = fx->count(nodes) - names.size();  // seeded nodes stand before ours
    // Each node gets a point, including those without members.
    QCOMPARE(w->shown(1).size(), before + names.size());
    for (int i = 0; i < names.size(); ++i) {
        // Counts direct members only, so 总部 has 1 and not 4, although 维修部 lies beneath it.
        const int n = fx->count(members, col + " = ?", {QString::number(ids[i])});
        // money::format takes cents, so a count of 3 is passed as 300 and reads "3.00", the form
        // seen() gives.
        bars << names[i] + "=" + money::format(n * 100) + R;
        slices << names[i] + "=" + money::format(n * 100);
    }
    // Skips the points of the nodes that were there before; the three added here come last, in the
    // order they were stored.
    QCOMPARE(seen(w.get(), 1).mid(before), bars);
    QCOMPARE(seen(w.get(), 2).mid(before), slices);
    // The expected bars were counted by a query, so they are compared with fixed figures too; a
    // query that found nothing would otherwise agree with an empty chart.
    QCOMPARE(bars, (QStringList{"总部=1.00" + R, "维修部=3.00" + R, "销售部=0.00" + R}));
    renders(w.get());
}

// Supplies main() with the application object the chart widgets need, and runs the private slots.
QTEST_MAIN(TestAnalysis)
#include "tst_analysis.moc"
