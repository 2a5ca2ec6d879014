#pragma once
// 员工教育培训管理: one education or training entry of an employee viewed,
// added or modified, found by the employee's number and its ID. One window
// for the run, shown without waiting by the employee list's education page
// (open()); every request loads the entry it names, and closing after an add
// or modify reloads the page.
#include "client/masterdata/EmployeeSubRecord.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class TYGJBZL_YGJYPXGL : public EmployeeSubRecord {
    Q_OBJECT
public:
    static const QString kTable;  // YGJBZL_YuanGongJiaoYuPeiXun_SJB

    explicit TYGJBZL_YGJYPXGL(QWidget* parent = nullptr);

    // The start-up instance with the mode, the employee's number, the
    // entry's ID (modify and view) and the caption of the mode, shown
    // without waiting; refresh runs when it closes after an add or modify.
    static TYGJBZL_YGJYPXGL* open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                  const QString& id, Refresh refresh = {});
    // "员工教育培训详细", "员工教育培训添加", "员工教育培训修改".
    static QString captionFor(const QString& GongNeng);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;            // 员工编号 (the opener's, disabled)
    QComboBox* ComboBox1;        // 教培分类
    QComboBox* ComboBox2;        // 教培方式
    QPlainTextEdit* Memo1;       // 专业内容
    QComboBox* ComboBox3;        // 学院机构
    QComboBox* ComboBox4;        // 责任导师
    QDateEdit* DateTimePicker1;  // 开始日期
    QDateEdit* DateTimePicker2;  // 结束日期
    QComboBox* ComboBox5;        // 培训费 (a number)
    QComboBox* ComboBox6;        // 支付人
    QComboBox* ComboBox7;        // 自付率 (a number)
    QPlainTextEdit* Memo2;       // 备注
};

extern TYGJBZL_YGJYPXGL* YGJBZL_YGJYPXGL;
