#pragma once
// 员工工资配置: one wage item of an employee (项目, 类型, 金额) viewed, added or
// modified. The monthly wage run adds the amounts up per type, so an
// employee has each item once and an amount is always a number. One window
// for the run, shown without waiting by the employee list's wage page
// (open()); every request loads the item it names, and every close reloads
// the page.
#include "client/masterdata/EmployeeSubRecord.h"

class QLineEdit;
class QPlainTextEdit;

class TYGJBZL_YGGZPZ : public EmployeeSubRecord {
    Q_OBJECT
public:
    static const QString kTable;  // YGJBZL_YuanGongGongZinPeiZhi_SJB

    explicit TYGJBZL_YGGZPZ(QWidget* parent = nullptr);

    // The start-up instance with the mode, the employee's number, the
    // item's ID (modify and view) and the caption of the mode, shown without
    // waiting; refresh runs whenever it closes.
    static TYGJBZL_YGGZPZ* open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                const QString& id, Refresh refresh = {});
    // "员工工资配置详细", "员工工资配置添加", "员工工资配置修改".
    static QString captionFor(const QString& GongNeng);

    // The item's key, from the opener: the employee's number and the row ID.
    QString C_YuanGongID;
    QString ID;

    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;   // 项目
    QComboBox* ComboBox2;   // 类型 (the four types only)
    QLineEdit* Edit1;       // 金额
    QPlainTextEdit* Memo1;  // 备注

protected:
    void takeOpening(const Opening& how) override;
    QString keyValue() const override { return C_YuanGongID.trimmed(); }
    QString idValue() const override { return ID; }
    void afterClear() override;
    bool checkBeforeSave() override;
    bool checkBeforeWrite(bool adding) override;
};

extern TYGJBZL_YGGZPZ* YGJBZL_YGGZPZ;
