/*
 * Builds the return slip on CounterSlip, which supplies the grid, the date, the total and the two
 * layouts, boxes and foot. Added here are the warehouse row with its picker, the summary and the
 * close button, while addLine and showEvent supply the line dialog and the heading.
 */
#include "client/sales/FXSLB_KHTHGL.h"

#include "client/sales/FXSLB_THCPTJ.h"
#include "client/sales/FXSYW_GSCPCKXZ.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TXSLB_KHTHGL* XSLB_KHTHGL = nullptr;

TXSLB_KHTHGL::TXSLB_KHTHGL(QWidget* parent)
    : CounterSlip(QStringLiteral("客户退货管理"), QStringLiteral("产品退货开单"), QStringLiteral("6"), parent) {
    setObjectName(QStringLiteral("TXSLB_KHTHGL"));
    // Makes the warehouse boxes, disabled so that they show the picker's choice and cannot be
    // typed into; the object name allows finding each of them by name.
    const auto shown = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEnabled(false);
        return e;
    };
    Edit2 = shown("Edit2");
    Edit3 = shown("Edit3");
    Edit4 = shown("Edit4");
    SpeedButton2 = ui::textButton(this, QStringLiteral("…"), QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("选择货运公司"));
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { TXSYW_GSCPCKXZ::open(this, QStringLiteral("2")); });
    boxes->addWidget(new QLabel(QStringLiteral("退货仓库"), this), 1, 1);
    boxes->addWidget(Edit2, 1, 2);
    boxes->addWidget(SpeedButton2, 1, 3);
    boxes->addWidget(new QLabel(QStringLiteral("联系方式"), this), 1, 4);
    boxes->addWidget(Edit3, 1, 5);
    boxes->addWidget(new QLabel(QStringLiteral("仓库地址"), this), 1, 6);
    boxes->addWidget(Edit4, 1, 7);

    foot->addWidget(new QLabel(QStringLiteral("摘要"), this));
    Edit5 = new QLineEdit(this);
    foot->addWidget(Edit5, 1);
    foot->addWidget(new QLabel(QStringLiteral("合计金额："), this));
    // Label_HeJi and Edit1 belong to the base class; here they are only given their place.
    foot->addWidget(Label_HeJi);
    foot->addWidget(new QLabel(QStringLiteral("实付"), this));
    foot->addWidget(Edit1);
    Button2 = ui::dialogButton(this, QStringLiteral("关闭"));
    foot->addWidget(Button2);
    ui::onGuarded(Button2, &QPushButton::clicked, this, [this] { closeSlip(); });
}

void TXSLB_KHTHGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    renumber(QStringLiteral("TH"));
    DateTimePicker1->setDate(QDate::currentDate());
    StringGrid1->setTitles({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                            QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("备注")});
}

// The mode codes and the opener are set before the dialog is shown, so that its lines come back to
// this slip.
void TXSLB_KHTHGL::addLine() {
    auto* d = new TXSLB_THCPTJ(this);
    d->Var_YinYong = QStringLiteral("0");
    d->Var_GongNeng = QStringLiteral("0");
    d->setOpener(this);
    ui::showModalOwned(d);
}

// On no, the slip stays open. hide sends no close event, so nothing tied to closing runs.
void TXSLB_KHTHGL::closeSlip() {
    if (ui::ask(QStringLiteral("是否退出产品客户退货开单"))) hide();
}
