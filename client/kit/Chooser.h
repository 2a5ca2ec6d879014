#pragma once
// The chooser every "资料选择" dialog is built on (customers, employees,
// merchants): the person finds a row (search box, tree) and presses 选择;
// the chooser then writes that row into the window that opened it and
// closes.
//
// The opener makes a new chooser, gives it its caller code and itself, and
// shows it modally; the code picks the writer from the chooser's table of
// caller codes (client/kit/OpenerWriters.h):
//
//   Chooser::open<TKHZL_KHZLXZ>(this, QStringLiteral("5"), QStringLiteral("客户资料选择"));
//
// A concrete chooser names its grid dataset (rows()), adds its record
// buttons to ToolBar2, fills the tree in CL_XianShi() and registers one
// writer per caller code with writesInto<T>(code, fn).
#include "client/kit/OpenerWriters.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class ClientDataSet;
class QComboBox;
class QLabel;
class QShowEvent;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;

class Chooser : public QDialog, public OpenerWriters {
    Q_OBJECT
public:
    // What a chooser states about itself.
    struct Config {
        QString caption;
        QString table;  // the table the rows come from
        QString searchHint;  // placeholder of the search box ComboBox1
        // The search: the columns joined end to end (a NULL one as empty
        // text) contain the box's text as typed. None: 查询 does nothing.
        QStringList fuzzyColumns;
        QString searchStatus;  // {n}
        // The tree filter: rows whose treeKeyColumn equals the ID the node keeps.
        QString treeKeyColumn;
        QString treeStatus;  // {n}
        // Or a tree of names: allNode, then one top-level node per row with
        // its nameTreeColumn (equal names give equal nodes), in ID order;
        // showing loads every row and fills it, a node lists the rows of its
        // name, allNode every row.
        QString nameTreeColumn;
        QString allNode;
        QVector<GridColumn> columns;  // DBGrid1

        QString chooseQuestion;  // asked before writing
        // 选择 without a row: this message (empty: nothing is said).
        QString nothingToChoose;
        ui::Icon nothingToChooseIcon = ui::Icon::Warning;
        // A double click on the grid while 选择 is disabled: this error
        // (empty: the double click goes to 选择 all the same).
        QString noChoiceText;
    };

    explicit Chooser(const Config& config, QWidget* parent = nullptr);
    ~Chooser() override;

    const Config& config() const { return m_config; }

    // Chooser::open<C>(opener, code, caption, preset), not QDialog::open().
    using OpenerWriters::open;

    // The rows shown in DBGrid1; its current row is the one chosen.
    ClientDataSet* rows() const { return m_rows; }

    QToolBar* ToolBar2;        // record buttons, then 关闭
    QToolButton* ToolButton1;  // 关闭
    // The record buttons, with addRecordButtons() only.
    QToolButton* ToolButton13 = nullptr;  // 添加
    QToolButton* ToolButton14 = nullptr;  // 修改
    QToolButton* ToolButton30 = nullptr;  // 详细
    QToolBar* ToolBar1;
    QComboBox* ComboBox1;       // search box (no list)
    QToolButton* ToolButton2;   // 查询
    QToolButton* ToolButton12;  // 选择
    QTreeWidget* TreeView1;
    QTableView* DBGrid1;
    DataSetModel* DataSource1;
    QStatusBar* StatusBar1;

    QString status() const;
    void setStatus(const QString& text);

public slots:
    void FormShow();
    void ToolButton1Click();   // 关闭: nothing written
    void ToolButton2Click();   // 查询
    void ToolButton12Click();  // 选择
    void DBGrid1DblClick();
    void TreeView1Change();
    void ToolButton13Click();  // 添加
    void ToolButton14Click();  // 修改
    void ToolButton30Click();  // 详细

protected:
    // Fills TreeView1 on showing (by default the tree of names, when the
    // config has one).
    virtual void CL_XianShi();
    // What 查询 (and Enter in the search box) runs; CL_ChaXun() by default.
    virtual void search() { CL_ChaXun(); }
    // The fuzzy search of the config.
    virtual void CL_ChaXun();
    // Rows for the selected node; the default is the tree filter of the config.
    virtual void treeChanged();
    // The question before writing; the config's by default.
    virtual QString chooseQuestion() const { return m_config.chooseQuestion; }
    // After every load, after the buttons were set.
    virtual void rowsLoaded() {}

    // Loads the rows of the table meeting where (all when empty) into
    // rows(), sets the buttons, calls rowsLoaded(); returns the count.
    int loadRows(const QString& where, const QVariantList& params);
    // A record button in ToolBar2, before 关闭.
    QToolButton* addRecordButton(const QString& caption, const QString& name);
    // The record buttons 添加, 修改 and 详细; 修改 and 详细 follow the rows.
    // Each runs openRecord() with its mode and the numberField of the
    // current row (none for 添加). hideAddModify: 添加 and 修改 are there
    // but not shown.
    void addRecordButtons(const QString& numberField, bool hideAddModify = false);
    // Opens the chooser's record dialog: "1" add, "2" modify, "0" view.
    virtual void openRecord(const QString& GongNeng, const QString& number) {
        Q_UNUSED(GongNeng);
        Q_UNUSED(number);
    }
    // A control enabled exactly while rows() has rows (选择 is one).
    void addRowWidget(QWidget* w);
    void updateRowButtons();
    // Places a pane (a detail grid) below DBGrid1.
    void setLowerPane(QWidget* pane);
    // The current row's value of a field as text ("" without rows).
    QString current(const QString& field) const;
    // The search box's text.
    QString searchText() const;

    void showEvent(QShowEvent* e) override;

private:
    Config m_config;
    ClientDataSet* m_rows;
    QVector<QWidget*> m_rowWidgets;
    QString m_numberField;
    QWidget* m_right = nullptr;
    QLabel* m_status = nullptr;
};
