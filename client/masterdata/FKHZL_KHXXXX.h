#pragma once
// 客户详细信息: one customer viewed, added or modified, with the customer's
// custom entries on a second page. Every opener makes its own instance
// (open()); the start-up instance is kept for the run.
#include "client/kit/RecordDialog.h"

class CustomEntryPage;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

class TKHZL_KHXXXX : public RecordDialog {
    Q_OBJECT
public:
    static const QString kTable;        // KHZL_KeHuZiLiaoXiangXi_SJB
    static const QString kRegionTable;  // KHZL_KeHuQuYuXinangXi_SJB

    explicit TKHZL_KHXXXX(QWidget* parent = nullptr);

    // As every opener does: a new instance with the mode ("0" view, "1" add,
    // "2" modify), the caller code (empty: not set), the number to show and
    // the caption of the mode, shown modally and freed. refresh runs when it
    // closes, for the caller codes "0", "1" and "2".
    static int open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                    Refresh refresh = {});
    static QString captionFor(const QString& GongNeng);
    // The text columns a customer search joins (the list and the chooser).
    static QStringList searchColumns();

    // The region ID of the customer being edited (written to C_QuYuID).
    QString regionId() const { return m_regionId; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 客户详细信息
    QWidget* TabSheet2;  // 客户自定信息
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;       // 编号
    QComboBox* ComboBox1;   // 客户类别 (CheckBox1 连续添加 beside it)
    QLineEdit* Edit2;       // 客户名称
    QComboBox* ComboBox2;   // 主要联系人 (surnames)
    QComboBox* ComboBox3;   // form of address
    QLineEdit* Edit3;       // 电话
    QLineEdit* Edit4;       // 传真
    QLineEdit* Edit5;       // 手机
    QLineEdit* Edit6;       // QQ
    QLineEdit* Edit7;       // MSN
    QLineEdit* Edit8;       // Email
    DropDownBox* ComboBox4; // 客户区域
    QLineEdit* Edit9;       // 邮编
    QLineEdit* Edit10;      // 详细地址
    QToolButton* SpeedButton3;  // shows the address builder
    QPlainTextEdit* Memo1;  // 备注
    QDateEdit* DateTimePicker1;  // 创建日期

    // 详细地址选择
    QGroupBox* GroupBox2;
    QComboBox* ComboBox5;      // building number
    QRadioButton* RadioButton1;  // 栋
    QRadioButton* RadioButton2;  // 座
    QComboBox* ComboBox6;      // unit
    QLineEdit* Edit11;         // room
    QComboBox* ComboBox7;      // suffix
    QPushButton* SpeedButton4;   // 确定
    QPushButton* SpeedButton5;   // 放弃

    CustomEntryPage* ZiDingXinXi;  // the page of custom entries

public slots:
    void SpeedButton3Click();  // shows 详细地址选择
    void SpeedButton4Click();  // writes the built address
    void SpeedButton5Click();  // 放弃
    void ComboBox4DropDown();  // the region list from the table
    void ComboBox4Change();    // the region ID of the typed or chosen name
    void PageControl1Change();
    // Reloads the custom entries of this customer.
    void CL_ChaXun_SQL_a();

protected:
    void fillFrom(ClientDataSet& row) override;
    void writeTo(ClientDataSet& row) override;
    void afterClear() override;
    void beforeShow() override;

private:
    QString m_regionId;
};

extern TKHZL_KHXXXX* KHZL_KHXXXX;
