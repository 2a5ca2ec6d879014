/*
 * Charts one year of the ledger by month, taking the year from the date picker.
 */
#include "client/finance/FJCFX_NDCWFX.h"

#include "client/finance/LedgerAnalysis.h"
#include "client/kit/Data.h"

#include <QDateEdit>

TJCFX_NDCWFX* JCFX_NDCWFX = nullptr;

namespace {

const QString kYearIncomePage = QStringLiteral("年度收入分析");
const QString kYearExpensePage = QStringLiteral("本月支出分析");

}  // namespace

TJCFX_NDCWFX::TJCFX_NDCWFX(QWidget* parent)
    : ChartWindow(ledger::periodCharts(QStringLiteral("年度财务分析"), kYearIncomePage, kYearExpensePage, true), parent) {}

TJCFX_NDCWFX::~TJCFX_NDCWFX() {
    if (JCFX_NDCWFX == this) JCFX_NDCWFX = nullptr;
}

void TJCFX_NDCWFX::CL_TongJi() {
    const QDate d = DateTimePicker1->date();
    const QString y = d.toString(QStringLiteral("yyyy"));
    showPage(kYearIncomePage);
    const ledger::Periods sums = ledger::byMonth(Tdata->GOSQL, d.year());
    // The last point is fixed at 12, so months without rows are drawn as zeros. Only the picker's
    // year counts; its month and day have no effect.
    ledger::drawPeriod(this, sums, 12, QStringLiteral("月"), y + QStringLiteral("年收入财务分析图"),
                       y + QStringLiteral("年支出财务分析图"));
}
