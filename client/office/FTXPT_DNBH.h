#pragma once
// 电脑拨号: the dialling pad. A number typed or pressed on the pad is dialled
// through the phone-line monitor (the dial request, BoHao.h), and the caller
// can be handed on to an order intake, a sales slip or an affair note. One
// window for the run, shown without waiting; closing only hides it, and the
// number, the pad's digits and the chosen target stay for the next showing.
// Openers that preset a number write Edit1 only, not the pad's digits.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TTXPT_DNBH : public QDialog {
    Q_OBJECT
public:
    explicit TTXPT_DNBH(QWidget* parent = nullptr);

    QLineEdit* Edit1;             // the number
    QComboBox* ComboBox1;         // hand-off target
    QToolButton* SpeedButton13;   // 拨号
    QToolButton* SpeedButton14;   // 处理
    QToolButton* SpeedButton16;   // 关闭
    QPlainTextEdit* Memo1;        // a free note area

    // The pad's key for "0"-"9", "*" or "#".
    QToolButton* key(const QString& character) const;

    // The digits pressed on the pad so far; they outlive the window.
    static QString digits();

    // Shows the one pad, made under the main window when it is not yet;
    // a non-empty number is put into it first.
    static TTXPT_DNBH* showPad(const QString& number = QString());

public slots:
    void keyClick(const QString& character);
    void Edit1DblClick();
    void SpeedButton13Click();  // 拨号
    void SpeedButton14Click();  // 处理
    void SpeedButton16Click();  // 关闭

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QList<QToolButton*> m_keys;
};

extern TTXPT_DNBH* TXPT_DNBH;
