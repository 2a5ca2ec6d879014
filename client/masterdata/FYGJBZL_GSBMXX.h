#pragma once
// 公司部门信息: one department's detail columns (name, superior, contact,
// head, date, custom fields) viewed, added or modified by its number. The
// tree of departments is kept in 公司部门管理; this window lives for the
// whole run and nothing opens it yet (open() for a later opener).
#include "client/kit/RecordDialog.h"

class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TYGJBZL_GSBMXX : public RecordDialog {
    Q_OBJECT
public:
    static const QString kTable;  // YGJBZL_GongSiBuMenXiangXi_SJB

    explicit TYGJBZL_GSBMXX(QWidget* parent = nullptr);

    // The start-up instance with the mode, the department number (view and
    // modify) and the caption, shown without waiting.
    static TYGJBZL_GSBMXX* open(QObject* opener, const QString& GongNeng, const QString& number, const QString& caption);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;            // 编号
    QLineEdit* Edit2;            // 部门
    DropDownBox* ComboBox6;      // 上级 (department names only)
    QComboBox* ComboBox1;        // 电话
    QComboBox* ComboBox2;        // 传真
    QComboBox* ComboBox3;        // 信箱
    QComboBox* ComboBox4;        // 网址
    QLineEdit* Edit3;            // 地址
    QPlainTextEdit* Memo1;       // 备注
    QDateEdit* DateTimePicker1;  // 创建日期
    DropDownBox* ComboBox5;      // 部门领导 (employee names)
    // The frame's 确定 and 关闭 are 保存 and 退出 here.
    QPushButton* SpeedButton1;  // 帮助 (no action)
    QPushButton* SpeedButton2;  // 保存
    QPushButton* SpeedButton3;  // 退出
    QGroupBox* GroupBox2;       // the custom fields
    QFrame* Panel1;
    QToolButton* SpeedButton4;  // widen
    QToolButton* SpeedButton5;  // narrow

public slots:
    void SpeedButton2Click() { save(); }
    void SpeedButton3Click() { closeClicked(); }
    void ComboBox5DropDown();
    void ComboBox6DropDown();

    // 退出 asks unless the dialog only shows a department ("公司部门详细").
    void closeClicked() override;

protected:
    void prepareAdd() override;
    void fillFrom(ClientDataSet& row) override;
    void writeTo(ClientDataSet& row) override;
};

extern TYGJBZL_GSBMXX* YGJBZL_GSBMXX;
