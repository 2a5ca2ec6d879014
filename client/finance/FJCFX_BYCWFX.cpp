/*
 * Charts the current month's ledger by day and exports its rows. Both buttons pass a code through
 * m_gate, which calls CL_GongNeng() back with it; that picks monthCharts() or exportMonth(). The
 * charts read sums through the shared Tdata->GOSQL, while the export loads full rows into the
 * window's own SQL.
 */
#include "client/finance/FJCFX_BYCWFX.h"

#include "client/finance/LedgerAnalysis.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Guard.h"

#include <QToolButton>

TJCFX_BYCWFX* JCFX_BYCWFX = nullptr;

namespace {

const QString kIncomePage = QStringLiteral("本月收入分析");
const QString kExpensePage = QStringLiteral("本月支出分析");

}  // namespace

TJCFX_BYCWFX::TJCFX_BYCWFX(QWidget* parent)
    : ChartWindow(ledger::periodCharts(QStringLiteral("本月财务分析"), kIncomePage, kExpensePage, false), parent),
      m_gate(PermissionGate(QStringLiteral("本月财务分析"))
                 .operations(QStringList{"1", "3"})
                 .refusal(PermissionGate::Refusal::Ascii)) {
    // The button and the dataset are created before the signal is connected, since the slot's
    // export uses SQL.
    ToolButton7 = addButton(QStringLiteral("导出"));
    SQL = newFormDataSet(this);
    connect(ToolButton7, &QToolButton::clicked, this, &TJCFX_BYCWFX::ToolButton7Click);
}

TJCFX_BYCWFX::~TJCFX_BYCWFX() {
    if (JCFX_BYCWFX == this) JCFX_BYCWFX = nullptr;
}

void TJCFX_BYCWFX::CL_TongJi() {
    m_gate.CL_QuanXian(QStringLiteral("1"), [this](const QString& c) { CL_GongNeng(c); });
}

void TJCFX_BYCWFX::ToolButton7Click() {
    // The slot is called from Qt's signal delivery, through which no exception may pass, so the
    // work runs inside ui::guarded().
    ui::guarded([this] { m_gate.CL_QuanXian(QStringLiteral("3"), [this](const QString& c) { CL_GongNeng(c); }); });
}

void TJCFX_BYCWFX::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1")) monthCharts(QDate::currentDate());
    else if (code == QLatin1String("3")) exportMonth(QDate::currentDate());
}

void TJCFX_BYCWFX::monthCharts(const QDate& d) {
    const QString y = d.toString(QStringLiteral("yyyy")), m = d.toString(QStringLiteral("MM"));
    showPage(kIncomePage);
    const ledger::Periods sums = ledger::byDay(Tdata->GOSQL, d.year(), d.month());
    // The month's length sets the number of points: February 2024 gets 29, and days without rows
    // are still drawn.
    ledger::drawPeriod(this, sums, d.daysInMonth(), QStringLiteral("号"),
                       y + QStringLiteral("年") + m + QStringLiteral("月收入财务分析图"),
                       y + QStringLiteral("年") + m + QStringLiteral("月支出财务分析图"));
}

// The month's rows are loaded for the export: the rows the charts sum,
// matched by the stored year and month texts that hold the month's numbers.
void TJCFX_BYCWFX::exportMonth(const QDate& d) {
    const ledger::Periods sums = ledger::period(Tdata->GOSQL, d.year(), d.month());
    // With no month text periodFilter() would leave out the month and select the whole year, so
    // the dataset is closed instead and holds no earlier month's rows.
    if (sums.yearTexts.isEmpty() || sums.monthTexts.isEmpty()) {
        SQL->close();
    } else {
        QVariantList params;
        // periodFilter() fills params in the order of its question marks, so the list goes to the
        // query unchanged.
        const QString where = ledger::periodFilter(sums, &params);
        SQL->query(QStringLiteral("SELECT * FROM ") + ledger::kTable + QStringLiteral(" WHERE ") + where +
                       QStringLiteral(" ORDER BY ID"),
                   params);
    }
    TGGMK_ExceDC::DaoChuXieYi(d.toString(QStringLiteral("yyyy")) + QStringLiteral("年") +
                                  d.toString(QStringLiteral("MM")) + QStringLiteral("月收支记录"),
                              SQL, ledger::exportColumns());
}
