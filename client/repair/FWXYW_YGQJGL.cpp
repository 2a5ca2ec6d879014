/*
 * Collects the parts an employee takes into one slip and stores it. StringGrid1 holds the only
 * copy of the lines: typing, addLine and the delete and clear buttons change its cells, and
 * CL_JiSuan reads them back to derive the amounts, m_last, m_pastBound and HJJE. Code writes cells
 * through setCell, which fires no signal, so code that changes lines calls CL_JiSuan itself
 * afterwards. Button1Click recalculates, checks rows 1 to m_last, asks, and hands a pickup::Slip
 * to pickup::commit. DH and slipKey identify the slip and are renewed together for the next one.
 */
#include "client/repair/FWXYW_YGQJGL.h"

#include "client/kit/Chooser.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/Stock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Mode, opener and title are set before showModalOwned, since that call runs the dialog and values
// set after it would come too late.
std::function<void(TWXYW_YGQJGL*)> TWXYW_YGQJGL::lineDialog = [](TWXYW_YGQJGL* slip) {
    auto* d = new TXSLB_TXCPTJ(slip);
    d->setWindowTitle(QStringLiteral("取件产品添加"));
    d->Var_GongNeng = QStringLiteral("2");
    d->Var_YinYong = QStringLiteral("0");
    d->setOpener(slip);
    ui::showModalOwned(d);
};

namespace {

// Columns 0 to 9 are shown and 10 to 15 are hidden. The titles list needs one entry for each, as
// the constructor reads it with titles.at(c).
constexpr int kColumns = 16;

// Button1Click refuses both Unread and TooLarge, with different messages; CL_JiSuan lets an Unread
// line pass with a blank amount and marks only TooLarge as past the bound.
enum class LineRead { Unread, Counted, TooLarge };

// The cents of quantity x price: unread unless the quantity is a whole
// number and the price a number; too large when the product leaves the
// amounts.
LineRead lineCents(const QString& quantity, const QString& price, qint64* cents) {
    // Counts in whole cents, so no rounding enters the sum: quantity 3 at price 12.50 gives n = 3,
    // each = 1250 and 3750 cents. Callers use *cents only when Counted comes back.
    qint64 n = 0, each = 0;
    if (!sales::Stock::quantity(quantity, &n)) return LineRead::Unread;
    // An exception while reading the price counts as Unread, so a half-typed price does not break
    // off CL_JiSuan, which runs on cell changes.
    try {
        if (!money::parse(sales::Stock::priceText(price), &each)) return LineRead::Unread;
    } catch (const std::exception&) {
        return LineRead::Unread;
    }
    return money::lineTotal(each, n, cents) ? LineRead::Counted : LineRead::TooLarge;
}

}  // namespace

// newSlip comes last because it writes to Label2 and DateTimePicker1, which must exist by then.
TWXYW_YGQJGL::TWXYW_YGQJGL(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("员工取件管理"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker1 = ui::dateBox(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    QComboBox** boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        // An editable box accepts text that is in no list; the read-only line edit keeps the user
        // from typing his own.
        box->setEditable(true);
        box->lineEdit()->setReadOnly(true);
        *boxes[i] = box;
    }
    SpeedButton1 = ui::textButton(this, QStringLiteral("..."), QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("选择客户资料"));

    StringGrid1 = new QTableWidget(kLines + 1, kColumns, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 12);
    // Hidden columns still hold text: WarehouseId, column 12, moves with its line when rows shift
    // and goes into the slip.
    for (int c = 10; c < kColumns; ++c) StringGrid1->setColumnHidden(c, true);
    const QStringList titles{QString(), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                             QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"),
                             QStringLiteral("仓库"), QStringLiteral("备注"), QString(), QString(), QString(),
                             QStringLiteral("单号"), QStringLiteral("客户ID"), QStringLiteral("仓库ID")};
    // Each cell gets its item here because setCell writes to item(row, column) directly and needs
    // one to be there.
    for (int r = 0; r <= kLines; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(r == 0 ? titles.at(c) : QString());
            // Only unit price and quantity of a line are typed into.
            if (r == 0 || (c != Price && c != Quantity)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            StringGrid1->setItem(r, c, item);
        }

    Label9 = new QLabel(QStringLiteral("0.00 元"), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    ToolButton1 = ui::textButton(this, QStringLiteral("添加产品"), QStringLiteral("ToolButton1"));
    ToolButton2 = ui::textButton(this, QStringLiteral("删除产品"), QStringLiteral("ToolButton2"));
    ToolButton3 = ui::textButton(this, QStringLiteral("清空产品"), QStringLiteral("ToolButton3"));
    for (QToolButton* b : {ToolButton1, ToolButton2, ToolButton3}) b->setToolTip(b->text());
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("退出"), this);

    auto* head = new QGridLayout;
    ui::addPairs(head, 0, {{QStringLiteral("单号"), Label2}, {QStringLiteral("日期"), DateTimePicker1}});
    auto* picker = new QHBoxLayout;
    picker->setContentsMargins(0, 0, 0, 0);
    picker->addWidget(ComboBox1, 1);
    picker->addWidget(SpeedButton1);
    auto* pickerBox = new QWidget(this);
    pickerBox->setLayout(picker);
    ui::addPairs(head, 1, {{QStringLiteral("员工编号"), pickerBox}, {QStringLiteral("员工姓名"), ComboBox2},
                           {QStringLiteral("联系方式"), ComboBox3}});
    auto* tools = new QHBoxLayout;
    tools->addWidget(ToolButton1);
    tools->addWidget(ToolButton2);
    tools->addWidget(ToolButton3);
    tools->addStretch(1);
    tools->addWidget(new QLabel(QStringLiteral("合计金额："), this));
    tools->addWidget(Label9);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addLayout(tools);
    all->addWidget(StringGrid1, 1);
    all->addLayout(buttons);
    resize(820, 480);

    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    ui::onGuarded(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    ui::onGuarded(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    ui::onGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::onGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    ui::setEnterHandler(StringGrid1, [this] {
        // Enter in a cell being typed into ends the typing; on the grid
        // itself it adds a product.
        if (QApplication::focusWidget() != StringGrid1) {
            StringGrid1->setFocus();
            return;
        }
        ui::guarded([this] { ToolButton1Click(); });
    });
    // Connected after the items are made, so filling the grid starts no calculation. From here on
    // typing fires it, while writes through setCell do not.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this] { CL_JiSuan(); });
    newSlip();
}

// Number and key change together: the key lets a repeated commit be recognised as the same slip,
// so a new slip under the old key would be taken for the stored one.
void TWXYW_YGQJGL::newSlip() {
    DH = XinBianHao(QStringLiteral("QJ"));
    slipKey.renew();
    Label2->setText(DH);
    DateTimePicker1->setDate(QDate::currentDate());
}

// Trimming makes a cell of blanks count as empty in complete and addLine, and strips the padding
// that CL_JiSuan puts into the amount column.
QString TWXYW_YGQJGL::cell(int row, int column) const {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// Without the blocker, the amount written by CL_JiSuan would fire itemChanged and start CL_JiSuan
// again inside itself. The view still repaints, because only the table's own signals are blocked,
// not the model's.
void TWXYW_YGQJGL::setCell(int row, int column, const QString& text) {
    const QSignalBlocker quiet(StringGrid1);
    StringGrid1->item(row, column)->setText(text);
}

// Asks only for some text in the three cells; whether price and quantity are numbers is left to
// lineCents. A row with quantity "abc" is complete and yet Unread.
bool TWXYW_YGQJGL::complete(int row) const {
    return !cell(row, Code).isEmpty() && !cell(row, Price).isEmpty() && !cell(row, Quantity).isEmpty();
}

// Goes on through the rows even after the bound is passed, so that later complete rows still get
// their amounts and m_last ends on the right row.
void TWXYW_YGQJGL::CL_JiSuan() {
    qint64 total = 0;
    bool past = false;
    m_last = 0;
    for (int r = 1; r <= kLines; ++r) {
        if (!complete(r)) continue;
        qint64 cents = 0;
        // A line beyond the amounts shows none; 确定 refuses it, and a
        // total past them, before anything is written.
        const LineRead read = lineCents(cell(r, Quantity), cell(r, Price), &cents);
        // 3750 cents become 37.50 padded to ten characters, which lines the figures up. Unread and
        // TooLarge blank the cell, so no earlier amount stays beside a changed price.
        setCell(r, Amount, read == LineRead::Counted ? money::format(cents).rightJustified(10) : QString());
        if (read == LineRead::TooLarge || (read == LineRead::Counted && !money::addTo(&total, cents))) past = true;
        // An Unread line counts here too, so that Button1Click reaches it and asks for it.
        m_last = r;
    }
    // The earlier state decides on the message: a further edit while the sum is still past the
    // bound stays quiet, and after a return within it the next passing is told again.
    const bool wasPast = m_pastBound;
    m_pastBound = past;
    if (past) {
        // Never a figure short of the lines; told once as the line that
        // passes the bound is written.
        HJJE.clear();
        Label9->setText(money::outOfRange(QString()));
        if (!wasPast) ui::error(money::outOfRange(QStringLiteral("合计金额")));
        return;
    }
    HJJE = money::format(total);
    Label9->setText(HJJE + QStringLiteral("元"));
}

bool TWXYW_YGQJGL::takeLine(const sales::SlipLine& l) {
    // Matches pickup::Line by position, with column9 as the remark. column8, the warehouse name,
    // is only shown in the grid and is no part of the pick-up line.
    return addLine({l.code, l.name, l.spec, l.unit, l.price, l.quantity, l.warehouseId, l.column9}, l.column8);
}

bool TWXYW_YGQJGL::addLine(const pickup::Line& l, const QString& warehouseName) {
    for (int r = 1; r <= kLines; ++r) {
        if (!cell(r, Code).isEmpty()) continue;
        const QList<QPair<int, QString>> values{{Code, l.code},       {Name, l.name},     {Spec, l.spec},
                                                {Unit, l.unit},       {Price, l.price},   {Quantity, l.quantity},
                                                {Warehouse, warehouseName}, {Remark, l.remark}, {WarehouseId, l.warehouse}};
        // Amount is not among the values: the CL_JiSuan call below derives it, and is needed
        // because setCell fired no signal.
        for (const auto& v : values) setCell(r, v.first, v.second);
        StringGrid1->setCurrentCell(r, Quantity);
        StringGrid1->setFocus();
        CL_JiSuan();
        return true;
    }
    ui::info(QStringLiteral("当前取件单最多%1种产品，请先确定当前取件单").arg(kLines));
    return false;
}

// Leaves the titles, m_last, HJJE and Label9 as they were, so both callers run CL_JiSuan next.
void TWXYW_YGQJGL::clearLines() {
    for (int r = 1; r <= kLines; ++r)
        for (int c = 1; c < kColumns; ++c) setCell(r, c, QString());
}

void TWXYW_YGQJGL::SpeedButton1Click() {
    Chooser::open<TYGJBZL_YGZLXZ>(this, QStringLiteral("7"), QStringLiteral("员工资料选择"));
}

void TWXYW_YGQJGL::ToolButton1Click() {
    // Calling an empty std::function would throw, so with no dialog set the button does nothing.
    if (lineDialog) lineDialog(this);
}

void TWXYW_YGQJGL::ToolButton2Click() {
    if (!ui::ask(QStringLiteral("是否删除当前产品"))) return;
    const int selected = StringGrid1->currentRow();
    // The current row is -1 when no cell is current and 0 on the titles; neither is a line to
    // delete.
    if (selected >= 1) {
        // Moves the lines below up by one, hidden columns included: with row 3 selected, rows 4 to
        // 11 land in 3 to 10 and row 11 is emptied. With row 11 selected only the emptying runs.
        for (int r = selected; r < kLines; ++r)
            for (int c = 1; c < kColumns; ++c) setCell(r, c, cell(r + 1, c));
        for (int c = 1; c < kColumns; ++c) setCell(kLines, c, QString());
    }
    CL_JiSuan();
}

void TWXYW_YGQJGL::ToolButton3Click() {
    if (!ui::ask(QStringLiteral("是否清空当前产品"))) return;
    clearLines();
    CL_JiSuan();
}

void TWXYW_YGQJGL::Button2Click() {
    if (ui::ask(QStringLiteral("是否退出员工取件管理"))) reject();
}

// The checks all come before the question and the commit, so a refusal writes nothing to the
// database.
void TWXYW_YGQJGL::Button1Click() {
    CL_JiSuan();
    // A line past the amounts is no zero total.
    if (m_pastBound) {
        ui::error(money::outOfRange(QStringLiteral("合计金额")));
        return;
    }
    // m_last is 0 when no row is complete. The text test also catches complete rows that add up to
    // nothing, for instance when all of them are Unread.
    if (m_last == 0 || HJJE == QLatin1String("0.00")) {
        ui::error(QStringLiteral("合计金额为0，请输入产品"));
        return;
    }
    if (ComboBox1->currentText().trimmed().isEmpty()) {
        ui::error(QStringLiteral("请选择取件员工"));
        return;
    }
    pickup::Slip s;
    // Summed again from the same cells that fill s.lines, so the total and the lines of the slip
    // come from one reading of the grid.
    qint64 total = 0;
    // With rows 1 and 3 complete and row 2 empty, m_last is 3 and row 2 yields Unread, so the slip
    // is refused.
    for (int r = 1; r <= m_last; ++r) {
        qint64 cents = 0;
        // A gap above the last line, or a quantity or price that is no
        // number, is asked for again before anything is written.
        const LineRead read = complete(r) ? lineCents(cell(r, Quantity), cell(r, Price), &cents) : LineRead::Unread;
        if (read == LineRead::Unread) {
            ui::dialogs().message(QStringLiteral("您好"), QStringLiteral("请输入产品数量或金额"), ui::Icon::None);
            return;
        }
        if (read == LineRead::TooLarge || !money::addTo(&total, cents)) {
            ui::error(money::outOfRange(QStringLiteral("合计金额")));
            return;
        }
        s.lines << pickup::Line{cell(r, Code),  cell(r, Name),     cell(r, Spec),        cell(r, Unit),
                                cell(r, Price), cell(r, Quantity), cell(r, WarehouseId), cell(r, Remark)};
    }
    if (!ui::ask(QStringLiteral("当前员工是否取件当前产品"))) return;
    s.number = DH;
    // The key stays the same after a failed commit, so pressing 确定 again offers the same slip and
    // not a second one.
    s.key = slipKey.text();
    s.holder = KHID;
    s.employeeNo = ComboBox1->currentText();
    s.employeeName = ComboBox2->currentText();
    s.contact = ComboBox3->currentText();
    s.date = dateText(DateTimePicker1->date());
    s.total = money::format(total);
    const pickup::Result r = pickup::commit(Tdata->GOSQL, s);
    if (r.outcome != pickup::Result::Stored) {
        // Stored by a try whose end was never heard: the slip shows its number.
        if (r.outcome == pickup::Result::StoredBefore) {
            DH = r.number;
            Label2->setText(DH);
        }
        ui::dialogs().message(QStringLiteral("您好"), pickup::refusalText(r, s), pickup::refusalIcon(r));
        return;
    }
    // The number stored, which moved on when another slip had the one shown.
    DH = r.number;
    Label2->setText(DH);
    // No closes the dialog as accepted. Yes keeps the employee, KHID and the date for the next
    // slip; the lines are emptied, and number and key are new.
    if (!ui::ask(QStringLiteral("当前员工取件成功，是否新建取件单"))) {
        accept();
        return;
    }
    clearLines();
    CL_JiSuan();
    DH = XinBianHao(QStringLiteral("QJ"));
    slipKey.renew();
    Label2->setText(DH);
    Label9->setText(QStringLiteral("0.00 元"));
}
