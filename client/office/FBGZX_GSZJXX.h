#pragma once
// 公司租借详细: one rental added, modified or shown, opened modally by the
// rentals list. The deposit is confirmed in the payment dialog, opened
// modally from here, and booked together with the rental when it is saved:
// a new rental stores exactly the amount booked ("0" when none was), a
// stored one's deposit grows by it (never written back as shown). The
// customer and employee choosers write the renter into KeHuID and the boxes.
#include "client/finance/CashBook.h"
#include "client/kit/RowByIdDialog.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TBGZX_GSZJXX : public RowByIdDialog {
    Q_OBJECT
public:
    static const QString kTable;  // BGZX_GongSiZuJieXiangXi_SJB

    explicit TBGZX_GSZJXX(QWidget* parent = nullptr);

    // Var_YinYong: the list passes "0".
    // The renter chosen in a chooser: its number.
    QString KeHuID;

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;  // 客户租借
    QRadioButton* RadioButton2;  // 员工租借
    QRadioButton* RadioButton3;  // 其它租借
    QLabel* Label1;            // 客户名称, 员工名称 or 其它名称
    QComboBox* ComboBox1;      // renter name
    QToolButton* SpeedButton1; // the chooser
    QComboBox* ComboBox2;      // 联系方式
    QComboBox* ComboBox3;      // 证件名称
    QComboBox* ComboBox4;      // 证件号码
    QComboBox* ComboBox5;      // 详细地址
    QComboBox* ComboBox6;      // 租借品种
    QPlainTextEdit* Memo1;     // 相关附件
    QComboBox* ComboBox7;      // 租借方式
    QLineEdit* Edit1;          // 租借时间 (days)
    QLineEdit* Edit2;          // 租借金额 (per day)
    QLineEdit* Edit3;          // 租借压金, written by the deposit booking only
    QToolButton* SpeedButton2; // the deposit
    QDateEdit* DateTimePicker1;  // 开始时间
    QDateEdit* DateTimePicker2;  // 结束时间
    QDateEdit* DateTimePicker3;  // 登记日期 (shown only)
    QPlainTextEdit* Memo2;     // 摘要
    QCheckBox* CheckBox1;      // 到期提醒
    QPushButton* SpeedButton3; // 确定
    QPushButton* SpeedButton4; // 关闭

    // The rental kind held for the save and the print.
    QString kind() const { return m_kind; }
    // Whether a deposit is confirmed and waits to be booked with the rental.
    bool depositPending() const { return m_deposit.has_value(); }

public slots:
    void RadioButton1Click();  // any kind radio
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void prepareAdd() override;
    void fillFromRow() override;
    void showFound() override;
    QString closeQuestion() const override;
    // An unsaved rental leaves its deposit unbooked: the person is told.
    void beforeClose() override;

private:
    void writeFields();
    bool checkNumbers();
    void save();
    // Writes the row (appended, or read again and edited) and books the
    // pending deposit in one transaction; false when it was refused (and told).
    bool store(bool adding, const QString& action, const QString& result, const QString& failed);
    void print();
    QString depositText(qint64 bookedCents, const QString& booked) const;

    QString m_kind;
    // The deposit stored with the row when it was shown ("0" for an add).
    QString m_storedDeposit = QStringLiteral("0");
    std::optional<cashbook::Entry> m_deposit;
};
