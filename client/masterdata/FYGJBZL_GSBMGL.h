#pragma once
// 公司部门管理: the company's departments kept as a tree; each department has
// a number, contact columns, a head, a creation date and the custom fields of
// its kind. Employees belong to a department by its ID (C_BuMenID of the
// employee). A modify changes the selected node's row whatever the number
// box says.
#include "client/kit/TreeEditor.h"

class CustomFieldArea;
class DropDownBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TYGJBZL_GSBMGL : public TreeEditor {
    Q_OBJECT
public:
    static const QString kTable;  // YGJBZL_GongSiBuMenXiangXi_SJB

    explicit TYGJBZL_GSBMGL(QWidget* parent = nullptr);

    QLineEdit* Edit1;            // 编号 C_BuMenID
    QLineEdit* Edit2;            // 部门 C_ZhuMingCheng
    QComboBox* ComboBox1;        // 电话
    QComboBox* ComboBox2;        // 传真
    QComboBox* ComboBox3;        // 信箱
    QComboBox* ComboBox4;        // 网址
    QLineEdit* Edit3;            // 地址
    QPlainTextEdit* Memo1;       // 备注
    DropDownBox* ComboBox5;      // 部门领导 (employee names)
    QDateEdit* DateTimePicker1;  // 创建日期
    CustomFieldArea* customFields;
    QGroupBox* GroupBox2;        // 自定部门信息
    QFrame* Panel1;
    QToolButton* SpeedButton6;   // widen
    QToolButton* SpeedButton7;   // narrow

public slots:
    void ComboBox5DropDown();
    void Panel1Click();

protected:
    void showRow(ClientDataSet* row) override;
    void writeRow(ClientDataSet* row, bool adding) override;
    void clearDetails() override;
};

extern TYGJBZL_GSBMGL* YGJBZL_GSBMGL;
