#pragma once
// The list window frame: the behaviour every list module shares. A list
// window fills a ListConfig (caption, module, table, search columns, toolbar
// operations, grid and export columns, paging) and derives from ListWindow;
// its own file then holds only CL_GongNeng and what is particular to it:
//
//   class TXX_LB : public ListWindow {
//       Q_OBJECT
//   public:
//       explicit TXX_LB(QWidget* parent = nullptr) : ListWindow(accountsConfig(), parent) {}
//       ~TXX_LB() override { if (XX_LB == this) XX_LB = nullptr; }
//   protected:
//       void CL_GongNeng(const QString& code) override {
//           if (code == "3") deleteCurrentRow({deleteQuestion(), QStringLiteral("删除公司账户") + current("C_BianHao")});
//           else if (code == "6") CL_DaoChu();
//           else if (code == "7") refusePrint();
//       }
//   };
//
// What the frame does by itself:
// - showing: the pickers and the calendar to today, then CL_ChuShi() (the
//   default loads the list: paged lists count it and show the first page);
// - 更新 runs CL_ChuShi() again; 退出 closes; closing frees the window;
// - the search box (Enter runs it, a double click clears it), fuzzy over the
//   fuzzy columns joined end to end, exact over the exact columns; the day
//   filter of the calendar; the date range; the tree filter;
// - every operation button stores its code in GongNengHao and runs the
//   permission check, which runs CL_GongNeng(code) when it passes;
// - the operations that need a row are enabled exactly when the list has
//   rows (after every load and search; page changes keep them);
// - a double click on a row presses the detail operation;
// - per config: the initial load as today's day filter (todayAtStart), the
//   reconnect on activation, exact money sums in the status texts ({name}),
//   a tree of fixed nodes, no pop-up menu, the refusal spellings, and the
//   answer of 打印 (ListOperation::print, printRefusal: nothing is printed).
//
// Extension points for windows with detail panes (sub-lists): rowsLoaded()
// after every load, CL_HangGenSui() when the person moves in the grid,
// addSubList() for a page of the current row's child rows below the grid
// (client/kit/SubList.h), setLowerPane() for any other pane below the grid,
// setRightPane() for a pane beside it,
// addRowWidget() for controls enabled with the rows, and subAllowed() for
// the check of a sub-operation code.
#include "client/kit/Data.h"
#include "client/kit/PagedList.h"
#include "client/kit/QuanXian.h"
#include "client/kit/SubList.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

class ClientDataSet;
class QAction;
class QCalendarWidget;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Fills the {name} places of a status text: statusText("共有 {n} 条", {{"n", 3}}).
QString statusText(const QString& format, std::initializer_list<std::pair<const char*, QVariant>> values);
// A status text whose money sums were refused (told apart): each clause
// that states one of the places ({in}, {sum1}...), its amount with its
// "元", is left out, and the text ends where the clause before it ended:
// "共有 {n} 条，收入 {in} 元" -> "共有 {n} 条".
QString withoutSums(const QString& format, const QStringList& places);

// One toolbar operation of a list window:
//   ListOperation::tool("3", "删除", true)
//   ListOperation::tool("7", "打印", true, "ToolButton8").hide().withIssue(7)
//   ListOperation::sub("8", "联系人管理")
struct ListOperation {
    QString code;           // "1" ... "14", stored in GongNengHao
    QString caption;        // the button's caption, also its pop-up item
    bool needsRow = false;  // enabled only while the list has rows
    // A code guarding a sub-operation (the management of a detail pane): no
    // toolbar button; the check answers through subAllowed(). The name is
    // what its refusal says: "您没有当前" + subName + "权限，请与超级管理员联系".
    QString subName;
    // > 0: an operation the window does not carry out; when the check
    // passes it answers with the refusal + "，问题#" + issue.
    int issue = 0;
    bool hidden = false;
    QString name;           // designer name of the button; "ToolButton" + code when empty
    // An operation the window answers with a fixed text when the check
    // passes (nothing when the text is empty), such as the 打印 of lists
    // that print nothing.
    bool answered = false;
    QString answer;
    // An operation anyone may use: the button runs CL_GongNeng(code) at
    // once, without the permission check.
    bool unchecked = false;

    static ListOperation tool(const QString& code, const QString& caption, bool needsRow,
                              const QString& name = QString()) {
        ListOperation op;
        op.code = code;
        op.caption = caption;
        op.needsRow = needsRow;
        op.name = name;
        return op;
    }
    static ListOperation sub(const QString& code, const QString& subName) {
        ListOperation op;
        op.code = code;
        op.subName = subName;
        return op;
    }
    ListOperation& hide() {
        hidden = true;
        return *this;
    }
    ListOperation& withIssue(int n) {
        issue = n;
        return *this;
    }
    ListOperation& answeredWith(const QString& text) {
        answered = true;
        answer = text;
        return *this;
    }
    ListOperation& withoutCheck() {
        unchecked = true;
        return *this;
    }
    // 打印 of a list window: nothing is printed; when the check passes the
    // person reads `answer` (one of printRefusal(), or empty for nothing).
    static ListOperation print(const QString& code, const QString& answer, bool needsRow = true,
                               const QString& name = QStringLiteral("ToolButton8")) {
        return tool(code, QStringLiteral("打印"), needsRow, name).answeredWith(answer);
    }
};

// The answers of 打印: the refusal in its spelling, with "，问题#" + issue
// appended when issue > 0.
QString printRefusal(PermissionGate::Refusal spelling, int issue = 0);

// A fixed node of a list's tree filter. Choosing it lists the rows meeting
// `where` with params() (read when the node is chosen, so "today" is the
// day of the click) and writes `status` ({n}); a node without a condition
// groups its children and lists nothing, unless it is `all`: then choosing
// it loads the list as 更新 does.
struct ListTreeNode {
    QString text;
    QString where;
    std::function<QVariantList()> params = nullptr;
    QString status;
    QVector<ListTreeNode> children;
    bool all = false;
};

// A sum shown in the status texts: {name} is the exact sum of the money
// column over the rows just listed, "%10.2f" trimmed; `none` instead when
// no row is listed ("0.00" when empty).
struct ListSum {
    ListSum(const QString& name, const QString& column, const QString& none = QString())
        : name(name), column(column), none(none) {}
    QString name;
    QString column;
    QString none;
};

// Everything a list window states about itself.
struct ListConfig {
    QString caption;     // window title, also the log category of its changes
    QString module;      // permission module; the caption when empty
    QString table;       // the listed table
    // A fixed condition of the list ("C_ZhuangTai = ?"); every load, search
    // and page of the window sees only those rows.
    QString filter;
    QVariantList filterParams;

    QString noun;        // the list's name in the status texts: "公司账户"
    QString recordName;  // the record's name in the delete texts; noun when empty

    // Left pane. Captions default to noun + "查询", + "模糊方式查询", + "精确方式查询".
    QString searchTab;
    QString fuzzyCaption;
    QString exactCaption;
    QString dateGroup;         // the calendar's and range's group; "按日期查询 " when empty
    QStringList fuzzyColumns;  // joined end to end for the fuzzy search
    QStringList exactColumns;  // any one equal for the exact search; fuzzyColumns when empty
    QString dateColumn;        // compared as "yyyy-MM-dd" text by the day and range filters
    bool clearOnDoubleClick = true;  // a double click empties the search box
    QStringList searchTexts;         // ready-made texts the search box offers (its arrow lists them)
    // The calendar, range and text searches leave the toolbar's enabled
    // state as it was (the tree and the full loads still set it).
    bool searchesKeepTools = false;

    // Status texts. {n} row count, {date} the day, {from}/{to} the range.
    // Defaults, from the noun:
    //   search "系统提示：系统共查询到 {n} 条" + noun + "信息。"
    //   day    "系统提示：{date}日共登记 {n} 条" + noun
    //   range  "系统提示：从{from}到{to}日共登记 {n} 条" + noun + "。"
    QString searchStatus;
    QString dayStatus;
    QString rangeStatus;
    // Money sums filled into every status text of a load ({name}).
    QVector<ListSum> sums;

    // The initial load (showing, 更新) lists the rows of today by the date
    // column, with dayStatus (or initialStatus) as its text, instead of the
    // whole list; initialEmptyStatus ({date}) when it lists no row.
    bool todayAtStart = false;
    QString initialStatus;
    QString initialEmptyStatus;

    // Paging: 0 loads the whole list at once. pageStatus uses {n} and {pages}.
    int pageSize = 0;
    QString pageStatus;

    QVector<ListOperation> operations;
    QString detailCode;  // pressed by a double click on a row; none when empty
    // Permission: flag position of codes whose position is not their number,
    // and the refusal spelling of a missing row and of a cleared flag.
    QHash<QString, int> positions;
    PermissionGate::Refusal noRowRefusal = PermissionGate::Refusal::FullWidth;
    PermissionGate::Refusal flagRefusal = PermissionGate::Refusal::FullWidth;

    QVector<GridColumn> columns;  // DBGrid1
    bool popup = true;            // PopupMenu1 on the grid

    QString exportTitle;  // the dialog's caption is this + "数据导出"; noun when empty
    QVector<GridColumn> exportColumns;

    // Reconnect each time the window becomes active.
    bool reconnectOnActivate = false;
    // 更新 also sets the calendar and both date pickers to today, as the
    // showing does.
    bool refreshSetsToday = false;

    // Optional tree filter on a second tab: the nodes of a path-coded tree
    // table (C_ZhuID, 10 characters a level; C_ZhuMingCheng), each node's
    // ID kept in its item data; choosing a node lists the rows whose
    // treeKeyColumn equals it and writes treeStatus ({n}; left alone when empty).
    QString treeTab;
    QString treeTable;
    QString treeKeyColumn;
    QString treeStatus;
    // Or a tree of fixed nodes on that tab (treeTab), built once.
    QVector<ListTreeNode> treeNodes;
};

class ListWindow : public QWidget {
    Q_OBJECT
public:
    // What filled the grid, for rowsLoaded().
    enum class Origin { Initial, All, Search, Day, Range, Tree };

    explicit ListWindow(const ListConfig& cfg, QWidget* parent = nullptr);
    ~ListWindow() override;

    const ListConfig& config() const { return m_cfg; }

    ClientDataSet* SQL;
    DataSetModel* TSQL;  // the grid's and the export's data source
    QTableView* DBGrid1;
    QMenu* PopupMenu1;
    QStatusBar* StatusBar1;

    QTabWidget* PageControl1;
    QGroupBox* GroupBox1;  // "按日期查询 "
    QCalendarWidget* MonthCalendar1;
    QDateEdit* DateTimePicker1;  // 开始
    QDateEdit* DateTimePicker2;  // 结束
    QToolButton* SpeedButton1;   // 查询 of the range
    QGroupBox* GroupBox2;  // "查询方式查询 "
    QRadioButton* RadioButton1;  // fuzzy
    QRadioButton* RadioButton2;  // exact
    QLineEdit* Edit2;
    QToolButton* SpeedButton7;   // 查询 of the search box
    QTreeWidget* TreeView1 = nullptr;  // only with a tree filter
    QTabWidget* PageControl2 = nullptr;  // the pages of child rows, only with addSubList()
    QToolButton* SpeedButton16;  // opens and closes the left pane

    QToolBar* ToolBar1;
    QToolButton* ToolButton28;  // 更新
    QToolButton* ToolButton11;  // 退出
    // The button of an operation code (nullptr for sub-operations).
    QToolButton* toolButton(const QString& code) const { return m_buttons.value(code); }
    QAction* popupItem(const QString& code) const { return m_items.value(code); }

    // Paging (nullptr for lists loaded at once). The bar's controls keep
    // their names: Panel2, Label1, Edit1, SpeedButton2 ... SpeedButton6.
    PagedList* paging = nullptr;

    // The permission check of this window's module.
    PermissionGate gate;
    // The code of the last operation chosen.
    QString GongNengHao;

    // Status panel 0, or the paging bar's label in paged lists.
    QString status() const;
    void setStatus(const QString& text);
    // The config's sum of that name over the rows last loaded ("0.00" before,
    // empty when a stored amount was refused).
    QString sum(const QString& name) const;

    // Reload the rows of the whole list into SQL at once (not paged).
    void loadAll();
    // The rows on screen read again, as a record dialog asks for when it
    // closes: in a paged list the page that is shown (the whole table of a
    // large list would pass the frame limit), else the whole list.
    void reloadShown();

public slots:
    void FormShow();
    void ToolButton28Click();  // 更新
    void ToolButton11Click();  // 退出
    void SpeedButton16Click(); // left pane
    void SpeedButton7Click();  // search box
    void SpeedButton1Click();  // date range
    void MonthCalendar1Click();
    void TreeView1Change();
    void DBGrid1DblClick();
    // What each operation button does: stores code, runs CL_QuanXian().
    void operationClick(const QString& code);
    // The check for GongNengHao; runs CL_GongNeng when it passes.
    void CL_QuanXian();

    // The paging buttons (paged lists only).
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();

protected:
    // Runs the operation of code (after the check passed).
    virtual void CL_GongNeng(const QString& code) = 0;
    // The initial load, also on 更新: paged lists count the list, show the
    // first page and write the paging status; others load the whole list.
    virtual void CL_ChuShi();
    // After every load, search and tree filter (not page changes), after
    // the operation buttons were set.
    virtual void rowsLoaded(Origin) {}
    // The person moved to another row (key or mouse released in the grid).
    virtual void CL_HangGenSui() {}
    // The search box's rows: by default the list's own rows meeting where;
    // a list that searches other rows (the lines of its documents) loads
    // them here. Returns the row count for the status text.
    virtual int searchRows(const QString& where, const QVariantList& params) {
        return loadRows(where, params, Origin::Search);
    }
    // The list after a successful deleteCurrentRow(); CL_ChuShi() by default.
    virtual void reloadAfterDelete() { CL_ChuShi(); }
    // Fills TreeView1; the default builds the path tree of config().treeTable.
    virtual void CL_XianShi();

    // Loads the rows of the table that meet `where` (with the list's fixed
    // filter), in ID order, sets the buttons and calls rowsLoaded. Returns
    // the row count.
    int loadRows(const QString& where, const QVariantList& params, Origin origin);
    // Enables the operations that need a row exactly when SQL has rows.
    void updateRowButtons();
    // A control that is enabled with the rows, like the operation buttons.
    void addRowWidget(QWidget* w);
    // Places a pane below the grid.
    void setLowerPane(QWidget* pane);
    // Places a pane at the right of the grid, above the lower panes.
    void setRightPane(QWidget* pane);
    // A page of child rows in the page control below the grid (PageControl2,
    // made with the first page); open shows its record dialog. Pages after
    // the first are lazy (SubList::build()).
    SubList* addSubList(const SubListConfig& cfg, SubList::Open open);
    // The check of a sub-operation code; whether it may go on.
    bool subAllowed(const QString& code);

    // The current row's value of a field as text ("" without rows).
    QString current(const QString& field) const;

    // The common delete of the current row, by its ID: asks `question`
    // (none when empty, for callers that asked their own), deletes through
    // GOSQL and reads the row again. Still there: recordName + "删除失败"
    // (failIcon), nothing logged. Gone: a log row when logAction is given,
    // recordName + "删除成功", reloadAfterDelete(). Returns whether the row went.
    // All of it is one session transaction, with `first` (the checks and
    // the dependent rows of a delete chain) at its start: a refusal text
    // from `first`, a row still there or an error undo the whole chain
    // before the person is told. Lists that void rather than delete give
    // their own texts (failed, done, the log's result word).
    struct RowDelete {
        QString question;
        QString logAction;
        ui::Icon failIcon = ui::Icon::Error;
        std::function<QString()> first = nullptr;
        QString failed = QString();     // recordName + "删除失败" when empty
        QString done = QString();       // recordName + "删除成功" when empty
        QString logResult = QString();  // "删除成功" when empty
    };
    bool deleteCurrentRow(const RowDelete& how);
    // "是否删除当前" + recordName.
    QString deleteQuestion() const;

    // Opens the export dialog over the rows the grid holds.
    void CL_DaoChu();
    // The answer of 打印 in lists that print nothing.
    void refusePrint(PermissionGate::Refusal spelling = PermissionGate::Refusal::FullWidth);

    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class SubList;
    void buildSearchPane(QWidget* host);
    void buildToolBar();
    void buildTree();
    QString selectFrom(const QString& where) const;
    QString conditionOf(const QString& where) const;
    // The same without " WHERE ": the filter and where joined.
    QString joinedCondition(const QString& where) const;
    void readSums(const QString& where, const QVariantList& params);
    QString filled(const QString& format, std::initializer_list<std::pair<const char*, QVariant>> values) const;
    void addTreeNodes(QTreeWidgetItem* parent, const QVector<ListTreeNode>& nodes);
    QVariantList withFilterParams(const QVariantList& params) const;
    void activated();
    void setDatesToday();

    ListConfig m_cfg;
    QHash<QString, QToolButton*> m_buttons;
    QHash<QString, QAction*> m_items;
    QVector<QWidget*> m_rowWidgets;
    QVector<const ListTreeNode*> m_treeNodes;  // the node of each fixed item, by its index
    QHash<QString, QString> m_sums;
    bool m_sumsRefused = false;  // a stored amount was no amount: no sums stated
    QSplitter* m_splitter = nullptr;
    QLabel* m_status = nullptr;
    bool m_shown = false;
    ActivationReconnect m_reconnect;
};
