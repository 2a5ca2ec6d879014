#pragma once
// 打印模板配置: picks one of the 16 print templates, shows its stored layout
// on a sample slip (painted by the same code that prints), applies changed
// values to the sample, previews the stored layout through the shared print
// form and stores the changed values in Bdata.db. Writes no log rows: the
// layouts are this workstation's local file, not the shop's database.
#include "platform/report/Report.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {
class PageView;
}

class TWTWH_DYMBPZ : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEdits = 41;

    explicit TWTWH_DYMBPZ(QWidget* parent = nullptr);
    ~TWTWH_DYMBPZ() override;

    QTabWidget* PageControl1;     // 打印模块选择
    QTreeWidget* TreeView1;
    QPushButton* SpeedButton16;   // narrows / widens PageControl1
    QScrollArea* ScrollBox1;
    report::PageView* QuickRep1;  // the sample slip
    QTabWidget* PageControl2;     // 模板配置数据
    QPushButton* SpeedButton1;    // 预览
    QPushButton* SpeedButton2;    // 应用
    QPushButton* SpeedButton3;    // 保存
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;         // name of the loaded template
    // Edit(1) ... Edit(41) and GroupBox(1) ... GroupBox(17).
    QLineEdit* Edit(int n) const { return m_edits.at(n - 1); }
    QGroupBox* GroupBox(int n) const { return m_groups.at(n - 1); }
    // The sample's boxes: Label(1) is the title, Label(k + 1) line k.
    report::TextBox& Label(int n);
    report::Rule& QRHRule(int n);

    QString GongNengHao;
    // "Yes" after a template row was loaded, "No" after a failed load.
    QString MoBanJiaZai;

    // Captions of the groups of lines 3, 4 and 6 ... 14 for a template.
    static QStringList groupCaptions(const QString& templateName);

public slots:
    void TreeView1Change(QTreeWidgetItem* node);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton16Click();

private:
    void buildTree();
    void buildValues(QWidget* page);
    void loadTemplate(const QString& name);
    void showCaptions(const QString& name);
    void CL_QuanXian();
    void CL_GongNeng(const QString& code);
    void preview();
    void applyValues();
    void save();
    void setButtons(bool on);

    QVector<QLineEdit*> m_edits;
    QVector<QGroupBox*> m_groups;
};

extern TWTWH_DYMBPZ* WTWH_DYMBPZ;
