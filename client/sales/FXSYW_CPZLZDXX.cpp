/*
 * Builds the two owner descriptions that the custom-entry dialogs hand to their base class, one
 * for products and one for warehouses. Both start from entriesOf, which fills in tables, key
 * columns, captions and status texts; each then adds the factory that creates its own dialog
 * class.
 */
#include "client/sales/FXSYW_CPZLZDXX.h"

#include "client/sales/Tables.h"

namespace {

// The status texts take their own word because it can differ from the captions: for products the
// caption reads 产品自定详细信息 while the status line speaks of 品种.
CustomEntryOwner entriesOf(const QString& word, const QString& ownerTable, const QString& ownerKey,
                           const QString& entryTable, const QString& statusWord) {
    CustomEntryOwner o;
    o.word = word;
    o.ownerTable = ownerTable;
    o.ownerKeyColumn = ownerKey;
    o.entryTable = entryTable;
    o.entryKeyColumn = QStringLiteral("C_BianHaoID");
    o.viewCaption = word + QStringLiteral("自定详细信息");
    o.addCaption = word + QStringLiteral("自定详细信息添加");
    o.modifyCaption = word + QStringLiteral("自定详细信息修改");
    o.savedStatus = QStringLiteral("系统提示：如您添加的") + statusWord + QStringLiteral("信息项目不存在,可在") + statusWord
                    + QStringLiteral("自定里面添加您要的项目。");
    o.unsavedStatus = QStringLiteral("系统提示：当前您没有添加此") + statusWord + QStringLiteral("信息,可添加") + statusWord
                      + QStringLiteral("信息后添加自定项目。");
    o.refreshCodes = {QStringLiteral("0")};
    return o;
}

}  // namespace

CustomEntryOwner productEntries() {
    // The product window's page speaks of 品种.
    CustomEntryOwner o = entriesOf(QStringLiteral("产品"), sales::kProducts, QStringLiteral("C_BianHao"),
                                   sales::kProductEntries, QStringLiteral("品种"));
    // The dialog's constructor calls productEntries() again, which does not recurse because the
    // factory is only stored here, not run.
    o.makeDialog = [](QWidget* parent) -> CustomEntryDialog* { return new TXSYW_CPZLZDXX(parent); };
    return o;
}

CustomEntryOwner warehouseEntries() {
    CustomEntryOwner o = entriesOf(QStringLiteral("仓库"), sales::kWarehouses, QStringLiteral("C_CangKuBianBao"),
                                   sales::kWarehouseEntries, QStringLiteral("仓库"));
    o.makeDialog = [](QWidget* parent) -> CustomEntryDialog* { return new TXSYW_CKZDXX(parent); };
    return o;
}
