#pragma once
// 商家详细信息: one merchant viewed, added or modified, with the merchant's
// custom entries on a second page. Every opener makes its own instance
// (open()); the start-up instance is kept for the run.
#include "client/kit/RecordDialog.h"
#include "platform/data/DataSetModel.h"

class CustomEntryPage;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

class TSJGL_SJXXXX : public RecordDialog {
    Q_OBJECT
public:
    static const QString kTable;  // SJGL_WangLaiShangJiaXiangXi_SJB

    explicit TSJGL_SJXXXX(QWidget* parent = nullptr);

    // As every opener does: a new instance with the mode ("0" view, "1" add,
    // "2" modify), the caller code ("0" the list, "1" the chooser), the
    // number to show and the caption of the mode, shown modally and freed.
    // refresh runs when it closes, for the caller codes "0" and "1".
    static int open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                    Refresh refresh = {});
    static QString captionFor(const QString& GongNeng);
    // The text columns a merchant search joins (the list and the chooser).
    static QStringList searchColumns();
    // The merchant lists' grid columns and export columns.
    static QVector<GridColumn> listColumns();
    static QVector<GridColumn> exportColumns();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 商家详细信息
    QWidget* TabSheet2;  // 商家自定信息
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;       // 编号
    QLineEdit* Edit2;       // 名称
    QComboBox* ComboBox1;   // 电话
    QComboBox* ComboBox2;   // 手机
    QComboBox* ComboBox3;   // 传真
    QComboBox* ComboBox4;   // QQ
    QComboBox* ComboBox5;   // 网址
    QComboBox* ComboBox6;   // 信箱
    QPlainTextEdit* Memo1;  // 银行账号
    QComboBox* ComboBox7;   // 法人代表
    QComboBox* ComboBox8;   // 邮政编码
    QComboBox* ComboBox9;   // 商家地址
    QPlainTextEdit* Memo2;  // 经营范围
    QPlainTextEdit* Memo3;  // 备注
    QDateEdit* DateTimePicker1;  // 登记日期
    QPushButton* SpeedButton3;   // 帮助

    CustomEntryPage* ZiDingXinXi;  // the page of custom entries

public slots:
    void PageControl1Change();
    // Reloads the custom entries of this merchant.
    void CL_ChaXun_SQL_a();

protected:
    void beforeShow() override;
};

extern TSJGL_SJXXXX* SJGL_SJXXXX;
