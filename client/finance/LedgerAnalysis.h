#pragma once
// The cash ledger summed for the analysis windows: exact cents per day of a
// month, per month of a year, per category of a day. The year, month, day
// and income/expense columns are texts compared as numbers (a stored "03" is
// month 3): the rows are grouped by their texts in SQL and the groups folded
// by number here, so no text is cast in SQL (a cast fails on PostgreSQL for
// a text that is no number) and no value is spliced into a statement. The
// amounts are summed by money::groupedSums, each row's income or expense as
// its flag says: a stored amount that is no amount is money::Refused.
#include "client/kit/ChartWindow.h"
#include "platform/data/DataSetModel.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

class ClientDataSet;

namespace ledger {

extern const QString kTable;  // CWGL_GongSiXianJinShouZhiQing_SJB

// The thirteen columns of a ledger export, in their order.
const QVector<GridColumn>& exportColumns();

struct Sum {
    qint64 income = 0;   // cents of M_ShouRuJinE of the income rows (C_SuoShuShouZhi = 1)
    qint64 expense = 0;  // cents of M_ZhiChuJinE of the expense rows (C_SuoShuShouZhi = 0)
    int incomeRows = 0;
    int expenseRows = 0;
};

// The number a stored text holds (blanks around it ignored); false for
// anything else.
bool number(const QString& text, qint64* n);

struct Periods {
    QMap<int, Sum> by;         // month number (or day number) -> its sums
    QStringList yearTexts;     // the stored texts that matched the year
    QStringList monthTexts;    // ... and the month (by day only)
};

// The stored year texts holding year and, with month > 0, the month texts
// holding month, from the ledger's year-month pairs (read through its
// index, so the sums read only the rows of the period); no sums.
Periods period(ClientDataSet* q, int year, int month);

// "C_NianFen IN (?, ...) [AND C_YueDu IN (?, ...)]" over the texts of a
// period, its values appended to params; the texts must not be empty.
QString periodFilter(const Periods& p, QVariantList* params);

// Per month of the year.
Periods byMonth(ClientDataSet* q, int year);
// Per day of the month.
Periods byDay(ClientDataSet* q, int year, int month);

// Points 1 ... last labelled number + suffix: the income (or expense) sum in
// red where the period has rows of that kind, a lime green zero where none.
QVector<ChartPoint> points(const Periods& p, int last, const QString& suffix, bool income);

// The four charts of a period (a month by day, a year by month): income
// bars and line on incomePage, expense bars and line on expensePage.
ChartWindowConfig periodCharts(const QString& caption, const QString& incomePage, const QString& expensePage,
                               bool datePicker);
// Draws them: points 1 ... last of the period's sums.
void drawPeriod(ChartWindow* w, const Periods& p, int last, const QString& suffix, const QString& incomeTitle,
                const QString& expenseTitle);

struct Day {
    Sum total;
    int rows = 0;                  // every row of the day, of any kind
    QHash<qint64, Sum> byCategory;  // category ID (I_LBID) -> its sums
};

// The rows whose T_FaShengRiQi is the date text.
Day onDay(ClientDataSet* q, const QString& date);

}  // namespace ledger
