#pragma once
// A lower page of a list window listing the child rows of the list's current
// row (a customer's contacts, a merchant's staff, an employee's sub-records):
// the rows of one table that carry the current row's number, a search box
// and 查询 添加 修改 详细 删除 导出 打印 (打印 hidden). Every button first runs
// the list's check of one sub-operation code and does nothing more when it
// refuses. 添加, 修改 and 详细 open the window's own record dialog; the page
// searches, deletes (read back, logged) and exports by itself.
//
//   staff = addSubList(staffConfig(), [this](const QString& GongNeng, const QString& id) { ... });
//   staff->reload();  // after the list moved to another row
#include "platform/data/DataSetModel.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class ClientDataSet;
class ListWindow;
class QComboBox;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;

struct SubListConfig {
    QString caption;      // the page's tab
    QString code;         // the list's sub-operation code every button checks
    QString table;        // the child rows' table ...
    QString ownerColumn;  // ... and its column holding the owner's number
    QString ownerField;   // the list's field giving that number (trimmed)
    QVector<GridColumn> columns;

    // 查询: the search columns joined end to end contain the trimmed text.
    QString searchHint;
    QString emptySearch;  // error for an empty box
    QStringList searchColumns;
    QString searchStatus;  // written to the list's status, {n}; empty: none
    QString notFound;      // warning when nothing was found; empty: none

    // 删除: the row with the current row's deleteKey and the owner's number.
    QString deleteKey = QStringLiteral("ID");
    QString deleteQuestion, deleted, deleteFailed;
    QString deleteAction;       // log action ...
    QString deleteActionField;  // ... followed by this field of the row (trimmed); none when empty

    // 导出: the dialog's caption is the list's exportOwnerField (when given)
    // + exportTitle + "数据导出".
    QString exportOwnerField;
    QString exportTitle;
    QVector<GridColumn> exportColumns;

    // Designer names: the search box, then the buttons 查询 添加 修改 详细 删除 导出 打印.
    QString boxName;
    QStringList buttonNames;
    bool deleteBeforeView = false;  // toolbar order 删除 before 详细
};

class SubList : public QWidget {
    Q_OBJECT
public:
    // Opens the record dialog: mode "1" add (id empty), "2" modify, "0" view.
    using Open = std::function<void(const QString& GongNeng, const QString& id)>;

    SubList(ListWindow* list, const SubListConfig& cfg, Open open);

    const SubListConfig& config() const { return m_cfg; }

    ClientDataSet* rows;  // the page's dataset
    QToolBar* bar;
    QComboBox* searchBox;
    QToolButton* searchButton;
    QToolButton* addButton;  // follows the list's rows
    QToolButton* modifyButton;
    QToolButton* viewButton;
    QToolButton* deleteButton;
    QToolButton* exportButton;
    QToolButton* printButton;  // hidden
    QTableView* grid;
    DataSetModel* source;

    QLineEdit* searchEdit() const;
    // The owner's number: the list's current row's, trimmed.
    QString ownerNumber() const;

public slots:
    // The owner's rows, and the buttons that need one.
    void reload();
    void searchClick();
    void addClick();
    void modifyClick();
    void viewClick();
    void deleteClick();
    void exportClick();
    void printClick();
    void gridDblClick();

private:
    bool allowed();
    void followRows();
    void openRecord(const QString& GongNeng);

    ListWindow* m_list;
    SubListConfig m_cfg;
    Open m_open;
};
