/*
 * Lists the appliance archives and shows below them the current appliance's custom entries, its
 * order history and the details of one order. archiveConfig sets up the list that the base class
 * runs, and CL_GongNeng carries out the operations by their codes. After a load or a change,
 * showRow queries SQL_a and SQL_b by the current I_DQBH and then fills the detail pages from the
 * current order. Deletions run on the shared Tdata->GOSQL dataset and check first whether the row
 * may go.
 */
#include "client/repair/FWXYW_DQDAGL.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/repair/FWXYW_DAZDXX.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/OrderDetailTabs.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/SquareCells.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TWXYW_DQDAGL* WXYW_DQDAGL = nullptr;

namespace {

// Position of the 情况 column in DBGrid2, counted from 0 after I_YWBH, C_YWLB and C_GDLB. Inserting
// or moving a column before it means changing this number too.
constexpr int kMarkerColumn = 3;

// The colour of the 情况 square; none for a state outside the table.
QColor markerColour(const QString& state) {
    // Built once, at the first call, since the delegate asks for a colour at each paint of a
    // marker cell.
    static const QHash<QString, QColor> colours = repair::coloursByName({
        {"等待检修 等待派工", QColor(255, 0, 0)},
        {"正在检修 正在途中", QColor(0, 0, 255)},
        {"等待配件", QColor(0, 128, 128)},
        {"无法维修 无法安装 无法拆机", QColor(255, 255, 0)},
        {"维修完成", QColor(0, 255, 0)},
        // The desktop's background colour of the shop's workstations.
        {"客户弃机", QColor(58, 110, 165)},
    });
    // For an unlisted state value() returns a default QColor, which is invalid; that is how "no
    // colour" reaches paintSquare.
    return colours.value(state);
}

// Draws the state of an order as a coloured square. The 情况 column is bound to no field, so the
// state is taken from C_CLQK of the same row in the dataset, not from the model index. The dataset
// is borrowed and must outlive the delegate.
class MarkerDelegate : public QStyledItemDelegate {
public:
    MarkerDelegate(ClientDataSet* ds, QObject* parent) : QStyledItemDelegate(parent), m_ds(ds) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != kMarkerColumn) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The view's row number serves directly as the dataset's row number, so the grid must show
        // the rows in dataset order; a sorting proxy in between would colour the wrong rows.
        repair::paintSquare(p, option,
                            markerColour(m_ds->valueAt(index.row(), m_ds->fieldIndex(QStringLiteral("C_CLQK"))).toString()));
    }

private:
    ClientDataSet* m_ds;
};

ListConfig archiveConfig() {
    ListConfig s;
    s.caption = QStringLiteral("电器档案管理");
    s.table = repair::kArchive;
    s.noun = QStringLiteral("电器档案");
    s.fuzzyColumns = {QStringLiteral("I_KHID"), QStringLiteral("I_DQBH"), QStringLiteral("C_DQLB"),
                      QStringLiteral("C_DQPZ"), QStringLiteral("C_DQXH")};
    // The exact search covers the five fuzzy columns and four more: C_JXBM, C_SCDW, I_DWDH and
    // C_DWDZ. A column added to the fuzzy list is therefore taken into both.
    s.exactColumns = s.fuzzyColumns
                     + QStringList{QStringLiteral("C_JXBM"), QStringLiteral("C_SCDW"), QStringLiteral("I_DWDH"),
                                   QStringLiteral("C_DWDZ")};
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条电器档案信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条电器档案信息");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条电器档案信息。");
    // The page status below spells out 每页20条, so a new page size needs that text changed with it.
    s.pageSize = 20;
    s.pageStatus = QStringLiteral("系统提示：共有电器档案 {n} 条，合计：{pages} 页，每页20条。");
    // The codes are the strings CL_GongNeng compares and the history buttons pass to
    // operationClick. They must stay in step in all three places.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("客户"), true),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("打印"), true).hide().withIssue(7),
        // The history's own toolbar, on the flags of 详细, 删除, 导出, 打印.
        ListOperation::tool(QStringLiteral("8"), QStringLiteral("详细"), false).hide().withIssue(8),
        ListOperation::tool(QStringLiteral("9"), QStringLiteral("删除"), false).hide(),
        ListOperation::tool(QStringLiteral("10"), QStringLiteral("导出"), false).hide().withIssue(10),
        ListOperation::tool(QStringLiteral("11"), QStringLiteral("打印"), false).hide().withIssue(11),
    };
    // Ties each history code to the number of the list tool with the same caption: "9" goes to 4
    // because both are 删除, and "10" goes to 6 because both are 导出.
    s.positions = {{QStringLiteral("8"), 3}, {QStringLiteral("9"), 4}, {QStringLiteral("10"), 6},
                   {QStringLiteral("11"), 7}};
    s.detailCode = QStringLiteral("3");
    s.columns = {gridColumn("I_DQBH", "电器编号", 130), gridColumn("C_DQLB", "电器类别", 80),
                 gridColumn("C_DQPZ", "电器品种", 80),  gridColumn("C_DQXH", "电器型号", 80),
                 gridColumn("C_JXBM", "机心编码", 100), gridColumn("M_GMJE", "购买金额", 70),
                 gridColumn("D_GMRQ", "购买日期", 80),  gridColumn("D_BXRQ", "保修日期", 80),
                 gridColumn("C_SCDW", "售出单位", 100), gridColumn("D_CJRQ", "创建日期", 80)};
    // The caption the company-affairs list passes.
    s.exportTitle = QStringLiteral("公司事务");
    s.exportColumns = {
        gridColumn("I_KHID", "客户编号"), gridColumn("I_DQBH", "电器编号"), gridColumn("C_DQLB", "电器类别"),
        gridColumn("C_DQPZ", "电器品种"), gridColumn("C_DQXH", "电器型号"), gridColumn("C_JXBM", "机心编码"),
        gridColumn("M_GMJE", "购买金额"), gridColumn("D_GMRQ", "购买日期"), gridColumn("D_BXRQ", "保修日期"),
        gridColumn("C_SCDW", "售出单位"), gridColumn("I_DWDH", "单位电话"), gridColumn("C_DWDZ", "单位地址"),
        gridColumn("D_CJRQ", "创建日期"), gridColumn("C_BZ", "备注")};
    return s;
}

}  // namespace

TWXYW_DQDAGL::TWXYW_DQDAGL(QWidget* parent) : ListWindow(archiveConfig(), parent) {
    // Both datasets come first because the grids and the marker delegate below are bound to them.
    SQL_a = newFormDataSet(this);
    SQL_b = newFormDataSet(this);

    auto* lower = new QWidget;
    DBGrid3 = new QTableView(lower);
    DataSetModel::bind(DBGrid3, SQL_a, {gridColumn("C_MC", "自定名称", 120), gridColumn("C_SM", "说明", 300)});
    // Hidden until CL_ChaXun_SQL_a finds entries for an appliance.
    DBGrid3->setVisible(false);
    DBGrid3->setMaximumHeight(110);

    PageControl3 = new QTabWidget(lower);
    auto* history = new QWidget;
    ComboBox1 = ui::typableBox(history);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    SpeedButton8 = ui::textButton(history, QStringLiteral("查询"), QStringLiteral("SpeedButton8"));
    ToolButton12 = ui::textButton(history, QStringLiteral("详细"), QStringLiteral("ToolButton12"));
    ToolButton13 = ui::textButton(history, QStringLiteral("删除"), QStringLiteral("ToolButton13"));
    ToolButton14 = ui::textButton(history, QStringLiteral("导出"), QStringLiteral("ToolButton14"));
    ToolButton15 = ui::textButton(history, QStringLiteral("打印"), QStringLiteral("ToolButton15"));
    // Only 删除 stays visible in the history's toolbar. historyButtons still switches all four,
    // which affects enabling and not visibility.
    for (QToolButton* b : {ToolButton12, ToolButton14, ToolButton15}) b->setVisible(false);
    DBGrid2 = new QTableView(history);
    DataSetModel::bind(
        DBGrid2, SQL_b,
        {gridColumn("I_YWBH", "业务编号", 130), gridColumn("C_YWLB", "业务类别", 90),
         gridColumn("C_GDLB", "工单类别", 70), gridColumn("", "情况", 40), gridColumn("C_CLQK", "处理情况", 80),
         gridColumn("C_CLSM", "处理说明", 200), gridColumn("C_CZYG", "操作员工", 70),
         gridColumn("T_FSSJ", "发生时间", 130), gridColumn("T_DJSJ", "登记日期", 80)});
    // The delegate serves the whole grid, which is why its paint passes the other columns on to
    // the base class.
    DBGrid2->setItemDelegate(new MarkerDelegate(SQL_b, DBGrid2));
    Details = new OrderDetailTabs(history);
    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(ToolButton12), static_cast<QWidget*>(ToolButton13),
                       static_cast<QWidget*>(ToolButton14), static_cast<QWidget*>(ToolButton15)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(ComboBox1, 1);
    bar->addWidget(SpeedButton8);
    auto* h = new QVBoxLayout(history);
    h->setContentsMargins(2, 2, 2, 2);
    h->addLayout(bar);
    h->addWidget(DBGrid2, 3);
    h->addWidget(Details, 2);
    PageControl3->addTab(history, QStringLiteral("电器维修历史"));
    auto* v = new QVBoxLayout(lower);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(DBGrid3);
    v->addWidget(PageControl3);
    setLowerPane(lower);

    ui::clearOnDoubleClick(ComboBox1->lineEdit());
    ui::setEnterHandler(ComboBox1, [this] { SpeedButton8Click(); });
    ui::onGuarded(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    // These four send the codes of the hidden operations set up in archiveConfig, not the codes of
    // the list tools with the same captions. "9" thus stands for deleting an order, where "4"
    // deletes an appliance.
    connect(ToolButton12, &QToolButton::clicked, this, [this] { operationClick(QStringLiteral("8")); });
    connect(ToolButton13, &QToolButton::clicked, this, [this] { operationClick(QStringLiteral("9")); });
    connect(ToolButton14, &QToolButton::clicked, this, [this] { operationClick(QStringLiteral("10")); });
    connect(ToolButton15, &QToolButton::clicked, this, [this] { operationClick(QStringLiteral("11")); });
    ui::onGuarded(DBGrid2, &QTableView::clicked, this, [this] { DBGrid2MouseUp(); });
    ui::onGuarded(DBGrid3, &QTableView::doubleClicked, this, [this] { DBGrid3DblClick(); });
    // SQL_b has not been queried yet, so this starts the four buttons disabled.
    historyButtons();
}

TWXYW_DQDAGL::~TWXYW_DQDAGL() {
    // The global is cleared only when it points to this window; destroying another instance must
    // not lose the pointer to the one still registered.
    if (WXYW_DQDAGL == this) WXYW_DQDAGL = nullptr;
}

// Runs after the list has its rows. The total is written for later loads only, and the lower pane
// is refilled for every origin, the first included.
void TWXYW_DQDAGL::rowsLoaded(Origin origin) {
    // The queries write their own status after this; the reload keeps the
    // paging status.
    if (origin != Origin::Initial)
        setStatus(statusText(QStringLiteral("系统提示：当前共有 {n} 条电器档案信息。"), {{"n", SQL->recordCount()}}));
    showRow();
}

// Brings the whole window up to date after a change; the appliance editor calls it back. The list
// is reread first, because the row buttons and the lower pane depend on which row is current
// afterwards.
void TWXYW_DQDAGL::CL_DaKaiSQL() {
    reloadShown();
    updateRowButtons();
    showRow();
}

// The order matters: CL_XiangXi reads the current row of SQL_b, so the history must be queried
// before it. Otherwise the detail pages would show an order of the previous appliance.
void TWXYW_DQDAGL::showRow() {
    CL_ChaXun_SQL_a();
    CL_ChaXun_SQL_b();
    CL_XiangXi();
}

void TWXYW_DQDAGL::CL_ChaXun_SQL_a() {
    SQL_a->query(QStringLiteral("select * from ") + repair::kArchiveEntries + QStringLiteral(" where I_DQBH = ? ORDER BY ID"),
                 {current(QStringLiteral("I_DQBH")).trimmed()});
    // An appliance without entries hides the grid again, which leaves the room to the history.
    DBGrid3->setVisible(SQL_a->recordCount() > 0);
}

// Loads every order of the appliance, so it also drops the narrowing left by an earlier history
// search.
void TWXYW_DQDAGL::CL_ChaXun_SQL_b() {
    SQL_b->query(QStringLiteral("select * from ") + repair::kOrders + QStringLiteral(" where I_DQBH = ? ORDER BY ID"),
                 {current(QStringLiteral("I_DQBH")).trimmed()});
    historyButtons();
    StatusBar1->showMessage(
        statusText(QStringLiteral("系统提示：当前电器共有 {n} 条业务记录。"), {{"n", SQL_b->recordCount()}}));
}

// Called after each query of SQL_b, and once before the first one. The active() test comes first
// so that a dataset not yet opened counts as having no orders.
void TWXYW_DQDAGL::historyButtons() {
    const bool any = SQL_b->active() && SQL_b->recordCount() > 0;
    for (QToolButton* b : {ToolButton12, ToolButton13, ToolButton14, ToolButton15}) b->setEnabled(any);
}

// Shows the details of the current order. When the history is unopened, empty or without a current
// row, the pages are cleared so that no details of another order stay on screen.
void TWXYW_DQDAGL::CL_XiangXi() {
    if (!SQL_b->active() || SQL_b->recordCount() == 0 || SQL_b->recNo() < 0) {
        Details->clear();
        return;
    }
    // The category goes along with the number because an order's own detail table depends on it,
    // as repair::detailTableOf in deleteOrder shows.
    Details->load(SQL_b->fieldByName(QStringLiteral("I_YWBH")).asString(),
                  SQL_b->fieldByName(QStringLiteral("C_YWLB")).asString());
}

void TWXYW_DQDAGL::DBGrid2MouseUp() { CL_XiangXi(); }

// The detail pages keep the order shown before until a row is clicked.
void TWXYW_DQDAGL::SpeedButton8Click() {
    const QString text = searchTerm(ComboBox1, ComboBox1->currentText(), QStringLiteral("请输入维修历史信息"));
    // An empty term leaves the history as it stands.
    if (text.isEmpty()) return;
    // The appliance number stays in the condition, so the search narrows this appliance's orders
    // and never reaches those of others. The values follow the order of the placeholders: the
    // number first, then the pattern.
    SQL_b->query(QStringLiteral("select * from ") + repair::kOrders + QStringLiteral(" where I_DQBH = ? and ")
                     + fuzzyWhere({QStringLiteral("I_YWBH"), QStringLiteral("I_KHBH"), QStringLiteral("C_KHXM"),
                                   QStringLiteral("I_KHDH"), QStringLiteral("I_KHSJ")})
                     + QStringLiteral(" ORDER BY ID"),
                 {current(QStringLiteral("I_DQBH")).trimmed(), fuzzyPattern(text)});
    historyButtons();
}

void TWXYW_DQDAGL::DBGrid3DblClick() {
    // A double click can arrive while there is no entry to open; the fields below need a current
    // row.
    if (!SQL_a->active() || SQL_a->recordCount() == 0 || SQL_a->recNo() < 0) return;
    // The dialog is told the entry by its ID and the owner by I_DQBH, both taken from the entry's
    // row and not from the list above.
    RecordDialog::showOpened(new TWXYW_DAZDXX(this), this,
                             {QStringLiteral("0"), QString(), SQL_a->fieldByName(QStringLiteral("ID")).asString(),
                              SQL_a->fieldByName(QStringLiteral("I_DQBH")).asString(), QString()});
}

// Maps an operation code to its action. A code without a branch does nothing here.
void TWXYW_DQDAGL::CL_GongNeng(const QString& code) {
    // Opens the appliance editor in a mode of its own numbering: 添加 is "1", 修改 is "2", but 详细,
    // operation "3", is mode "0". Adding passes an empty number, since no appliance exists yet.
    // The callback rereads the list and the lower pane.
    const auto editor = [this](const char* mode, bool withNumber) {
        TWXYW_DQDAXX::open(this, QLatin1String(mode), QStringLiteral("0"),
                           withNumber ? current(QStringLiteral("I_DQBH")) : QString(),
                           [this](RecordDialog&) { CL_DaKaiSQL(); });
    };
    if (code == QLatin1String("1"))
        editor("1", false);
    else if (code == QLatin1String("2"))
        editor("2", true);
    else if (code == QLatin1String("3"))
        editor("0", true);
    else if (code == QLatin1String("4"))
        deleteAppliance();
    else if (code == QLatin1String("5"))
        TKHZL_KHXXXX::open(this, QStringLiteral("0"), QString(), current(QStringLiteral("I_KHID")).trimmed());
    else if (code == QLatin1String("6"))
        CL_DaoChu();
    else if (code == QLatin1String("9"))
        deleteOrder();
}

// Deletes an appliance only while no order names it. The count is taken twice: before the
// question, so the user isn't asked in vain, and again after it.
void TWXYW_DQDAGL::deleteAppliance() {
    const QString number = current(QStringLiteral("I_DQBH")).trimmed();
    const QString inUse = QStringLiteral("当前电器还有业务存在，不能删除");
    // COUNT(*) gives one row even when nothing matches, so N can be read without a test for an
    // empty result.
    const auto ordersNameIt = [number] {
        ClientDataSet* q = Tdata->GOSQL;
        q->close();
        q->query(QStringLiteral("SELECT COUNT(*) AS N FROM ") + repair::kOrders + QStringLiteral(" WHERE I_DQBH = ?"),
                 {number});
        return q->fieldByName(QStringLiteral("N")).asInteger() > 0;
    };
    if (ordersNameIt()) {
        ui::warn(inUse);
        return;
    }
    deleteCurrentRow({QStringLiteral("是否删除当前电器档案"), QStringLiteral("删除电器档案") + number, ui::Icon::Error,
                      [&] {
                          // An order taken in meanwhile still keeps its appliance.
                          if (ordersNameIt()) return inUse;
                          // The custom entries go only after the second count has passed, so a
                          // refused deletion leaves them in place. The archive row itself is left
                          // to deleteCurrentRow.
                          Tdata->GOSQL->exec(QStringLiteral("DELETE FROM ") + repair::kArchiveEntries
                                                 + QStringLiteral(" WHERE I_DQBH = ?"),
                                             {number});
                          return QString();
                      },
                      QStringLiteral("删除电器档案失败"), QStringLiteral("删除电器档案成功"),
                      QStringLiteral("删除成功")});
}

// The order and all its rows go together or not at all, and only while it
// is closed.
void TWXYW_DQDAGL::deleteOrder() {
    if (!SQL_b->active() || SQL_b->recordCount() == 0 || SQL_b->recNo() < 0) return;
    const auto f = [this](const char* name) { return SQL_b->fieldByName(QLatin1String(name)).asString(); };
    // Tested on the row as loaded, which may be older than the database. This spares the user the
    // question; the condition in the DELETE below is what decides.
    if (f("CTQX") != repair::kClosed) {
        ui::warn(QStringLiteral("当前电器正在处理中，不能删除"));
        return;
    }
    if (!ui::ask(QStringLiteral("是否删除当前业务历史"))) return;
    // The number, ID and detail table are taken before the transaction, so its statements don't
    // depend on the grid's current row.
    const QString number = f("I_YWBH").trimmed();
    const qint64 id = SQL_b->fieldByName(QStringLiteral("ID")).asInteger();
    // The category decides which detail table holds the order's further data. An empty name means
    // there is none, and only parts, items and staff are cleared.
    const QString detail = repair::detailTableOf(f("C_YWLB"));
    // Thrown to leave the transaction body without committing. It is local, so the catch below
    // takes this one case and lets real database errors pass on to the caller.
    struct Undone {};
    bool gone = false;
    try {
        inTransaction([&] {
            ClientDataSet* q = Tdata->GOSQL;
            q->close();
            QStringList tables = {repair::kParts, repair::kItems, repair::kStaff};
            if (!detail.isEmpty()) tables.prepend(detail);
            for (const QString& t : tables)
                q->exec(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE I_YWBH = ?"), {number});
            // The closed state is tested again in the statement itself. If another workstation has
            // reopened or deleted the order since it was loaded, no row matches, rowsAffected is 0
            // and Undone takes back the child rows already deleted: with two parts and one staff
            // row gone, all three return.
            q->exec(QStringLiteral("DELETE FROM ") + repair::kOrders + QStringLiteral(" WHERE ID = ? AND CTQX = ?"),
                    {id, repair::kClosed});
            gone = q->rowsAffected() == 1;
            if (!gone) throw Undone();
            // Written inside the transaction, so the log entry exists only if the order is really
            // gone.
            CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除业务历史") + number, QStringLiteral("删除成功"));
        });
    } catch (const Undone&) {
    }
    // The messages wait until the transaction has ended, so an open dialog holds no locks.
    if (!gone) {
        ui::error(QStringLiteral("删除业务历史失败"));
        return;
    }
    ui::info(QStringLiteral("删除业务历史成功"));
    // The appliance list is unchanged, so only the lower pane is reread. The history comes back in
    // full, even if a search had narrowed it.
    showRow();
}
