/*
 * Builds the window the counter slips share and keeps its total in step with the line grid. Lines
 * come in through takeLine, and a cell change or key release in the grid leads to CL_JiSuan, which
 * stores the total and line count and rewrites the total label and the paid box. While m_computing
 * is set, cells written by the code start no recompute of their own. The deriving slip supplies
 * addLine, gives the total and paid boxes their place in a layout, and sets its number through
 * renumber or showNumber.
 */
#include "client/sales/CounterSlip.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kWalkIn = QStringLiteral("流动客户");
}  // namespace

CounterSlip::CounterSlip(const QString& caption, const QString& heading, const QString& customerCode, QWidget* parent)
    : QDialog(parent), m_customerCode(customerCode) {
    setWindowTitle(caption);
    auto* main = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(heading, this));
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("单号："), this));
    Label_DanHao = new QLabel(this);
    head->addWidget(Label_DanHao);
    head->addWidget(new QLabel(QStringLiteral("日期："), this));
    DateTimePicker1 = ui::dateBox(this);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    head->addWidget(DateTimePicker1);
    main->addLayout(head);

    boxes = new QGridLayout;
    CheckBox1 = new QCheckBox(kWalkIn, this);
    ComboBox1 = ui::typableBox(this);
    ComboBox2 = ui::typableBox(this);
    ComboBox3 = ui::typableBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    SpeedButton1 = ui::textButton(this, QStringLiteral("…"), QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("选择客户资料"));
    boxes->addWidget(CheckBox1, 0, 0);
    boxes->addWidget(new QLabel(QStringLiteral("客户名称"), this), 0, 1);
    boxes->addWidget(ComboBox1, 0, 2);
    boxes->addWidget(SpeedButton1, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("联系方式"), this), 0, 4);
    boxes->addWidget(ComboBox2, 0, 5);
    boxes->addWidget(new QLabel(QStringLiteral("详细地址"), this), 0, 6);
    boxes->addWidget(ComboBox3, 0, 7);
    main->addLayout(boxes);

    auto* tools = new QHBoxLayout;
    SpeedButton3 = ui::textButton(this, QStringLiteral("添加"), QStringLiteral("SpeedButton3"));
    SpeedButton3->setToolTip(QStringLiteral("添加销售产品"));
    SpeedButton4 = ui::textButton(this, QStringLiteral("删除"), QStringLiteral("SpeedButton4"));
    SpeedButton4->setToolTip(QStringLiteral("删除销售产品"));
    SpeedButton5 = ui::textButton(this, QStringLiteral("清空"), QStringLiteral("SpeedButton5"));
    SpeedButton5->setToolTip(QStringLiteral("清空销售产品"));
    for (QToolButton* b : {SpeedButton3, SpeedButton4, SpeedButton5}) tools->addWidget(b);
    tools->addStretch();
    main->addLayout(tools);
    StringGrid1 = new sales::SlipGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    main->addWidget(StringGrid1, 1);
    foot = new QHBoxLayout;
    main->addLayout(foot);
    // Created here because CL_JiSuan and emptyLines write to both boxes, but put in no layout: the
    // deriving slip has to place them.
    Label_HeJi = new QLabel(QStringLiteral("0.00 元"), this);
    Edit1 = new QLineEdit(QStringLiteral("0.00"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ui::makeAmountBox(Edit1);

    // clicked comes from the user alone; a setChecked in code does not run customerModeChanged, so
    // such code has to call it itself.
    ui::onGuarded(CheckBox1, &QCheckBox::clicked, this, [this] { customerModeChanged(); });
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] {
        auto* c = new TKHZL_KHZLXZ(this);
        c->setOpener(this, m_customerCode);
        c->setWindowTitle(QStringLiteral("客户资料选择"));
        ui::showModalOwned(c);
    });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { addLine(); });
    ui::onGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { deleteLine(); });
    ui::onGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { clearLines(); });
    ui::onGuarded(StringGrid1, &sales::SlipGrid::enterPressed, this, [this] { addLine(); });
    ui::onGuarded(StringGrid1, &sales::SlipGrid::keyReleased, this, [this] { CL_JiSuan(); });
    // itemChanged also fires for cells written by code, so every bulk write to the grid should
    // hold m_computing and recompute once at its end.
    ui::onGuarded(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { CL_JiSuan(); });
    // The walk-in start state is set by hand, since customerModeChanged called from a constructor
    // would reach this class's empty customerModeExtras and not the slip's own.
    ComboBox1->setCurrentText(kWalkIn);
    SpeedButton1->setEnabled(false);
    DateTimePicker1->setDate(QDate::currentDate());
    resize(900, 520);
}

// The old number is read before it is overwritten, and the two are compared as text. An empty last
// number, as on the first call, skips the comparison. The key is renewed in the same step, so the
// next store counts as a new slip and not as a repeat of the last one.
void CounterSlip::renumber(const QString& prefix) {
    const QString last = DanHao;
    DanHao = XinBianHao(prefix);
    // Within the second of the last number the time gives it again.
    if (!last.isEmpty() && DanHao <= last) DanHao = nextBianHao(last);
    Label_DanHao->setText(DanHao);
    slipKey.renew();
}

// Leaves slipKey as it is, unlike renumber; a later renumber goes past the number set here.
void CounterSlip::showNumber(const QString& number) {
    DanHao = number;
    Label_DanHao->setText(number);
}

// Writes the line into the first free row; row 0 from firstEmptyRow means the grid is full, and
// the caller gets false with nothing changed.
bool CounterSlip::takeLine(const sales::SlipLine& l) {
    const int row = StringGrid1->firstEmptyRow();
    if (row == 0) {
        ui::warn(QStringLiteral("当前单据已满11行产品"));
        return false;
    }
    using G = sales::SlipGrid;
    // Without the flag each setCell below would recompute through itemChanged on a half-written
    // line; the single CL_JiSuan at the end sees it whole.
    m_computing = true;
    StringGrid1->setCell(row, G::Code, l.code);
    StringGrid1->setCell(row, G::Name, l.name);
    StringGrid1->setCell(row, G::Spec, l.spec);
    StringGrid1->setCell(row, G::Unit, l.unit);
    StringGrid1->setCell(row, G::Price, l.price);
    StringGrid1->setCell(row, G::Quantity, l.quantity);
    StringGrid1->setCell(row, G::Col8, l.column8);
    StringGrid1->setCell(row, G::Col9, l.column9);
    StringGrid1->setCell(row, G::Col11, l.categoryId);
    StringGrid1->setCell(row, G::Col12, l.warehouseId);
    m_computing = false;
    StringGrid1->setFocus();
    // The cursor lands on the quantity, so it can be typed over at once.
    StringGrid1->setCurrentCell(row, G::Quantity);
    CL_JiSuan();
    return true;
}

// Recomputes the grid and shows the result. The paid box is set to the new total each time, so an
// amount typed there lasts only until the next recompute.
void CounterSlip::CL_JiSuan() {
    if (m_computing) return;
    m_computing = true;
    // An empty result means the amounts were left; a cell that recompute itself writes comes back
    // here through itemChanged and returns at the flag.
    const std::optional<qint64> total = StringGrid1->recompute(&m_lineCount);
    m_computing = false;
    // The earlier state decides whether the message appears: going from in range to past tells it,
    // staying past is silent, and coming back in range arms it again.
    const bool wasPast = m_pastBound;
    m_pastBound = !total;
    m_total = total.value_or(0);
    if (m_pastBound) {
        // Never a figure short of the lines, nor 实付 preset from one; told
        // once as the line that passes the bound is written.
        Label_HeJi->setText(money::outOfRange(QString()));
        Edit1->clear();
        if (!wasPast) ui::error(money::outOfRange(QStringLiteral("合计金额")));
        return;
    }
    Label_HeJi->setText(money::format(m_total) + QStringLiteral("元"));
    Edit1->setText(money::format(m_total));
}

// Empties the grid without asking. No recompute runs under the flag, so total, count, bound state
// and both boxes are reset by hand and must match what an empty slip shows.
void CounterSlip::emptyLines() {
    m_computing = true;
    StringGrid1->clearLines();
    m_computing = false;
    m_lineCount = 0;
    m_total = 0;
    m_pastBound = false;
    Label_HeJi->setText(QStringLiteral("0.00 元"));
    Edit1->setText(QStringLiteral("0.00"));
}

void CounterSlip::customerModeChanged() {
    // The chosen customer's ID goes first in either direction, so an ID never outlives the mode it
    // was chosen in.
    KHID.clear();
    const bool onFile = CheckBox1->isChecked();
    CheckBox1->setText(onFile ? QStringLiteral("固定客户") : kWalkIn);
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3}) {
        b->setCurrentText(QString());
        // An on-file customer comes from the chooser, so the boxes are locked and the chooser
        // button opened; walk-in is the reverse.
        b->setEnabled(!onFile);
    }
    SpeedButton1->setEnabled(onFile);
    customerModeExtras(onFile);
    if (!onFile) {
        ComboBox1->setCurrentText(kWalkIn);
        ComboBox1->setFocus();
    }
}

void CounterSlip::deleteLine() {
    if (!ui::ask(QStringLiteral("是否删除当前产品"))) return;
    StringGrid1->removeLine(StringGrid1->currentRow());
    CL_JiSuan();
}

// The asking counterpart of emptyLines; here the totals come from CL_JiSuan over the emptied grid.
void CounterSlip::clearLines() {
    if (!ui::ask(QStringLiteral("是否清空当前产品"))) return;
    StringGrid1->clearLines();
    CL_JiSuan();
}
