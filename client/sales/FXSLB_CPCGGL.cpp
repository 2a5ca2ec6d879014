/*
 * Sets up the shared purchase list for drafts and turns its open codes into actions. Code "2"
 * commits the draft as an order; the other codes open the purchase slip window, set up before it
 * is shown. After a successful commit the list is read again.
 */
#include "client/sales/FXSLB_CPCGGL.h"

#include "client/sales/FXSLB_CPCGKD.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

#include <QLabel>

TXSLB_CPCGGL* XSLB_CPCGGL = nullptr;

namespace {
PurchaseList::Texts purchaseListTexts() {
    PurchaseList::Texts t;
    t.stage = sales::purchase::drafts();
    t.caption = QStringLiteral("产品采购管理");
    t.noun = QStringLiteral("采购");
    t.chooserCode = QStringLiteral("1");
    t.lineTarget = QStringLiteral("0");
    t.dialogCode = QStringLiteral("0");
    t.printIssue = 6;
    t.exactColumns = {QStringLiteral("I_CGDH"), QStringLiteral("I_CPBH"), QStringLiteral("C_CPMC"),
                      QStringLiteral("C_CPGG"), QStringLiteral("C_CPDW"), QStringLiteral("M_CPJJ"),
                      QStringLiteral("I_JHSL"), QStringLiteral("M_HJJE"), QStringLiteral("C_CZYZ"),
                      QStringLiteral("C_BZ")};
    return t;
}
}  // namespace

TXSLB_CPCGGL::TXSLB_CPCGGL(QWidget* parent) : PurchaseList(purchaseListTexts(), parent) {}

// The global is cleared only if it still points to this window, so a newer one registered there
// keeps its entry.
TXSLB_CPCGGL::~TXSLB_CPCGGL() {
    if (XSLB_CPCGGL == this) XSLB_CPCGGL = nullptr;
}

void TXSLB_CPCGGL::open(const QString& code) {
    if (code == QLatin1String("2")) {
        commit();
        return;
    }
    auto* slip = new TXSLB_CPCGKD(this);
    slip->Var_YinYong = QStringLiteral("0");
    // Code "1" passes "1", any other code "2"; code "3" therefore gives "2" and also hands over
    // the list's current number below.
    slip->Var_GongNeng = code == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    if (code == QLatin1String("3")) slip->Label2->setText(number());
    ui::showModalOwned(slip);
}

// The order, its lines and the draft's removal are one transaction; no
// warehouse is needed here (the stock-in slip asks for it).
void TXSLB_CPCGGL::commit() {
    if (SQL_a->recordCount() == 0) {
        ui::info(QStringLiteral("当前没有采购产品，不能进行采购开单"));
        return;
    }
    if (!ui::ask(QStringLiteral("是否采购当前产品"))) return;
    // The header is taken from the list's number and current row, which is why an empty list is
    // turned away before the question.
    const sales::purchase::Header h{number(),          current(QStringLiteral("I_CKID")), current(QStringLiteral("I_SJID")),
                                    current(QStringLiteral("C_CGFS")), current(QStringLiteral("C_ZFFS")),
                                    current(QStringLiteral("C_ZY")),   QString()};
    // On false the method ends with no success message and no reload, so the list stays as shown.
    if (!sales::purchase::commitDraft(h, QStringLiteral("操作员添加采购单"))) return;
    ui::info(QStringLiteral("采购添加成功"));
    CL_DaKaiSQL();
}
