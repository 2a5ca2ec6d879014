#pragma once
// 产品基本详细资料: one product viewed, added or modified, its category
// chosen in the category tree, with the product's custom entries on a
// second page. Every opener makes its own instance (open()).
#include "client/kit/RecordDialog.h"

class CustomEntryPage;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

class TXSYW_CPJBXXZL : public RecordDialog {
    Q_OBJECT
public:
    explicit TXSYW_CPJBXXZL(QWidget* parent = nullptr);

    // As every opener does: a new window with the mode ("0" view, "1" add,
    // "2" modify), the caller code ("0" the products list, "1" the purchase
    // product chooser, empty for the viewers) and the product code, shown
    // modally and freed; refresh runs as it closes for the codes "0" and "1".
    static int open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& code,
                    Refresh refresh = {});
    static QString captionFor(const QString& GongNeng);
    // The unit box's offers.
    static QStringList units();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 产品详细信息
    QWidget* TabSheet2;  // 产品自定信息
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;        // 编号
    QLineEdit* Edit2;        // 所属品种 (shows the held category's name)
    QPushButton* SpeedButton3;  // shows or hides the category tree
    QTreeWidget* TreeView1;  // the category tree, hidden at first
    QLineEdit* Edit3;        // 名称
    QLineEdit* Edit4;        // 规格
    QComboBox* ComboBox1;    // 单位
    QLineEdit* Edit5;        // 进货价
    QLineEdit* Edit6;        // 近进价
    QLineEdit* Edit7;        // 批发价
    QLineEdit* Edit8;        // 销售价
    QLineEdit* Edit9;        // 上限
    QLineEdit* Edit10;       // 下限
    QLineEdit* Edit11;       // 质保时间
    QPlainTextEdit* Memo1;   // 产品说明
    QPlainTextEdit* Memo2;   // 备注
    QDateEdit* DateTimePicker1;  // 创建日期

    CustomEntryPage* ZiDingXinXi;  // the page of custom entries

    // The held category's ID (I_PinZhongID); only a choice in the tree changes it.
    QString PinZhongID;

public slots:
    void SpeedButton3Click();
    void TreeView1Change();
    void PageControl1Change();
    // Reloads the custom entries of this product.
    void CL_ChaXun_SQL_a();

protected:
    void beforeShow() override;
    void fillFrom(ClientDataSet& row) override;
    void writeTo(ClientDataSet& row) override;
    void afterClear() override;

private:
    // Whether the category of that ID exists, and its name.
    static bool categoryName(const QString& id, QString* name);
};
