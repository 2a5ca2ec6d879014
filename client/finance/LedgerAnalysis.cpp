/*
 * Sums ledger rows by month, day or category and turns the sums into chart points. period() first
 * finds which stored texts stand for the wanted year and month, periodFilter() makes a condition
 * of them, and sumsOf() lets SQL group the rows by text. byMonth() and byDay() then fold groups
 * whose texts hold the same number, with add() sorting each into income or expense. onDay() does
 * the same for one date without the period step.
 */
#include "client/finance/LedgerAnalysis.h"

#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"

namespace ledger {

const QString kTable = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");

bool number(const QString& text, qint64* n) {
    bool ok = false;
    const QString t = text.trimmed();
    const qint64 v = t.toLongLong(&ok);
    // toLongLong() accepts a leading plus sign, which is refused here. "03" and " 3 " both give 3;
    // on failure *n keeps its old value.
    if (!ok || t.startsWith(QLatin1Char('+'))) return false;
    *n = v;
    return true;
}

const QVector<GridColumn>& exportColumns() {
    static const QVector<GridColumn> cols = {
        {QStringLiteral("C_DB"), QStringLiteral("单号"), 0},
        {QStringLiteral("T_FaShengRiQi"), QStringLiteral("发生日期"), 0},
        {QStringLiteral("C_XMMC"), QStringLiteral("项目名称"), 0},
        {QStringLiteral("C_SZLB"), QStringLiteral("收支类别"), 0},
        {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额"), 0},
        {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额"), 0},
        {QStringLiteral("M_KPJE"), QStringLiteral("开票金额"), 0},
        {QStringLiteral("C_ZY"), QStringLiteral("摘要"), 0},
        {QStringLiteral("C_JSFS"), QStringLiteral("结算方式"), 0},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期"), 0},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码"), 0},
        {QStringLiteral("C_JSF"), QStringLiteral("经手人"), 0},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间"), 0},
    };
    return cols;
}

namespace {

// The income of the rows flagged income, the expense of those flagged
// expense: each row's other amount is neither summed nor read. A flag
// written otherwise ("01") has both read, and its group folds by number.
QVector<money::Summed> amounts() {
    // The order is fixed: add() takes cents 0 as income and cents 1 as expense. COALESCE turns a
    // NULL flag into an empty text, as a comparison with NULL would not be true.
    return {{QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额"), QStringLiteral("COALESCE(C_SuoShuShouZhi, '') <> '0'")},
            {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额"), QStringLiteral("COALESCE(C_SuoShuShouZhi, '') <> '1'")}};
}

// Adds a group to s by its income/expense flag (the group's key at flag); a
// flag of neither kind adds nothing. Groups folded into one are summed as
// their rows are (money::Refused where cents cannot hold the sum).
void add(const money::SumGroup& g, int flag, Sum* s) {
    qint64 kind = -1;
    // A flag text that holds no number drops the whole group from the sums.
    if (!number(g.keys.value(flag).toString(), &kind)) return;
    if (kind == 1) {
        // Adds to what s already holds, so groups flagged "1" and "01" end in the same income sum.
        money::addSum(&s->income, g.cents.value(0), amounts().at(0).name);
        s->incomeRows += int(g.rows);
    } else if (kind == 0) {
        money::addSum(&s->expense, g.cents.value(1), amounts().at(1).name);
        s->expenseRows += int(g.rows);
    }
}

// marks(3) gives "?, ?, ?", one placeholder for each bound value.
QString marks(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// The sums per stored year, month, day and kind of the rows of the period,
// read in the order of the ledger's period index.
QVector<money::SumGroup> sumsOf(ClientDataSet* q, const Periods& p) {
    QVariantList params;
    const QString where = periodFilter(p, &params);
    // The key positions matter to the callers: 0 is the year, 1 the month, 2 the day and 3 the
    // income/expense flag.
    return money::groupedSums(q, kTable,
                              {QStringLiteral("C_NianFen"), QStringLiteral("C_YueDu"), QStringLiteral("C_RiQi"),
                               QStringLiteral("C_SuoShuShouZhi")},
                              amounts(), where, params);
}

// The distinct stored texts of column (of the rows whose `within` column
// holds value), found by stepping from each text to the next one through
// the ledger's period index: a few index probes instead of a table scan.
QStringList distinctTexts(ClientDataSet* q, const QString& column, const QString& within = QString(),
                          const QString& value = QString()) {
    const QString in = within.isEmpty() ? QString() : within + QStringLiteral(" = ? AND ");
    QVariantList params;
    // Bound twice, because the condition on within stands both in the first SELECT and in the
    // stepping one.
    if (!within.isEmpty()) params << value << value;
    // With "03", "04" and "3" stored, the first MIN gives "03" and each step the smallest text
    // above the last, so "04", then "3". The next step gives NULL, which ends the recursion and is
    // filtered out at the end. An empty table gives NULL at once and so an empty list.
    q->query(QStringLiteral("WITH RECURSIVE s(v) AS (SELECT MIN(%1) FROM %2%3 UNION ALL "
                            "SELECT (SELECT MIN(%1) FROM %2 WHERE %4%1 > s.v) FROM s WHERE s.v IS NOT NULL) "
                            "SELECT v FROM s WHERE v IS NOT NULL")
                 .arg(column, kTable,
                      within.isEmpty() ? QString() : QStringLiteral(" WHERE ") + within + QStringLiteral(" = ?"), in),
             params);
    QStringList out;
    for (q->first(); !q->eof(); q->next()) out << q->fieldByName(QStringLiteral("v")).asString();
    return out;
}

QStringList matching(const QStringList& texts, qint64 want) {
    QStringList out;
    for (const QString& t : texts) {
        qint64 n = 0;
        // For 3, both "03" and "3" are kept in their stored form, since the filter compares texts.
        if (number(t, &n) && n == want) out << t;
    }
    return out;
}

}  // namespace

Periods period(ClientDataSet* q, int year, int month) {
    Periods p;
    p.yearTexts = matching(distinctTexts(q, QStringLiteral("C_NianFen")), year);
    // With month 0 monthTexts stays empty, which periodFilter() reads as the whole year. Otherwise
    // the months are gathered over all matching year texts, each text once.
    if (month > 0)
        for (const QString& y : p.yearTexts)
            for (const QString& m : matching(distinctTexts(q, QStringLiteral("C_YueDu"), QStringLiteral("C_NianFen"), y), month))
                if (!p.monthTexts.contains(m)) p.monthTexts << m;
    return p;
}

QString periodFilter(const Periods& p, QVariantList* params) {
    // The years are appended before the months, matching the order of the question marks. Two year
    // texts and one month text give C_NianFen IN (?, ?) AND C_YueDu IN (?) with three values.
    for (const QString& t : p.yearTexts) *params << t;
    QString where = QStringLiteral("C_NianFen IN (") + marks(p.yearTexts.size()) + QStringLiteral(")");
    if (p.monthTexts.isEmpty()) return where;
    for (const QString& t : p.monthTexts) *params << t;
    return where + QStringLiteral(" AND C_YueDu IN (") + marks(p.monthTexts.size()) + QStringLiteral(")");
}

Periods byMonth(ClientDataSet* q, int year) {
    Periods p = period(q, year, 0);
    // Without a matching year there is nothing to sum, and the filter would have an empty IN list.
    if (p.yearTexts.isEmpty()) return p;
    for (const money::SumGroup& g : sumsOf(q, p)) {
        qint64 m = 0;
        // Groups come per day and per stored text, so many fold into one month: "3" and "03" both
        // add to by[3]. A month text without a number is skipped.
        if (number(g.keys.value(1).toString(), &m)) add(g, 3, &p.by[int(m)]);
    }
    return p;
}

Periods byDay(ClientDataSet* q, int year, int month) {
    Periods p = period(q, year, month);
    // An empty month list must stop here too, or the filter would take in the whole year and mix
    // the days of all its months.
    if (p.yearTexts.isEmpty() || p.monthTexts.isEmpty()) return p;
    for (const money::SumGroup& g : sumsOf(q, p)) {
        qint64 d = 0;
        if (number(g.keys.value(2).toString(), &d)) add(g, 3, &p.by[int(d)]);
    }
    return p;
}

QVector<ChartPoint> points(const Periods& p, int last, const QString& suffix, bool income) {
    QVector<ChartPoint> out;
    for (int k = 1; k <= last; ++k) {
        // value() returns a zero Sum for a missing key without inserting it. Keys outside 1 to
        // last are never asked for and so are not drawn.
        const Sum s = p.by.value(k);
        const int rows = income ? s.incomeRows : s.expenseRows;
        const QString label = QString::number(k) + suffix;
        // The row count decides, not the amount: rows that sum to zero still give a red point.
        // 12345 cents are plotted as 123.45.
        out.append(rows ? ChartPoint{label, double(income ? s.income : s.expense) / 100.0, chartcolor::red()}
                        : ChartPoint{label, 0.0, chartcolor::limeGreen()});
    }
    return out;
}

ChartWindowConfig periodCharts(const QString& caption, const QString& incomePage, const QString& expensePage,
                               bool datePicker) {
    ChartWindowConfig c;
    c.caption = caption;
    c.datePicker = datePicker;
    // drawPeriod() relies on this order: charts 1 and 2 are income, 3 and 4 expense, each as bars
    // and then as a line.
    c.charts = {
        {incomePage, QStringLiteral("条形图"), ChartSpec::Bar},
        {incomePage, QStringLiteral("拆线图"), ChartSpec::Line},
        {expensePage, QStringLiteral("条形图"), ChartSpec::Bar},
        {expensePage, QStringLiteral("拆线图"), ChartSpec::Line},
    };
    return c;
}

void drawPeriod(ChartWindow* w, const Periods& p, int last, const QString& suffix, const QString& incomeTitle,
                const QString& expenseTitle) {
    const QVector<ChartPoint> income = points(p, last, suffix, true);
    const QVector<ChartPoint> expense = points(p, last, suffix, false);
    // Bars and line of a kind show the same points under the same title.
    w->draw(1, incomeTitle, income);
    w->draw(2, incomeTitle, income);
    w->draw(3, expenseTitle, expense);
    w->draw(4, expenseTitle, expense);
}

Day onDay(ClientDataSet* q, const QString& date) {
    Day d;
    for (const money::SumGroup& g : money::groupedSums(q, kTable, {QStringLiteral("I_LBID"), QStringLiteral("C_SuoShuShouZhi")},
                                                       amounts(), QStringLiteral("T_FaShengRiQi = ?"), {date})) {
        // Counted before the flag is looked at, so rows that add() passes over are included.
        d.rows += int(g.rows);
        add(g, 1, &d.total);
        qint64 category = 0;
        // A group whose category text holds no number counts in the day's total but in no
        // category, so the categories may add up to less than the total.
        if (number(g.keys.value(0).toString(), &category)) add(g, 1, &d.byCategory[category]);
    }
    return d;
}

}  // namespace ledger
