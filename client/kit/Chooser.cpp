/*
 * Runs a dialog for picking a row from a table, set up by its Config. The tree, the fuzzy search
 * and the first display all fill the grid through loadRows, which also refreshes the widgets that
 * need a row and then calls rowsLoaded. An empty nameTreeColumn, treeKeyColumn or fuzzyColumns
 * switches off the path that depends on it. 选择 asks for confirmation and passes the data set to
 * writeChoice, whose result decides whether the dialog is accepted.
 */
#include "client/kit/Chooser.h"
#include "client/kit/SearchText.h"

#include "client/kit/Data.h"
#include "client/kit/ListWindow.h"
#include "client/kit/ListedColumns.h"
#include "client/kit/TreeEditor.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Chooser::Chooser(const Config& config, QWidget* parent) : QDialog(parent), m_config(config) {
    setWindowTitle(m_config.caption);
    // Has to exist before the grid, whose model binds to it, and before addRowWidget, which reads
    // its state at the end of the constructor.
    m_rows = newFormDataSet(this);

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolButton1 = ui::addTextButton(ToolBar2, QStringLiteral("关闭"), QStringLiteral("ToolButton1"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ComboBox1 = ui::searchBox(ToolBar1, QStringLiteral("ComboBox1"), m_config.searchHint, 220, [this] { ToolButton2Click(); });
    ToolButton2 = ui::addTextButton(ToolBar1, QStringLiteral("查询"), QStringLiteral("ToolButton2"));
    ToolButton12 = ui::addTextButton(ToolBar1, QStringLiteral("选择"), QStringLiteral("ToolButton12"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(180);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DataSource1 = DataSetModel::bind(DBGrid1, m_rows, m_config.columns);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_status = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_status, 1);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(DBGrid1);
    m_right = splitter;

    auto* bars = new QHBoxLayout;
    bars->addWidget(ToolBar2);
    bars->addWidget(ToolBar1, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(TreeView1);
    body->addWidget(splitter, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(bars);
    outer->addLayout(body, 1);
    outer->addWidget(StatusBar1);
    resize(820, 480);

    connect(ToolButton1, &QToolButton::clicked, this, &Chooser::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &Chooser::ToolButton2Click);
    connect(ToolButton12, &QToolButton::clicked, this, &Chooser::ToolButton12Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &Chooser::DBGrid1DblClick);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &Chooser::TreeView1Change);

    addRowWidget(ToolButton12);
}

Chooser::~Chooser() = default;

QString Chooser::status() const { return m_status->text(); }

void Chooser::setStatus(const QString& text) { m_status->setText(text); }

QString Chooser::searchText() const { return ComboBox1->currentText(); }

// Gives an empty string when nothing is loaded or no row is current, so 修改 and 详细 then pass an
// empty number to openRecord.
QString Chooser::current(const QString& field) const {
    if (!m_rows->active() || m_rows->recNo() < 0) return QString();
    return m_rows->fieldByName(field).asString();
}

// Each new button goes directly before the last action, so buttons keep the order of the calls.
// The constructor has already put 关闭 there, so the list is not empty.
QToolButton* Chooser::addRecordButton(const QString& caption, const QString& name) {
    QToolButton* b = ui::textButton(ToolBar2, caption, name);
    // Before 关闭, which stays last.
    ToolBar2->insertWidget(ToolBar2->actions().constLast(), b);
    return b;
}

void Chooser::addRecordButtons(const QString& numberField, bool hideAddModify) {
    m_numberField = numberField;
    ToolButton13 = addRecordButton(QStringLiteral("添加"), QStringLiteral("ToolButton13"));
    ToolButton14 = addRecordButton(QStringLiteral("修改"), QStringLiteral("ToolButton14"));
    ToolButton30 = addRecordButton(QStringLiteral("详细"), QStringLiteral("ToolButton30"));
    // The hidden buttons are still made and connected, so their pointers are set in either case.
    if (hideAddModify) {
        ui::setToolVisible(ToolButton13, false);
        ui::setToolVisible(ToolButton14, false);
    }
    // 添加 is not registered as a row widget: it needs no current row and must work on an empty
    // list.
    addRowWidget(ToolButton14);
    addRowWidget(ToolButton30);
    connect(ToolButton13, &QToolButton::clicked, this, &Chooser::ToolButton13Click);
    connect(ToolButton14, &QToolButton::clicked, this, &Chooser::ToolButton14Click);
    connect(ToolButton30, &QToolButton::clicked, this, &Chooser::ToolButton30Click);
}

// The first argument is the mode: "1" adds, "2" modifies, "0" shows the details. A new record has
// no number yet, hence the empty second argument.
void Chooser::ToolButton13Click() {
    ui::guarded([this] { openRecord(QStringLiteral("1"), QString()); });
}

void Chooser::ToolButton14Click() {
    ui::guarded([this] { openRecord(QStringLiteral("2"), current(m_numberField)); });
}

void Chooser::ToolButton30Click() {
    ui::guarded([this] { openRecord(QStringLiteral("0"), current(m_numberField)); });
}

// The state is set at once, because a widget may be registered after the rows were loaded, when no
// further refresh is due.
void Chooser::addRowWidget(QWidget* w) {
    m_rowWidgets << w;
    w->setEnabled(m_rows->active() && m_rows->recordCount() > 0);
}

void Chooser::updateRowButtons() {
    const bool any = m_rows->active() && m_rows->recordCount() > 0;
    for (QWidget* w : m_rowWidgets) w->setEnabled(any);
}

// The cast relies on m_right being the vertical splitter the constructor stored there; the pane
// lands below the grid.
void Chooser::setLowerPane(QWidget* pane) { static_cast<QSplitter*>(m_right)->addWidget(pane); }

// The condition comes without the word WHERE and with placeholders for the values in params; an
// empty one loads the whole table. A picked name gives "WHERE column = ? ORDER BY ID".
int Chooser::loadRows(const QString& where, const QVariantList& params) {
    QString sql = QStringLiteral("SELECT ") + listedColumns(m_rows, m_config.table) + QStringLiteral(" FROM ") + m_config.table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    m_rows->query(sql + QStringLiteral(" ORDER BY ID"), params);
    // The widgets are refreshed before rowsLoaded, so a state that hook sets is not overwritten
    // here.
    updateRowButtons();
    rowsLoaded();
    return m_rows->recordCount();
}

// --- showing and searching ---------------------------------------------------------

void Chooser::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void Chooser::FormShow() {
    ui::guarded([this] { CL_XianShi(); });
}

void Chooser::ToolButton1Click() { reject(); }

void Chooser::ToolButton2Click() {
    ui::guarded([this] { search(); });
}

void Chooser::CL_ChaXun() {
    if (m_config.fuzzyColumns.isEmpty()) return;
    const QString text = searchTerm(ComboBox1, searchText(), QStringLiteral("请输入要查询的信息"));
    if (text.isEmpty()) return;
    // One pattern is passed however many columns are searched, so the condition from fuzzyWhere
    // has to work with a single parameter.
    const int n = loadRows(fuzzyWhere(m_config.fuzzyColumns), {fuzzyPattern(text)});
    setStatus(statusText(m_config.searchStatus, {{"n", n}}));
}

void Chooser::CL_XianShi() {
    if (m_config.nameTreeColumn.isEmpty()) return;
    loadRows(QString(), {});
    // Clearing and filling the tree can change its current item; without the blocker that would
    // run treeChanged and load rows while the tree is half built.
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    new QTreeWidgetItem(TreeView1, {m_config.allNode});
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // One node per row, in ID order: a name held by two rows appears twice, since nothing here
    // merges them.
    q->query(QStringLiteral("SELECT ") + m_config.nameTreeColumn + QStringLiteral(" FROM ") + m_config.table +
             QStringLiteral(" ORDER BY ID"));
    for (q->first(); !q->eof(); q->next())
        new QTreeWidgetItem(TreeView1, {q->fieldByName(m_config.nameTreeColumn).asString()});
}

void Chooser::TreeView1Change() {
    ui::guarded([this] { treeChanged(); });
}

void Chooser::treeChanged() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    // The name tree takes precedence: with nameTreeColumn set, the key column below is not reached
    // for a selected node, and no status is written.
    if (item && !m_config.nameTreeColumn.isEmpty()) {
        const QString name = item->text(0).trimmed();
        // The node's text is trimmed before the comparison, so allNode must carry no outer spaces.
        if (name == m_config.allNode)
            loadRows(QString(), {});
        else
            loadRows(m_config.nameTreeColumn + QStringLiteral(" = ?"), {name});
        return;
    }
    // The item is null when the tree loses its current node; the rows then stay as they are.
    if (!item || m_config.treeKeyColumn.isEmpty()) return;
    const int n = loadRows(m_config.treeKeyColumn + QStringLiteral(" = ?"), {QString::number(treeItemId(item))});
    setStatus(statusText(m_config.treeStatus, {{"n", n}}));
}

// --- choosing ------------------------------------------------------------------------

void Chooser::DBGrid1DblClick() {
    // The double click calls the handler directly, even with 选择 disabled, if no noChoiceText is
    // given; an empty list is then dealt with in the handler.
    if (ToolButton12->isEnabled() || m_config.noChoiceText.isEmpty())
        ToolButton12Click();
    else
        ui::error(m_config.noChoiceText);
}

void Chooser::ToolButton12Click() {
    ui::guarded([this] {
        // Needed although 选择 is disabled without rows, as a double click can still get here. An
        // empty nothingToChoose ends it without a message.
        if (!m_rows->active() || m_rows->recordCount() == 0) {
            if (!m_config.nothingToChoose.isEmpty())
                ui::dialogs().message(QStringLiteral("您好"), m_config.nothingToChoose, m_config.nothingToChooseIcon);
            return;
        }
        if (!ui::ask(chooseQuestion())) return;
        // When writeChoice returns false the dialog stays open, so another row can be picked.
        if (writeChoice(*m_rows)) accept();
    });
}
