#pragma once
// 现金收支: the till of the system. Books one cash income or expense, directly
// (cash in hand, ledger, history, party row) or for audit, through the cash
// book. Openers that book their money here use the one typed call
// TCWGL_ZJSZ::ShouZhi(opener, preset) and read what was booked from its result.
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

#include <optional>

class ClientDataSet;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

// What an opener presets.
struct PaymentPreset {
    QString callerCode;  // ZJSZ_YinYongMa
    QString direction;   // "收入", "支出" or empty: the direction the opener requires
    QString caption;     // the log category; empty keeps "现金收支"
    cashbook::Party party = cashbook::Party::Customer;
    QString partyKey;    // row ID of the customer, merchant or employee
    QString partyName;
    QString item;
    QString summary;
    QString amount;
    QString invoiceAmount;  // empty: the amount
    QString invoiceNumber;  // as a rule the opener's document number
    // The direction checked and fixed.
    std::optional<cashbook::Direction> fixedDirection;
    bool directOnly = false;  // no booking for audit
    // The opener books the entry itself, with the document it belongs to
    // and in that document's transaction (cashbook::CashBook::bookInside):
    // 确定 checks the entry and hands it back; nothing is booked here.
    bool bookedByOpener = false;
    // The amount is what the opener's document owes: shown, not typed.
    bool fixedAmount = false;
    // The most the entry may be (a refund: what the document received);
    // negative: no bound.
    qint64 atMostCents = -1;
};

// What the opener gets back: what was booked in this opening, nothing else.
struct PaymentResult {
    bool booked = false;    // a direct booking was stored
    bool forAudit = false;  // booked for audit: not booked for the opener
    QString number;         // its document number
    QString amount;         // the amount booked; empty when nothing was
    qint64 cents = 0;
    // The result flag: "1" booked, "0" the cash in hand could not be
    // written, empty otherwise.
    QString YesNo;
    // bookedByOpener: the entry the person confirmed, for the opener to book.
    std::optional<cashbook::Entry> entry;

    // What the caller code hands the opener: the flag for the codes that
    // read it, the amount booked (or "0") for those that read an amount
    // ("2", "4", "8"); empty for the codes that read nothing.
    QString forCallerCode(const QString& code) const;
};

class TCWGL_ZJSZ : public QDialog {
    Q_OBJECT
public:
    explicit TCWGL_ZJSZ(QWidget* parent = nullptr);
    ~TCWGL_ZJSZ() override;

    // The typed call: a new dialog over opener with the preset, shown
    // modally and freed; 连续添加 is off, so it books once at most.
    static PaymentResult ShouZhi(QWidget* opener, const PaymentPreset& preset);

    QString Var_CanShu;    // the direction the opener requires
    QString Var_YinYong;   // caller code
    QString KeHuID;        // party key, written by the choosers
    QString Var_GongNeng;  // kept for openers; unused
    // Result flag of this opening.
    QString JieGuoBiaoZhi;
    // What was booked last in this opening.
    PaymentResult JieGuo;

    QLabel* Label12;  // document number
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit1;  // 金额
    QComboBox* ComboBox1;  // 项目
    QPlainTextEdit* Memo1;  // 摘要
    QComboBox* ComboBox2;  // 收支类别
    QRadioButton* RadioButton1;  // 收入
    QRadioButton* RadioButton2;  // 支出
    QLabel* Label6;
    QComboBox* ComboBox3;  // party name
    QToolButton* SpeedButton3;  // 选择
    QDateEdit* DateTimePicker2;  // 开票日期
    QLineEdit* Edit2;  // 开票金额
    QComboBox* ComboBox5;  // 发票号码
    QRadioButton* RadioButton3;  // 客户结算
    QRadioButton* RadioButton4;  // 商家结算
    QRadioButton* RadioButton5;  // 内部结算
    QRadioButton* RadioButton6;  // 其它结算
    QCheckBox* CheckBox1;  // 连续添加
    QRadioButton* RadioButton7;  // 直接收支
    QRadioButton* RadioButton8;  // 审核收支
    QComboBox* ComboBox4;  // 经手人
    QLabel* Label13;
    QToolButton* SpeedButton1;  // 确定
    QToolButton* SpeedButton2;  // 关闭
    ClientDataSet* SQL;

    cashbook::Party party() const;

public slots:
    void ComboBox2DropDown();
    void ComboBox2Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

signals:
    // On closing, whichever way: what the caller code hands the opener
    // (openers that show it without waiting listen here).
    void closedWith(const PaymentResult& result);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void partyChanged();
    void openChooser();
    void save();
    void print(const QString& way, const QString& number);
    void resetForNext();
    cashbook::Entry entry() const;

    bool m_closed = false;
    // The entry's key, renewed with its number: booked once, however often tried.
    DocumentKey m_key;
    // The opener books the entry (PaymentPreset::bookedByOpener).
    bool m_bookedByOpener = false;
    qint64 m_atMostCents = -1;
};
