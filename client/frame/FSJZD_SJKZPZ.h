#pragma once
// 数据扩展配置: the titles of the five free columns C_ZiDing1 ... C_ZiDing5
// per record kind (SJZD_ShuJuKuoZhanPeiZhi_SJB, one row per kind). The
// company, department and employee windows read their kind's titles when
// their custom fields are opened; a kind without a row has none to show.
#include <QDialog>
#include <QString>

class ClientDataSet;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSJZD_SJKZPZ : public QDialog {
    Q_OBJECT
public:
    static const QString kTable;  // SJZD_ShuJuKuoZhanPeiZhi_SJB

    explicit TSJZD_SJKZPZ(QWidget* parent = nullptr);

    QTreeWidget* TreeView1;
    QLineEdit* Edit1;  // 自定标题1
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;  // 修改
    QToolButton* ToolButton2;  // 初始
    QToolButton* ToolButton3;  // 退出
    QToolButton* ToolButton4;  // 帮助 (does nothing)
    QStatusBar* StatusBar1;
    QLabel* Panel2;  // "系统提示："
    QLabel* Panel3;  // the chosen node's text
    ClientDataSet* SQL;

public slots:
    void FormShow();
    void TreeView1Click();
    void ToolButton1Click();  // 修改
    void ToolButton2Click();  // 初始
    void ToolButton3Click();  // 退出

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The boxes := the titles of the kind in Panel3 (the defaults when it has none).
    void loadKind();
    void showDefaults();
    QLineEdit* box(int i) const;
};

extern TSJZD_SJKZPZ* SJZD_SJKZPZ;
