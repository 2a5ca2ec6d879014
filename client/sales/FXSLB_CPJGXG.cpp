/*
 * Changes the quantity and unit price of one purchase line and writes them straight to its table.
 * open fills a dialog from the opener's Line; a change of either number runs amountChanged, which
 * keeps JE and the shown total in step. SpeedButton1Click validates, asks, updates the row by ID
 * and closes. Var_GongNeng chooses the table and must be set before the dialog is shown, as
 * showEvent reads it too.
 */
#include "client/sales/FXSLB_CPJGXG.h"

#include "client/kit/Data.h"
#include "client/sales/Purchase.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TXSLB_CPJGXG::TXSLB_CPJGXG(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("产品价格修改"));
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->setReadOnly(true);
    Edit7 = new QLineEdit(QStringLiteral("0"), this);
    Edit8 = new QLineEdit(QStringLiteral("0"), this);
    ui::makeAmountBox(Edit7);
    ui::makeAmountBox(Edit8);
    // The boxes get their starting "0" before textChanged is connected, so amountChanged hasn't
    // run yet and the label needs its own first text.
    Label12 = new QLabel(QStringLiteral("0.00 元"), this);
    SpeedButton1 = ui::textButton(this, QStringLiteral("确定"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("关闭"), QStringLiteral("SpeedButton2"));

    auto* product = new QGroupBox(this);
    auto* pl = new QGridLayout(product);
    ui::addPairs(pl, 0, {{QStringLiteral("产品编号"), Edit1}, {QStringLiteral("产品名称"), Edit2},
                         {QStringLiteral("产品规格"), Edit3}, {QStringLiteral("产品单位"), Edit4}});
    auto* inputs = new QGridLayout;
    ui::addPairs(inputs, 0, {{QStringLiteral("数量"), Edit7}, {QStringLiteral("单价"), Edit8}});
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("合计："), this));
    bottom->addWidget(Label12);
    bottom->addStretch();
    bottom->addWidget(SpeedButton1);
    bottom->addWidget(SpeedButton2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(product);
    v->addLayout(inputs);
    v->addLayout(bottom);

    connect(Edit7, &QLineEdit::textChanged, this, &TXSLB_CPJGXG::amountChanged);
    connect(Edit8, &QLineEdit::textChanged, this, &TXSLB_CPJGXG::amountChanged);
    ui::installEnterAsTab(this);
    ui::setEnterHandler(Edit8, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, &QDialog::close);
}

int TXSLB_CPJGXG::open(QObject* opener, const QString& caption, const QString& GongNeng, const QString& YinYong,
                       const Line& line) {
    auto* d = new TXSLB_CPJGXG(qobject_cast<QWidget*>(opener));
    d->setWindowTitle(caption);
    d->opener = opener;
    d->Var_GongNeng = GongNeng;
    d->Var_YinYong = YinYong;
    d->ID = line.id;
    d->Edit1->setText(line.code);
    d->Edit2->setText(line.name);
    d->Edit3->setText(line.spec);
    d->Edit4->setText(line.unit);
    // textChanged is connected by now, so these two calls compute the amount: with quantity 3 and
    // price 2.50, amountChanged sees first 3 and 0, then 3 and 2.50. A value equal to the "0"
    // already there sends no signal.
    d->Edit7->setText(line.quantity);
    d->Edit8->setText(line.price);
    return ui::showModalOwned(d);
}

void TXSLB_CPJGXG::amountChanged() {
    JE = sales::purchase::lineAmount(Edit7->text(), Edit8->text());
    Label12->setText(JE + QStringLiteral(" 元"));
}

void TXSLB_CPJGXG::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // An order line puts the cursor in the quantity; a draft line keeps the dialog's usual first
    // focus.
    if (Var_GongNeng == QLatin1String("1")) Edit7->setFocus();
}

void TXSLB_CPJGXG::SpeedButton1Click() {
    if (!sales::purchase::lineRead(Edit1->text(), Edit7, QStringLiteral("数量"), Edit8, QStringLiteral("单价"),
                                   sales::purchase::BoxFirst::Quantity))
        return;
    // Mode "1" means an order line in kPurchaseLines; any other value updates kPurchaseDraftLines.
    const bool order = Var_GongNeng == QLatin1String("1");
    if (!ui::ask(order ? QStringLiteral("是否确定修改当前入库产品") : QStringLiteral("是否确定修改当前采购产品"))) return;
    // JE goes into the UPDATE beside the two texts, so it is computed once more from what the
    // boxes hold now instead of relying on the last signal.
    amountChanged();
    ClientDataSet* q = Tdata->GOSQL;
    q->exec(QStringLiteral("UPDATE ") + (order ? sales::kPurchaseLines : sales::kPurchaseDraftLines)
                + QStringLiteral(" SET M_HJJE = ?, I_JHSL = ?, M_CPJJ = ? WHERE ID = ?"),
            {JE, Edit7->text().trimmed(), Edit8->text().trimmed(), ID.trimmed().toLongLong()});
    // No row with this ID was updated: the dialog stays open and its numbers aren't saved.
    if (q->rowsAffected() < 1) {
        ui::info(QStringLiteral("当前产品不存在或已删除"));
        return;
    }
    ui::info(QStringLiteral("产品修改成功"));
    close();
}

// Every way of closing ends here (the close box and Esc alike).
void TXSLB_CPJGXG::done(int r) {
    // The opener is refreshed even when nothing was saved. It is held by a QPointer, which turns
    // null if that object has been destroyed.
    ui::guarded([this] { sales::purchase::refreshOpener(opener); });
    QDialog::done(r);
}
