#include "client/sales/FXSLB_KHTHGL.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/sales/FXSLB_THCPTJ.h"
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
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TXSLB_KHTHGL* XSLB_KHTHGL = nullptr;

namespace {
const QString kWalkIn = QStringLiteral("流动客户");
}  // namespace

TXSLB_KHTHGL::TXSLB_KHTHGL(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TXSLB_KHTHGL"));
    setWindowTitle(QStringLiteral("客户退货管理"));
    auto* main = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("产品退货开单"), this));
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
    const auto shown = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEnabled(false);
        return e;
    };
    CheckBox1 = new QCheckBox(kWalkIn, this);
    ComboBox1 = box("ComboBox1");
    ComboBox2 = box("ComboBox2");
    ComboBox3 = box("ComboBox3");
    SpeedButton1 = ui::textButton(this, QStringLiteral("…"), QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("选择客户资料"));
    Edit2 = shown("Edit2");
    Edit3 = shown("Edit3");
    Edit4 = shown("Edit4");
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
    boxes->addWidget(new QLabel(QStringLiteral("退货仓库"), this), 1, 1);
    boxes->addWidget(Edit2, 1, 2);
    boxes->addWidget(SpeedButton2, 1, 3);
    boxes->addWidget(new QLabel(QStringLiteral("联系方式"), this), 1, 4);
    boxes->addWidget(Edit3, 1, 5);
    boxes->addWidget(new QLabel(QStringLiteral("仓库地址"), this), 1, 6);
    boxes->addWidget(Edit4, 1, 7);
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
    foot->addWidget(new QLabel(QStringLiteral("摘要"), this));
    Edit5 = new QLineEdit(this);
    foot->addWidget(Edit5, 1);
    foot->addWidget(new QLabel(QStringLiteral("合计金额："), this));
    Label_HeJi = new QLabel(QStringLiteral("0.00 元"), this);
    foot->addWidget(Label_HeJi);
    foot->addWidget(new QLabel(QStringLiteral("实付"), this));
    Edit1 = new QLineEdit(QStringLiteral("0.00"), this);
    ui::makeAmountBox(Edit1);
    foot->addWidget(Edit1);
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    Button2->setAutoDefault(false);
    foot->addWidget(Button2);
    main->addLayout(foot);

    ui::onGuarded(CheckBox1, &QCheckBox::clicked, this, [this] { customerModeChanged(); });
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { chooseCustomer(); });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { addLine(); });
    ui::onGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { deleteLine(); });
    ui::onGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { clearLines(); });
    ui::onGuarded(Button2, &QPushButton::clicked, this, [this] { closeSlip(); });
    ui::onGuarded(StringGrid1, &sales::SlipGrid::enterPressed, this, [this] { addLine(); });
    ui::onGuarded(StringGrid1, &sales::SlipGrid::keyReleased, this, [this] { CL_JiSuan(); });
    ui::onGuarded(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { CL_JiSuan(); });
    ComboBox1->setCurrentText(kWalkIn);
    SpeedButton1->setEnabled(false);
    resize(900, 520);
}

void TXSLB_KHTHGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const QString last = DanHao;
    DanHao = XinBianHao(QStringLiteral("TH"));
    if (!last.isEmpty() && DanHao <= last) DanHao = nextBianHao(last);
    Label_DanHao->setText(DanHao);
    DateTimePicker1->setDate(QDate::currentDate());
    StringGrid1->setTitles({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                            QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("备注")});
}

bool TXSLB_KHTHGL::takeLine(const sales::SlipLine& l) {
    const int row = StringGrid1->firstEmptyRow();
    if (row == 0) {
        ui::warn(QStringLiteral("当前退货单已满11行"));
        return false;
    }
    m_computing = true;
    using G = sales::SlipGrid;
    StringGrid1->setCell(row, G::Code, l.code);
    StringGrid1->setCell(row, G::Name, l.name);
    StringGrid1->setCell(row, G::Spec, l.spec);
    StringGrid1->setCell(row, G::Unit, l.unit);
    StringGrid1->setCell(row, G::Price, l.price.trimmed());
    StringGrid1->setCell(row, G::Quantity, l.quantity.trimmed());
    StringGrid1->setCell(row, G::Col8, l.column8.trimmed());
    StringGrid1->setCell(row, G::Col11, l.categoryId);
    m_computing = false;
    StringGrid1->setFocus();
    StringGrid1->setCurrentCell(row, G::Quantity);
    CL_JiSuan();
    return true;
}

void TXSLB_KHTHGL::CL_JiSuan() {
    if (m_computing) return;
    m_computing = true;
    const qint64 total = StringGrid1->recompute(&m_lineCount);
    m_computing = false;
    Label_HeJi->setText(money::format(total) + QStringLiteral("元"));
    Edit1->setText(money::format(total));
}

void TXSLB_KHTHGL::customerModeChanged() {
    KHID.clear();
    const bool onFile = CheckBox1->isChecked();
    CheckBox1->setText(onFile ? QStringLiteral("固定客户") : kWalkIn);
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3}) {
        b->setCurrentText(QString());
        b->setEnabled(!onFile);
    }
    SpeedButton1->setEnabled(onFile);
    if (!onFile) {
        ComboBox1->setCurrentText(kWalkIn);
        ComboBox1->setFocus();
    }
}

void TXSLB_KHTHGL::chooseCustomer() {
    auto* c = new TKHZL_KHZLXZ(this);
    c->setOpener(this, QStringLiteral("6"));
    c->setWindowTitle(QStringLiteral("客户资料选择"));
    ui::showModalOwned(c);
}

void TXSLB_KHTHGL::addLine() {
    auto* d = new TXSLB_THCPTJ(this);
    d->Var_YinYong = QStringLiteral("0");
    d->Var_GongNeng = QStringLiteral("0");
    d->setOpener(this);
    ui::showModalOwned(d);
}

void TXSLB_KHTHGL::deleteLine() {
    if (!ui::ask(QStringLiteral("是否删除当前产品"))) return;
    StringGrid1->removeLine(StringGrid1->currentRow());
    CL_JiSuan();
}

void TXSLB_KHTHGL::clearLines() {
    if (!ui::ask(QStringLiteral("是否清空当前产品"))) return;
    StringGrid1->clearLines();
    CL_JiSuan();
}

void TXSLB_KHTHGL::closeSlip() {
    if (ui::ask(QStringLiteral("是否退出产品客户退货开单"))) hide();
}
