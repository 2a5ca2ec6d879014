#pragma once
// 入库产品选择: finds a product (category tree or search), takes its
// purchase price, quantity and remark and adds it as a line of a purchase
// draft or order; refreshes the window that opened it when it closes.
#include "client/kit/QuanXian.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class ClientDataSet;
class DataSetModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTableView;
class QToolButton;
class QTreeWidget;

class TXSLB_RKCPXZ : public QDialog {
    Q_OBJECT
public:
    explicit TXSLB_RKCPXZ(QWidget* parent = nullptr);

    // A new chooser over opener, shown modally and freed.
    static int open(QObject* opener, const QString& caption, const QString& GongNeng, const QString& YinYong,
                    const QString& number);

    QString Var_GongNeng;  // "0" draft lines, "1" order lines
    QString Var_YinYong;
    QString C_CGDH;
    QString JE;
    QString GongNengHao;
    QPointer<QObject> opener;

    QTreeWidget* TreeView1;
    QComboBox* ComboBox1;
    QToolButton* SpeedButton1;  // 查询
    QToolButton* ToolButton1;   // 添加
    QToolButton* ToolButton2;   // 修改
    QToolButton* ToolButton3;   // 详细
    QToolButton* ToolButton4;   // 删除
    QToolButton* ToolButton5;   // 关闭
    QTableView* DBGrid1;
    ClientDataSet* SQL;
    DataSetModel* TSQL;
    QLineEdit* Edit1;  // 编号, 名称, 规格, 单位, upper and lower stock limit
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QPlainTextEdit* Memo2;  // description
    QLineEdit* Edit7;       // purchase price
    QLineEdit* Edit8;       // quantity
    QPlainTextEdit* Memo1;  // remark
    QLabel* Label12;
    QToolButton* SpeedButton2;  // 确定
    QCheckBox* CheckBox1;       // 连续添加
    QStatusBar* StatusBar1;

    // Opens the product detail window (GongNeng "1" add, "2" modify, "0"
    // view); a test may put an observer in its place.
    static void (*openProductDetail)(TXSLB_RKCPXZ* chooser, const QString& GongNeng, const QString& code);

    QString status() const;

public slots:
    void FormShow();
    void TreeView1Change();
    void SpeedButton1Click();  // 查询
    void SpeedButton2Click();  // 确定
    void DBGrid1CellClick();
    void amountChanged();
    void operationClick(const QString& code);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void listProducts(const QString& where, const QVariantList& params);
    void fillFromRow();
    void clearBoxes();

    PermissionGate m_gate;
    bool m_shown = false;
};
