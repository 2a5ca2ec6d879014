/*
 * Gathers the settings and the final setup that an employee's sub-record dialogs have in common. A
 * dialog takes its Config from subRecordConfig, may change it, and hands it to setupSubRecord once
 * its boxes exist.
 */
#include "client/masterdata/EmployeeSubRecord.h"

#include "platform/ui/InputFilters.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

RecordDialog::Config EmployeeSubRecord::subRecordConfig(const QString& table, const QString& noun,
                                                        const QString& missingText) {
    Config s;
    s.table = table;
    s.keyColumn = QStringLiteral("C_YuanGongID");
    s.requiredIcon = ui::Icon::Error;
    s.missingText = missingText;
    s.modifyFallbackPrepares = true;
    s.textsFor(QString(), noun);
    // Assigned after textsFor, so these two questions stand whatever wording it chose.
    s.addQuestion = QStringLiteral("是否添加") + noun;
    s.modifyQuestion = QStringLiteral("是否修改") + noun;
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    s.refreshAfterView = false;
    return s;
}

void EmployeeSubRecord::setupSubRecord(const Config& config, QLineEdit* number, QGroupBox* group,
                                       QPlainTextEdit* lastMemo, bool saveAndExit) {
    setupRecord(config, number, group);
    if (saveAndExit) {
        SpeedButton1->setText(QStringLiteral("保存"));
        SpeedButton2->setText(QStringLiteral("退出"));
    }
    placeBelow(group);
    // Enter in the last box runs the same save() as a direct call, so both follow one path.
    ui::setEnterHandler(lastMemo, [this] { save(); });
}
