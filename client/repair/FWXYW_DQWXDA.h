#pragma once
// 电器维修档案: past repair orders found by any of their numbers, with the
// parts, charge items, employees, repair notes and warranty of the order
// under the cursor. It only reads. The intake opens it for one order
// (open()); 电器详细 shows the order's appliance archive.
#include <QDialog>

class ClientDataSet;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TWXYW_DQWXDA : public QDialog {
    Q_OBJECT
public:
    explicit TWXYW_DQWXDA(QWidget* parent = nullptr);

    // As the intake does: a new lookup over opener with the order number in
    // the search box, searched, then shown modally and freed.
    static int open(QWidget* opener, const QString& orderNumber);

    QLineEdit* Edit1;           // search box
    QPushButton* SpeedButton1;  // 查询
    QPushButton* SpeedButton2;  // 电器详细
    QTableView* DBGrid1;        // orders
    QTabWidget* PageControl1;
    QTableView* DBGrid2;        // 损坏元件
    QTableView* DBGrid3;        // 维修项目
    QTableView* DBGrid4;        // 维修员工
    QPlainTextEdit* Memo1;      // 维修记要
    QLineEdit* Edit2;           // 保修时间 from
    QLineEdit* Edit3;           // 到
    QPlainTextEdit* Memo2;      // 保修说明

    ClientDataSet* SQL;    // orders
    ClientDataSet* SQL_a;  // parts
    ClientDataSet* SQL_b;  // charge items
    ClientDataSet* SQL_c;  // employees

public slots:
    void SpeedButton1Click();  // 查询
    void SpeedButton2Click();  // 电器详细
    // The details of the current order.
    void CL_XiangXi();

private:
    bool m_searching = false;
    int m_shownRow = -2;
};

extern TWXYW_DQWXDA* WXYW_DQWXDA;
