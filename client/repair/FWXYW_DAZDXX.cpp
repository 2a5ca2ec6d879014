/*
 * Adapts the general custom-entry dialog to appliance archives. archiveEntries describes the
 * tables, columns and texts, and the constructor hands that description to the base class, which
 * gets all its archive-specific settings from it.
 */
#include "client/repair/FWXYW_DAZDXX.h"

#include "client/repair/OrderKinds.h"

#include <QCheckBox>

TWXYW_DAZDXX* WXYW_DAZDXX = nullptr;

CustomEntryOwner archiveEntries() {
    CustomEntryOwner o;
    o.word = QStringLiteral("档案");
    o.ownerTable = repair::kArchive;
    o.ownerKeyColumn = QStringLiteral("I_DQBH");
    o.entryTable = repair::kArchiveEntries;
    o.entryKeyColumn = QStringLiteral("I_DQBH");
    // Archive entries have a name and a description only, so the category, way and date columns
    // are named as empty.
    o.categoryColumn.clear();
    o.nameColumn = QStringLiteral("C_MC");
    o.wayColumn.clear();
    o.descriptionColumn = QStringLiteral("C_SM");
    o.dateColumn.clear();
    o.viewCaption = QStringLiteral("电器档案自定信息");
    o.addCaption = QStringLiteral("电器档案自定信息添加");
    o.modifyCaption = QStringLiteral("电器档案自定信息修改");
    o.savedStatus = QStringLiteral("系统提示：如您添加的电器档案项目不存在,可在档案自定里面添加您要的项目。");
    o.unsavedStatus = QStringLiteral("系统提示：当前您没有添加此电器档案,可添加电器档案后添加自定项目。");
    o.searchPrompt = QStringLiteral("请输入自定名称");
    o.searchContains = true;
    o.deleteAction = QStringLiteral("删除档案自定信息");
    o.refreshCodes = {QStringLiteral("0"), QStringLiteral("1")};
    // Lets code that holds just this description open the matching dialog, created under the
    // parent it passes.
    o.makeDialog = [](QWidget* parent) -> CustomEntryDialog* { return new TWXYW_DAZDXX(parent); };
    return o;
}

TWXYW_DAZDXX::TWXYW_DAZDXX(QWidget* parent) : CustomEntryDialog(archiveEntries(), parent) {
    setWindowTitle(QStringLiteral("档案自定信息"));
    CheckBox1->setChecked(false);
}
