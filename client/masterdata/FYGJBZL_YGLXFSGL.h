#pragma once
// 员工联系方式管理: one contact number of an employee viewed, added or
// modified; a contact is found by the employee's number and the contact
// number itself. One window for the run, shown without waiting by the
// employee list's contact page (open()); every request loads the contact it
// names, and closing after an add or modify reloads the page.
#include "client/masterdata/EmployeeSubRecord.h"

class QLineEdit;
class QPlainTextEdit;

class TYGJBZL_YGLXFSGL : public EmployeeSubRecord {
    Q_OBJECT
public:
    static const QString kTable;  // YGJBZL_YuanGongLianXiFangShi_SJB

    explicit TYGJBZL_YGLXFSGL(QWidget* parent = nullptr);

    // The start-up instance with the mode, the employee's number, the
    // contact number (modify and view) and the caption of the mode, shown
    // without waiting; refresh runs when it closes after an add or modify.
    static TYGJBZL_YGLXFSGL* open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                  const QString& number, Refresh refresh = {});
    // "员工联系方式详细", "员工联系方式添加", "员工联系方式修改".
    static QString captionFor(const QString& GongNeng);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;       // 员工编号 (the opener's, disabled)
    QLineEdit* Edit2;       // 联系号码
    QComboBox* ComboBox1;   // 联系方式
    QComboBox* ComboBox2;   // 地址位置
    QPlainTextEdit* Memo1;  // 备注
};

extern TYGJBZL_YGLXFSGL* YGJBZL_YGLXFSGL;
