#pragma once
// 损坏配件管理: the parts put into the appliance of an order, opened by the
// work forms. A part is taken out of the personal stock of the employee
// who is logged in (client/repair/PartsStock.h: never below zero, the stock
// and the part row together) or recorded as coming from a removed
// appliance. However it closes, the opener reloads its parts. A part taken
// from stock carries the dialog's key: one whose commit was never heard of
// is taken once.
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

class TWXYW_SHPJGL : public QDialog {
    Q_OBJECT
public:
    explicit TWXYW_SHPJGL(QWidget* parent = nullptr);

    // As the work forms open it: caller code ("0" carry-in, "1"
    // appointment repair, "2" installation and removal) and order number;
    // shown modally and freed.
    static int open(QWidget* opener, const QString& code, const QString& order);

    QString Var_YinYong;  // caller code
    QString DH;           // the order number
    QString JE;           // line total of 员工库存, "%10.2f" trimmed
    QString ME;           // line total of 拆机配件

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 员工库存
    QWidget* TabSheet2;  // 拆机配件

    // 员工库存
    QLineEdit* Edit1;           // search text
    QToolButton* SpeedButton1;  // 查询
    ClientDataSet* SQL;         // the operator's stock rows found
    QTableView* DBGrid1;
    QLineEdit* Edit2;   // 编号
    QLineEdit* Edit3;   // 名称
    QLineEdit* Edit4;   // 规格
    QLineEdit* Edit5;   // 单位
    QLineEdit* Edit6;   // 备注
    QLineEdit* Edit7;   // 数量
    QLineEdit* Edit8;   // 单价
    QLabel* Label1;     // 合计
    QCheckBox* CheckBox1;  // 连续添加
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 放弃

    // 拆机配件
    QLineEdit* Edit9;      // 名称
    QLineEdit* Edit10;     // 规格
    QComboBox* ComboBox1;  // 单位
    QLineEdit* Edit11;     // 数量
    QLineEdit* Edit12;     // 单价
    QLineEdit* Edit13;     // 备注
    QLabel* Label2;        // 合计
    QCheckBox* CheckBox2;  // 连续添加
    QPushButton* Button3;  // 确定
    QPushButton* Button4;  // 放弃

public slots:
    void SpeedButton1Click();  // search
    void Button1Click();       // take from the stock
    void Button3Click();       // a removed appliance's part

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void resetStockTab();
    void resetRemovedTab();
    void takeOver();
    void lineTotal(QLineEdit* count, QLineEdit* price, QString* field, QLabel* label);
    bool amountsGiven(QLineEdit* count, QLineEdit* price);
    void stockPartDone();
    bool m_shown = false;
    // The part from stock's key, renewed once it is taken: the next 确定 is the next part.
    DocumentKey m_key;
};
