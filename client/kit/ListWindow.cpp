/*
 * Builds a searchable record list with permission-checked operations from one ListConfig. Date
 * searches and tree clicks become a condition for loadRows(), which queries SQL, reads the sums
 * over the same rows, updates the row buttons and calls rowsLoaded(). The status text is filled in
 * afterwards, because it needs the count and the sums. With a page size set, a PagedList does the
 * initial load and its label carries the status. A toolbar click stores its code in GongNengHao,
 * and unless the operation is marked unchecked the gate stands between the click and
 * CL_GongNeng().
 */
#include "client/kit/ListWindow.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/ListedColumns.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCompleter>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Width of the open search pane; SpeedButton16Click() returns to it after folding.
constexpr int kPaneWidth = 288;
const QString kSearchHint = QStringLiteral("请输入查询信息");

QString orDefault(const QString& value, const QString& fallback) { return value.isEmpty() ? fallback : value; }

// The configuration with every default filled in, so the rest of the frame reads it plainly.
ListConfig completed(ListConfig s) {
    // An empty setting is derived from the caption or the noun: with the noun "客户" the search tab
    // becomes "客户查询". A setting that was given stays as it is.
    s.module = orDefault(s.module, s.caption);
    s.recordName = orDefault(s.recordName, s.noun);
    s.searchTab = orDefault(s.searchTab, s.noun + QStringLiteral("查询"));
    s.fuzzyCaption = orDefault(s.fuzzyCaption, s.noun + QStringLiteral("模糊方式查询"));
    s.exactCaption = orDefault(s.exactCaption, s.noun + QStringLiteral("精确方式查询"));
    s.dateGroup = orDefault(s.dateGroup, QStringLiteral("按日期查询 "));
    if (s.exactColumns.isEmpty()) s.exactColumns = s.fuzzyColumns;
    s.searchStatus = orDefault(s.searchStatus, QStringLiteral("系统提示：系统共查询到 {n} 条") + s.noun + QStringLiteral("信息。"));
    s.dayStatus = orDefault(s.dayStatus, QStringLiteral("系统提示：{date}日共登记 {n} 条") + s.noun);
    s.rangeStatus = orDefault(s.rangeStatus, QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条") + s.noun + QStringLiteral("。"));
    s.exportTitle = orDefault(s.exportTitle, s.noun);
    // Must follow the dayStatus default, and initialEmptyStatus must follow this one: each falls
    // back on the completed text before it.
    s.initialStatus = orDefault(s.initialStatus, s.dayStatus);
    s.initialEmptyStatus = orDefault(s.initialEmptyStatus, s.initialStatus);
    // Without a key column or fixed nodes a tree could filter nothing; the emptied tab title makes
    // buildTree() skip it.
    if (s.treeKeyColumn.isEmpty() && s.treeNodes.isEmpty()) s.treeTab.clear();
    // Becomes the object name of the button: code "5" gives "ToolButton5".
    for (ListOperation& op : s.operations) op.name = orDefault(op.name, QStringLiteral("ToolButton") + op.code);
    return s;
}

// Registers each checked operation with the gate in one of three ways, tested in this order: with
// a sub-name as a sub-operation, with an issue number above 0 as an issue, otherwise as a plain
// operation. One that has both a sub-name and an issue counts as a sub-operation.
PermissionGate gateOf(const ListConfig& s) {
    PermissionGate g(s.module);
    QStringList carried;
    for (const ListOperation& op : s.operations) {
        // operationClick() runs these without asking the gate, so it need not know them.
        if (op.unchecked) continue;
        if (!op.subName.isEmpty())
            g.subOperation(op.code, op.subName);
        else if (op.issue > 0)
            g.issue(op.code, op.issue, s.flagRefusal);
        else
            carried << op.code;
    }
    g.operations(carried);
    for (auto it = s.positions.constBegin(); it != s.positions.constEnd(); ++it) g.position(it.key(), it.value());
    g.refusal(s.noRowRefusal, s.flagRefusal);
    return g;
}

}  // namespace

// Replaces each "{name}" wherever it occurs: "共登记 {n} 条" with n = 3 gives "共登记 3 条". Places
// without a value stay in the text, which filled() needs, as it puts in the sums afterwards.
QString statusText(const QString& format, std::initializer_list<std::pair<const char*, QVariant>> values) {
    QString out = format;
    for (const auto& [name, value] : values)
        out.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value.toString());
    return out;
}

// Drops each clause that names one of the places. With the place "{sum}", "共 {n} 条，合计 {sum} 元。"
// splits into two clauses, the second goes, and the comma left at the end is cut, giving "共 {n}
// 条".
QString withoutSums(const QString& format, const QStringList& places) {
    // The clauses, each with the mark that ends it.
    static const QRegularExpression clause(QStringLiteral("[^，。]*[，。]?"));
    QString out;
    for (auto it = clause.globalMatch(format); it.hasNext();) {
        const QString c = it.next().captured();
        // The pattern can also match nothing, as it does at the end of the text.
        if (c.isEmpty()) continue;
        if (std::none_of(places.begin(), places.end(), [&c](const QString& p) { return c.contains(p); })) out += c;
    }
    if (out.endsWith(QStringLiteral("，"))) out.chop(1);
    return out;
}

// An issue number above 0 is added to the refusal: 3 appends "，问题#3", 0 appends nothing.
QString printRefusal(PermissionGate::Refusal spelling, int issue) {
    return PermissionGate::text(spelling) + (issue > 0 ? QStringLiteral("，问题#") + QString::number(issue) : QString());
}

// Builds the widgets but loads no rows; that waits for the first showEvent(). SQL has to exist
// before the grid is bound and the PagedList is made, and the search pane and toolbar before the
// connections at the end, which use their buttons.
ListWindow::ListWindow(const ListConfig& cfg, QWidget* parent)
    : QWidget(parent), gate(QString()), m_cfg(completed(cfg)) {
    // The gate starts with an empty module name and is replaced here, once m_cfg holds the
    // completed module and refusals.
    gate = gateOf(m_cfg);
    setWindowTitle(m_cfg.caption);
    // Closing frees the window; the unit's pointer is cleared by its destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    SQL = newFormDataSet(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(kPaneWidth);
    auto* searchPage = new QWidget;
    buildSearchPane(searchPage);
    PageControl1->addTab(searchPage, m_cfg.searchTab);
    buildTree();

    SpeedButton16 = new QToolButton(this);
    SpeedButton16->setObjectName(QStringLiteral("SpeedButton16"));
    SpeedButton16->setFixedWidth(8);
    SpeedButton16->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    buildToolBar();

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    TSQL = DataSetModel::bind(DBGrid1, SQL, m_cfg.columns);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->setContextMenuPolicy(m_cfg.popup ? Qt::CustomContextMenu : Qt::NoContextMenu);
    // Both are watched because keys reach the grid itself, while mouse events reach its viewport;
    // eventFilter() tells them apart.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    // The requested position is in viewport coordinates, so it is the viewport that maps it to the
    // screen.
    if (m_cfg.popup)
        connect(DBGrid1, &QTableView::customContextMenuRequested, this,
                [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(DBGrid1, &QTableView::doubleClicked, this, &ListWindow::DBGrid1DblClick);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(DBGrid1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_status = new QLabel(QStringLiteral("系统提示："), StatusBar1);
    StatusBar1->addWidget(m_status, 1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(ToolBar1);
    right->addWidget(m_splitter, 1);
    // From here on a non-null paging marks a paged list; the other methods test it rather than the
    // page size. The fixed filter is handed over now, before CL_ChuShi() counts or loads anything.
    if (m_cfg.pageSize > 0) {
        paging = new PagedList(SQL, m_cfg.table, m_cfg.pageSize, this);
        paging->setFilter(m_cfg.filter, m_cfg.filterParams);
        paging->setStatusFormat(m_cfg.pageStatus);
        right->addWidget(paging->Panel2);
        // Paged lists write their texts to the bar's label.
        StatusBar1->hide();
    }
    right->addWidget(StatusBar1);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(PageControl1);
    outer->addWidget(SpeedButton16);
    outer->addLayout(right, 1);

    connect(SpeedButton16, &QToolButton::clicked, this, &ListWindow::SpeedButton16Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &ListWindow::SpeedButton1Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &ListWindow::SpeedButton7Click);
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &ListWindow::MonthCalendar1Click);
    connect(ToolButton28, &QToolButton::clicked, this, &ListWindow::ToolButton28Click);
    connect(ToolButton11, &QToolButton::clicked, this, &ListWindow::ToolButton11Click);
    // Nothing has been loaded yet, so the operations that need a row start disabled.
    updateRowButtons();
}

ListWindow::~ListWindow() = default;

// Makes the date group and the text group of the left pane. The buttons for the two queries and
// the calendar are connected by the constructor; the wiring inside the pane, such as Enter in
// Edit2 starting the text search, is done here.
void ListWindow::buildSearchPane(QWidget* host) {
    GroupBox1 = new QGroupBox(m_cfg.dateGroup, host);
    MonthCalendar1 = new QCalendarWidget(GroupBox1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGridVisible(true);
    ui::fitDayNames(MonthCalendar1);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), GroupBox1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(QDate::currentDate(), GroupBox1);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        ui::setCalendarPopup(d);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setMinimumWidth(120);
    }
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("查询"));

    auto* dates = new QGridLayout(GroupBox1);
    dates->addWidget(MonthCalendar1, 0, 0, 1, 3);
    dates->addWidget(new QLabel(QStringLiteral("开始"), GroupBox1), 1, 0);
    dates->addWidget(DateTimePicker1, 1, 1);
    dates->addWidget(new QLabel(QStringLiteral("结束"), GroupBox1), 2, 0);
    dates->addWidget(DateTimePicker2, 2, 1);
    dates->addWidget(SpeedButton1, 2, 2);

    GroupBox2 = new QGroupBox(QStringLiteral("查询方式查询 "), host);
    RadioButton1 = new QRadioButton(m_cfg.fuzzyCaption, GroupBox2);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Some mode has to be chosen from the start, as SpeedButton7Click() takes an unchecked
    // RadioButton1 to mean the exact search.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(m_cfg.exactCaption, GroupBox2);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Edit2 = new QLineEdit(GroupBox2);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(kSearchHint);
    if (m_cfg.clearOnDoubleClick) {
        Edit2->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
        ui::clearOnDoubleClick(Edit2);
    }
    ui::setEnterHandler(Edit2, [this] { SpeedButton7Click(); });
    if (!m_cfg.searchTexts.isEmpty()) {
        auto* offered = new QCompleter(m_cfg.searchTexts, Edit2);
        // Offers the whole list whatever has been typed; the typed text merely decides which entry
        // is marked.
        offered->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        Edit2->setCompleter(offered);
        QAction* list = Edit2->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        list->setObjectName(QStringLiteral("searchTexts"));
        connect(list, &QAction::triggered, Edit2, [this, offered] {
            // The focus moves to the edit before the list opens, so that further typing lands
            // there.
            Edit2->setFocus();
            offered->setCompletionPrefix(QString());
            offered->complete();
        });
        // The line edit takes a choice only while it has the focus; a choice
        // from the list is always taken.
        connect(offered, qOverload<const QString&>(&QCompleter::activated), Edit2, &QLineEdit::setText);
    }
    SpeedButton7 = new QToolButton(GroupBox2);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("查询"));
    for (QRadioButton* r : {RadioButton1, RadioButton2})
        connect(r, &QRadioButton::clicked, Edit2, [this] { Edit2->setFocus(); });

    auto* search = new QGridLayout(GroupBox2);
    search->addWidget(RadioButton1, 0, 0, 1, 2);
    search->addWidget(RadioButton2, 1, 0, 1, 2);
    search->addWidget(Edit2, 2, 0);
    search->addWidget(SpeedButton7, 2, 1);

    auto* column = new QVBoxLayout(host);
    column->addWidget(GroupBox1);
    column->addWidget(GroupBox2);
    column->addStretch(1);
}

// Gives every operation without a sub-name a toolbar button and a pop-up item, between the fixed
// refresh and exit buttons. Operations with a sub-name get neither; their check goes through
// subAllowed().
void ListWindow::buildToolBar() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ToolButton28 = ui::addTextButton(ToolBar1, QStringLiteral("更新"), QStringLiteral("ToolButton28"));
    for (const ListOperation& op : m_cfg.operations) {
        if (!op.subName.isEmpty()) continue;
        QToolButton* b = ui::addTextButton(ToolBar1, op.caption, op.name);
        // The toolbar holds a widget through an action, and only that action can hide it; hiding
        // the button itself has no lasting effect in a QToolBar. This relies on the button just
        // added being the last one.
        QAction* place = ToolBar1->actions().constLast();
        // Copied so that the handler owns its code and does not depend on the loop's reference.
        const QString code = op.code;
        connect(b, &QToolButton::clicked, this, [this, code] { operationClick(code); });
        // Each pop-up item presses its toolbar button.
        QAction* item = PopupMenu1->addAction(op.caption, b, &QToolButton::click);
        if (op.hidden) {
            place->setVisible(false);
            item->setVisible(false);
        }
        // Keyed by code for updateRowButtons(). Codes should be unique: of two equal ones, only
        // the later button would be enabled and disabled.
        m_buttons.insert(code, b);
        m_items.insert(code, item);
    }
    ToolButton11 = ui::addTextButton(ToolBar1, QStringLiteral("退出"), QStringLiteral("ToolButton11"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("退出"), ToolButton11, &QToolButton::click);
}

// Fixed nodes are filled in here once; a tree read from a table stays empty until CL_ChuShi()
// calls CL_XianShi().
void ListWindow::buildTree() {
    if (m_cfg.treeTab.isEmpty()) return;
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    PageControl1->addTab(TreeView1, m_cfg.treeTab);
    if (!m_cfg.treeNodes.isEmpty()) {
        addTreeNodes(nullptr, m_cfg.treeNodes);
        TreeView1->expandAll();
    }
    // Connected after the fixed nodes are in place, so that filling the tree starts no load.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &ListWindow::TreeView1Change);
}

// Adds the nodes depth first and numbers them as it goes: A with a child B, followed by C, get 0,
// 1 and 2. The number is kept under Qt::UserRole + 1, apart from the record key that CL_XianShi()
// keeps under Qt::UserRole.
void ListWindow::addTreeNodes(QTreeWidgetItem* parent, const QVector<ListTreeNode>& nodes) {
    for (const ListTreeNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, node.text);
        item->setData(0, Qt::UserRole + 1, int(m_treeNodes.size()));
        // Points into m_cfg.treeNodes, so that configuration must not be changed once the tree is
        // built.
        m_treeNodes << &node;
        addTreeNodes(item, node.children);
    }
}

// The leading space lets the result follow the table name directly; without any condition it is
// empty and the query has no WHERE.
QString ListWindow::conditionOf(const QString& where) const {
    const QString c = joinedCondition(where);
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c;
}

// The brackets keep an OR inside its own part: the filter "A = 1" with "X = ? OR Y = ?" gives "(A
// = 1) AND (X = ? OR Y = ?)". Without them the filter would not hold for rows found by Y. The list
// and its sums both use this, so they cover the same rows.
QString ListWindow::joinedCondition(const QString& where) const {
    QStringList conditions;
    if (!m_cfg.filter.isEmpty()) conditions << QLatin1Char('(') + m_cfg.filter + QLatin1Char(')');
    if (!where.isEmpty()) conditions << QLatin1Char('(') + where + QLatin1Char(')');
    return conditions.join(QStringLiteral(" AND "));
}

// Table name and condition enter the statement as plain text, so they must come from the
// configuration or the code; anything typed or chosen by the user belongs in a "?" parameter.
QString ListWindow::selectFrom(const QString& where) const {
    return QStringLiteral("SELECT ") + listedColumns(SQL, m_cfg.table) + QStringLiteral(" FROM ") + m_cfg.table
           + conditionOf(where) + QStringLiteral(" ORDER BY ID");
}

// The sums over exactly the rows listed, exact (money::sums). A stored
// amount that is no amount is told, and the sums are left out.
void ListWindow::readSums(const QString& where, const QVariantList& params) {
    m_sums.clear();
    m_sumsRefused = false;
    if (m_cfg.sums.isEmpty()) return;
    // An empty list needs no query: each sum shows its own text for "none", or a formatted zero if
    // it has no such text.
    if (SQL->recordCount() == 0) {
        for (const ListSum& s : m_cfg.sums) m_sums.insert(s.name, s.none.isEmpty() ? money::format(0) : s.none);
        return;
    }
    QStringList columns;
    for (const ListSum& s : m_cfg.sums) columns << s.column;
    QVector<qint64> cents;
    try {
        // Runs on the shared GOSQL, so the listed rows in SQL stay loaded. Condition and
        // parameters are those of the list query.
        cents = money::sums(Tdata->GOSQL, m_cfg.table, money::summedOf(columns, m_cfg.columns), joinedCondition(where),
                            withFilterParams(params));
    } catch (const money::Refused& r) {
        // Each sum becomes an empty text, and the flag makes filled() drop the clauses that
        // mention sums rather than show them with a gap.
        for (const ListSum& s : m_cfg.sums) m_sums.insert(s.name, QString());
        m_sumsRefused = true;
        ui::error(r.message());
        return;
    }
    // The columns were collected in the order of m_cfg.sums, so index i belongs to the same sum in
    // both.
    for (int i = 0; i < m_cfg.sums.size(); ++i) m_sums.insert(m_cfg.sums[i].name, money::format(cents.value(i)));
}

// A name that has not been read gives "0.00"; after a refused read the stored text is empty
// instead.
QString ListWindow::sum(const QString& name) const { return m_sums.value(name, QStringLiteral("0.00")); }

// Works in a fixed order: clauses with sums are dropped while their places can still be
// recognised, then the given values go in, then the sums.
QString ListWindow::filled(const QString& format,
                           std::initializer_list<std::pair<const char*, QVariant>> values) const {
    QStringList places;
    for (const ListSum& s : m_cfg.sums) places << QLatin1Char('{') + s.name + QLatin1Char('}');
    QString out = statusText(m_sumsRefused ? withoutSums(format, places) : format, values);
    for (const ListSum& s : m_cfg.sums) out.replace(QLatin1Char('{') + s.name + QLatin1Char('}'), sum(s.name));
    return out;
}

// The "?" places are bound by position, and joinedCondition() puts the filter first, so its
// parameters must come first too.
QVariantList ListWindow::withFilterParams(const QVariantList& params) const {
    return m_cfg.filterParams + params;
}

QString ListWindow::status() const { return paging ? paging->Label1->text() : m_status->text(); }

void ListWindow::setStatus(const QString& text) {
    if (paging)
        paging->Label1->setText(text);
    else
        m_status->setText(text);
}

// Replaces the listed rows and returns their number for the status text. The sums come after the
// query because they depend on its record count, and rowsLoaded() comes last, when rows, sums and
// buttons are up to date.
int ListWindow::loadRows(const QString& where, const QVariantList& params, Origin origin) {
    SQL->query(selectFrom(where), withFilterParams(params));
    readSums(where, params);
    // With searchesKeepTools set, text, day and range searches leave the buttons as they were,
    // even if nothing was found. Tree, initial and full loads always update them.
    const bool search = origin == Origin::Search || origin == Origin::Day || origin == Origin::Range;
    if (!(search && m_cfg.searchesKeepTools)) updateRowButtons();
    rowsLoaded(origin);
    return SQL->recordCount();
}

void ListWindow::loadAll() { loadRows(QString(), {}, Origin::All); }

// An unpaged list drops the current search and shows everything within the fixed filter. A paged
// one reloads its page without going through loadRows(), so buttons and rowsLoaded() are handled
// here, and no sums are read.
void ListWindow::reloadShown() {
    if (!paging) {
        loadAll();
        return;
    }
    paging->reloadPage();
    updateRowButtons();
    rowsLoaded(Origin::All);
}

// The starting view, also used by the refresh button: the first case that applies of a paged list,
// the rows of today, or all rows. The paged case bypasses loadRows() and therefore repeats its
// last steps; the count is taken before the page is loaded.
void ListWindow::CL_ChuShi() {
    if (paging) {
        paging->recount();
        paging->loadPage();
        paging->Edit1->setText(QStringLiteral("1"));
        updateRowButtons();
        rowsLoaded(Origin::Initial);
    } else if (m_cfg.todayAtStart) {
        const QString day = todayText();
        const int n = loadRows(m_cfg.dateColumn + QStringLiteral(" = ?"), {day}, Origin::Initial);
        // A start without rows may have its own text; completed() makes it the same as
        // initialStatus if none was given.
        setStatus(filled(n > 0 ? m_cfg.initialStatus : m_cfg.initialEmptyStatus, {{"date", day}, {"n", n}}));
    } else {
        loadRows(QString(), {}, Origin::Initial);
    }
    // Only a tree read from a table is rebuilt. The "all" node of a fixed tree calls this method
    // from its own change signal, and its tree stays untouched.
    if (TreeView1 && m_cfg.treeNodes.isEmpty()) CL_XianShi();
}

// Touches only operations that need a row; the others keep their state. Operations with a sub-name
// have no button or item, hence the null tests.
void ListWindow::updateRowButtons() {
    const bool rows = SQL->active() && SQL->recordCount() > 0;
    for (const ListOperation& op : m_cfg.operations) {
        if (!op.needsRow) continue;
        if (QToolButton* b = m_buttons.value(op.code)) b->setEnabled(rows);
        if (QAction* a = m_items.value(op.code)) a->setEnabled(rows);
    }
    for (QWidget* w : m_rowWidgets) w->setEnabled(rows);
}

// Sets the state at once as well, since a widget added after a load would otherwise keep its own
// state until the next one.
void ListWindow::addRowWidget(QWidget* w) {
    m_rowWidgets << w;
    w->setEnabled(SQL->active() && SQL->recordCount() > 0);
}

void ListWindow::setLowerPane(QWidget* pane) { m_splitter->addWidget(pane); }

// Puts the pane beside the grid in a new row. Index 0 keeps that row above a lower pane that was
// added earlier.
void ListWindow::setRightPane(QWidget* pane) {
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The grid leaves the splitter for the row, which takes its place.
    row->addWidget(DBGrid1, 1);
    row->addWidget(pane);
    m_splitter->insertWidget(0, top);
}

SubList* ListWindow::addSubList(const SubListConfig& cfg, SubList::Open open) {
    // The tab widget is made with the first sub-list, so a window without any has no lower pane.
    if (!PageControl2) {
        PageControl2 = new QTabWidget(this);
        PageControl2->setObjectName(QStringLiteral("PageControl2"));
        setLowerPane(PageControl2);
        // The list keeps the larger part of the height.
        m_splitter->setStretchFactor(0, 3);
        // The indexes take the grid as the first and the tab widget as the second part of the
        // splitter, so no other lower pane should be added before the first sub-list.
        m_splitter->setStretchFactor(1, 2);
    }
    // Only the first page shows at once; the others make their widgets
    // when first shown or used.
    auto* page = new SubList(this, cfg, std::move(open), PageControl2->count() > 0);
    PageControl2->addTab(page, cfg.caption);
    return page;
}

// Asks the gate about a sub-operation and reads the answer from ZiXiangQuanXian; the caller does
// the work itself, so the callback is empty. The old answer is cleared first, or a "YES" from an
// earlier check could count for this code.
bool ListWindow::subAllowed(const QString& code) {
    GongNengHao = code;
    gate.ZiXiangQuanXian.clear();
    // A failed check (server error) lets nothing go on.
    if (!ui::guarded([this, code] { gate.CL_QuanXian(code, {}); })) return false;
    return gate.ZiXiangQuanXian == QLatin1String("YES");
}

// Gives an empty text when no query is open or no row is current, so callers cannot tell that from
// an empty field.
QString ListWindow::current(const QString& field) const {
    if (!SQL->active() || SQL->recNo() < 0) return QString();
    return SQL->fieldByName(field).asString();
}

// --- showing, refreshing, closing --------------------------------------------

void ListWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event each time the window reappears; the first load and the connection
    // below must happen once.
    if (m_shown) return;
    m_shown = true;
    if (m_cfg.reconnectOnActivate) {
        // Inside an MDI area the window is not top-level, so its activation is seen as a state
        // change of the sub-window around it. changeEvent() covers the stand-alone case.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
                // Counts only the step from inactive to active; other state changes, such as
                // maximising an active window, pass by.
                if (!(was & Qt::WindowActive) && (now & Qt::WindowActive)) activated();
            });
    }
    FormShow();
}

void ListWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() && m_cfg.reconnectOnActivate)
        activated();
}

void ListWindow::activated() { m_reconnect.activated(); }

// Setting the calendar's date from code does not emit clicked, so this starts no day search.
void ListWindow::setDatesToday() {
    const QDate today = QDate::currentDate();
    MonthCalendar1->setSelectedDate(today);
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
}

void ListWindow::FormShow() {
    setDatesToday();
    ui::guarded([this] { CL_ChuShi(); });
}

void ListWindow::ToolButton28Click() {
    // Without this setting the chosen dates stay in the pane, although CL_ChuShi() does not load
    // by them.
    if (m_cfg.refreshSetsToday) setDatesToday();
    ui::guarded([this] { CL_ChuShi(); });
}

// Because of WA_DeleteOnClose this also frees the window.
void ListWindow::ToolButton11Click() { close(); }

void ListWindow::SpeedButton16Click() {
    // A width of 1 marks the folded pane: from 288 a click goes to 1, and from 1 back to 288.
    PageControl1->setFixedWidth(PageControl1->width() == 1 ? kPaneWidth : 1);
}

// --- searches ------------------------------------------------------------------

void ListWindow::SpeedButton7Click() {
    ui::guarded([this] {
        // An empty term ends the search here, and the rows and status shown before remain.
        const QString text = searchTerm(Edit2, Edit2->text(), QStringLiteral("请输入要查询的信息"), ui::Icon::Error,
                                        kSearchHint);
        if (text.isEmpty()) return;
        int n = 0;
        if (RadioButton1->isChecked()) {
            // The fuzzy condition gets one pattern for all its columns, while the exact one below
            // needs a parameter for each column.
            n = searchRows(fuzzyWhere(m_cfg.fuzzyColumns), {fuzzyPattern(text)});
        } else {
            const QString& exact = text;
            QStringList parts;
            QVariantList params;
            // Two columns C1 and C2 with the text "5" give "C1 = ? OR C2 = ?" and the parameters
            // "5", "5"; a row matches if either column equals the text.
            for (const QString& c : m_cfg.exactColumns) {
                parts << c + QStringLiteral(" = ?");
                params << exact;
            }
            n = searchRows(parts.join(QStringLiteral(" OR ")), params);
        }
        setStatus(filled(m_cfg.searchStatus, {{"n", n}}));
    });
}

// Loads the rows of the clicked day. The same text serves as query parameter and in the status
// line.
void ListWindow::MonthCalendar1Click() {
    ui::guarded([this] {
        const QString day = dateText(MonthCalendar1->selectedDate());
        const int n = loadRows(m_cfg.dateColumn + QStringLiteral(" = ?"), {day}, Origin::Day);
        setStatus(filled(m_cfg.dayStatus, {{"date", day}, {"n", n}}));
    });
}

void ListWindow::SpeedButton1Click() {
    ui::guarded([this] {
        // If the range is not in order, the list and its status stay as they are.
        if (!ui::rangeInOrder(DateTimePicker1, DateTimePicker2)) return;
        const QString from = dateText(DateTimePicker1->date());
        const QString to = dateText(DateTimePicker2->date());
        // Both ends belong to the range, so equal start and end dates select that one date.
        const int n = loadRows(m_cfg.dateColumn + QStringLiteral(" >= ? AND ") + m_cfg.dateColumn + QStringLiteral(" <= ?"),
                               {from, to}, Origin::Range);
        setStatus(filled(m_cfg.rangeStatus, {{"from", from}, {"to", to}, {"n", n}}));
    });
}

// --- tree filter -------------------------------------------------------------------

void ListWindow::CL_XianShi() {
    if (!TreeView1 || m_cfg.treeTable.isEmpty()) return;
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT * FROM ") + m_cfg.treeTable + QStringLiteral(" ORDER BY C_ZhuID, ID"));
    // Clearing and filling the tree can change its current item; without the block each change
    // would run TreeView1Change() and load rows.
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    // A node hangs under the node last added one level up.
    QVector<QTreeWidgetItem*> lastOfLevel;
    // Sorting by C_ZhuID puts a path before the longer ones that begin with it, so a parent is in
    // place before its children.
    for (q->first(); !q->eof(); q->next()) {
        const QString path = q->fieldByName(QStringLiteral("C_ZhuID")).asString();
        const QString id = q->fieldByName(QStringLiteral("ID")).asString();
        // Each level takes ten characters of the path. A path of 20 gives level 2, whose parent is
        // lastOfLevel[0], the latest node of level 1. A node of level 1, or one whose upper level
        // has not appeared, goes to the top.
        const int level = int(path.size() / 10);
        QTreeWidgetItem* parent = level >= 2 && level - 2 < lastOfLevel.size() ? lastOfLevel[level - 2] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, q->fieldByName(QStringLiteral("C_ZhuMingCheng")).asString() + QLatin1Char('-') + id);
        item->setData(0, Qt::UserRole, id);
        // A path shorter than ten characters gives level 0: the node stands at the top and cannot
        // become a parent.
        if (level >= 1) {
            if (lastOfLevel.size() < level) lastOfLevel.resize(level);
            lastOfLevel[level - 1] = item;
        }
    }
    TreeView1->expandAll();
}

void ListWindow::TreeView1Change() {
    ui::guarded([this] {
        QTreeWidgetItem* item = TreeView1 ? TreeView1->currentItem() : nullptr;
        if (!item) return;
        // Only fixed nodes carry this value; an item without it came from the table and is handled
        // below by its key.
        if (const QVariant fixed = item->data(0, Qt::UserRole + 1); fixed.isValid()) {
            const ListTreeNode* node = m_treeNodes.value(fixed.toInt());
            if (node && node->all) {
                CL_ChuShi();
                return;
            }
            // A node without a condition is a mere heading: choosing it leaves the list as it is.
            if (!node || node->where.isEmpty()) return;
            // The parameters are made by a call at the moment of the click, so they can depend on
            // the current date or state.
            const int n = loadRows(node->where, node->params ? node->params() : QVariantList(), Origin::Tree);
            if (!node->status.isEmpty()) setStatus(filled(node->status, {{"n", n}}));
            return;
        }
        const QString key = item->data(0, Qt::UserRole).toString().trimmed();
        const int n = loadRows(m_cfg.treeKeyColumn + QStringLiteral(" = ?"), {key}, Origin::Tree);
        if (!m_cfg.treeStatus.isEmpty()) setStatus(filled(m_cfg.treeStatus, {{"n", n}}));
    });
}

// --- grid and operations -------------------------------------------------------------

bool ListWindow::eventFilter(QObject* watched, QEvent* e) {
    // Acts on release rather than press, because by then the grid has moved its current row. The
    // event itself is passed on unchanged.
    if ((watched == DBGrid1 && e->type() == QEvent::KeyRelease) ||
        (watched == DBGrid1->viewport() && e->type() == QEvent::MouseButtonRelease))
        ui::guarded([this] { CL_HangGenSui(); });
    return QWidget::eventFilter(watched, e);
}

void ListWindow::DBGrid1DblClick() {
    if (m_cfg.detailCode.isEmpty() || !SQL->active() || SQL->recordCount() == 0) return;
    // Goes through the button rather than calling the operation, so a double-click is subject to
    // the same disabled state and permission check.
    if (QToolButton* b = toolButton(m_cfg.detailCode); b && b->isEnabled()) b->click();
}

// GongNengHao is set before either path, as CL_QuanXian() takes the code from it.
void ListWindow::operationClick(const QString& code) {
    GongNengHao = code;
    for (const ListOperation& op : m_cfg.operations)
        if (op.code == code && op.unchecked) {
            ui::guarded([this, code] { CL_GongNeng(code); });
            return;
        }
    CL_QuanXian();
}

void ListWindow::CL_QuanXian() {
    ui::guarded([this] {
        gate.CL_QuanXian(GongNengHao, [this](const QString& c) {
            // An operation marked answered ends here: its answer is shown, if there is one, and
            // CL_GongNeng() is not reached.
            for (const ListOperation& op : m_cfg.operations)
                if (op.code == c && op.answered) {
                    if (!op.answer.isEmpty()) ui::info(op.answer);
                    return;
                }
            CL_GongNeng(c);
        });
    });
}

// --- paging ------------------------------------------------------------------------

void ListWindow::SpeedButton2Click() {
    // paging is null in a list without pages, where this and the next four slots do nothing.
    if (paging) paging->SpeedButton2Click();
}
void ListWindow::SpeedButton3Click() {
    if (paging) paging->SpeedButton3Click();
}
void ListWindow::SpeedButton4Click() {
    if (paging) paging->SpeedButton4Click();
}
void ListWindow::SpeedButton5Click() {
    if (paging) paging->SpeedButton5Click();
}
void ListWindow::SpeedButton6Click() {
    if (paging) paging->SpeedButton6Click();
}

// --- shared operations -----------------------------------------------------------------

QString ListWindow::deleteQuestion() const { return QStringLiteral("是否删除当前") + m_cfg.recordName; }

// Asks, deletes and reports, and returns true only when the row is gone and the list has been told
// to reload. False covers no row, a declined question, a refusal and a failed delete. Other
// exceptions pass to the caller, with no message shown here.
bool ListWindow::deleteCurrentRow(const RowDelete& how) {
    if (!SQL->active() || SQL->recordCount() == 0) return false;
    if (!how.question.isEmpty() && !ui::ask(how.question)) return false;
    // Read before the transaction, so that steps run inside it cannot change which row is meant.
    const QVariant id = SQL->fieldByName(QStringLiteral("ID")).value();
    // Leaving the bracket by this undoes it without an error box.
    struct Undone {};
    QString refusal;
    bool gone = false;
    try {
        // The preparing step, the delete and the log entry stand or fall together: if writing the
        // log raises an error, the delete is undone as well.
        inTransaction([&] {
            if (how.first) {
                // The first step answers with a refusal text; an empty one means go on. The text
                // is kept outside the bracket so it can be shown after the undo.
                refusal = how.first();
                if (!refusal.isEmpty()) throw Undone();
            }
            gone = deleteRowsChecked(m_cfg.table, QStringLiteral("ID = ?"), {id});
            if (!gone) throw Undone();
            if (!how.logAction.isEmpty())
                CL_CaoZuoJiLu(windowTitle(), how.logAction,
                              how.logResult.isEmpty() ? QStringLiteral("删除成功") : how.logResult);
        });
    } catch (const Undone&) {
    }
    // The boxes appear after the bracket has ended, so no transaction stays open while the user
    // reads them. The refusal is tested first, since gone is false in that case too.
    if (!refusal.isEmpty()) {
        ui::warn(refusal);
        return false;
    }
    if (!gone) {
        ui::dialogs().message(QStringLiteral("您好"),
                              how.failed.isEmpty() ? m_cfg.recordName + QStringLiteral("删除失败") : how.failed,
                              how.failIcon);
        return false;
    }
    ui::info(how.done.isEmpty() ? m_cfg.recordName + QStringLiteral("删除成功") : how.done);
    reloadAfterDelete();
    return true;
}

// Exports what SQL holds at this moment, so after a search the workbook contains the found rows
// only.
void ListWindow::CL_DaoChu() { TGGMK_ExceDC::DaoChuXieYi(m_cfg.exportTitle, SQL, m_cfg.exportColumns); }

void ListWindow::refusePrint(PermissionGate::Refusal spelling) { ui::info(PermissionGate::text(spelling)); }
