/*
 * Analyses the ledger of the day chosen in the date picker. Each button passes a code through
 * m_gate to CL_GongNeng(), which draws the charts, loads the day's rows or exports them. charts()
 * and detail() both take their sums from ledger::onDay(), in cents. The detail rows stay in SQL_a,
 * which feeds the grid and the export, so an export needs detail() to have run first.
 */
#include "client/finance/FJCFX_JRCWFX.h"

#include "client/finance/LedgerAnalysis.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Money.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Guard.h"

#include <QDateEdit>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TJCFX_JRCWFX* JCFX_JRCWFX = nullptr;

namespace {

const QString kTodayIncomePage = QStringLiteral("收入情况分析");
const QString kTodayExpensePage = QStringLiteral("支出情况分析");
const QString kDetailPage = QStringLiteral("收支详细");

ChartWindowConfig config() {
    ChartWindowConfig c;
    c.caption = QStringLiteral("今日财务分析");
    c.datePicker = true;
    // The order here gives the numbers charts() passes to draw(): 1 is the comparison, 2 and 3 the
    // income bars and pie, 4 and 5 the expense bars and pie. Moving an entry means renumbering
    // those calls.
    c.charts = {
        {QStringLiteral("今日收支对比"), QString(), ChartSpec::Bar},
        {kTodayIncomePage, QStringLiteral("条形图"), ChartSpec::Bar},
        {kTodayIncomePage, QStringLiteral("饼型图"), ChartSpec::Pie},
        {kTodayExpensePage, QStringLiteral("条形图"), ChartSpec::Bar},
        {kTodayExpensePage, QStringLiteral("饼型图"), ChartSpec::Pie},
    };
    return c;
}

const QVector<GridColumn> kGrid = {
    {QStringLiteral("C_DB"), QStringLiteral("单号"), 120},
    {QStringLiteral("T_FaShengRiQi"), QStringLiteral("发生日期"), 90},
    {QStringLiteral("C_XMMC"), QStringLiteral("项目名称"), 120},
    {QStringLiteral("C_SZLB"), QStringLiteral("收支类别"), 90},
    {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额"), 80},
    {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额"), 80},
    {QStringLiteral("C_ZY"), QStringLiteral("搞要"), 140},
    {QStringLiteral("M_KPJE"), QStringLiteral("开票金额"), 80},
    {QStringLiteral("C_JSFS"), QStringLiteral("结算方式"), 100},
    {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期"), 90},
    {QStringLiteral("C_FPHM"), QStringLiteral("发票号码"), 100},
    {QStringLiteral("C_JSF"), QStringLiteral("经手人"), 80},
    {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间"), 140},
};

// For plotting only: 12345 cents become 123.45. The status text is formatted from the exact cents
// by money::format().
double yuan(qint64 cents) { return double(cents) / 100.0; }

// Income less expense; money::Refused where cents cannot hold it.
qint64 balance(const ledger::Sum& s) { return money::difference(s.income, s.expense, QStringLiteral("结存")); }

}  // namespace

TJCFX_JRCWFX::TJCFX_JRCWFX(QWidget* parent)
    : ChartWindow(config(), parent),
      m_gate(PermissionGate(QStringLiteral("今日财务分析")).operations(QStringList{"1", "2", "3"})) {
    ToolButton5 = addButton(QStringLiteral("详细"));
    ToolButton7 = addButton(QStringLiteral("导出"));
    // Two datasets, so that charts() can walk the categories in SQL without disturbing the rows in
    // SQL_a that the grid shows and the export writes.
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this, QStringLiteral("SQL_a"));

    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    DBGrid1 = new QTableView(page);
    layout->addWidget(DBGrid1, 1);
    StatusBar1 = new QStatusBar(page);
    m_panel0 = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_panel0, 1);
    layout->addWidget(StatusBar1);
    addPage(kDetailPage, page);
    // Needs both the grid and SQL_a, so it comes after they are created.
    TSQL_a = DataSetModel::bind(DBGrid1, SQL_a, kGrid);

    connect(ToolButton5, &QToolButton::clicked, this, &TJCFX_JRCWFX::ToolButton5Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TJCFX_JRCWFX::ToolButton7Click);
}

TJCFX_JRCWFX::~TJCFX_JRCWFX() {
    if (JCFX_JRCWFX == this) JCFX_JRCWFX = nullptr;
}

QString TJCFX_JRCWFX::status() const { return m_panel0->text(); }

// The one text form of the chosen day: it is the value compared with T_FaShengRiQi and also part
// of the chart titles and the export name.
QString TJCFX_JRCWFX::day() const { return dateText(DateTimePicker1->date()); }

void TJCFX_JRCWFX::CL_TongJi() {
    m_gate.CL_QuanXian(QStringLiteral("1"), [this](const QString& c) { CL_GongNeng(c); });
}

void TJCFX_JRCWFX::ToolButton5Click() {
    ui::guarded([this] { m_gate.CL_QuanXian(QStringLiteral("2"), [this](const QString& c) { CL_GongNeng(c); }); });
}

void TJCFX_JRCWFX::ToolButton7Click() {
    ui::guarded([this] { m_gate.CL_QuanXian(QStringLiteral("3"), [this](const QString& c) { CL_GongNeng(c); }); });
}

// The codes are those listed for m_gate in the constructor, and each button asks for its own.
void TJCFX_JRCWFX::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1")) charts();
    else if (code == QLatin1String("2")) detail();
    else if (code == QLatin1String("3"))
        // The rows "详细" loaded last; before it there are none to export.
        TGGMK_ExceDC::DaoChuXieYi(day() + QStringLiteral("收支记录"), SQL_a, ledger::exportColumns());
}

void TJCFX_JRCWFX::charts() {
    const QString d = day();
    showPage(QStringLiteral("今日收支对比"));
    const ledger::Day sums = ledger::onDay(Tdata->GOSQL, d);
    // The points are built before draw() is entered, so where balance() refuses, this chart is not
    // drawn and the category charts below are not reached.
    draw(1, d + QStringLiteral("日收支财务分析图"),
         {{QStringLiteral("收入"), yuan(sums.total.income), chartcolor::red()},
          {QStringLiteral("支出"), yuan(sums.total.expense), chartcolor::limeGreen()},
          {QStringLiteral("结存"), yuan(balance(sums.total)), chartcolor::blue()}});

    // One list per category chart. The bars name a colour, while the slices carry an invalid
    // QColor and so name none.
    QVector<ChartPoint> incomeBars, incomeSlices, expenseBars, expenseSlices;
    SQL->query(QStringLiteral("SELECT ID, C_LeiBie, C_ZhuMingCheng FROM SJZD_ShouZhiLeiBie_SJB ORDER BY ID"));
    for (SQL->first(); !SQL->eof(); SQL->next()) {
        const QString kind = SQL->fieldByName(QStringLiteral("C_LeiBie")).asString();
        const QString name = SQL->fieldByName(QStringLiteral("C_ZhuMingCheng")).asString();
        // value() gives a zero Sum for a category without rows that day, so it still appears, with
        // 0.00. A category with ID 7 gets the sums onDay() stored under 7.
        const ledger::Sum s = sums.byCategory.value(SQL->fieldByName(QStringLiteral("ID")).asString().toLongLong());
        // The category's own kind decides which charts it appears in; one of any other kind is
        // left out of all four.
        if (kind == QStringLiteral("收入")) {
            incomeBars.append({name, yuan(s.income), chartcolor::red()});
            incomeSlices.append({name, yuan(s.income), QColor()});
        } else if (kind == QStringLiteral("支出")) {
            expenseBars.append({name, yuan(s.expense), chartcolor::red()});
            expenseSlices.append({name, yuan(s.expense), QColor()});
        }
    }
    const QString incomeTitle = d + QStringLiteral("日收入类别财务分析图");
    const QString expenseTitle = d + QStringLiteral("日支出类别财务分析图");
    // Bars and pie of one kind share a title and hold the same names and amounts.
    draw(2, incomeTitle, incomeBars);
    draw(3, incomeTitle, incomeSlices);
    draw(4, expenseTitle, expenseBars);
    draw(5, expenseTitle, expenseSlices);
}

void TJCFX_JRCWFX::detail() {
    const QString d = day();
    // The same equality on the date text as in ledger::onDay(), so the grid and the totals select
    // by one rule.
    SQL_a->query(QStringLiteral("SELECT * FROM ") + ledger::kTable + QStringLiteral(" WHERE T_FaShengRiQi = ? ORDER BY ID"),
                 {d});
    showPage(kDetailPage);
    // The totals of the same day's rows as the grid shows; none of an
    // earlier day's stay where these are refused.
    m_panel0->clear();
    const ledger::Day sums = ledger::onDay(Tdata->GOSQL, d);
    // This counts every loaded row, also one whose flag is neither income nor expense and which
    // therefore adds to no total.
    const int n = SQL_a->recordCount();
    if (n == 0) {
        m_panel0->setText(QStringLiteral("系统提示：本日共有") + QString::number(n) +
                          QStringLiteral(" 条收支记录。其中收入0.00 元，支出0.00 元，结存0.00 元。"));
        return;
    }
    // Two income rows of 100.00 and 20.50 and one expense of 30.25 give 3 rows, income 120.50,
    // expense 30.25 and balance 90.25. The whole text is built before setText() runs, so a refused
    // balance leaves the panel empty.
    m_panel0->setText(QStringLiteral("系统提示：本日共有") + QString::number(n) + QStringLiteral(" 条收支记录。其中收入：") +
                      money::format(sums.total.income) + QStringLiteral(" 元，支出：") + money::format(sums.total.expense) +
                      QStringLiteral("元，结存：") + money::format(balance(sums.total)) +
                      QStringLiteral("元。"));
}
