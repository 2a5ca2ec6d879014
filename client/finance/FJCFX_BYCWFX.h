#pragma once
// 本月财务分析: the current month's income and expense day by day, in bars
// and lines. 统计 and 导出 go through the module's operation check.
#include "client/kit/ChartWindow.h"
#include "client/kit/QuanXian.h"

#include <QDate>

class ClientDataSet;

class TJCFX_BYCWFX : public ChartWindow {
    Q_OBJECT
public:
    explicit TJCFX_BYCWFX(QWidget* parent = nullptr);
    ~TJCFX_BYCWFX() override;

    QToolButton* ToolButton7;  // 导出
    ClientDataSet* SQL;        // the month's rows, for the export

    // The charts of the month of d (统计 uses the month of the click).
    void monthCharts(const QDate& d);

public slots:
    void ToolButton7Click();

protected:
    void CL_TongJi() override;

private:
    void CL_GongNeng(const QString& code);
    void exportMonth(const QDate& d);

    PermissionGate m_gate;
};

extern TJCFX_BYCWFX* JCFX_BYCWFX;
