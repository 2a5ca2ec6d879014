#pragma once
// What the dialogs of an employee's sub-records (contact numbers,
// residences, education, work history, wage items) share: each is one
// long-lived window that the employee list opens with the employee's
// number; the row hangs on that number (C_YuanGongID); the texts read
// "是否添加" + noun, noun + "添加成功" and so on; a save closes the dialog
// (连续添加 aside); closing after an add or modify reloads the list's page;
// and a row gone meanwhile turns the dialog into an add with empty boxes,
// never one holding what an earlier request showed.
#include "client/kit/RecordDialog.h"

class QPlainTextEdit;

class EmployeeSubRecord : public RecordDialog {
protected:
    using RecordDialog::RecordDialog;

    static Config subRecordConfig(const QString& table, const QString& noun, const QString& missingText);
    // setupRecord with config, the buttons captioned 保存 and 退出 (or left
    // 确定 and 关闭), the usual arrangement below group, and Enter in
    // lastMemo pressing the save button.
    void setupSubRecord(const Config& config, QLineEdit* number, QGroupBox* group, QPlainTextEdit* lastMemo,
                        bool saveAndExit = true);
};
