#pragma once
// What the counter slips share (the sale slip and the return slip): the
// heading with number and date, the walk-in / on-file customer row and its
// chooser, the line tools, the 16 × 12 line grid with its recompute, the
// total and the paid amount. A slip adds its own row below the customer's,
// its footer and what it does with the lines.
#include "client/kit/Data.h"
#include "client/sales/SlipLines.h"

#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

class CounterSlip : public QDialog, public sales::LineTaker {
    Q_OBJECT
public:
    // The customer chosen in the customer chooser: its row ID.
    QString KHID;
    QString DanHao;  // the slip number
    // The slip's key, renewed with its number: a slip stored by a try whose
    // end the window never heard is not stored again.
    DocumentKey slipKey;
    QLabel* Label_DanHao;
    QDateEdit* DateTimePicker1;
    QCheckBox* CheckBox1;  // 流动客户 / 固定客户
    QComboBox* ComboBox1;  // 客户名称
    QComboBox* ComboBox2;  // 联系方式
    QComboBox* ComboBox3;  // 详细地址
    QLabel* Label_HeJi;    // 合计金额
    QLineEdit* Edit1;      // 实付
    sales::SlipGrid* StringGrid1;
    QToolButton* SpeedButton1;  // 选择客户资料
    QToolButton* SpeedButton3;  // 添加销售产品
    QToolButton* SpeedButton4;  // 删除销售产品
    QToolButton* SpeedButton5;  // 清空销售产品

    int lineCount() const { return m_lineCount; }
    // The lines' total; 0 while it leaves the amounts (totalPastBound).
    qint64 totalCents() const { return m_total; }
    // A line, or the sum of the lines, leaves the amounts: 合计 shows the
    // kit's words instead of a figure, 实付 is left empty.
    bool totalPastBound() const { return m_pastBound; }

    bool takeLine(const sales::SlipLine& line) override;
    void CL_JiSuan();  // recompute
    void customerModeChanged();
    void deleteLine();
    void clearLines();

protected:
    CounterSlip(const QString& caption, const QString& heading, const QString& customerCode, QWidget* parent);
    // The number after "单号：": prefix + the time, past the last one shown.
    void renumber(const QString& prefix);
    // The slip's number as stored.
    void showNumber(const QString& number);
    // Empties every line row; total and line count 0.
    void emptyLines();
    // The customer mode changed: the slip's own controls.
    virtual void customerModeExtras(bool /*onFile*/) {}
    virtual void addLine() = 0;

    QGridLayout* boxes;  // row 0 the customer; the slip's own rows below
    QHBoxLayout* foot;

private:
    QString m_customerCode;
    int m_lineCount = 0;
    qint64 m_total = 0;
    bool m_pastBound = false;
    bool m_computing = false;
};
