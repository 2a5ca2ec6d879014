/*
 * Works out a month's wage sheet for the employees, shows it and marks the month as paid. The
 * month picker gives a text key shared by both tables: kLines holds the sheet's lines, kPaid a row
 * for the paid month. Generating sums the month's sources, then replaces the month's lines in one
 * booking; paying out inserts the kPaid row, which from then on stops both another run and another
 * payment. The upper list shows kPaid and the lower grid the lines of its current row. Amounts are
 * added up as exact integers and turned into text only for storing.
 */
#include "client/finance/FCWGL_GZFFGL.h"
#include "client/kit/SearchText.h"

#include "client/finance/CashBook.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QDateEdit>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

TCWGL_GZFFGL* CWGL_GZFFGL = nullptr;

// Lines of a month are found by D_GZYF and thrown away by each new run for that month, so nothing
// lasting can be kept in them before the payout.
const QString TCWGL_GZFFGL::kLines = QStringLiteral("CWGL_YUanGongGongZiShengChengLinShi_SJB");
// Months are found here by C_SCYF, which holds the same text as D_GZYF in kLines.
const QString TCWGL_GZFFGL::kPaid = QStringLiteral("CWGL_YuanGongGongZiShengChengQingKuang_SJB");

namespace {

const QString kPayrollCaption = QStringLiteral("工资发放管理");
// Written by payOut() and compared by generate() and CL_GongZiShengCheng(). With a changed word
// the rows already stored would no longer count as paid.
const QString kPaidWord = QStringLiteral("已发放");
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kItems = QStringLiteral("YGJBZL_YuanGongGongZinPeiZhi_SJB");
const QString kRules = QStringLiteral("YGJBZL_YuanGongYeWuTiCheng_SJB");
const QString kBusiness = QStringLiteral("CWGL_YuanGongYeWuJinExiangXi_SJB");
const QString kRewards = QStringLiteral("CWGL_YuanGongJiangFaXiangXi_SJB");

// The position is the meaning: entries 0 to 2 are added to the wage and entry 3 is taken off. The
// texts are compared whole with the stored C_FangShi, so a changed character leaves that sum at 0.
const QStringList kItemKinds = {QStringLiteral("工资类型(收入)"), QStringLiteral("津贴类型(收入)"),
                                QStringLiteral("补贴类型(收入)"), QStringLiteral("扣除类型(支出)")};
// The position gives the commission column, C_YWTC1 to C_YWTC4. The text finds the jobs, and with
// 提成 put after it, the rule.
const QStringList kBusinessKinds = {QStringLiteral("送修维修业务"), QStringLiteral("预约维修业务"),
                                    QStringLiteral("预约安装业务"), QStringLiteral("预约拆机业务")};

// An exact decimal at a fixed scale of 10 places: cents times a rate of up
// to 8 decimals stays exact, and no step rounds.
using Units = __int128;
// Cents bring 2 decimals and a rate brings 8, so their product lands on this scale unaided. kScale
// therefore has to stay kRateScale + 2. A qint64 at ten places would end near 922 million, hence
// the wider type.
constexpr int kScale = 10;
constexpr int kRateScale = 8;

Units pow10(int n) {
    Units p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// 1500.75 comes in as 150075 cents and leaves as 150075 times 10^8.
Units fromCents(qint64 cents) { return Units(cents) * pow10(kScale - 2); }

// A stored rate as its exact decimal (scale kRateScale), finer decimals
// rounded half up (a rate stored before entry bounded them must not stop
// the month's run); false for a text that is no plain decimal number.
bool parseRate(const QString& text, Units* rate) {
    // The sign is taken off first and put back at the end, so rounding works on the bare number:
    // -0.000000005 becomes -0.00000001. "0.05" gives 5000000.
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    const int dot = s.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? s : s.left(dot);
    QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    // ".5" and "5." pass, while a blank text or a lone point does not. The length limit keeps the
    // digits, at most 18 plus 8, well inside 128 bits.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 18) return false;
    // isDigit() also accepts digits of other scripts, which the subtraction of '0' below would
    // turn into wrong values. A second point is caught here too, as it ends up in the fraction.
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > '9') return false;
    // The ninth decimal has to be read before truncate() cuts it off. 0.123456785 becomes 12345678
    // and then, rounded up, 12345679.
    const bool up = fraction.size() > kRateScale && fraction.at(kRateScale) >= QLatin1Char('5');
    fraction.truncate(kRateScale);
    Units v = 0;
    // Padding to eight decimals gives every rate the same scale: "2.5" is read as 250000000.
    for (QChar c : whole + fraction.leftJustified(kRateScale, QLatin1Char('0'))) v = v * 10 + (c.unicode() - '0');
    if (up) ++v;
    *rate = negative ? -v : v;
    return true;
}

// The shortest text of the number: no thousands separator, no trailing
// zeros after the point ("3000", "1500.75", "-50").
QString shortest(Units v) {
    const bool negative = v < 0;
    if (negative) v = -v;
    const Units unit = pow10(kScale);
    Units whole = v / unit, fraction = v % unit;
    QString w;
    // The body runs once even for 0, so an amount below one still gets its leading "0".
    do {
        w.prepend(QChar(char('0' + int(whole % 10))));
        whole /= 10;
    } while (whole > 0);
    QString f;
    // Takes exactly ten digits, which keeps the zeros right after the point: 0.05 first reads
    // "0500000000" and is then cut to "05".
    for (int i = 0; i < kScale; ++i) {
        f.prepend(QChar(char('0' + int(fraction % 10))));
        fraction /= 10;
    }
    while (f.endsWith(QLatin1Char('0'))) f.chop(1);
    QString text = f.isEmpty() ? w : w + QLatin1Char('.') + f;
    if (negative && text != QLatin1String("0")) text.prepend(QLatin1Char('-'));
    return text;
}

// The separator keeps the two parts apart: without it "1" with "23" and "12" with "3" would give
// one key. Trimming lets values that differ only in outer blanks meet.
QString key2(const QString& a, const QString& b) { return a.trimmed() + QChar(0x1f) + b.trimmed(); }

// Used for the grid and for the export, so both keep the same columns. 员工签名 and 签收日期 are not
// filled by the insert in CL_GongZiShengCheng().
QVector<GridColumn> lineColumns() {
    return {
        gridColumn("I_YuanGongID", "ID", 50),  gridColumn("I_BH", "编号", 80),        gridColumn("C_XM", "姓名", 80),
        gridColumn("M_GZZE", "工资总额", 80),  gridColumn("M_JTZE", "津贴总额", 80),  gridColumn("M_BTZE", "补贴总额", 80),
        gridColumn("M_KCXE", "扣除总额", 80),  gridColumn("M_KGZE", "旷工总额", 80),  gridColumn("M_JKZE", "借款总额", 80),
        gridColumn("M_HKZE", "还款总额", 80),  gridColumn("M_JLZE", "奖励总额", 80),  gridColumn("M_FKZE", "罚款总额", 80),
        gridColumn("C_YWTC1", "送修维修提成", 90), gridColumn("C_YWTC2", "预约维修提成", 90),
        gridColumn("C_YWTC3", "预约安装提成", 90), gridColumn("C_YWTC4", "预约拆机提成", 90),
        gridColumn("M_YFGZ", "应发工资", 80),  gridColumn("M_SFGZ", "实发工资", 80),  gridColumn("C_YGQM", "员工签名", 80),
        gridColumn("D_QSRQ", "签收日期", 90),
    };
}

ListConfig gzffglConfig() {
    ListConfig s;
    s.caption = kPayrollCaption;
    s.table = TCWGL_GZFFGL::kPaid;
    s.noun = QStringLiteral("工资发放");
    s.searchTab = QStringLiteral("相关查询");
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.fuzzyColumns = {QStringLiteral("C_SCYF")};
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.flagRefusal = PermissionGate::Refusal::Ascii;
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("生成"), false, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("发放"), false, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::print(QStringLiteral("4"), QStringLiteral("您没有当前权限，请与超级管理员联系，问题：#4")).hide(),
        ListOperation::sub(QStringLiteral("5"), QStringLiteral("员工资生成情况管理")),
    };
    s.columns = {
        gridColumn("C_SCYF", "月份", 100),   gridColumn("C_FFQK", "发放情况", 80), gridColumn("C_FSSJ", "发生时间", 140),
        gridColumn("D_CJRQ", "创建日期", 90), gridColumn("C_CZYG", "操作员工", 80),
    };
    s.exportColumns = s.columns;
    return s;
}

}  // namespace

TCWGL_GZFFGL::TCWGL_GZFFGL(QWidget* parent) : ListWindow(gzffglConfig(), parent) {
    // The side pane searches the paid months by their date alone.
    MonthCalendar1->hide();
    GroupBox2->hide();

    DateTimePicker3 = ui::dateBox(this);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    // Only year and month are seen, but the box still holds a full day; users of it have to drop
    // the day, as monthKey() does.
    DateTimePicker3->setDisplayFormat(QStringLiteral("yyyy'年'MM'月'"));
    DateTimePicker3->setDate(QDate::currentDate());
    ToolBar1->insertWidget(ToolBar1->actions().value(0), DateTimePicker3);

    PageControl3 = new QTabWidget(this);
    auto* page = new QWidget(PageControl3);
    auto* bar = new QToolBar(page);
    ComboBox1 = ui::typableBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->lineEdit()->setPlaceholderText(QStringLiteral("请输入员工编号或姓名"));
    ComboBox1->setMinimumWidth(180);
    bar->addWidget(ComboBox1);
    ToolButton4 = ui::addTextButton(bar, QStringLiteral("查询"), QStringLiteral("ToolButton4"));
    ToolButton30 = ui::addTextButton(bar, QStringLiteral("导出"), QStringLiteral("ToolButton30"));
    ToolButton16 = ui::addTextButton(bar, QStringLiteral("打印"), QStringLiteral("ToolButton16"));
    // Hides the 打印 button just added. It takes the last action of the bar, so a button added in
    // between would be hidden instead. In a QToolBar the action governs whether a widget shows,
    // not the widget itself.
    bar->actions().constLast()->setVisible(false);
    SQL_a = newFormDataSet(this);
    LinesGrid = new QTableView(page);
    LinesGrid->setObjectName(QStringLiteral("DBGrid1"));
    LinesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LinesGrid->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(LinesGrid, SQL_a, lineColumns());
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(LinesGrid, 1);
    PageControl3->addTab(page, QStringLiteral("工资生成情况"));
    setLowerPane(PageControl3);

    // Both stay off until loadLines() has found rows.
    ToolButton30->setEnabled(false);
    ToolButton16->setEnabled(false);
    ui::onGuarded(ToolButton4, &QToolButton::clicked, this, &TCWGL_GZFFGL::ToolButton4Click);
    ui::onGuarded(ToolButton30, &QToolButton::clicked, this, &TCWGL_GZFFGL::ToolButton30Click);
    ui::onGuarded(ToolButton16, &QToolButton::clicked, this, [this] { subAllowed(QStringLiteral("5")); });
    // Enter goes through the button, so it meets the same permission check and guard as a click.
    ui::setEnterHandler(ComboBox1, [this] { ToolButton4->click(); });
    ComboBox1->lineEdit()->installEventFilter(this);
}

TCWGL_GZFFGL::~TCWGL_GZFFGL() {
    if (CWGL_GZFFGL == this) CWGL_GZFFGL = nullptr;
}

// The month is padded to two digits, so March gives 03月. The text is compared for equality in both
// tables; a changed format would cut off the months already stored.
QString TCWGL_GZFFGL::monthKey() const { return DateTimePicker3->date().toString(QStringLiteral("yyyy年MM月")); }

void TCWGL_GZFFGL::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        generate();
    else if (code == QLatin1String("2"))
        payOut();
    else if (code == QLatin1String("3"))
        CL_DaoChu();
}

// Every load may bring another current month, whatever caused it, so the lines are read again each
// time.
void TCWGL_GZFFGL::rowsLoaded(Origin) { CL_HangGenSui(); }

void TCWGL_GZFFGL::CL_HangGenSui() {
    // The lines follow the month row chosen; none without a month row.
    if (SQL->recordCount() == 0)
        loadLines(QStringLiteral("1 = 0"), {});
    else
        loadLines(current(QStringLiteral("C_SCYF")).trimmed());
}

void TCWGL_GZFFGL::loadLines(const QString& key) { loadLines(QStringLiteral("D_GZYF = ?"), {key}); }

// The condition becomes part of the statement, so values belong in params, in the order of the
// question marks. The condition "1 = 0" yields an empty grid and, through the row count, disabled
// buttons.
void TCWGL_GZFFGL::loadLines(const QString& where, const QVariantList& params) {
    SQL_a->close();
    SQL_a->query(QStringLiteral("SELECT * FROM ") + kLines + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ID"),
                 params);
    const bool rows = SQL_a->recordCount() > 0;
    ToolButton30->setEnabled(rows);
    ToolButton16->setEnabled(rows);
}

// Replaces the upper list by the rows of this month. generate() and payOut() use the count as
// their test, so the person also sees the row that a refusal speaks of.
int TCWGL_GZFFGL::loadMonth(const QString& key) { return loadRows(QStringLiteral("C_SCYF = ?"), {key}, Origin::Search); }

// Only the row in kPaid decides which question is asked. Lines of an earlier run do not stop a new
// one; they are replaced in the booking.
void TCWGL_GZFFGL::generate() {
    const QString key = monthKey();
    if (loadMonth(key) > 0) {
        if (current(QStringLiteral("C_FFQK")).trimmed() == kPaidWord) {
            ui::warn(QStringLiteral("当前月份工资已发放完成，不能再次生成工资单"));
            return;
        }
        if (!ui::ask(QStringLiteral("当前月份工资已生成，是否从新生成工资单"))) return;
    } else if (!ui::ask(QStringLiteral("是否生成当前月份工资单"))) {
        return;
    }
    CL_GongZiShengCheng(key);
}

// Expects key to name the month in DateTimePicker3: the key marks the lines, but the day range is
// taken from the picker. The sources are first summed into maps, so that each employee then costs
// lookups and one insert instead of queries of their own.
void TCWGL_GZFFGL::CL_GongZiShengCheng(const QString& key) {
    const QDate first(DateTimePicker3->date().year(), DateTimePicker3->date().month(), 1);
    // In a month of 31 days 30 are added, which gives the 31st; both ends belong to the range.
    const QDate last = first.addDays(first.daysInMonth() - 1);
    DateTimePicker1->setDate(first);
    DateTimePicker2->setDate(last);
    const QVariantList inMonth = {dateText(first), dateText(last)};

    ClientDataSet* q = Tdata->GOSQL;
    // Has no parent, so the unique_ptr alone owns it. The inserts need a dataset of their own
    // because q is still walking the employees while they run.
    const std::unique_ptr<ClientDataSet> lines(newFormDataSet(nullptr));
    const bool done = bookTogether([&] {
        // Paid meanwhile at another workstation: its lines stay as they were.
        q->query(QStringLiteral("SELECT ID FROM ") + kPaid + QStringLiteral(" WHERE C_SCYF = ? AND C_FFQK = ?"), {key, kPaidWord});
        if (q->recordCount() > 0) throw BookingRefused{QStringLiteral("当前月份工资已发放完成，不能再次生成工资单")};

        // Each source summed once for every employee (empty sums count 0).
        // A stored amount that is no amount is money::Refused, naming it.
        // Groups whose keys differ only in blanks fold into one, checked.
        const money::Summed item{QStringLiteral("M_JinE"), QStringLiteral("工资项目金额")};
        // These are standing wage items: unlike the other sources they are summed without a date
        // range and count in every month.
        QHash<QString, qint64> items;
        for (const money::SumGroup& g : money::groupedSums(q, kItems, {QStringLiteral("C_YuanGongID"), QStringLiteral("C_FangShi")},
                                                           {item}, QString(), {}))
            money::addSum(&items[key2(g.keys.value(0).toString(), g.keys.value(1).toString())], g.cents.value(0), item.name);

        // One grouped query gives two sums for each employee, a in first and b in second. Callers
        // read the pair by position, so the order of the arguments carries the meaning.
        const auto monthSums = [&](const QString& table, const money::Summed& a, const money::Summed& b) {
            QHash<QString, QPair<qint64, qint64>> sums;
            for (const money::SumGroup& g : money::groupedSums(q, table, {QStringLiteral("I_YuanGongID")}, {a, b},
                                                               QStringLiteral("D_CJRQ >= ? AND D_CJRQ <= ?"), inMonth)) {
                auto& s = sums[g.keys.value(0).toString().trimmed()];
                money::addSum(&s.first, g.cents.value(0), a.name);
                money::addSum(&s.second, g.cents.value(1), b.name);
            }
            return sums;
        };
        // Loans and rewards are looked up by the employee's row ID below, whereas wage items, jobs
        // and rules are looked up by the employee number.
        const auto loans = monthSums(cashbook::kEmployeeLoans, {QStringLiteral("M_JCJE"), QStringLiteral("借款金额")},
                                     {QStringLiteral("M_HRJE"), QStringLiteral("还款金额")});
        const auto rewards = monthSums(kRewards, {QStringLiteral("M_JLJE"), QStringLiteral("奖励金额")},
                                       {QStringLiteral("M_FKJE"), QStringLiteral("罚款金额")});

        const money::Summed share{QStringLiteral("M_FHJE"), QStringLiteral("分红金额")};
        // The count serves rules that pay by the piece, the cents those that pay by percentage.
        // Groups that fold into one key add up both.
        QHash<QString, QPair<qint64, qint64>> business;  // count, cents
        for (const money::SumGroup& g :
             money::groupedSums(q, kBusiness, {QStringLiteral("I_YuanGongID"), QStringLiteral("C_YWLB")}, {share},
                                QStringLiteral("D_CJRQ >= ? AND D_CJRQ <= ?"), inMonth)) {
            auto& b = business[key2(g.keys.value(0).toString(), g.keys.value(1).toString())];
            b.first += g.rows;
            money::addSum(&b.second, g.cents.value(0), share.name);
        }
        QHash<QString, QPair<QString, QString>> rules;  // method, rate; the first rule found
        // Reading in ID order makes the kept rule the one with the lowest ID when an employee has
        // several for one kind.
        q->query(QStringLiteral("SELECT C_YuanGongID, C_LB, C_FS, C_TC FROM ") + kRules + QStringLiteral(" ORDER BY ID"));
        for (q->first(); !q->eof(); q->next()) {
            const QString k = key2(q->field(0).asString(), q->field(1).asString());
            if (!rules.contains(k)) rules.insert(k, {q->field(2).asString().trimmed(), q->field(3).asString()});
        }

        // Comes after the sums and the rules have been read, as q serves one statement at a time,
        // and inside the same booking as the inserts.
        q->exec(QStringLiteral("DELETE FROM ") + kLines + QStringLiteral(" WHERE D_GZYF = ?"), {key});
        const QString today = todayText();
        q->query(QStringLiteral("SELECT ID, C_YuanGongID, C_XingMing FROM ") + kEmployees + QStringLiteral(" ORDER BY ID"));
        for (q->first(); !q->eof(); q->next()) {
            const QString id = q->field(0).asString().trimmed();
            const QString number = q->field(1).asString().trimmed();
            const QString name = q->field(2).asString().trimmed();
            Units wage[4];
            // value() gives 0 for an employee without such an item, so everyone gets a line, even
            // one without wage.
            for (int i = 0; i < 4; ++i) wage[i] = fromCents(items.value(key2(number, kItemKinds[i])));
            const auto loan = loans.value(id);
            const auto reward = rewards.value(id);
            Units commission[4];
            for (int i = 0; i < 4; ++i) {
                commission[i] = 0;
                const auto b = business.value(key2(number, kBusinessKinds[i]));
                // Without jobs in the month the rule is not even read, so an unreadable rate stops
                // the run only if it would be used.
                if (b.first == 0) continue;
                const auto rule = rules.constFind(key2(number, kBusinessKinds[i] + QStringLiteral("提成")));
                if (rule == rules.constEnd()) continue;
                const bool byPercent = rule->first == QStringLiteral("百分比计算法");
                // A missing rule or another method leaves the commission at 0; only a rate that is
                // no number refuses the whole sheet.
                if (!byPercent && rule->first != QStringLiteral("数量比计算法")) continue;
                Units rate = 0;
                if (!parseRate(rule->second, &rate))
                    throw BookingRefused{QStringLiteral("员工") + name + QStringLiteral("的") + kBusinessKinds[i]
                                         + QStringLiteral("提成不是数字，工资单没有生成")};
                // rate (8 places) times cents (2 places), or times the count.
                commission[i] = byPercent ? rate * Units(b.second) : rate * Units(b.first) * pow10(kScale - kRateScale);
            }
            const Units zero = 0;
            // Loans of the month lower the net and repayments raise it. Wages of 3000, 200 and 100
            // with 50 deducted, 500 lent, 100 repaid, 80 reward, 20 fine and 50 commission give
            // 2960.
            const Units net = wage[0] + wage[1] + wage[2] - wage[3] - zero - fromCents(loan.first) + fromCents(loan.second)
                              + fromCents(reward.first) - fromCents(reward.second) + commission[0] + commission[1]
                              + commission[2] + commission[3];
            // Every figure stored reads back as an amount: one past the
            // largest makes no sheet, in the kit's words.
            const Units most = fromCents(money::kMaxCents);
            // The net is listed by itself because parts that each fit can still add up to more
            // than the limit. The captions go into the refusal, so the person learns which figure
            // it was.
            const std::pair<const char*, Units> figures[] = {
                {"工资总额", wage[0]}, {"津贴总额", wage[1]}, {"补贴总额", wage[2]}, {"扣除总额", wage[3]},
                {"借款总额", fromCents(loan.first)}, {"还款总额", fromCents(loan.second)},
                {"奖励总额", fromCents(reward.first)}, {"罚款总额", fromCents(reward.second)},
                {"送修维修提成", commission[0]}, {"预约维修提成", commission[1]}, {"预约安装提成", commission[2]},
                {"预约拆机提成", commission[3]}, {"应发工资", net}};
            // A negative net is accepted down to the same distance below zero.
            for (const auto& [caption, v] : figures)
                if (v > most || v < -most)
                    throw BookingRefused{QStringLiteral("员工") + name + QStringLiteral("的") +
                                         money::outOfRange(QString::fromUtf8(caption)) + QStringLiteral("，工资单没有生成")};
            // Columns and values match by position, twenty of each. The net is stored twice, in
            // M_YFGZ and in M_SFGZ, and the key comes last as D_GZYF.
            lines->exec(QStringLiteral("INSERT INTO ") + kLines
                            + QStringLiteral(" (I_YuanGongID, I_BH, C_XM, M_GZZE, M_JTZE, M_BTZE, M_KCXE, M_KGZE, M_JKZE, M_HKZE, "
                                             "M_JLZE, M_FKZE, C_YWTC1, C_YWTC2, C_YWTC3, C_YWTC4, M_YFGZ, M_SFGZ, D_SCRQ, D_GZYF) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, number, name, shortest(wage[0]), shortest(wage[1]), shortest(wage[2]), shortest(wage[3]),
                         shortest(zero), shortest(fromCents(loan.first)), shortest(fromCents(loan.second)),
                         shortest(fromCents(reward.first)), shortest(fromCents(reward.second)), shortest(commission[0]),
                         shortest(commission[1]), shortest(commission[2]), shortest(commission[3]), shortest(net),
                         shortest(net), today, key});
        }
    });
    // After a refusal the grid keeps the lines it showed before.
    if (done) loadLines(key);
}

// Checks twice: once before the question, so the person sees the lines to be paid, and once inside
// the transaction. A row of any state in kPaid stops the payout, while generate() stops only at
// kPaidWord.
void TCWGL_GZFFGL::payOut() {
    const QString key = monthKey();
    if (loadMonth(key) > 0) {
        ui::warn(QStringLiteral("当前月份工资已发放完成，不能再次发放工资"));
        return;
    }
    loadLines(key);
    if (SQL_a->recordCount() == 0) {
        ui::warn(QStringLiteral("当前工资还没有生成，请先生成工资"));
        return;
    }
    if (!ui::ask(QStringLiteral("是否确定发放当前工资"))) return;
    const QString op = session::operatorName().trimmed();
    try {
        inTransaction([&] {
            // What was looked at above may have changed at another
            // workstation since: looked at again where it cannot change.
            ClientDataSet* q = Tdata->GOSQL;
            q->query(QStringLiteral("SELECT ID FROM ") + kPaid + QStringLiteral(" WHERE C_SCYF = ?"), {key});
            if (q->recordCount() > 0) throw BookingRefused{QStringLiteral("当前月份工资已发放完成，不能再次发放工资")};
            q->query(QStringLiteral("SELECT ID FROM ") + kLines + QStringLiteral(" WHERE D_GZYF = ?"), {key});
            if (q->recordCount() == 0) throw BookingRefused{QStringLiteral("当前工资还没有生成，请先生成工资")};
            // This row is what closes the month: CL_GongZiShengCheng() refuses as soon as it finds
            // it.
            q->exec(QStringLiteral("INSERT INTO ") + kPaid
                        + QStringLiteral(" (C_SCYF, C_FFQK, C_FSSJ, D_CJRQ, C_CZYG) VALUES (?, ?, ?, ?, ?)"),
                    {key, kPaidWord, nowText(), todayText(), op});
            // Reached only when the insert has not thrown, so a payout that failed is not logged
            // as 发放成功.
            CL_CaoZuoJiLu(kPayrollCaption, QStringLiteral("工资发放") + key, QStringLiteral("发放成功"));
        });
    } catch (const BookingRefused& r) {
        // The list is read again before the warning, so the window already shows what the refusal
        // is about.
        loadMonth(key);
        ui::warn(r.text);
        return;
    } catch (const std::exception& e) {
        // Another workstation paid the month first (one row per month), or
        // the row could not be stored: either way the person is told.
        const bool paid = loadMonth(key) > 0;
        ui::warn(paid ? QStringLiteral("当前月份工资已发放完成，不能再次发放工资")
                      : applyFailure(QStringLiteral("当前月份工资发放失败"), e));
        return;
    }
    // Brings the new row into the list, where the month now appears as paid.
    loadMonth(key);
}

// Searches by number or name within the month of the current list row, not the month in the
// picker. Without permission or without a term the grid stays as it is.
void TCWGL_GZFFGL::ToolButton4Click() {
    if (!subAllowed(QStringLiteral("5"))) return;
    const QString text = searchTerm(ComboBox1, ComboBox1->currentText(), QStringLiteral("请输入相关信息"));
    if (text.isEmpty()) return;
    loadLines(QStringLiteral("D_GZYF = ? AND ") + fuzzyWhere({QStringLiteral("I_BH"), QStringLiteral("C_XM")}),
              {SQL->recordCount() > 0 ? current(QStringLiteral("C_SCYF")).trimmed() : QString(), fuzzyPattern(text)});
}

// Hands over SQL_a as it stands, so after a search the export works from the rows found and not
// from the whole month.
void TCWGL_GZFFGL::ToolButton30Click() { TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("员工工资"), SQL_a, lineColumns()); }
