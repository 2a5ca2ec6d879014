#include "client/sales/FXSLB_CPXSGL.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FWZYWPZ_FHFSGL.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/Stock.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TXSLB_CPXSGL* XSLB_CPXSGL = nullptr;

namespace {
const QString kCaption = QStringLiteral("产品销售管理");
const QString kWalkIn = QStringLiteral("流动客户");
const QString kPickUp = QStringLiteral("客户自取");
QString totalCaption(qint64 cents) { return money::format(cents) + QStringLiteral("元"); }
}  // namespace

TXSLB_CPXSGL::TXSLB_CPXSGL(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TXSLB_CPXSGL"));
    setWindowTitle(kCaption);
    auto* main = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("产品销售开单"), this));
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("单号："), this));
    Label_DanHao = new QLabel(this);
    head->addWidget(Label_DanHao);
    head->addWidget(new QLabel(QStringLiteral("日期："), this));
    DateTimePicker1 = ui::dateBox(this);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    head->addWidget(DateTimePicker1);
    main->addLayout(head);

    auto* boxes = new QGridLayout;
    const auto box = [this](const char* name) {
        QComboBox* b = ui::typableBox(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    CheckBox1 = new QCheckBox(kWalkIn, this);
    ComboBox1 = box("ComboBox1");
    ComboBox2 = box("ComboBox2");
    ComboBox3 = box("ComboBox3");
    SpeedButton1 = ui::textButton(this, QStringLiteral("…"), QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("选择客户资料"));
    CheckBox2 = new QCheckBox(kPickUp, this);
    ComboBox4 = box("ComboBox4");
    ComboBox5 = box("ComboBox5");
    ComboBox6 = box("ComboBox6");
    SpeedButton2 = ui::textButton(this, QStringLiteral("…"), QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("选择货运公司"));
    boxes->addWidget(CheckBox1, 0, 0);
    boxes->addWidget(new QLabel(QStringLiteral("客户名称"), this), 0, 1);
    boxes->addWidget(ComboBox1, 0, 2);
    boxes->addWidget(SpeedButton1, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("联系方式"), this), 0, 4);
    boxes->addWidget(ComboBox2, 0, 5);
    boxes->addWidget(new QLabel(QStringLiteral("详细地址"), this), 0, 6);
    boxes->addWidget(ComboBox3, 0, 7);
    boxes->addWidget(CheckBox2, 1, 0);
    boxes->addWidget(new QLabel(QStringLiteral("发货方式"), this), 1, 1);
    boxes->addWidget(ComboBox4, 1, 2);
    boxes->addWidget(SpeedButton2, 1, 3);
    boxes->addWidget(new QLabel(QStringLiteral("联系电话"), this), 1, 4);
    boxes->addWidget(ComboBox5, 1, 5);
    boxes->addWidget(new QLabel(QStringLiteral("发货地址"), this), 1, 6);
    boxes->addWidget(ComboBox6, 1, 7);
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

    auto* foot = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("现金支付方式"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("转账方式支付"), this);
    foot->addWidget(RadioButton1);
    foot->addWidget(RadioButton2);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("合计金额："), this));
    Label_HeJi = new QLabel(QStringLiteral("0.00 元"), this);
    foot->addWidget(Label_HeJi);
    foot->addWidget(new QLabel(QStringLiteral("实付"), this));
    Edit1 = new QLineEdit(QStringLiteral("0.00"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ui::makeAmountBox(Edit1);
    foot->addWidget(Edit1);
    Button1 = new QPushButton(QStringLiteral("销售"), this);
    Button2 = new QPushButton(QStringLiteral("订购"), this);
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {Button1, Button2, Button3}) {
        b->setAutoDefault(false);
        foot->addWidget(b);
    }
    main->addLayout(foot);

    ui::onGuarded(CheckBox1, &QCheckBox::clicked, this, [this] { customerModeChanged(); });
    ui::onGuarded(CheckBox2, &QCheckBox::clicked, this, [this] { deliveryModeChanged(); });
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { chooseCustomer(); });
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { chooseFreight(); });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { addLine(); });
    ui::onGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { deleteLine(); });
    ui::onGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { clearLines(); });
    ui::onGuarded(Button1, &QPushButton::clicked, this, [this] { sell(); });
    ui::onGuarded(Button2, &QPushButton::clicked, this, [this] { order(); });
    ui::onGuarded(Button3, &QPushButton::clicked, this, [this] { quit(); });
    ui::onGuarded(StringGrid1, &sales::SlipGrid::enterPressed, this, [this] { addLine(); });
    ui::onGuarded(StringGrid1, &sales::SlipGrid::keyReleased, this, [this] { CL_JiSuan(); });
    ui::onGuarded(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { CL_JiSuan(); });

    StringGrid1->setTitles({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                            QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("仓库"),
                            QStringLiteral("保修时间")});
    for (int c = 10; c < 16; ++c) StringGrid1->setColumnHidden(c, true);
    DanHao = XinBianHao(QStringLiteral("XS"));
    Label_DanHao->setText(DanHao);
    DateTimePicker1->setDate(QDate::currentDate());
    // Walk-in, pick-up and cash.
    CheckBox1->setChecked(false);
    ComboBox1->setCurrentText(kWalkIn);
    SpeedButton1->setEnabled(false);
    CheckBox2->setChecked(false);
    ComboBox4->setCurrentText(kPickUp);
    SpeedButton2->setEnabled(false);
    RadioButton1->setChecked(true);
    RadioButton2->setEnabled(false);
    Button2->setEnabled(false);
    resize(900, 520);
}

bool TXSLB_CPXSGL::takeLine(const sales::SlipLine& l) {
    const int row = StringGrid1->firstEmptyRow();
    if (row == 0) {
        ui::warn(QStringLiteral("当前销售单已满11行，请先销售当前产品"));
        return false;
    }
    m_computing = true;
    StringGrid1->setCell(row, sales::SlipGrid::Code, l.code);
    StringGrid1->setCell(row, sales::SlipGrid::Name, l.name);
    StringGrid1->setCell(row, sales::SlipGrid::Spec, l.spec);
    StringGrid1->setCell(row, sales::SlipGrid::Unit, l.unit);
    StringGrid1->setCell(row, sales::SlipGrid::Price, l.price);
    StringGrid1->setCell(row, sales::SlipGrid::Quantity, l.quantity);
    StringGrid1->setCell(row, sales::SlipGrid::Col8, l.column8);
    StringGrid1->setCell(row, sales::SlipGrid::Col9, l.column9);
    StringGrid1->setCell(row, sales::SlipGrid::Col12, l.warehouseId);
    m_computing = false;
    StringGrid1->setFocus();
    StringGrid1->setCurrentCell(row, sales::SlipGrid::Quantity);
    CL_JiSuan();
    return true;
}

void TXSLB_CPXSGL::CL_JiSuan() {
    if (m_computing) return;
    m_computing = true;
    m_total = StringGrid1->recompute(&m_lineCount);
    m_computing = false;
    Label_HeJi->setText(totalCaption(m_total));
    Edit1->setText(money::format(m_total));
}

void TXSLB_CPXSGL::customerModeChanged() {
    KHID.clear();
    const bool onFile = CheckBox1->isChecked();
    CheckBox1->setText(onFile ? QStringLiteral("固定客户") : kWalkIn);
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3}) {
        b->setCurrentText(QString());
        b->setEnabled(!onFile);
    }
    SpeedButton1->setEnabled(onFile);
    Button2->setEnabled(onFile);
    RadioButton2->setEnabled(onFile);
    if (!onFile) {
        ComboBox1->setCurrentText(kWalkIn);
        RadioButton1->setChecked(true);
        ComboBox1->setFocus();
    }
}

void TXSLB_CPXSGL::deliveryModeChanged() {
    const bool shipping = CheckBox2->isChecked();
    CheckBox2->setText(shipping ? QStringLiteral("公司发货") : kPickUp);
    for (QComboBox* b : {ComboBox4, ComboBox5, ComboBox6}) {
        b->setCurrentText(QString());
        b->setEnabled(!shipping);
    }
    SpeedButton2->setEnabled(shipping);
    if (!shipping) {
        ComboBox4->setCurrentText(kPickUp);
        ComboBox4->setFocus();
    }
}

void TXSLB_CPXSGL::chooseCustomer() {
    auto* c = new TKHZL_KHZLXZ(this);
    c->setOpener(this, QStringLiteral("5"));
    c->setWindowTitle(QStringLiteral("客户资料选择"));
    ui::showModalOwned(c);
}

void TXSLB_CPXSGL::chooseFreight() { TWZYWPZ_FHFSGL::open<TWZYWPZ_FHFSGL>(this, QStringLiteral("0")); }

void TXSLB_CPXSGL::addLine() {
    auto* d = new TXSLB_TXCPTJ(this);
    d->setWindowTitle(QStringLiteral("销售产品添加"));
    d->Var_GongNeng = QStringLiteral("0");
    d->Var_YinYong = QStringLiteral("0");
    d->setOpener(this);
    ui::showModalOwned(d);
}

void TXSLB_CPXSGL::deleteLine() {
    if (!ui::ask(QStringLiteral("是否删除当前产品"))) return;
    StringGrid1->removeLine(StringGrid1->currentRow());
    CL_JiSuan();
}

void TXSLB_CPXSGL::clearLines() {
    if (!ui::ask(QStringLiteral("是否清空当前产品"))) return;
    StringGrid1->clearLines();
    CL_JiSuan();
}

void TXSLB_CPXSGL::quit() {
    if (ui::ask(QStringLiteral("是否退出产品销售开单"))) close();
}

void TXSLB_CPXSGL::sell() { commit(false); }
void TXSLB_CPXSGL::order() { commit(true); }

void TXSLB_CPXSGL::commit(bool asOrder) {
    if (m_total == 0) {
        ui::info(QStringLiteral("合计金额为0，请输入产品"));
        return;
    }
    qint64 paid = 0;
    const QString paidText = Edit1->text().trimmed();
    if (paidText.isEmpty() || (money::parse(paidText, &paid) && paid == 0)) {
        ui::info(QStringLiteral("实付金额不能为空或0"));
        return;
    }
    if (CheckBox1->isChecked() && ComboBox1->currentText().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请选择客户"));
        return;
    }
    using G = sales::SlipGrid;
    for (int r = 1; r <= m_lineCount; ++r) {
        qint64 n = 0, p = 0;
        // A blank cell, or a price or quantity that is no number (a whole
        // number for the quantity), before anything is written.
        if (!StringGrid1->complete(r) || !money::parse(StringGrid1->cell(r, G::Price), &p)
            || !sales::Stock::quantity(StringGrid1->cell(r, G::Quantity), &n)) {
            ui::dialogs().message(QStringLiteral("您好"), QStringLiteral("请输入产品数量或金额"), ui::Icon::None);
            return;
        }
    }
    // Only an amount is stored as paid.
    if (!money::parse(paidText, &paid)) throw AppError(QStringLiteral("'") + paidText + QStringLiteral("' 不是有效的金额"));
    const bool cash = RadioButton1->isChecked();
    const QString question = asOrder ? (cash ? QStringLiteral("是否现金订购当前产品") : QStringLiteral("是否转账订购当前产品,"))
                                     : (cash ? QStringLiteral("是否现金销售当前产品") : QStringLiteral("是否转账销售当前产品"));
    if (!ui::ask(question)) return;

    sale::Slip s;
    s.kind = asOrder ? (cash ? sale::Kind::CashOrder : sale::Kind::TransferOrder)
                     : (cash ? sale::Kind::CashSale : sale::Kind::TransferSale);
    s.number = DanHao;
    s.date = DateTimePicker1->date();
    s.customerId = KHID;
    s.customerName = ComboBox1->currentText();
    s.delivery = ComboBox4->currentText();
    s.total = money::format(m_total);
    s.paid = paidText;
    for (int r = 1; r <= m_lineCount; ++r)
        s.lines.push_back({StringGrid1->cell(r, G::Code), StringGrid1->cell(r, G::Name), StringGrid1->cell(r, G::Spec),
                           StringGrid1->cell(r, G::Unit), StringGrid1->cell(r, G::Price),
                           StringGrid1->cell(r, G::Quantity), StringGrid1->cell(r, G::Amount),
                           StringGrid1->cell(r, G::Col8), StringGrid1->cell(r, G::Col9), StringGrid1->cell(r, G::Col12)});
    sale::SaleCommit commit;
    const sale::Result r = commit.commit(s, cashbook::Operator::current(), session::czyId());
    if (!r.stored) {
        ui::dialogs().message(QStringLiteral("您好"), r.message, r.icon);
        return;
    }
    DanHao = r.number;
    if (ui::ask(asOrder ? QStringLiteral("产品订购销售成功，是否新建销售单") : QStringLiteral("产品销售成功，是否新建销售单")))
        newSlip();
    else
        close();
}

void TXSLB_CPXSGL::newSlip() {
    StringGrid1->clearLines();
    m_lineCount = 0;
    m_total = 0;
    // Within the second of the last commit the time gives its number again.
    const QString stored = DanHao;
    DanHao = XinBianHao(QStringLiteral("XS"));
    if (DanHao <= stored) DanHao = nextBianHao(stored);
    Label_DanHao->setText(DanHao);
    Label_HeJi->setText(QStringLiteral("0.00 元"));
    Edit1->setText(QStringLiteral("0.00"));
}
