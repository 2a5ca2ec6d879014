#pragma once
// 销售产品添加: the line dialog. Picks a product out of warehouse stock with
// quantity, unit price, warranty end and remark, checks the quantity against
// the chosen stock row, and hands the line to its opener: mode "0" the sale
// slip, "2" the pick-up slip (each a sales::LineTaker), "1" a stored sales
// order (the line and its stock change stored together, with the line's
// key: a line whose commit was never heard of is added once).
#include "client/kit/Data.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

class ClientDataSet;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;

class TXSLB_TXCPTJ : public QDialog {
    Q_OBJECT
public:
    explicit TXSLB_TXCPTJ(QWidget* parent = nullptr);

    QString Var_GongNeng = QStringLiteral("0");
    QString Var_YinYong;
    QString C_XSDH;  // mode "1": the order the line goes into
    QString JE = QStringLiteral("0.00");

    // The window the line goes to (mode "0" and "2"), or that is reloaded (mode "1").
    void setOpener(QObject* opener) { m_opener = opener; }
    QObject* opener() const { return m_opener.data(); }

    QToolBar* ToolBar1;
    QToolButton* ToolButton1;  // 添加: no action
    QToolButton* ToolButton2;  // 修改
    QToolButton* ToolButton3;  // 详细
    QToolButton* ToolButton4;  // 关闭
    QTreeWidget* TreeView1;
    QLineEdit* Edit1;  // search
    QPushButton* SpeedButton1;  // 查询
    ClientDataSet* SQL;    // products, DBGrid1
    ClientDataSet* SQL_a;  // stock rows of the product, DBGrid2
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    QLineEdit* Edit2;  // 仓库编号
    QLineEdit* Edit3;  // 仓库名称
    QLineEdit* Edit4;  // 产品编号
    QLineEdit* Edit5;  // 产品名称
    QLineEdit* Edit6;  // 规格
    QLineEdit* Edit7;  // 单位
    QDateEdit* DateTimePicker1;  // 保修时间
    QLineEdit* Edit8;  // 产品数量
    QComboBox* ComboBox1;  // 单价
    QLineEdit* Edit9;  // 备注
    QRadioButton* RadioButton1;  // 销售价
    QRadioButton* RadioButton2;  // 批发价
    QLabel* Label_JE;
    QCheckBox* CheckBox1;  // 连续添加
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 放弃

    void loadTree();
    void categoryChosen();
    void search();
    void productRefresh();
    void warehouseRefresh();
    void priceChosen();
    void CL_JiSuan();  // the line amount
    void accept() override;  // 确定

protected:
    void showEvent(QShowEvent* e) override;
    // The line as it goes to a slip (mode "0" and "2").
    struct Picked {
        QString code, name, spec, unit, price, quantity, remark, categoryId;
    };
    Picked picked() const;
    // What the product refresh sets when the list is empty.
    void clearProduct();
    // The current product's warranty in whole days; a stored text that is
    // none reads as no warranty, told once per product and search.
    qint64 warrantyDays();
    QSet<QString> m_warrantyTold;  // the products (row IDs) whose warranty was told
    QString m_emptyQuantity = QStringLiteral("1");  // the quantity then
    void done(int r) override;

private:
    bool takeIntoOrder();
    void lineStoredBefore(const QString& text);
    // The line's key (mode "1"), renewed once it is stored: the next 确定 is the next line.
    DocumentKey m_key;

    QPointer<QObject> m_opener;
    QString m_warehouseId;  // C_CangKuID of the current stock row
    bool m_shown = false;
};

extern TXSLB_TXCPTJ* XSLB_TXCPTJ;
