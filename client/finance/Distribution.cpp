/*
 * Counts the members of each tree node and shows the counts twice, as bars and as a pie. The
 * constructor turns the table description into a chart configuration and makes the node cursor.
 * CL_TongJi runs one grouped count, then walks the nodes in ID order and draws both point lists.
 */
#include "client/finance/Distribution.h"

#include "client/finance/LedgerAnalysis.h"
#include "client/kit/Data.h"

namespace {

ChartWindowConfig config(const DistributionTable& t) {
    ChartWindowConfig c;
    c.caption = t.caption;
    // The order counts: CL_TongJi draws the bars as chart 1 and the slices as chart 2.
    c.charts = {{t.caption, QStringLiteral("条形图"), ChartSpec::Bar},
                {t.caption, QStringLiteral("饼型图"), ChartSpec::Pie}};
    return c;
}

}  // namespace

DistributionWindow::DistributionWindow(const DistributionTable& t, QWidget* parent)
    : ChartWindow(config(t), parent), m_t(t) {
    SQL = newFormDataSet(this);
}

void DistributionWindow::CL_TongJi() {
    // The members counted per stored node ID in one statement, matched to
    // the nodes by number (a member whose ID names no node counts nowhere).
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT ") + m_t.memberColumn + QStringLiteral(" AS K, COUNT(*) AS N FROM ") + m_t.memberTable +
             QStringLiteral(" GROUP BY ") + m_t.memberColumn);
    QHash<qint64, int> counts;
    for (q->first(); !q->eof(); q->next()) {
        qint64 id = 0;
        // Added, not assigned: stored texts that read as the same number come as separate groups.
        if (ledger::number(q->fieldByName(QStringLiteral("K")).asString(), &id))
            counts[id] += q->fieldByName(QStringLiteral("N")).asInteger();
    }
    QVector<ChartPoint> bars, slices;
    SQL->query(QStringLiteral("SELECT ID, C_ZhuMingCheng FROM ") + m_t.nodeTable + QStringLiteral(" ORDER BY ID"));
    for (SQL->first(); !SQL->eof(); SQL->next()) {
        const QString name = SQL->fieldByName(QStringLiteral("C_ZhuMingCheng")).asString();
        // A node that no member names gets 0 and keeps its place in both charts.
        const int n = counts.value(SQL->fieldByName(QStringLiteral("ID")).asString().toLongLong());
        bars.append({name, double(n), chartcolor::red()});
        slices.append({name, double(n), QColor()});
    }
    draw(1, m_t.title, bars);
    draw(2, m_t.title, slices);
}
