#pragma once
// 商家部门员工信息: a contact person in a department of a merchant, viewed,
// added or modified; the merchant's number comes from the opener.
#include "client/kit/RecordDialog.h"

class QLineEdit;
class QPlainTextEdit;

class TSJGL_SJBMYGXX : public RecordDialog {
    Q_OBJECT
public:
    static const QString kTable;  // SJGL_ShangJiaBuMenYuanGongLianXi_SJB

    explicit TSJGL_SJBMYGXX(QWidget* parent = nullptr);

    // As the staff page opens it: a new instance with the mode, the row's ID
    // (modify and view), the merchant's number and the caption of the mode,
    // shown modally and freed; refresh runs on every close.
    static int open(QWidget* opener, const QString& GongNeng, const QString& id, const QString& number,
                    Refresh refresh = {});
    static QString captionFor(const QString& GongNeng);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;       // 编号 (the merchant's, disabled)
    QComboBox* ComboBox1;   // 部门名称
    QComboBox* ComboBox2;   // 联系人
    QComboBox* ComboBox3;   // 手机
    QComboBox* ComboBox4;   // 电话
    QComboBox* ComboBox5;   // 传真
    QComboBox* ComboBox6;   // 信箱
    QComboBox* ComboBox7;   // QQ
    QComboBox* ComboBox8;   // 地址
    QPlainTextEdit* Memo1;  // 备注
};
