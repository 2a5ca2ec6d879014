#pragma once
// 电器档案详细: one appliance archive viewed, added or modified, with the
// archive's custom entries on a second page. Every opener makes its own
// instance (open()), gives the mode, caller code, number and caption, and
// reads back what it needs when the editor closes (appliance()).
#include "client/kit/RecordDialog.h"

class CustomEntryPage;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;

class TWXYW_DQDAXX : public RecordDialog {
    Q_OBJECT
public:
    explicit TWXYW_DQDAXX(QWidget* parent = nullptr);

    // "电器档案详细", "电器档案添加" or "电器档案修改" by mode.
    static QString captionFor(const QString& GongNeng);
    // As every opener does: a new editor over opener with the mode, caller
    // code (empty: none) and appliance number, captioned by its mode, shown
    // modally and freed; refresh runs whenever it closes, saved or not.
    static int open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                    Refresh refresh = {});

    // What the editor shows as it closes (the intake takes it over, saved
    // or not).
    struct Appliance {
        QString number, category, kind, model, code;
    };
    Appliance appliance() const;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 档案详细
    QWidget* TabSheet2;  // 档案自定信息
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;            // 电器编号
    QComboBox* ComboBox8;        // 客户编号
    QToolButton* SpeedButton8;   // customer chooser
    DropDownBox* ComboBox1;      // 电器类别
    QToolButton* SpeedButton3;   // category picker
    DropDownBox* ComboBox2;      // 电器品种
    QToolButton* SpeedButton4;   // kind picker
    DropDownBox* ComboBox3;      // 电器型号
    QToolButton* SpeedButton5;   // model picker
    QComboBox* ComboBox4;        // 机心编码
    QLineEdit* Edit2;            // 购买金额
    QDateEdit* DateTimePicker1;  // 购买日期
    QDateEdit* DateTimePicker2;  // 保修日期
    QLineEdit* Edit3;            // 售出单位
    QLineEdit* Edit4;            // 电话
    QLineEdit* Edit5;            // 详细地址
    QPlainTextEdit* Memo1;       // 备注
    QDateEdit* DateTimePicker3;  // 创建日期

    CustomEntryPage* ZiDingXinXi;  // the page of custom entries

public slots:
    void SpeedButton8Click();  // customer chooser, caller code "8"
    void SpeedButton3Click();  // category picker, caller code "1"
    void SpeedButton4Click();  // kind picker, preset with the category
    void SpeedButton5Click();  // model picker, preset with the kind
    void PageControl1Change();
    // Reloads the custom entries of this archive.
    void CL_ChaXun_SQL_a();

protected:
    void beforeShow() override;
    void afterShow() override;
    void afterClear() override;
    bool checkBeforeSave() override;

private:
    QString m_openedAs;  // the mode the opener asked for
};

extern TWXYW_DQDAXX* WXYW_DQDAXX;
