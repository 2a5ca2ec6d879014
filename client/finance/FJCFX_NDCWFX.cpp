#include "client/finance/FJCFX_NDCWFX.h"

#include "client/finance/LedgerAnalysis.h"
#include "client/kit/Data.h"

#include <QDateEdit>

TJCFX_NDCWFX* JCFX_NDCWFX = nullptr;

namespace {

const QString kIncomePage = QStringLiteral("年度收入分析");
const QString kExpensePage = QStringLiteral("本月支出分析");

ChartWindowConfig config() {
    ChartWindowConfig c;
    c.caption = QStringLiteral("年度财务分析");
    c.datePicker = true;
    c.charts = {
        {kIncomePage, QStringLiteral("条形图"), ChartSpec::Bar},
        {kIncomePage, QStringLiteral("拆线图"), ChartSpec::Line},
        {kExpensePage, QStringLiteral("条形图"), ChartSpec::Bar},
        {kExpensePage, QStringLiteral("拆线图"), ChartSpec::Line},
    };
    return c;
}

}  // namespace

TJCFX_NDCWFX::TJCFX_NDCWFX(QWidget* parent) : ChartWindow(config(), parent) {}

TJCFX_NDCWFX::~TJCFX_NDCWFX() {
    if (JCFX_NDCWFX == this) JCFX_NDCWFX = nullptr;
}

void TJCFX_NDCWFX::CL_TongJi() {
    const QDate d = DateTimePicker1->date();
    const QString y = d.toString(QStringLiteral("yyyy"));
    showPage(kIncomePage);
    const ledger::Periods sums = ledger::byMonth(Tdata->GOSQL, d.year());
    const QVector<ChartPoint> income = ledger::points(sums, 12, QStringLiteral("月"), true);
    const QVector<ChartPoint> expense = ledger::points(sums, 12, QStringLiteral("月"), false);
    draw(1, y + QStringLiteral("年收入财务分析图"), income);
    draw(2, y + QStringLiteral("年收入财务分析图"), income);
    draw(3, y + QStringLiteral("年支出财务分析图"), expense);
    draw(4, y + QStringLiteral("年支出财务分析图"), expense);
}
