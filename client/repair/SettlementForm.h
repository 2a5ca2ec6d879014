#pragma once
// The settlement form of a repair order: one class for the carry-in pick-up
// (送修业务取机) and the return receipts of an appointment repair (预约维修回单)
// and of an installation or removal (安装拆机回单), driven by the order-kind
// table. It shows the order with its money overview, charge items and
// employees with their shares and the warranty, and settles the order:
// money registered through the payment dialog, the loans dialog or the
// merchant chooser, then the order closed with everything that goes with it
// (Settlement.h), then the slip, the follow-up and the customer's text.
#include "client/repair/OrderKinds.h"
#include "client/repair/Settlement.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class DataSetModel;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolButton;

class SettlementForm : public QDialog {
    Q_OBJECT
public:
    // The settlement form of base; the installation form serves removals too
    // (Var_YinYong "1").
    SettlementForm(repair::Kind base, QWidget* parent);

    // The kind the form settles.
    const repair::OrderKind& kind() const;

    QString Var_YinYong;
    // What the merchant chooser writes back (its row ID and "1"); read by the
    // commit only after the chooser it opened itself returned.
    QString I_SJID;
    QString YesNo;

    ClientDataSet* SQL;    // the order row
    ClientDataSet* SQL_a;  // custom entries of the appliance
    ClientDataSet* SQL_b;  // parts
    ClientDataSet* SQL_c;  // charge items
    ClientDataSet* SQL_d;  // employees

    QLineEdit* Edit1;   // 业务编号
    QLineEdit* Edit2;   // 电器类别
    QLineEdit* Edit3;   // 电器品种
    QLineEdit* Edit4;   // 电器型号
    QLineEdit* Edit5;   // 机心编码
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit10;
    QLineEdit* Edit8;   // 预报价
    QLineEdit* Edit9;   // 预收款
    QLineEdit* Edit11;  // 配件费用
    QLineEdit* Edit12;  // 项目金额
    QLineEdit* Edit13;  // 服务金额
    QLineEdit* Edit14;  // 其它费用
    QLineEdit* Edit15;  // 实收金额
    QLineEdit* Edit16;  // 分红金额
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label10;
    QLabel* Label23;  // 合计金额
    QLabel* Label21;  // 减预合计
    QPlainTextEdit* Memo1;  // 处理情况
    QPlainTextEdit* Memo2;  // the job
    QPlainTextEdit* Memo3;  // warranty note
    QPlainTextEdit* Memo5;  // 维修记要
    QPlainTextEdit* Memo6;  // 相关说明
    QGroupBox* GroupJob;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QCheckBox* CheckBox1;  // 客户欠款
    QCheckBox* CheckBox2;  // 维修跟踪
    QCheckBox* CheckBox3;  // 短信提醒
    QDateEdit* DateTimePicker1;  // warranty from
    QDateEdit* DateTimePicker2;  // warranty to
    QTabWidget* PageControl1;
    QWidget* TabSheetStaff;
    QWidget* TabSheetParts;
    QWidget* TabSheetItems;
    QWidget* TabSheetNotes;
    QWidget* TabSheetWarranty;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    QTableView* DBGrid3;
    QTableView* DBGrid4;
    QToolButton* ToolButton5;   // item 添加
    QToolButton* ToolButton7;   // item 删除
    QToolButton* ToolButton9;   // employee 添加
    QToolButton* ToolButton11;  // employee 删除
    QToolButton* SpeedButton1;  // commit
    QToolButton* SpeedButton2;  // 放弃
    QToolButton* SpeedButton3;  // share 确定
    QToolButton* SpeedButton4;  // archive 修改
    QToolButton* SpeedButton5;  // archive 详细
    QStatusBar* StatusBar1;

    // The parts amount, the items amount and the total as the totals last ran
    // (the total 0 while it leaves the amounts).
    qint64 partsCents() const { return m_parts; }
    qint64 itemsCents() const { return m_items; }
    qint64 totalCents() const { return m_total; }

public slots:
    void CL_TongJiSQL_b();
    // Called back by the charge-item picker as it closes and by the employee
    // chooser after it added an employee.
    virtual void CL_TongJiSQL_c();
    virtual void CL_TongJiSQL_e();
    void CL_ChaXun_GOSQL_d();
    void CL_TongJi_HJJE();

    void SpeedButton1Click();  // commit
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void ToolButton5Click();
    void ToolButton7Click();
    void ToolButton9Click();
    void ToolButton11Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Customer {
        bool found = false;
        QString id, number, name, phone, mobile, address;
    };
    void load();
    void applyKind();
    void CL_TongJi_FHJE();
    // Edit9 and the prepayment counted from the order's stored one; false
    // (and told) when the stored text is no amount.
    bool readPrepayment();
    void amountChanged(QLineEdit* box, bool totals);
    void shareToCurrent();
    Customer customer();
    QString kindText() const;
    bool merchantJob() const;
    bool merchantStatement() const;
    void commit();
    settle::Order order() const;
    void afterSettlement(const QString& kindLine);
    void printSlip(const Customer& c, const QString& kindLine);
    void followUp(const Customer& c);
    void message(const Customer& c);
    // The archive editor in a mode (it captions itself by it).
    void openArchive(const QString& GongNeng);

    repair::Kind m_base;
    bool m_shown = false;
    bool m_loading = false;
    QString m_customerNumber, m_applianceNumber;
    qint64 m_parts = 0, m_items = 0, m_total = 0, m_prepaid = 0;
    bool m_totalPast = false;  // the total leaves the amounts
};
