#pragma once
// 来电详细信息: where the front desk deals with a caller. It lists every
// recorded call of the number in Label1, finds the caller among the
// customers by telephone, mobile or fax, keeps a summary of a call, deletes
// a call, calls back, sends a text message and hands the caller on (order
// intake, sales slip, affair note). One window for the run, shown without
// waiting; every request to show it loads the number it names, also while
// it is visible. The summary page always belongs to the current call of the
// list, so 保存 writes into the call whose summary is shown.
#include "client/kit/QuanXian.h"
#include "platform/ui/Opening.h"

#include <QString>

class ClientDataSet;
class DataSetModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

class TBGZX_KHLDXX : public ui::LongLivedDialog {
    Q_OBJECT
public:
    static const QString kTable;  // BGZX_KehuLaiDianXiangXi_SJB

    explicit TBGZX_KHLDXX(QWidget* parent = nullptr);

    QLabel* Label1;   // the number looked at; "无任何来电信息" at first
    QLabel* Label17;  // the call's time as the opener words it
    QString Var_YinYong;

    QComboBox* ComboBox1;       // 业务类别: the hand-off target
    QToolButton* SpeedButton1;  // 确定 (hand-off)

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 客户信息
    QWidget* TabSheet2;  // 客户来电
    QWidget* TabSheet3;  // 来电摘要

    // 客户信息, read-only: 编号, 客户类别, 客户名称, 联系人, 电话, 传真, 手机,
    // QQ, MSN, Email, 客户区域, 邮编, 详细地址, 备注.
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QLineEdit* Edit14;

    // 客户来电
    QComboBox* ComboBox4;       // search box
    QToolButton* SpeedButton2;  // 查询
    QToolButton* SpeedButton3;  // 详细 (code 1)
    QToolButton* SpeedButton4;  // 删除 (code 2)
    QToolButton* SpeedButton5;  // 去电 (code 3)
    QToolButton* SpeedButton6;  // 短信 (code 4)
    QToolButton* SpeedButton7;  // 速记 (code 5)
    QTableView* DBGrid1;
    QStatusBar* StatusBar1;

    // 来电摘要
    QComboBox* ComboBox2;       // 业务事项
    QComboBox* ComboBox3;       // 重要等级
    QPlainTextEdit* Memo2;      // 摘要
    QPlainTextEdit* Memo3;      // 处理情况
    QPlainTextEdit* Memo4;      // 处理方式
    QToolButton* SpeedButton8;  // 保存

    ClientDataSet* SQL;    // the calls listed
    DataSetModel* TSQL;
    ClientDataSet* SQL_a;  // the customer found

    PermissionGate gate;
    QString GongNengHao;  // code of the last toolbar button

    // The status panel's text.
    QString status() const;

public slots:
    void FormShow();
    // The calls of the number in Label1.
    void CL_ChaXun_SQL();
    // The caller of the number in Label1 among the customers.
    void CL_ChaXun_SQL_a();
    void Label1Click();
    void SpeedButton1Click();  // 确定
    void SpeedButton2Click();  // 查询
    void operationClick(const QString& code);
    void CL_QuanXian();
    void SpeedButton8Click();  // 保存
    void DBGrid1DblClick();

protected:
    void showRequested() override { FormShow(); }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CL_GongNeng(const QString& code);
    // Looks number up among the customers; fills the customer page (or
    // empties it) and says whether one was found.
    bool lookUpCaller(const QString& number);
    void clearCustomer();
    // The summary page from the current call (empty without calls).
    void showSummary();
    void setRowButtons();
    void setStatus(const QString& text);
    QString currentNumber();
    void deleteCall();

    QLabel* m_status;
    QString m_region;      // the region name of the customer found
    qint64 m_summaryId = -1;  // the call whose summary the page shows
};

extern TBGZX_KHLDXX* BGZX_KHLDXX;
