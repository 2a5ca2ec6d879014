#pragma once
// 员工取件管理: a technician's pick-up of parts from the warehouses into
// the personal stock, one slip at a time (modal, a new slip each opening).
// The employee comes from the employee chooser (caller code "7"), the lines
// from the sales line dialog in its pick-up mode; the commit is
// client/repair/PickUp.h.
#include "client/kit/Data.h"
#include "client/repair/PickUp.h"
#include "client/sales/SlipLines.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

class TWXYW_YGQJGL : public QDialog, public sales::LineTaker {
    Q_OBJECT
public:
    explicit TWXYW_YGQJGL(QWidget* parent = nullptr);

    // The grid: row 0 the titles, rows 1 to kLines the lines.
    static constexpr int kLines = 11;
    enum Column { Code = 1, Name, Spec, Unit, Price, Quantity, Amount, Warehouse, Remark, WarehouseId = 12 };

    // How 添加产品 (and Enter in the grid) opens the line dialog of the
    // sales subsystem in its pick-up mode ("2", caption "取件产品添加"),
    // which hands each line to takeLine; a test may put another in its place.
    static std::function<void(TWXYW_YGQJGL*)> lineDialog;

    // Writes a line into the first row without a code, puts the focus on
    // its quantity and recalculates; false (and told) when every row is
    // taken.
    bool addLine(const pickup::Line& line, const QString& warehouseName);
    // A line of the line dialog: its warehouse name and remark.
    bool takeLine(const sales::SlipLine& line) override;

    // The trimmed text of a cell.
    QString cell(int row, int column) const;

    QString KHID;  // the employee's row ID, written by the employee chooser
    QString DH;    // the slip number
    DocumentKey slipKey;  // renewed with the number: a slip stored once, however often tried
    QString HJJE;  // the slip total, "%10.2f" trimmed; empty past the amounts

    QLabel* Label2;               // 单号
    QDateEdit* DateTimePicker1;   // 日期
    QComboBox* ComboBox1;         // 员工编号
    QComboBox* ComboBox2;         // 员工姓名
    QComboBox* ComboBox3;         // 联系方式
    QToolButton* SpeedButton1;    // the employee chooser
    QTableWidget* StringGrid1;
    QLabel* Label9;               // 合计金额：
    QToolButton* ToolButton1;     // 添加产品
    QToolButton* ToolButton2;     // 删除产品
    QToolButton* ToolButton3;     // 清空产品
    QPushButton* Button1;         // 确定
    QPushButton* Button2;         // 退出

public slots:
    void SpeedButton1Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void Button1Click();
    void Button2Click();
    // Line amounts, the total and the last complete line.
    void CL_JiSuan();

private:
    void newSlip();
    void setCell(int row, int column, const QString& text);
    void clearLines();
    bool complete(int row) const;
    int m_last = 0;  // the last complete line, 0 for none
    bool m_pastBound = false;  // a line, or the total, leaves the amounts
};
