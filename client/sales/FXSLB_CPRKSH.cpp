/*
 * Lists the orders stage through PurchaseList and opens the stock-in slip on demand.
 * stockInReviewTexts configures the list, and open turns an operation code into a slip mode, hands
 * over the order number where there is one and shows the slip modally.
 */
#include "client/sales/FXSLB_CPRKSH.h"

#include "client/sales/FXSLB_CPRKKD.h"
#include "platform/ui/Opening.h"

#include <QLabel>

TXSLB_CPRKSH* XSLB_CPRKSH = nullptr;

namespace {
PurchaseList::Texts stockInReviewTexts() {
    PurchaseList::Texts t;
    t.stage = sales::purchase::orders();
    t.caption = QStringLiteral("产品入库审核");
    t.noun = QStringLiteral("入库");
    t.chooserCode = QStringLiteral("4");
    t.lineTarget = QStringLiteral("1");
    t.dialogCode = QStringLiteral("2");
    t.printIssue = 7;
    t.exactColumns = {QStringLiteral("I_CGDH"), QStringLiteral("I_CPBH"), QStringLiteral("C_CPMC"),
                      QStringLiteral("C_CPGG"), QStringLiteral("C_CPDW"), QStringLiteral("C_CZYZ"),
                      QStringLiteral("C_BZ")};
    return t;
}
}  // namespace

TXSLB_CPRKSH::TXSLB_CPRKSH(QWidget* parent) : PurchaseList(stockInReviewTexts(), parent) {}

TXSLB_CPRKSH::~TXSLB_CPRKSH() {
    if (XSLB_CPRKSH == this) XSLB_CPRKSH = nullptr;
}

// 开单 starts a new order; 入库 and 修改 open the current one.
void TXSLB_CPRKSH::open(const QString& code) {
    auto* slip = new TXSLB_CPRKKD(this);
    slip->Var_YinYong = QStringLiteral("0");
    // Code "1" gives mode "1" (new), "2" gives "0" (stock in) and anything else gives "2"
    // (modify).
    slip->Var_GongNeng = code == QLatin1String("1") ? QStringLiteral("1") : code == QLatin1String("2") ? QStringLiteral("0")
                                                                                                        : QStringLiteral("2");
    // Set before showing, so that the slip has the order's number when it opens; a new one gets
    // none from here.
    if (code != QLatin1String("1")) slip->Label2->setText(number());
    ui::showModalOwned(slip);
}
