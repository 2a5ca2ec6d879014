#pragma once
// The analysis windows' one shape: a toolbar (更新, an optional date, 统计,
// the window's own buttons, 退出) over pages of charts. A window supplies
// its table of charts (page, sub-page, kind) and fills each chart with
// draw(); every draw replaces the chart's series by a new one, so a run of
// 统计 shows the figures of the moment of the click.
//
// Bars carry a colour each (one bar set per point, stacked, so that each
// bar keeps its own colour and label); lines colour each point; pie slices
// take the chart's palette.
#include <QColor>
#include <QDialog>
#include <QString>
#include <QVector>

class QDateEdit;
class QTabWidget;
class QToolBar;
class QToolButton;

class QChartView;

struct ChartPoint {
    QString label;
    double value = 0;
    QColor color;  // invalid: the palette's (pie slices)
};

struct ChartSpec {
    enum Kind { Bar, Pie, Line };
    QString page;     // the page of PageControl1
    QString subPage;  // its sub-page; empty when the chart fills the page
    Kind kind = Bar;
};

struct ChartWindowConfig {
    QString caption;
    QVector<ChartSpec> charts;  // Chart1, Chart2, ...
    bool datePicker = false;    // DateTimePicker1, set to today when shown
};

// The colours the analyses use.
namespace chartcolor {
inline QColor red() { return QColor(255, 0, 0); }
inline QColor limeGreen() { return QColor(0, 255, 0); }
inline QColor blue() { return QColor(0, 0, 255); }
}  // namespace chartcolor

class ChartWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChartWindow(const ChartWindowConfig& cfg, QWidget* parent = nullptr);

    QToolBar* toolBar;
    QToolButton* ToolButton28;  // 更新: no action
    QDateEdit* DateTimePicker1 = nullptr;
    QToolButton* ToolButton1;   // 统计
    QToolButton* ToolButton11;  // 退出
    QTabWidget* PageControl1;

    // Chart n (1-based): its series replaced by one of its kind with these
    // points, and its title.
    void draw(int n, const QString& title, const QVector<ChartPoint>& points);
    // What chart n shows, read back from its series.
    QVector<ChartPoint> shown(int n) const;
    QString chartTitle(int n) const;
    QChartView* chartView(int n) const;
    int chartCount() const { return m_views.size(); }

    // Brings a page of PageControl1 to the front; its current title.
    void showPage(const QString& page);
    QString currentPage() const;

public slots:
    // 统计: the window's statistics, inside the error guard.
    void ToolButton1Click();

protected:
    virtual void CL_TongJi() = 0;
    // A button of the window's own, placed before 退出.
    QToolButton* addButton(const QString& text);
    // A page of the window's own (after the chart pages).
    void addPage(const QString& title, QWidget* page);

    void showEvent(QShowEvent* e) override;

private:
    QVector<ChartSpec> m_specs;
    QVector<QChartView*> m_views;
    bool m_dated = false;
};
