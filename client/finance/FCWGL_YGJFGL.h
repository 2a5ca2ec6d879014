#pragma once
// 员工奖罚管理: one reward or one fine for one employee, with its slip. The
// row moves no cash and no balance; the wage run counts it in the month of
// its date, the employee accounts list and void it. The row and its log row
// are stored together; a document number another workstation took in the
// same second moves on to the next.
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

class TCWGL_YGJFGL : public QDialog {
    Q_OBJECT
public:
    static const QString kTable;

    explicit TCWGL_YGJFGL(QWidget* parent = nullptr);

    // The employee chosen in the employee chooser: its row ID.
    QString KHID;
    // Record id; nothing sets it (the dialog always appends).
    QString ID;

    QLabel* Label2;    // document number
    QLabel* Label6;    // 奖励金额 / 罚款金额
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit1;  // 员工编号
    QLineEdit* Edit2;  // 员工姓名
    QToolButton* SpeedButton1;  // 选择
    QLineEdit* Edit3;  // amount
    QRadioButton* RadioButton1;  // 奖励
    QRadioButton* RadioButton2;  // 罚款
    QComboBox* ComboBox1;  // 事由
    QPlainTextEdit* Memo1; // 摘要
    QToolButton* SpeedButton2;  // 奖励 / 罚款: saves
    QToolButton* SpeedButton3;  // 关闭

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void RadioButton1Click();
    void RadioButton2Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormShow();
    void printSlip(bool reward, const QString& amount);

    // The document's key, renewed with its number: stored once, however often tried.
    DocumentKey m_key;
};

extern TCWGL_YGJFGL* CWGL_YGJFGL;
