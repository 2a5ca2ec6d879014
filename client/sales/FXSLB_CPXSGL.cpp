/*
 * Sells or orders products at the counter. The constructor adds delivery, payment and action
 * controls to CounterSlip's layout and starts as a cash pick-up for a walk-in customer; addLine
 * opens the product dialog with this slip as its opener. sell and order share commit, which checks
 * the total, paid amount, customer and grid lines before asking, then copies the slip into
 * sale::Slip and lets SaleCommit store it. The result decides whether the slip stays for another
 * try, closes, or is emptied and renumbered.
 */
#include "client/sales/FXSLB_CPXSGL.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FWZYWPZ_FHFSGL.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/SaleCommit.h"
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
const QString kPickUp = QStringLiteral("客户自取");
}  // namespace

TXSLB_CPXSGL::TXSLB_CPXSGL(QWidget* parent)
    : CounterSlip(kCaption, QStringLiteral("产品销售开单"), QStringLiteral("5"), parent) {
    setObjectName(QStringLiteral("TXSLB_CPXSGL"));
    const auto box = [this](const char* name) {
        QComboBox* b = ui::typableBox(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    CheckBox2 = new QCheckBox(kPickUp, this);
    ComboBox4 = box("ComboBox4");
    ComboBox5 = box("ComboBox5");
    ComboBox6 = box("ComboBox6");
    SpeedButton2 = ui::textButton(this, QStringLiteral("…"), QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("选择货运公司"));
    boxes->addWidget(CheckBox2, 1, 0);
    boxes->addWidget(new QLabel(QStringLiteral("发货方式"), this), 1, 1);
    boxes->addWidget(ComboBox4, 1, 2);
    boxes->addWidget(SpeedButton2, 1, 3);
    boxes->addWidget(new QLabel(QStringLiteral("联系电话"), this), 1, 4);
    boxes->addWidget(ComboBox5, 1, 5);
    boxes->addWidget(new QLabel(QStringLiteral("发货地址"), this), 1, 6);
    boxes->addWidget(ComboBox6, 1, 7);

    RadioButton1 = new QRadioButton(QStringLiteral("现金支付方式"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("转账方式支付"), this);
    foot->addWidget(RadioButton1);
    foot->addWidget(RadioButton2);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("合计金额："), this));
    foot->addWidget(Label_HeJi);
    foot->addWidget(new QLabel(QStringLiteral("实付"), this));
    foot->addWidget(Edit1);
    Button1 = new QPushButton(QStringLiteral("销售"), this);
    Button2 = new QPushButton(QStringLiteral("订购"), this);
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {Button1, Button2, Button3}) {
        b->setAutoDefault(false);
        foot->addWidget(b);
    }

    // clicked fires for the user's clicks, not for setChecked in code, so code that changes the
    // box has to call deliveryModeChanged itself.
    ui::onGuarded(CheckBox2, &QCheckBox::clicked, this, [this] { deliveryModeChanged(); });
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this,
                  [this] { TWZYWPZ_FHFSGL::open<TWZYWPZ_FHFSGL>(this, QStringLiteral("0")); });
    ui::onGuarded(Button1, &QPushButton::clicked, this, [this] { sell(); });
    ui::onGuarded(Button2, &QPushButton::clicked, this, [this] { order(); });
    ui::onGuarded(Button3, &QPushButton::clicked, this, [this] { quit(); });

    StringGrid1->setTitles({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                            QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("仓库"),
                            QStringLiteral("保修时间")});
    renumber(QStringLiteral("XS"));
    // Walk-in, pick-up and cash.
    ComboBox4->setCurrentText(kPickUp);
    // Matches what deliveryModeChanged sets for pick-up, as that method hasn't run yet.
    SpeedButton2->setEnabled(false);
    RadioButton1->setChecked(true);
    customerModeExtras(false);
}

void TXSLB_CPXSGL::customerModeExtras(bool onFile) {
    Button2->setEnabled(onFile);
    RadioButton2->setEnabled(onFile);
    // Transfer may still be checked from a customer on file. Without one it is disabled, and the
    // choice has to move to cash, or commit would book a transfer from a disabled option.
    if (!onFile) RadioButton1->setChecked(true);
}

void TXSLB_CPXSGL::deliveryModeChanged() {
    const bool shipping = CheckBox2->isChecked();
    CheckBox2->setText(shipping ? QStringLiteral("公司发货") : kPickUp);
    // Clearing comes first for both ways, so no carrier, phone or address from the previous way is
    // left. For shipping the three boxes are disabled and SpeedButton2 opens the carrier choice.
    for (QComboBox* b : {ComboBox4, ComboBox5, ComboBox6}) {
        b->setCurrentText(QString());
        b->setEnabled(!shipping);
    }
    SpeedButton2->setEnabled(shipping);
    if (!shipping) {
        // Written after the loop, which has just emptied the box.
        ComboBox4->setCurrentText(kPickUp);
        ComboBox4->setFocus();
    }
}

void TXSLB_CPXSGL::addLine() {
    auto* d = new TXSLB_TXCPTJ(this);
    d->setWindowTitle(QStringLiteral("销售产品添加"));
    d->Var_GongNeng = QStringLiteral("0");
    d->Var_YinYong = QStringLiteral("0");
    // Ties the dialog to this slip; it has to come before the modal call, which returns when the
    // dialog has ended.
    d->setOpener(this);
    ui::showModalOwned(d);
}

void TXSLB_CPXSGL::quit() {
    if (ui::ask(QStringLiteral("是否退出产品销售开单"))) close();
}

void TXSLB_CPXSGL::sell() { commit(false); }
void TXSLB_CPXSGL::order() { commit(true); }

void TXSLB_CPXSGL::commit(bool asOrder) {
    // A line past the amounts is no zero total.
    if (totalPastBound()) {
        ui::error(money::outOfRange(QStringLiteral("合计金额")));
        return;
    }
    if (totalCents() == 0) {
        ui::info(QStringLiteral("合计金额为0，请输入产品"));
        return;
    }
    qint64 paid = 0;
    const QString paidText = Edit1->text().trimmed();
    // Stops on empty text or a true zero. Text that is no amount, such as abc, fails parse and
    // passes here; readBox further down refuses it.
    if (paidText.isEmpty() || (money::parse(paidText, &paid) && paid == 0)) {
        ui::info(QStringLiteral("实付金额不能为空或0"));
        return;
    }
    // A customer name is required just while CheckBox1 is ticked.
    if (CheckBox1->isChecked() && ComboBox1->currentText().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请选择客户"));
        return;
    }
    using G = sales::SlipGrid;
    // Lines count from 1 up to and including lineCount(). The whole grid is checked before the
    // question, so a bad last line stops the slip before anything is stored.
    for (int r = 1; r <= lineCount(); ++r) {
        qint64 n = 0, p = 0;
        // A blank cell before anything is written.
        if (!StringGrid1->complete(r)) {
            ui::dialogs().message(QStringLiteral("您好"), QStringLiteral("请输入产品数量或金额"), ui::Icon::None);
            return;
        }
        // A price or quantity that is no amount (a whole number for the
        // quantity), or a line beyond the amounts.
        for (const QString& refused :
             {money::refusal(QStringLiteral("数量"), StringGrid1->cell(r, G::Quantity), money::Kind::Quantity, &n),
              money::refusal(QStringLiteral("单价"), StringGrid1->cell(r, G::Price), money::Kind::Amount, &p)})
            if (!refused.isEmpty()) {
                // Both texts are worked out before the loop starts, with the quantity first, so a
                // line wrong in both reports its quantity.
                ui::error(refused);
                return;
            }
        // Quantity and price can each be valid while their product is too large. p is just the
        // output here, and the price read into it above is overwritten.
        if (!sale::lineAmount(StringGrid1->cell(r, G::Price), StringGrid1->cell(r, G::Quantity), &p)) {
            ui::error(money::outOfRange(QStringLiteral("合计金额")));
            return;
        }
    }
    // Only an amount is stored as paid.
    if (!money::readBox(Edit1, QStringLiteral("实付金额"), money::Kind::Amount, &paid)) return;
    const bool cash = RadioButton1->isChecked();
    const QString question = asOrder ? (cash ? QStringLiteral("是否现金订购当前产品") : QStringLiteral("是否转账订购当前产品,"))
                                     : (cash ? QStringLiteral("是否现金销售当前产品") : QStringLiteral("是否转账销售当前产品"));
    if (!ui::ask(question)) return;

    sale::Slip s;
    // asOrder comes from the pressed button and cash from the radio button; together they choose
    // one of four kinds, for example 订购 with transfer gives TransferOrder.
    s.kind = asOrder ? (cash ? sale::Kind::CashOrder : sale::Kind::TransferOrder)
                     : (cash ? sale::Kind::CashSale : sale::Kind::TransferSale);
    s.number = DanHao;
    s.key = slipKey.text();
    s.date = DateTimePicker1->date();
    s.customerId = KHID;
    s.customerName = ComboBox1->currentText();
    s.delivery = ComboBox4->currentText();
    // Both amounts go over as text: the total formatted from cents, the paid amount as trimmed
    // from Edit1 above.
    s.total = money::format(totalCents());
    s.paid = paidText;
    // The values are matched by position, so this order has to follow the fields of the line type.
    for (int r = 1; r <= lineCount(); ++r)
        s.lines.push_back({StringGrid1->cell(r, G::Code), StringGrid1->cell(r, G::Name), StringGrid1->cell(r, G::Spec),
                           StringGrid1->cell(r, G::Unit), StringGrid1->cell(r, G::Price),
                           StringGrid1->cell(r, G::Quantity), StringGrid1->cell(r, G::Amount),
                           StringGrid1->cell(r, G::Col8), StringGrid1->cell(r, G::Col9), StringGrid1->cell(r, G::Col12)});
    sale::SaleCommit commit;
    const sale::Result r = commit.commit(s, cashbook::Operator::current(), session::czyId());
    // A failed store leaves the lines and inputs on the slip, so the user can correct them and try
    // again.
    if (!r.stored) {
        // Stored by a try whose end was never heard: the slip shows its number.
        if (r.storedBefore) showNumber(r.number);
        ui::dialogs().message(QStringLiteral("您好"), r.message, r.icon);
        return;
    }
    // Stored under another number when it was taken meanwhile: the slip
    // shows the one stored.
    showNumber(r.number);
    if (!ui::ask(asOrder ? QStringLiteral("产品订购销售成功，是否新建销售单") : QStringLiteral("产品销售成功，是否新建销售单"))) {
        close();
        return;
    }
    // A new slip in the same window; customer, delivery and payment stay.
    emptyLines();
    renumber(QStringLiteral("XS"));
}

