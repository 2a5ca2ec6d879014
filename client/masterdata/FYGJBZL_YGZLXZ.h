#pragma once
// 员工资料选择: an employee picked, department by department, for a window of
// another subsystem. By the caller code the opener gave (YGZLXZ_YinYongMa),
// the chosen employee is written into that opener's fields and boxes, or,
// for the repair orders, assigned to the opener's order (a row of the order's
// staff) whose staff grid the opener then reloads. Each opener makes its own
// instance (open()); the start-up instance is kept for the run.
#include "client/kit/Chooser.h"

class DataSetModel;
class QTabWidget;
class QTableView;

class TYGJBZL_YGZLXZ : public Chooser {
    Q_OBJECT
public:
    static const QString kOrderStaff;  // WXYW_WeiXiuYuanGongXiangXi_SJB

    explicit TYGJBZL_YGZLXZ(QWidget* parent = nullptr);

    // As every opener does: a new chooser with the caller code, the
    // caption the opener gives it and, for the order assignments, the order
    // number in ID; shown modally and freed. Returns the dialog's result
    // (Accepted after a choice).
    static int open(QObject* opener, const QString& code, const QString& caption = QStringLiteral("员工资料选择"),
                    const QString& orderNumber = QString());

    QString ID;  // the order the assignment codes add the employee to

    ClientDataSet* SQL;    // the departments
    ClientDataSet* SQL_a;  // the department's employees, DBGrid1
    ClientDataSet* SQL_b;  // the current employee's contact numbers, DBGrid2
    DataSetModel* DataSource2;
    QTabWidget* PageControl2;
    QTableView* DBGrid2;
    QToolButton* ToolButton13;  // 添加 (hidden)
    QToolButton* ToolButton14;  // 修改 (hidden)
    QToolButton* ToolButton16;  // 删除 (hidden)
    QToolButton* ToolButton30;  // 详细

public slots:
    void ToolButton13Click();
    void ToolButton14Click();
    void ToolButton30Click();
    void DBGrid2DblClick();
    // Reloads the current employee's contact numbers.
    void CL_LianXi();

protected:
    void CL_XianShi() override;
    void rowsLoaded() override;

private:
    // Adds the chosen employee to the order ID with the contact number
    // current below; false (told) when the order has the employee already.
    bool assign(ClientDataSet& row, const QString& note);
    // The record window for the current employee, after the permission
    // check of operation code of 公司员工管理 (详细 is its fourth flag).
    void openRecord(const QString& code, const QString& GongNeng, const QString& number, const QString& caption);
};

extern TYGJBZL_YGZLXZ* YGJBZL_YGZLXZ;
