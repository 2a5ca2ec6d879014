#pragma once
// 工资发放管理: the monthly wage sheet of every employee and the paid months.
// 生成 writes one line per employee for the month of the month picker: wage
// items, the loans, rewards and fines dated in the month and the commission
// on the business amounts of the month; the month's old lines and the new
// ones change in one session transaction, so a run never leaves half a
// sheet. 发放 only records that the month was paid (one row per month, kept
// unique by the database); a paid month is neither generated nor paid again.
// Every sum is exact: money in cents, a commission rate as its exact
// decimal, each amount written in its shortest form (3000, 1500.75).
#include "client/kit/ListWindow.h"

class QComboBox;
class QDateEdit;
class QTabWidget;
class QTableView;
class QToolButton;

class TCWGL_GZFFGL : public ListWindow {
    Q_OBJECT
public:
    static const QString kLines;   // wage lines
    static const QString kPaid;    // paid months

    explicit TCWGL_GZFFGL(QWidget* parent = nullptr);
    ~TCWGL_GZFFGL() override;

    // The month key of the month picker: "yyyy年MM月".
    QString monthKey() const;

    QDateEdit* DateTimePicker3;  // the month generated or paid
    // The lines tab "工资生成情况".
    QTabWidget* PageControl3;
    ClientDataSet* SQL_a;        // the wage lines shown
    QTableView* LinesGrid;
    QComboBox* ComboBox1;        // 员工编号或姓名
    QToolButton* ToolButton4;    // 查询 (operation 5)
    QToolButton* ToolButton30;   // 导出 of the lines
    QToolButton* ToolButton16;   // 打印 of the lines (hidden)

public slots:
    void ToolButton4Click();
    void ToolButton30Click();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin) override;
    void CL_HangGenSui() override;

private:
    void generate();
    void CL_GongZiShengCheng(const QString& key);
    void payOut();
    // The lines of a month into SQL_a, and the lines tab's buttons.
    void loadLines(const QString& key);
    void loadLines(const QString& where, const QVariantList& params);
    int loadMonth(const QString& key);
};

extern TCWGL_GZFFGL* CWGL_GZFFGL;
