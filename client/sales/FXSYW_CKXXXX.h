#pragma once
// 公司仓库详细信息: one warehouse viewed, added or modified, with the
// warehouse's custom entries on a second page. The warehouse list is its
// opener; each opening makes its own instance (open()).
#include "client/kit/RecordDialog.h"

class CustomEntryPage;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

class TXSYW_CKXXXX : public RecordDialog {
    Q_OBJECT
public:
    explicit TXSYW_CKXXXX(QWidget* parent = nullptr);

    // The mode ("0" view, "1" add, "2" modify), the caller code ("0" the
    // list) and the warehouse code; shown modally and freed, refresh runs
    // as it closes for code "0".
    static int open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& code,
                    Refresh refresh = {});
    static QString captionFor(const QString& GongNeng);
    // The text columns a warehouse search joins (the list).
    static QStringList searchColumns();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 仓库详细信息
    QWidget* TabSheet2;  // 仓库自定信息
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;          // 仓库编号
    QLineEdit* Edit2;          // 仓库名称
    DropDownBox* ComboBox1;    // 主负责人: the employees' names
    QLineEdit* Edit3;          // 联系方式
    QLineEdit* Edit4;          // 业务电话
    QLineEdit* Edit5;          // 业务传真
    QLineEdit* Edit6;          // 详细地址
    QPlainTextEdit* Memo1;     // 经营范围
    QPlainTextEdit* Memo2;     // 备注
    QDateEdit* DateTimePicker1;  // 创建日期

    CustomEntryPage* ZiDingXinXi;

public slots:
    void PageControl1Change();
    // Reloads the custom entries of this warehouse.
    void CL_ChaXun_SQL_a();

protected:
    void beforeShow() override;
};
