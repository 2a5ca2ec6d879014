#pragma once
// 公司账户详细: one company account viewed, added or modified. The balance is
// typed once, when the account is added; afterwards only fund allocations
// and merchant transfers move it, so a modify never writes it.
#include "client/kit/RecordDialog.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class TCWGL_GSZHXX : public RecordDialog {
    Q_OBJECT
public:
    static const QString kTable;      // CWGL_GongSiZhangHuXiangXi_SJB, the accounts
    static const QString kFlowTable;  // CWGL_GongSiZhangHuLiuDongQingKuang_SJB, their money flows
    static const QString kBalanceName;  // what M_ZhanghuZiJin is told by: "账户资金"

    explicit TCWGL_GSZHXX(QWidget* parent = nullptr);

    // As every opener does: a new dialog with the mode ("0" view, "1" add,
    // "2" modify), the caller code ("0" the account list, "1" the account
    // chooser), the account number and the mode's caption, shown modally
    // and freed; refresh runs on every close.
    static int open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                    Refresh refresh = {});
    static QString captionFor(const QString& GongNeng);
    // The columns an account search joins (the list and the chooser).
    static QStringList searchColumns();

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;       // 公司账号
    QComboBox* ComboBox1;   // 账户名称
    QComboBox* ComboBox4;   // 开户姓名
    QLineEdit* Edit2;       // 账户资金
    QComboBox* ComboBox2;   // 账户网址
    QComboBox* ComboBox3;   // 服务热线
    QPlainTextEdit* Memo1;  // 备注
    QDateEdit* DateTimePicker1;  // 创建日期

protected:
    void fillFrom(ClientDataSet& row) override;
    void writeTo(ClientDataSet& row) override;
    void afterClear() override;
    bool checkBeforeSave() override;
    void afterShow() override;
    void afterSaved(bool added) override;

public:
    void prepareAdd() override;
};
