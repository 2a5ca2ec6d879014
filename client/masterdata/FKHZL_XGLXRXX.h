#pragma once
// 相关联系人详细信息: a further contact person of a customer, viewed, added
// or modified; the customer's number comes from the opener.
#include "client/kit/RecordDialog.h"

class QLineEdit;
class QPlainTextEdit;

class TKHZL_XGLXRXX : public RecordDialog {
    Q_OBJECT
public:
    static const QString kTable;  // KHZL_KehuLianXiRenXiangXi_SJB

    explicit TKHZL_XGLXRXX(QWidget* parent = nullptr);

    // As the contact panel opens it: a new instance with the mode, the
    // contact's ID (modify and view), the customer's number and the caption
    // of the mode, shown modally and freed; refresh runs on every close.
    static int open(QWidget* opener, const QString& GongNeng, const QString& id, const QString& number,
                    Refresh refresh = {});
    static QString captionFor(const QString& GongNeng);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;       // 编号 (the customer's, disabled)
    QLineEdit* Edit2;       // 姓名
    QComboBox* ComboBox1;   // 性别
    QLineEdit* Edit3;       // 关系
    QLineEdit* Edit4;       // 电话
    QLineEdit* Edit5;       // 传真
    QLineEdit* Edit6;       // 手机
    QLineEdit* Edit7;       // QQ
    QLineEdit* Edit8;       // MSN
    QLineEdit* Edit9;       // Email
    QLineEdit* Edit10;      // 地址
    QPlainTextEdit* Memo1;  // 备注
};

extern TKHZL_XGLXRXX* KHZL_XGLXRXX;
