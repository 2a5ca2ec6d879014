#pragma once
// 收支审核详细: one entry booked for audit, to view or to approve. Approving
// books it through the cash book with the amounts the approver confirms.
#include <QDialog>
#include <QString>

class ClientDataSet;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TCWGL_SHXX : public QDialog {
    Q_OBJECT
public:
    explicit TCWGL_SHXX(QWidget* parent = nullptr);

    QString Var_GongNeng;  // "0" view, "1" approve
    QString ID;            // ID of the pending row

    ClientDataSet* SQL;    // the pending row
    QLineEdit* Edit1;  // 项目
    QPlainTextEdit* Memo1;  // 摘要
    QLineEdit* Edit2;  // 收支类别
    QLineEdit* Edit3;  // 审核名称
    QLineEdit* Edit4;  // 登记日期
    QLineEdit* Edit5;  // 开票日期
    QLineEdit* Edit6;  // 经手人
    QLineEdit* Edit7;  // 发票号码
    QLineEdit* Edit8;  // 收支金额
    QLineEdit* Edit9;  // 开票金额
    QToolButton* SpeedButton1;  // 审核
    QToolButton* SpeedButton2;  // 关闭

public slots:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_income = true;
};
