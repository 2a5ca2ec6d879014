#pragma once
// 员工权限管理: the permission rows of one employee. The modules stand in a
// tree drawn from the module table; choosing one shows a box per operation
// of it (box i is flag position i), and saving turns the shown boxes into
// the row's flag string. Long-lived: the employee list hands it an employee
// with showFor(); closing only hides it.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVector>

class ClientDataSet;
class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QStatusBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

class TYGJBZL_YGQXGL : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBoxCount = 18;
    static const QString kTable;  // YGJBZL_YuanGongCaoZuoQuanXian_SJB

    explicit TYGJBZL_YGQXGL(QWidget* parent = nullptr);

    // Starts afresh for this employee (number, name) and shows the window,
    // also when it is shown already, so nothing of an earlier employee stays
    // chosen.
    void showFor(const QString& employeeNo, const QString& name);

    QTreeWidget* TreeView1;
    QVector<QCheckBox*> CheckBoxes;  // CheckBox1 ... CheckBox18
    QCheckBox* CheckBox(int i) const { return CheckBoxes.at(i - 1); }
    QPushButton* SpeedButton1;  // 添加权限 / 修改权限
    QPushButton* SpeedButton2;  // 删除权限
    QLabel* Label2;             // captions of the checked boxes
    QTableView* DBGrid1;
    ClientDataSet* SQL;         // the loaded row
    QStatusBar* StatusBar1;
    // Panel 0 the flag string (not shown), 2 the employee number, 4 the
    // name, 6 the chosen module; 1, 3, 5 their labels.
    QList<QLabel*> Panels;
    QString panel(int i) const;
    void setPanel(int i, const QString& text);

    // The node of a module name (or group caption), nullptr when none.
    QTreeWidgetItem* findNode(const QString& text) const;

public slots:
    void FormShow();
    void TreeView1Click();
    // A box was clicked: the flag string and the captions follow.
    void CheckBoxClick();
    void SpeedButton1Click();  // save
    void SpeedButton2Click();  // delete

private:
    void buildTree();
    void chooseModule(const QString& module, const QStringList& operations);
    void rebuildFlags();
    bool loadRow();
    void reset();
    bool rowLoaded() const;

    void showEvent(QShowEvent* e) override;
};

extern TYGJBZL_YGQXGL* YGJBZL_YGQXGL;
