/*
 * Fills the shared custom-entry dialog with the facts of the customer side: customerEntries()
 * names the owner table, the entry table, the captions and the status texts, and the constructor
 * hands them to the base class.
 */
#include "client/masterdata/FKHZL_KHZDXX.h"

#include "client/masterdata/FKHZL_KHXXXX.h"

TKHZL_KHZDXX* KHZL_KHZDXX = nullptr;

const QString TKHZL_KHZDXX::kTable = QStringLiteral("KHZL_KeHuZiDingXinXi_SJB");

CustomEntryOwner customerEntries() {
    CustomEntryOwner o;
    o.word = QStringLiteral("客户");
    o.ownerTable = TKHZL_KHXXXX::kTable;
    o.ownerKeyColumn = QStringLiteral("C_BianHaoID");
    o.entryTable = TKHZL_KHZDXX::kTable;
    o.entryKeyColumn = QStringLiteral("C_BianHaoID");
    o.viewCaption = QStringLiteral("客户自定详细信息");
    o.addCaption = QStringLiteral("客户自定详细信息添加");
    o.modifyCaption = QStringLiteral("客户自定详细信息修改");
    o.savedStatus = QStringLiteral("系统提示：如您添加的客户资料项目不存在,可在客户自定里面添加您要的项目。");
    o.unsavedStatus = QStringLiteral("系统提示：当前您没有添加此客户资料,可添加客户资料后添加自定项目。");
    o.refreshCodes = {QStringLiteral("0"), QStringLiteral("1")};
    // A factory, so the shared code can create this derived class knowing only CustomEntryDialog.
    o.makeDialog = [](QWidget* parent) -> CustomEntryDialog* { return new TKHZL_KHZDXX(parent); };
    return o;
}

TKHZL_KHZDXX::TKHZL_KHZDXX(QWidget* parent) : CustomEntryDialog(customerEntries(), parent) {}
