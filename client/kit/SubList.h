#pragma once
// A lower page of a list window listing the child rows of the list's current
// row (a customer's contacts, a merchant's staff, an employee's sub-records,
// an account's money flows): the rows of one table that carry the current
// row's number, a search box and 查询 添加 修改 详细 删除 导出 打印 (打印
// hidden). Every button first runs the list's check of one sub-operation
// code and does nothing more when it refuses. 添加, 修改 and 详细 open the
// window's own record dialog (a page without one has none of the three);
// the page searches, deletes (read back, logged) and exports by itself.
// Optional: a date range of its own with 统计, 清空 (every row of the
// owner), totals of money columns in the list's status, 打印 shown, and a
// pop-up menu repeating 删除 清空 导出 打印.
//
//   staff = addSubList(staffConfig(), [this](const QString& GongNeng, const QString& id) { ... });
//   staff->reload();  // after the list moved to another row
//
// A page that is not shown at first (lazy) makes its widgets when it is
// first shown or first used: build() makes them, every slot and the list's
// accessors of its pages call it. Its rows load without it (a range is
// today's until its pickers are made).
#include "platform/data/DataSetModel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class ClientDataSet;
class ListWindow;
class QAction;
class QComboBox;
class QDateEdit;
class QMenu;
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

    // A date range of the page's own (both pickers today at first): the
    // page lists the owner's rows whose dateColumn lies in it; 统计 reloads
    // it. The search still finds rows of every date. Designer names: the
    // start and end pickers and 统计.
    QString dateColumn;
    QStringList rangeNames;
    // After every load by the range, the list's status: rangeStatus with
    // {from}, {to}, {n} and {sum1} ... the sums (two decimals, exact) of
    // sumColumns over the same rows; emptyRangeStatus when there are none.
    QString rangeStatus;
    QString emptyRangeStatus;
    QStringList sumColumns;

    // 清空: every row of the owner (of every date) after clearQuestion;
    // none left: a log row with clearAction, then cleared. No button when
    // clearQuestion is empty. Its failure is deleteFailed.
    QString clearQuestion, cleared, clearAction;
    QString clearButtonName;

    bool showPrint = false;  // 打印 shown (it only runs the check)
    // After a delete or 清空 the whole list loads again (its CL_ChuShi)
    // instead of the page alone.
    bool reloadListAfterDelete = false;
    // A pop-up menu on the grid with 删除 清空 导出 打印, each caption
    // followed by this word; none when empty.
    QString popupWord;
};

class SubList : public QWidget {
    Q_OBJECT
public:
    // Opens the record dialog: mode "1" add (id empty), "2" modify, "0" view.
    using Open = std::function<void(const QString& GongNeng, const QString& id)>;

    SubList(ListWindow* list, const SubListConfig& cfg, Open open, bool lazy = false);

    // Makes the page's widgets once (a lazy page's first use); built() is
    // signalled when they are made, so a window can add its own to them.
    void build();
    bool built() const { return m_built; }

    const SubListConfig& config() const { return m_cfg; }

    ClientDataSet* rows;  // the page's dataset
    // The widgets: nullptr on a lazy page until build().
    QToolBar* bar = nullptr;
    QComboBox* searchBox = nullptr;
    QToolButton* searchButton = nullptr;
    // 添加 修改 详细: nullptr on a page without a record dialog.
    QToolButton* addButton = nullptr;  // follows the list's rows
    QToolButton* modifyButton = nullptr;
    QToolButton* viewButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QToolButton* clearButton = nullptr;  // with a clearQuestion only
    QToolButton* exportButton = nullptr;
    QToolButton* printButton = nullptr;  // hidden unless showPrint
    // The date range (with a dateColumn only).
    QDateEdit* fromPicker = nullptr;
    QDateEdit* toPicker = nullptr;
    QToolButton* rangeButton = nullptr;  // 统计
    QMenu* popup = nullptr;  // with a popupWord only
    QTableView* grid = nullptr;
    DataSetModel* source = nullptr;

    QLineEdit* searchEdit();
    // The owner's number: the list's current row's, trimmed.
    QString ownerNumber() const;
    // The pop-up item repeating a button (nullptr when there is none).
    QAction* popupItem(QToolButton* button);

signals:
    void widgetsMade();

public slots:
    // The owner's rows (of the range, where the page has one: today until
    // the page is built), the buttons that need one, and the totals.
    void reload();
    // The buttons that need a row, from the rows the page holds now.
    void followRows();
    void searchClick();
    void addClick();
    void modifyClick();
    void viewClick();
    void deleteClick();
    void clearClick();
    void exportClick();
    void printClick();
    void rangeClick();
    void gridDblClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool allowed();
    void openRecord(const QString& GongNeng);
    void showTotals();
    void afterDelete();

    ListWindow* m_list;
    SubListConfig m_cfg;
    Open m_open;
    QHash<QToolButton*, QAction*> m_items;
    bool m_built = false;
};
