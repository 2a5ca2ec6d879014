#pragma once
// The editor shared by the hierarchies kept in tree tables (income/expense
// categories, customer regions, departments, product categories).
//
// A tree row holds its own path code C_ZhuID (one 10-character segment per
// level, from the top ancestor down), the parent's code C_ZiID (its own code
// at the top level), its name C_ZhuMingCheng, its name path C_ZiMingCheng
// (names joined by "/"), the parent's name path C_MuMingCheng and a remark.
// A new segment is a zero-padded number one above the largest segment of its
// level, so codes never repeat (a time stamp without the month did); a
// unique index on C_ZhuID backs this against two workstations adding at once.
// Rows are found, changed and deleted by their ID, which each tree node keeps
// in its data; the node text is only for reading.
//
// A window derives from TreeEditor, hands its configuration to the
// constructor, makes its detail controls in GroupBox1 and registers them;
// the hooks add what its table holds beyond the tree columns.
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class ClientDataSet;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// One row of a tree table.
struct TreeRow {
    qint64 id = 0;
    QString zhuId;         // C_ZhuID
    QString ziId;          // C_ZiID
    QString zhuMingCheng;  // C_ZhuMingCheng
    QString ziMingCheng;   // C_ZiMingCheng
    QString muMingCheng;   // C_MuMingCheng
    QString beiZhu;        // C_BeiZhu
};

// All rows of a tree table in path order (every row after its parent), read
// with one query through ds (GOSQL when null).
QVector<TreeRow> readTreeRows(const QString& table, ClientDataSet* ds = nullptr);
// Refills tree: node text name + "-" + ID, the row's ID in the node's data,
// each row under the node of its C_ZiID (at the top when that is its own code
// or no such row exists), fully expanded. Emits no selection signals.
void buildTree(QTreeWidget* tree, const QVector<TreeRow>& rows);
// The row ID a node keeps; 0 for none.
qint64 treeItemId(const QTreeWidgetItem* item);
// The node of a row ID, or nullptr.
QTreeWidgetItem* findTreeItem(QTreeWidget* tree, qint64 id);

struct TreeEditorTexts {
    // The texts made the usual way from the noun of the tree's nodes:
    // "是否添加当前" + noun, noun + "添加失败", "添加" + noun (log),
    // "当前" + noun + "不存在或已删除", "是否删除当前" + noun, and so on; a
    // child add shares the texts of an add. A window then sets the rest and
    // the ones it words otherwise.
    static TreeEditorTexts forNoun(const QString& noun);

    QString caption;          // the window caption outside an add
    QString siblingCaption;   // add caption: "添加>>" + parent's name path + this
    QString childCaption;     // add caption: "添加>>" + selected name path + this
    QString emptyName;        // error
    QString emptyNumber;      // number-keyed trees: error
    QString numberExists;     // number-keyed trees: warning, the add goes on
    QString noParent = QStringLiteral("请选择上级类别");
    QString noModifySelection;
    QString askAdd;
    QString askAddChild;
    QString askModify;
    QString modifyGone;
    QString addFailed;
    QString addChildFailed;
    QString modifyFailed;
    QString added;
    QString childAdded;
    QString modified;
    QString logAdd;           // log action before the name (add, sibling or child)
    QString logModify;        // log action before the name
    QString noDeleteSelection;
    QString askDelete;
    QString deleteGone;
    QString hasChildren;
    QString deleted;
    // The popup items for add sibling, add child and delete; empty: the tree
    // has no popup menu.
    QStringList popup;
};

struct TreeEditorConfig {
    QString table;
    // The permission module (its menu caption). Every change is checked
    // again before it is made, so a window left open across a change of
    // login serves only who may use the module.
    QString module;
    // A child is refused when the selected node's parent name path has this
    // many characters; 0: no limit.
    int depthLimit = 0;
    // Operation flag positions of add, modify and delete; 0: the module row
    // alone allows it.
    int addPosition = 0;
    int modifyPosition = 0;
    int deletePosition = 0;
    // Number-keyed trees: the number column (its box is registered with
    // setNumberBox); a new node gets a time-made number that must be new.
    QString numberColumn;
    int nameMaxLength = 8;  // 0: no limit
    // Whether the rows keep their name paths C_ZiMingCheng / C_MuMingCheng;
    // trees without them leave both empty.
    bool namePaths = true;
    TreeEditorTexts texts;
};

class TreeEditor : public QDialog {
    Q_OBJECT
public:
    const TreeEditorConfig& config() const { return m_config; }

    QTreeWidget* TreeView1;
    QGroupBox* GroupBox1;        // the detail group, filled by the window
    QPushButton* SpeedButton1;   // add a sibling
    QPushButton* SpeedButton2;   // add a child
    QPushButton* SpeedButton3;   // delete
    QPushButton* SpeedButton4;   // 确定
    QPushButton* SpeedButton5;   // 关闭 / 放弃
    // The popup menu (nullptr when the window has none).
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;  // 展开树形
    QAction* N2 = nullptr;  // 更新树形
    QAction* N4 = nullptr;  // add a sibling
    QAction* N5 = nullptr;  // add a child
    QAction* N6 = nullptr;  // delete
    QAction* N9 = nullptr;  // 退出

    // The selected row: its ID and columns, and the segment of the node
    // being added.
    QString EID;
    QString EC_ZhuID;
    QString EC_ZiID;
    QString EC_ZiMingCheng;
    QString EC_MuMingCheng;
    QString Eph;

    ClientDataSet* SQL;

    // "0" modify (idle), "1" adding a sibling, "2" adding a child.
    QString mode() const { return m_mode; }
    QLineEdit* nameBox() const { return m_name; }
    QPlainTextEdit* remarkBox() const { return m_remark; }
    QLineEdit* numberBox() const { return m_number; }  // nullptr without a number column

public slots:
    void FormShow();
    void TreeView1Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void N1Click();
    void N2Click();

protected:
    TreeEditor(const TreeEditorConfig& config, QWidget* parent);

    // The window's controls in GroupBox1. The name box ignores "-" and "/";
    // Enter in the remark box presses 确定 (unless enterConfirms is false:
    // then Enter breaks the line).
    void setNameBox(QLineEdit* edit);
    void setRemarkBox(QPlainTextEdit* memo, bool enterConfirms = true);
    void setNumberBox(QLineEdit* edit);

    // The selected row was read into row: fill the window's own controls.
    virtual void showRow(ClientDataSet* row);
    // Write the window's own columns into the appended or edited row.
    virtual void writeRow(ClientDataSet* row, bool adding);
    // Empty the detail fields (name and remark here).
    virtual void clearDetails();

    void showEvent(QShowEvent* e) override;

private:
    enum class Operation { Add, Modify, Delete };
    bool permits(Operation op);
    void rebuild();
    void startAdd(const QString& mode, const QString& caption);
    void finish();
    void setEditing(bool editing);
    void clearSelection();
    void clearNumber();
    QString nextSegment(int parentLength);
    bool confirmModify(const QString& name);
    bool confirmAdd(const QString& name);

    TreeEditorConfig m_config;
    QString m_mode = QStringLiteral("0");
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QLineEdit* m_number = nullptr;
    QString m_proposed;  // the number startAdd proposed
    DocumentKey m_key;   // renewed with it: a node added once, however often tried
};
