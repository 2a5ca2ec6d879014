#pragma once
// 员工工作履历管理: one entry of an employee's work history viewed, added or
// modified, found by the employee's number and its ID. One window for the
// run, shown without waiting by the employee list's work-history page
// (open()); every request loads the entry it names, and closing after an add
// or modify reloads the page.
#include "client/masterdata/EmployeeSubRecord.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class TYGJBZL_YGGZLLGL : public EmployeeSubRecord {
    Q_OBJECT
public:
    static const QString kTable;  // YGJBZL_YuanGongGongZuoLvLi_SJB

    explicit TYGJBZL_YGGZLLGL(QWidget* parent = nullptr);

    // The start-up instance with the mode, the employee's number, the
    // entry's ID (modify and view) and the caption of the mode, shown
    // without waiting; refresh runs when it closes after an add or modify.
    static TYGJBZL_YGGZLLGL* open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                  const QString& id, Refresh refresh = {});
    // "员工工作履历详细", "员工工作履历添加", "员工工作履历修改".
    static QString captionFor(const QString& GongNeng);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;            // 员工编号 (the opener's, disabled)
    QComboBox* ComboBox1;        // 工作性质
    QComboBox* ComboBox2;        // 工作单位
    QComboBox* ComboBox3;        // 工作职位
    QComboBox* ComboBox4;        // 工作职责
    QDateEdit* DateTimePicker1;  // 入职日期
    QDateEdit* DateTimePicker2;  // 离职日期
    QDateEdit* DateTimePicker3;  // 结束日期
    QComboBox* ComboBox5;        // 上司姓名
    QComboBox* ComboBox6;        // 联系方式
    QPlainTextEdit* Memo1;       // 备注
};

extern TYGJBZL_YGGZLLGL* YGJBZL_YGGZLLGL;
