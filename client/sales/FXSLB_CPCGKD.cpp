/*
 * Runs the purchase slip on drafts: the texts point the shared PurchaseSlip at the drafts stage,
 * and FormShow decides between reopening a stored draft and starting a new document. commit checks
 * the warehouse box and the line count, asks, and leaves the writing to
 * sales::purchase::commitDraft. A successful commit closes the slip; any earlier stop leaves it
 * open to be completed and tried again.
 */
#include "client/sales/FXSLB_CPCGKD.h"

#include "client/kit/QuanXian.h"
#include "client/sales/FXSLB_CPCGGL.h"
#include "client/sales/Tables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {
PurchaseSlip::Texts purchaseSlipTexts() {
    PurchaseSlip::Texts t;
    t.stage = sales::purchase::drafts();
    t.noun = QStringLiteral("采购");
    t.chooserCode = QStringLiteral("0");
    t.chooserTarget = QStringLiteral("0");
    t.dialogCode = QStringLiteral("1");
    t.commitCaption = QStringLiteral("采购");
    t.operatorCaption = QStringLiteral("操作员：");
    t.warehouseGroup = QStringLiteral("预入仓库");
    return t;
}
}  // namespace

TXSLB_CPCGKD::TXSLB_CPCGKD(QWidget* parent) : PurchaseSlip(purchaseSlipTexts(), parent) {
    setWindowTitle(QStringLiteral("产品采购开单"));
    SpeedButton9 = ui::textButton(this, QString(), QStringLiteral("SpeedButton9"));
    SpeedButton9->setFixedWidth(24);
    layout()->addWidget(SpeedButton9);
    connect(SpeedButton9, &QToolButton::clicked, this, [] {
        ui::info(PermissionGate::text(PermissionGate::Refusal::FullWidth) + QStringLiteral("，问题#2"));
    });
}

void TXSLB_CPCGKD::FormShow() {
    PurchaseSlip::FormShow();
    const bool found = readHeader();
    // Mode "2" counts only together with a header that was found; if the draft has gone, the slip
    // falls through to a new document titled 采购产品添加.
    if (Var_GongNeng == QLatin1String("2") && found) {
        setWindowTitle(QStringLiteral("采购产品修改"));
        fillFromHeader();
        CL_TongJiSQL_a();
        return;
    }
    setWindowTitle(Var_GongNeng == QLatin1String("1") ? QStringLiteral("产品采购添加") : QStringLiteral("采购产品添加"));
    newDocument();
}

// The button is enabled just while the slip has no lines.
void TXSLB_CPCGKD::linesLoaded(bool any, const QString&) { SpeedButton9->setEnabled(!any); }

// The order, its lines and the draft's removal are one transaction.
void TXSLB_CPCGKD::commit() {
    if (Edit1->text().isEmpty()) {
        ui::info(QStringLiteral("请选择预入仓库"));
        pickWarehouse();
        return;
    }
    if (SQL_a->recordCount() == 0) {
        ui::info(QStringLiteral("当前没有采购产品，不能进行采购开单"));
        return;
    }
    if (!ui::ask(QStringLiteral("是否采购当前产品"))) return;
    // On false the slip stays open, so the success message and close() must stay behind this test.
    if (!sales::purchase::commitDraft(header(), QStringLiteral("操作员") + ComboBox2->currentText() + QStringLiteral("添加采购单")))
        return;
    ui::info(QStringLiteral("采购添加成功"));
    close();
}

void TXSLB_CPCGKD::refreshOpener() {
    // XSLB_CPCGGL can be null, and then there is no list to reload.
    if (XSLB_CPCGGL) XSLB_CPCGGL->CL_DaKaiSQL();
}
