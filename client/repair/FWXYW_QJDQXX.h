#pragma once
// 弃机电器详细: one abandoned appliance added, modified or shown. Opened
// modally by the abandoned-appliance list (caller code "1") and by the order
// desk for an open order (caller code "2": the controls are preset, and the
// save also closes the order as 客户弃机). The money paid to the customer
// is chosen in the payment dialog and booked with the save, in its
// transaction: an entry that is not saved pays nothing.
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

#include <optional>

class DropDownBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class TWXYW_QJDQXX : public QDialog {
    Q_OBJECT
public:
    static const QString kTable;  // WXYW_KeHuQiJiDianQi_SJB

    explicit TWXYW_QJDQXX(QWidget* parent = nullptr);

    QString Var_GongNeng;  // "0" view, "1" add, "2" modify
    QString Var_YinYong;   // "1" the list, "2" the order desk
    QString I_KHID;        // customer number carried into the row

    QGroupBox* GroupBox1;  // 弃机信息
    QGroupBox* GroupBox2;  // 弃机说明
    QLineEdit* Edit1;        // 业务编号
    QComboBox* ComboBox1;    // 业务类别
    QComboBox* ComboBox2;    // 电器编号
    DropDownBox* ComboBox3;  // 电器类别
    DropDownBox* ComboBox4;  // 电器品种
    DropDownBox* ComboBox5;  // 电器型号
    QComboBox* ComboBox6;    // 弃机方式
    QComboBox* ComboBox7;    // 新旧状态
    QPlainTextEdit* Memo1;   // 弃机说明
    QLineEdit* Edit2;        // 支付金额, only through the payment dialog
    QPushButton* SpeedButton3;  // 支出
    QPushButton* SpeedButton1;  // 确定
    QPushButton* SpeedButton2;  // 关闭

    // Whether the last save stored the entry.
    bool saved() const { return m_saved; }

public slots:
    void FormShow();
    void SpeedButton1Click();  // 确定
    void SpeedButton2Click();  // 关闭
    void SpeedButton3Click();  // 支出

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    bool loadRow();
    void prepareNew();
    void save();
    bool store(bool adding);

    qint64 m_id = 0;  // the row shown in modify mode, or the one an add stored
    QString m_proposed;  // the number this window proposed
    DocumentKey m_key;   // renewed with it: an entry stored once, however often tried
    // The expense confirmed in the payment dialog, booked with the save.
    std::optional<cashbook::Entry> m_payment;
    // M_QJJE as stored: what was paid before.
    QString m_paid = QStringLiteral("0");
    bool m_shown = false;
    bool m_saved = false;
};
