#pragma once
// 今日财务分析: one day of the cash ledger: income, expense and balance, the
// income and expense per category (bars and pies), and the day's rows with
// their totals. Each button goes through the module's operation check.
#include "client/kit/ChartWindow.h"
#include "client/kit/QuanXian.h"

class ClientDataSet;
class DataSetModel;
class QLabel;
class QStatusBar;
class QTableView;

class TJCFX_JRCWFX : public ChartWindow {
    Q_OBJECT
public:
    explicit TJCFX_JRCWFX(QWidget* parent = nullptr);
    ~TJCFX_JRCWFX() override;

    QToolButton* ToolButton5;  // 详细
    QToolButton* ToolButton7;  // 导出
    QTableView* DBGrid1;
    QStatusBar* StatusBar1;
    ClientDataSet* SQL;    // the category cursor
    ClientDataSet* SQL_a;  // the day's rows

    // Panel 0 of StatusBar1.
    QString status() const;

public slots:
    void ToolButton5Click();
    void ToolButton7Click();

protected:
    void CL_TongJi() override;

private:
    void CL_GongNeng(const QString& code);
    void charts();
    void detail();
    QString day() const;

    PermissionGate m_gate;
    DataSetModel* TSQL_a = nullptr;
    QLabel* m_panel0;
};

extern TJCFX_JRCWFX* JCFX_JRCWFX;
