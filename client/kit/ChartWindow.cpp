/*
 * Builds an analysis window from a table of chart specs and redraws its charts on request. The
 * constructor makes one view per spec in the same order, so m_specs and m_views share an index and
 * chart n is entry n - 1 of both. 统计 runs the derived window's CL_TongJi under the guard; draw()
 * throws away a chart's series and axes and builds new ones by its kind. shown() goes the other
 * way, from the series' class back to points, and gives an empty list for a chart not yet drawn.
 */
#include "client/kit/ChartWindow.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDateEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* toolButton(QToolBar* bar, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// The value axis of bars and lines: from the lowest point (or 0) to the
// highest (or 0), with a little room, so a zero chart still shows its axis.
void valueAxis(QChart* chart, QAbstractSeries* series, const QVector<ChartPoint>& points) {
    // Both start at 0, so zero stays in the range when the values lie on one side of it: 20 and
    // 100 give 0 to 105, -50 and -10 give -50 to 2.5.
    double lo = 0, hi = 0;
    for (const ChartPoint& p : points) {
        lo = std::min(lo, p.value);
        hi = std::max(hi, p.value);
    }
    // Equal when there are no points or all are zero; a range without width is avoided and the
    // axis runs from 0 to 1.05.
    if (lo == hi) hi = lo + 1;
    auto* y = new QValueAxis(chart);
    y->setRange(lo, hi + (hi - lo) * 0.05);
    y->setTruncateLabels(false);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

void categoryAxis(QChart* chart, QAbstractSeries* series, const QVector<ChartPoint>& points) {
    QStringList labels;
    for (const ChartPoint& p : points) labels << p.label;
    auto* x = new QBarCategoryAxis(chart);
    // QBarCategoryAxis does not append a label it already holds, so the labels of one chart have
    // to differ for point i to stand at category i.
    x->append(labels);
    // A label is read whole or not at all: the axis makes room for it
    // rather than cutting it to "…". A month's days stand upright, so that
    // each fits the width of its bar.
    x->setTruncateLabels(false);
    if (labels.size() > 12) x->setLabelsAngle(-90);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
}

}  // namespace

ChartWindow::ChartWindow(const ChartWindowConfig& cfg, QWidget* parent) : QDialog(parent), m_specs(cfg.charts) {
    setWindowTitle(cfg.caption);
    auto* layout = new QVBoxLayout(this);
    toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    ToolButton28 = toolButton(toolBar, QStringLiteral("更新"), this);
    if (cfg.datePicker) {
        DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
        DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        ui::setCalendarPopup(DateTimePicker1);
        toolBar->addWidget(DateTimePicker1);
    }
    ToolButton1 = toolButton(toolBar, QStringLiteral("统计"), this);
    ToolButton11 = toolButton(toolBar, QStringLiteral("退出"), this);

    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);
    QHash<QString, QTabWidget*> subTabs;
    for (const ChartSpec& s : m_specs) {
        auto* view = new QChartView(new QChart, this);
        view->setRenderHint(QPainter::Antialiasing);
        // A pie has no axis to name its parts, so it needs the legend; bars and lines carry their
        // labels on the category axis.
        view->chart()->legend()->setVisible(s.kind == ChartSpec::Pie);
        m_views << view;
        if (s.subPage.isEmpty()) {
            PageControl1->addTab(view, s.page);
            continue;
        }
        // A reference into the hash: a page met for the first time yields null, and the tab widget
        // stored through sub is found again by later specs. Two specs with the same page and
        // different sub-pages thus share one tab.
        QTabWidget*& sub = subTabs[s.page];
        if (!sub) {
            sub = new QTabWidget(this);
            sub->setTabPosition(QTabWidget::South);
            PageControl1->addTab(sub, s.page);
        }
        sub->addTab(view, s.subPage);
    }

    // 更新 has no action; closing frees an MDI child, whose destructor clears
    // the window's instance variable.
    connect(ToolButton1, &QToolButton::clicked, this, &ChartWindow::ToolButton1Click);
    connect(ToolButton11, &QToolButton::clicked, this, &QWidget::close);
    resize(820, 560);
}

void ChartWindow::ToolButton1Click() {
    ui::guarded([this] { CL_TongJi(); });
}

QToolButton* ChartWindow::addButton(const QString& text) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // insertWidget wants the action the toolbar made for 退出, not the button, so it is looked up by
    // its widget. Buttons added one after another stand in the order of the calls.
    QAction* exit = nullptr;
    for (QAction* a : toolBar->actions())
        if (toolBar->widgetForAction(a) == ToolButton11) exit = a;
    toolBar->insertWidget(exit, b);
    return b;
}

void ChartWindow::addPage(const QString& title, QWidget* page) { PageControl1->addTab(page, title); }

void ChartWindow::showEvent(QShowEvent* e) {
    // The constructor's date may be a day old by the first showing, so it is set again then. Later
    // showings keep the date the user picked.
    if (DateTimePicker1 && !m_dated) DateTimePicker1->setDate(QDate::currentDate());
    m_dated = true;
    QDialog::showEvent(e);
}

// Gives null for an n outside 1 to chartCount(); chartTitle, draw and shown use at() and need n in
// that range.
QChartView* ChartWindow::chartView(int n) const { return m_views.value(n - 1); }

QString ChartWindow::chartTitle(int n) const { return m_views.at(n - 1)->chart()->title(); }

void ChartWindow::draw(int n, const QString& title, const QVector<ChartPoint>& points) {
    QChart* chart = m_views.at(n - 1)->chart();
    chart->removeAllSeries();
    // removeAxis hands the axis back to the caller, so it is deleted here; otherwise old axes
    // would pile up with each 统计. The removed series are deleted by the chart itself.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    chart->setTitle(title);
    switch (m_specs.at(n - 1).kind) {
    case ChartSpec::Bar: {
        // One set per point, each with its value at its own category only.
        auto* series = new QStackedBarSeries;
        for (int i = 0; i < points.size(); ++i) {
            auto* set = new QBarSet(points[i].label);
            // Points of 5 and 7 give the sets {5, 0} and {0, 7}; the stacked zeros add no height.
            for (int k = 0; k < points.size(); ++k) *set << (k == i ? points[i].value : 0.0);
            if (points[i].color.isValid()) set->setColor(points[i].color);
            series->append(set);
        }
        chart->addSeries(series);
        categoryAxis(chart, series, points);
        valueAxis(chart, series, points);
        break;
    }
    case ChartSpec::Line: {
        auto* series = new QLineSeries;
        series->setPointsVisible(true);
        // The x value is the point's index, because category i of the axis is centred at i.
        for (int i = 0; i < points.size(); ++i) series->append(i, points[i].value);
        chart->addSeries(series);
        for (int i = 0; i < points.size(); ++i)
            if (points[i].color.isValid())
                series->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, points[i].color);
        categoryAxis(chart, series, points);
        valueAxis(chart, series, points);
        break;
    }
    case ChartSpec::Pie: {
        auto* series = new QPieSeries;
        // The point's colour is not used here, so shown() reports an invalid colour for slices.
        for (const ChartPoint& p : points) series->append(p.label, p.value);
        chart->addSeries(series);
        break;
    }
    }
}

QVector<ChartPoint> ChartWindow::shown(int n) const {
    QVector<ChartPoint> out;
    const QChart* chart = m_views.at(n - 1)->chart();
    const QList<QAbstractSeries*> all = chart->series();
    if (all.isEmpty()) return out;
    if (auto* bars = qobject_cast<QStackedBarSeries*>(all.first())) {
        const QList<QBarSet*> sets = bars->barSets();
        // Set i holds its value at category i, as draw() filled it, so reading the diagonal gives
        // the points back in order.
        for (int i = 0; i < sets.size(); ++i) out.append({sets[i]->label(), sets[i]->at(i), sets[i]->color()});
    } else if (auto* line = qobject_cast<QLineSeries*>(all.first())) {
        // A line series stores bare coordinates, so the labels have to be read from its category
        // axis.
        const QBarCategoryAxis* x = nullptr;
        for (QAbstractAxis* a : line->attachedAxes())
            if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) x = c;
        const QList<QPointF> pts = line->points();
        for (int i = 0; i < pts.size(); ++i) {
            // A point without a colour of its own has no entry here, and the empty QVariant turns
            // into an invalid QColor.
            const QVariant c = line->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color);
            out.append({x ? x->at(i) : QString(), pts[i].y(), c.value<QColor>()});
        }
    } else if (auto* pie = qobject_cast<QPieSeries*>(all.first())) {
        for (const QPieSlice* s : pie->slices()) out.append({s->label(), s->value(), QColor()});
    }
    return out;
}

// Looks at the main tabs, not at sub-pages. An unknown title leaves the current page in front.
void ChartWindow::showPage(const QString& page) {
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->tabText(i) == page) PageControl1->setCurrentIndex(i);
}

QString ChartWindow::currentPage() const { return PageControl1->tabText(PageControl1->currentIndex()); }
