#pragma once
// 公司借支管理: money a customer, a merchant or an employee owes the shop.
// Lending cash (the operator pays it out of the cash in hand), a repayment
// of a loan (the operator takes the cash in) and a business debt (no cash
// moves) each write the party's loan row; the two cash directions also move
// the operator's cash in hand and write the operator's settlement row and a
// history row. Everything of one booking is one session transaction.
//
// Openers hand their presets in and get what was booked back through one
// typed call:
//
//   LoanPreset p;
//   p.code = QStringLiteral("1");          // carry-in pick-up: a business debt
//   p.partyId = customerRowId;
//   p.partyName = mainContact;
//   p.unpaidCents = unpaid;
//   p.business = applianceText;
//   if (TCWGL_GSJZGL::open(this, p).booked) ...
//
// Caller codes: "" the menu; "1", "2", "3" the repair settlements (a
// customer's unpaid amount as a debt: lend and repay are not offered);
// "4" the loans tab of the employee money view (a repayment of the loan
// number handed in).
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

struct LoanPreset {
    QString code;           // GSJZGL_YinYongMa
    QString partyId;        // "1"-"3": the customer row's ID
    QString partyName;      // "1"-"3": the customer's main contact
    qint64 unpaidCents = 0; // "1"-"3": the amount left unpaid
    QString business;       // "1"-"3": the caller's text in the reason
    QString loanNumber;     // "4": the loan to repay
    // "1"-"3": the opener books the debt itself, with the document it
    // belongs to and in that document's transaction (bookDebtInside): 确定
    // checks it and hands it back; nothing is booked here.
    bool bookedByOpener = false;
};

// A business debt as the dialog checked it, for its opener to book.
struct LoanDebt {
    cashbook::Party party = cashbook::Party::Customer;
    QString partyId;    // the party's row ID
    QString number;     // "JZ" + time as proposed; a number taken meanwhile moves on
    QString signature;  // 电子签名
    QString reason;     // 事由
    QString summary;    // 摘要
    QString amount;     // as shown
    qint64 cents = 0;
    QString key;        // the dialog's DocumentKey: booked once, however often tried
};

// Books the debt as one part of the caller's session transaction on book's
// connection: the party's loan row under d.number (or the next free one)
// and its log row. Returns the number stored; throws BookingRefused when
// no number could be had.
QString bookDebtInside(cashbook::CashBook& book, const LoanDebt& d,
                       const cashbook::Operator& op = cashbook::Operator::current());

struct LoanResult {
    bool booked = false;
    QString direction;  // "借款", "还款" or "欠款"
    QString amount;     // the amount as stored
    qint64 cents = 0;
    QString number;     // the document number stored under
    // bookedByOpener: the debt the person confirmed, for the opener to book.
    std::optional<LoanDebt> debt;
};

class TCWGL_GSJZGL : public QDialog {
    Q_OBJECT
public:
    explicit TCWGL_GSJZGL(QWidget* parent = nullptr);

    // The typed call: a new dialog over opener with the preset, shown
    // modally and freed; what was booked comes back.
    static LoanResult open(QWidget* opener, const LoanPreset& preset);
    // The caller code's presets, as open() applies them before showing.
    void preset(const LoanPreset& p);
    // What the dialog booked (not booked until a booking was stored).
    const LoanResult& booking() const { return m_result; }

    QString Var_YinYong;  // caller code
    QString LB;           // party word: "客户", "商家" or "员工"
    // The party chosen in a chooser: its row ID and its name.
    QString JieZhiID;
    // "1" after a lend or debt booked for a caller.
    QString JieGuoBiaoZhi;

    QLabel* Label12;   // document number
    QLabel* Label13;   // title of the direction
    QLabel* Label5;    // party caption
    QLabel* Label6;    // 电子签名 / 还款金额
    QComboBox* ComboBox4;  // 经手人
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit1;  // 金额
    QComboBox* ComboBox1;  // 事由
    QPlainTextEdit* Memo1; // 摘要
    QLineEdit* Edit2;  // party name, from a chooser
    QToolButton* SpeedButton1;  // 选择
    QRadioButton* RadioButton1;  // customer
    QRadioButton* RadioButton2;  // merchant
    QRadioButton* RadioButton3;  // employee
    QRadioButton* RadioButton4;  // lend
    QRadioButton* RadioButton5;  // repay
    QRadioButton* RadioButton6;  // debt (hidden)
    QLineEdit* Edit3;  // signature, or the repaid amount
    QLineEdit* Edit4;  // loan number
    QToolButton* SpeedButton4;  // loan lookup
    QToolButton* SpeedButton2;  // 确定
    QToolButton* SpeedButton3;  // 关闭

public slots:
    void RadioButton1Click();
    void RadioButton4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    enum class Direction { Lend, Repay, Debt };
    Direction direction() const;
    void FormShow();
    bool lookUpLoan();
    void forgetLoan();
    void book();
    void lend(const QString& amount, qint64 cents);
    void repay(const QString& repaid, qint64 cents);
    void debt(const QString& amount);
    void printSlip(Direction d, const QString& amount);

    bool m_shown = false;
    // The loan a repayment goes to, as the lookup found it.
    QString m_loanId;
    QString m_loanNumber;
    QString m_loanTable;
    LoanResult m_result;
    bool m_bookedByOpener = false;
    // The booking's key, renewed with its number: booked once, however often tried.
    DocumentKey m_key;
};
