/*
 * Describes the merchant as an owner of custom entries, in one CustomEntryOwner shared by the
 * merchant dialog's second page and the entry dialog made here.
 */
#include "client/masterdata/FSJGL_SJZDXX.h"

#include "client/masterdata/FSJGL_SJXXXX.h"

TSJGL_SJZDXX* SJGL_SJZDXX = nullptr;

const QString TSJGL_SJZDXX::kTable = QStringLiteral("SJGL_WangLaiShangJiaZiDingXinXiShuJuBiao_SJB");

CustomEntryOwner merchantEntries() {
    CustomEntryOwner o;
    o.word = QStringLiteral("商家");
    o.ownerTable = TSJGL_SJXXXX::kTable;
    o.ownerKeyColumn = QStringLiteral("C_BuMenID");
    o.entryTable = TSJGL_SJZDXX::kTable;
    o.entryKeyColumn = QStringLiteral("C_BuMenID");
    o.viewCaption = QStringLiteral("商家自定详细信息");
    o.addCaption = QStringLiteral("商家自定详细信息添加");
    o.modifyCaption = QStringLiteral("商家自定详细信息修改");
    o.savedStatus = QStringLiteral("系统提示：如您添加的商家信息项目不存在,可在商家自定里面添加您要的项目。");
    o.unsavedStatus = QStringLiteral("系统提示：当前您没有添加此商家信息,可添加商家信息后添加自定项目。");
    // Only stores how to make the dialog. The TSJGL_SJZDXX constructor calls merchantEntries()
    // again, which does not recurse because this function runs only when called.
    o.makeDialog = [](QWidget* parent) -> CustomEntryDialog* { return new TSJGL_SJZDXX(parent); };
    return o;
}

TSJGL_SJZDXX::TSJGL_SJZDXX(QWidget* parent) : CustomEntryDialog(merchantEntries(), parent) {}
