#pragma once
// 档案自定信息: one custom entry (name and description) of an appliance
// archive: the custom-entry dialog with the archive as owner.
#include "client/kit/CustomEntryDialog.h"

// Whose entries: the appliance archives, by I_DQBH. Closing refreshes the
// opener for the caller codes "0" (the archive editor) and "1" (the intake).
CustomEntryOwner archiveEntries();

class TWXYW_DAZDXX : public CustomEntryDialog {
    Q_OBJECT
public:
    explicit TWXYW_DAZDXX(QWidget* parent = nullptr);
};

extern TWXYW_DAZDXX* WXYW_DAZDXX;
