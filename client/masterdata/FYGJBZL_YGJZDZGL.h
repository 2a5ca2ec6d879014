#pragma once
// 员工居住地址管理: one residence of an employee viewed, added or modified;
// a residence is found by the employee's number and its telephone. One
// window for the run, shown without waiting by the employee list's residence
// page (open()); every request loads the residence it names, and closing
// after an add or modify reloads the page.
#include "client/masterdata/EmployeeSubRecord.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class TYGJBZL_YGJZDZGL : public EmployeeSubRecord {
    Q_OBJECT
public:
    static const QString kTable;  // YGJBZL_YuanGongJuZhuDiZhi_SJB

    explicit TYGJBZL_YGJZDZGL(QWidget* parent = nullptr);

    // The start-up instance with the mode, the employee's number, the
    // residence's telephone (modify and view) and the caption of the mode,
    // shown without waiting; refresh runs when it closes after an add or modify.
    static TYGJBZL_YGJZDZGL* open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                  const QString& phone, Refresh refresh = {});
    // "员工居住地址详细", "员工居住地址添加", "员工居住地址修改".
    static QString captionFor(const QString& GongNeng);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;            // 员工编号 (the opener's, disabled)
    QComboBox* ComboBox1;        // 居住方式
    QComboBox* ComboBox2;        // 联系电话
    QComboBox* ComboBox3;        // 邮政编码
    QComboBox* ComboBox4;        // 住地联系人
    QComboBox* ComboBox5;        // 居住关系
    QDateEdit* DateTimePicker1;  // 居住起日
    QDateEdit* DateTimePicker2;  // 居住止日
    QComboBox* ComboBox6;        // 详细地址
    QPlainTextEdit* Memo1;       // 备注
};

extern TYGJBZL_YGJZDZGL* YGJBZL_YGJZDZGL;
