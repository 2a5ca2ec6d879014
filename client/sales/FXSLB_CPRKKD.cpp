/*
 * Runs the purchase slip on orders and takes the goods into stock. FormShow opens a new document
 * or an existing order, cashCovers compares the operator's balance with the paid amount, and
 * commit goes through its checks, books with bookStockIn and then opens the payment window with a
 * prepared expense. The booking comes first, so no expense is offered for goods that weren't
 * booked. Edit7 holds the paid amount and follows the lines' total through linesLoaded.
 */
#include "client/sales/FXSLB_CPRKKD.h"

#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/sales/FXSLB_CPRKSH.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>


namespace {
PurchaseSlip::Texts stockInSlipTexts() {
    PurchaseSlip::Texts t;
    t.stage = sales::purchase::orders();
    t.noun = QStringLiteral("入库");
    t.chooserCode = QStringLiteral("3");
    t.chooserTarget = QStringLiteral("1");
    t.dialogCode = QStringLiteral("3");
    t.commitCaption = QStringLiteral("入库");
    t.operatorCaption = QStringLiteral("操作员工：");
    t.warehouseGroup = QStringLiteral("产品仓库");
    return t;
}
}  // namespace

TXSLB_CPRKKD::TXSLB_CPRKKD(QWidget* parent) : PurchaseSlip(stockInSlipTexts(), parent) {
    setWindowTitle(QStringLiteral("产品入库开单"));
    // The payment way is a fixed choice here.
    ComboBox4->setEditable(false);
}

void TXSLB_CPRKKD::FormShow() {
    PurchaseSlip::FormShow();
    const bool found = readHeader();
    // A new slip keeps the constructor's title and ignores found; a missing order in another mode
    // also becomes a new document, but under the title 产品入库添加.
    if (Var_GongNeng == QLatin1String("1")) {
        newDocument();
        return;
    }
    if (!found) {
        setWindowTitle(QStringLiteral("产品入库添加"));
        newDocument();
        return;
    }
    setWindowTitle(Var_GongNeng == QLatin1String("2") ? QStringLiteral("产品入库修改") : QStringLiteral("公司产品入库"));
    const QString paid = SQL->fieldByName(QStringLiteral("M_HJJE")).asString();
    fillFromHeader();
    // Put in after fillFromHeader, as linesLoaded writes the lines' total into the same box and
    // could replace the header's amount.
    Edit7->setText(paid);
    CL_TongJiSQL_a();
}

// The paid amount starts at the lines' total whenever the lines change.
void TXSLB_CPRKKD::linesLoaded(bool, const QString& total) { Edit7->setText(total); }

// Cash paid from the operator's business money needs that much of it.
bool TXSLB_CPRKKD::cashCovers() {
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"),
             {session::employeeNo()});
    if (q->recordCount() == 0) {
        ui::info(QStringLiteral("您的账户不存在或已锁定，不能进行产品入库管理。"));
        return false;
    }
    qint64 paid = 0;
    // Taken out as a value before q is closed, because the comparison comes later.
    const QVariant balance = q->fieldByName(QStringLiteral("M_YeWuJinE")).value();
    q->close();
    if (!money::readBox(Edit7, QStringLiteral("实付金额"), money::Kind::SignedAmount, &paid)) return false;
    // Both sides are cents and an equal balance is enough: 100.00 gives 10000, which covers a
    // payment of 10000 but not one of 10001.
    if (money::storedCents(cashbook::kCashInHandName, balance) < paid) {
        ui::info(QStringLiteral("您的账户金额不足，系统不能进行产品入库管理"));
        return false;
    }
    return true;
}

// Stock, history and the order's removal are one transaction; the expense
// follows in the till.
void TXSLB_CPRKKD::commit() {
    if (Edit1->text().isEmpty()) {
        ui::info(QStringLiteral("请选择入库仓库"));
        pickWarehouse();
        return;
    }
    if (Edit4->text().isEmpty()) {
        ui::info(QStringLiteral("请选择供货商家"));
        pickMerchant();
        return;
    }
    // Other payment ways skip the balance check; it depends on this exact text.
    if (ComboBox4->currentText() == QStringLiteral("现金支付") && !cashCovers()) return;
    if (SQL_a->recordCount() == 0) {
        ui::info(QStringLiteral("当前没有入库产品，不能进行产品入库"));
        return;
    }
    // A line amount that is no amount is told before anything is asked
    // (the booking reads the lines again and refuses it as well).
    linesTotal();
    if (!ui::ask(QStringLiteral("是否入库当前产品"))) return;
    // Built once and used for both the booking and the expense, so number, merchant and paid
    // amount agree in the two.
    const sales::purchase::Header h = header();
    if (!sales::purchase::bookStockIn(h, QStringLiteral("操作员") + ComboBox2->currentText() + QStringLiteral("添加入库单"),
                                      session::employeeNo()))
        return;
    setWindowTitle(QStringLiteral("产品入库成功"));
    ui::info(QStringLiteral("产品入库成功，请添加现金支出"));
    PaymentPreset p;
    p.direction = QStringLiteral("支出");
    p.party = cashbook::Party::Merchant;
    p.item = QStringLiteral("产品入库");
    p.summary = h.summary;
    p.amount = h.paid;
    p.invoiceAmount = h.paid;
    p.partyKey = h.merchant;
    p.partyName = Edit4->text();
    p.invoiceNumber = h.number;
    TCWGL_ZJSZ::ShouZhi(this, p);
    close();
}

void TXSLB_CPRKKD::refreshOpener() {
    // Without an open review list the pointer is null and nothing is reloaded.
    if (XSLB_CPRKSH) XSLB_CPRKSH->CL_DaKaiSQL();
}
