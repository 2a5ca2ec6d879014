/*
 * Runs the desk of open repair orders: a searchable list with a category tree, panes showing the
 * selected order's customer, appliance and kind details, and buttons that carry the order to its
 * next step. deskConfig describes the list to the base ListWindow. CL_TongJi fills the panes from
 * the current row; actionClick works out the step from that row's kind and state and then cancels
 * the order or opens the right form. Reloading today's list leaves the panes as they were, so
 * actions and printing read the row and not the boxes. Lookups share Tdata->GOSQL, whose result
 * must be read before the next query.
 */
#include "client/repair/FWXYW_WXYWGL.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Frame.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/office/BoHao.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_PCYGGL.h"
#include "client/repair/FWXYW_QJDQXX.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/SquareCells.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TWXYW_WXYWGL* WXYW_WXYWGL = nullptr;

namespace {

using repair::kArchive;
using repair::kArchiveEntries;
using repair::kOrders;

// These four are filled during static initialisation, so repair::orderKind has to work before main
// starts. They are the values of C_YWLB that the tree, the labels and the pages compare with.
const QString kCarryIn = repair::orderKind(repair::Kind::SongXiu).name;
const QString kRepair = repair::orderKind(repair::Kind::YuYueWeiXiu).name;
const QString kInstall = repair::orderKind(repair::Kind::YuYueAnZhuang).name;
const QString kRemoval = repair::orderKind(repair::Kind::YuYueChaiJi).name;
// A reference binds without reading the string, so it does not matter which of the two is
// initialised first.
const QString& kWaiting = repair::state::DengDaiPaiGong;

// Positions in the columns of deskConfig, where these two entries have an empty field name.
// Inserting a column before either of them means changing the number here, or the squares are
// painted over another column.
constexpr int kGridKindColumn = 0;
constexpr int kGridStateColumn = 4;

// The colour of the 类别 square.
QColor kindColour(const QString& kind) {
    // A kind outside the table gives a null pointer and so an invalid colour, the same result
    // stateColour has for an unknown state.
    const repair::OrderKind* k = repair::orderKind(kind);
    return k ? k->colour : QColor();
}

// The colour of the 情况 square; none for a state outside the table.
QColor stateColour(const QString& state) {
    // States sharing a colour are joined by spaces in one key; the full-width comma in 已派工，等待员工确认
    // belongs to a single state's name. The table is built once, on the first call.
    static const QHash<QString, QColor> colours = repair::coloursByName({
        {"等待检修 等待派工", QColor(255, 0, 0)},
        {"维修完成 安装完成 拆机完成 无法维修 无法安装 无法拆机", QColor(255, 255, 0)},
        {"已派工，等待员工确认", QColor(128, 0, 128)},
        {"正在检修 正在途中 等待配件 正在安装 正在拆机 等待工具 送厂维修", QColor(0, 128, 128)},
        {"客户拒修 客户拒装 客户拒拆", QColor(0, 0, 0)},
        {"报废处理 放弃安装 放弃拆机", QColor(128, 128, 128)},
    });
    return colours.value(state);
}

// The two square columns: a square of the row's kind or state colour.
class SquareDelegate : public QStyledItemDelegate {
public:
    // The data set is borrowed from the window, and has to be the one the grid shows.
    SquareDelegate(ClientDataSet* ds, QObject* parent) : QStyledItemDelegate(parent), m_ds(ds) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int c = index.column();
        if (c != kGridKindColumn && c != kGridStateColumn) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The square columns carry no field of their own, so the field is named here. The view's
        // row number is used directly as the data set's row number, which would no longer hold
        // with a sorting proxy between the two.
        const QString field = c == kGridKindColumn ? QStringLiteral("C_YWLB") : QStringLiteral("C_CLQK");
        const QString value = m_ds->valueAt(index.row(), m_ds->fieldIndex(field)).toString();
        repair::paintSquare(p, option, c == kGridKindColumn ? kindColour(value) : stateColour(value));
    }

private:
    ClientDataSet* m_ds;
};

QString leafStatus(const char* text) { return QStringLiteral("系统提示： ") + QString::fromUtf8(text); }

// A leaf of one or two fixed column values.
ListTreeNode leaf(const char* text, const char* status, const QString& kind, const QString& column = QString(),
                  const QString& value = QString()) {
    ListTreeNode n;
    n.text = QString::fromUtf8(text);
    n.status = leafStatus(status);
    // The column name is joined into the SQL text, so it must come from constants in the code;
    // kind and value go in as parameters. With C_CLQK and 维修完成 the condition is "C_YWLB = ? AND
    // C_CLQK = ?" with the kind first and the state second.
    if (column.isEmpty()) {
        n.where = QStringLiteral("C_YWLB = ?");
        // The lambda keeps its own copy of the kind, because the node outlives this call.
        n.params = [kind] { return QVariantList{kind}; };
    } else {
        n.where = QStringLiteral("C_YWLB = ? AND ") + column + QStringLiteral(" = ?");
        n.params = [kind, value] { return QVariantList{kind, value}; };
    }
    return n;
}

// A heading: it has children but no condition of its own.
ListTreeNode group(const QString& text, QVector<ListTreeNode> children) {
    ListTreeNode n;
    n.text = text;
    n.children = std::move(children);
    return n;
}

QVector<ListTreeNode> treeNodes() {
    ListTreeNode yesterday;
    yesterday.text = QStringLiteral("昨天业务工单");
    yesterday.where = QStringLiteral("D_CJRQ = ?");
    // The dates are worked out when the node is used, not when the tree is built, so a desk left
    // open past midnight still lists the right day.
    yesterday.params = [] { return QVariantList{dateText(QDate::currentDate().addDays(-1))}; };
    yesterday.status = leafStatus("昨天共有{n} 条业务工单");
    ListTreeNode today;
    today.text = QStringLiteral("今日业务工单");
    today.where = QStringLiteral("D_CJRQ = ?");
    today.params = [] { return QVariantList{todayText()}; };
    today.status = leafStatus("今天共有{n} 条业务工单");
    ListTreeNode tenDays;
    tenDays.text = QStringLiteral("最近十天工单");
    tenDays.where = QStringLiteral("D_CJRQ >= ? AND D_CJRQ <= ?");
    // Both ends count: on the 20th this lists the orders from the 10th through the 20th.
    tenDays.params = [] { return QVariantList{dateText(QDate::currentDate().addDays(-10)), todayText()}; };
    tenDays.status = leafStatus("最近十天共有{n} 条业务工单");

    // Here kind is the name of the column C_GDLB, while leaf's parameter of the same name is a
    // value of C_YWLB.
    const QString kind = QStringLiteral("C_GDLB"), state = QStringLiteral("C_CLQK");
    return {
        group(QStringLiteral("最近业务"), {yesterday, today, tenDays}),
        group(QStringLiteral("业务类别"),
              {leaf("送修维修业务工单", "当前共有{n} 条送修维修业务工单", kCarryIn),
               leaf("预约维修业务工单", "当前共有{n} 条预约维修业务工单", kRepair),
               leaf("预约安装业务工单", "当前共有{n} 条预约安装业务工单", kInstall),
               leaf("预约拆机业务工单", "当前共有{n} 条预约拆机业务工单", kRemoval)}),
        group(QStringLiteral("工单类别"),
              {group(kCarryIn,
                     {leaf("新接工单-送修维修", "当前共有{n} 条新接送修维修工单", kCarryIn, kind, QStringLiteral("新接工单")),
                      leaf("商家保修-送修维修", "当前共有{n} 条商家送修保修工单", kCarryIn, kind, QStringLiteral("商家保修")),
                      leaf("电器返修-送修维修", "当前共有{n} 条电器返修工单", kCarryIn, kind, QStringLiteral("电器返修"))}),
               group(kRepair,
                     {leaf("新接工单-预约维修", "当前共有{n} 条新接预约维修工单", kRepair, kind, QStringLiteral("新接工单")),
                      leaf("商家保修-预约维修", "当前共有{n} 条商家预约保修工单", kRepair, kind, QStringLiteral("商家保修")),
                      leaf("电器返修-预约维修", "当前共有{n} 条预约电器返修工单", kRepair, kind, QStringLiteral("电器返修"))}),
               group(kInstall,
                     {leaf("新接工单-预约安装", "当前共有{n} 条新接预约安装工单", kInstall, kind, QStringLiteral("新接工单")),
                      leaf("商家安装-预约安装", "当前共有{n} 条商家安装工单", kInstall, kind, QStringLiteral("商家安装"))}),
               group(kRemoval,
                     {leaf("新接工单-预约拆机", "当前共有{n} 条新接预约拆机工单", kRemoval, kind, QStringLiteral("新接工单")),
                      leaf("商家拆机-预约拆机", "当前共有{n} 条商家拆机工单", kRemoval, kind, QStringLiteral("商家拆机"))})}),
        group(QStringLiteral("处理情况"),
              {group(kCarryIn,
                     {leaf("等待检修-送修维修", "当前共有{n} 条等待检修业务工单", kCarryIn, state, QStringLiteral("等待检修")),
                      leaf("无法维修-送修维修", "当前共有{n} 条无法维修业务工单", kCarryIn, state, QStringLiteral("无法维修")),
                      leaf("维修完成-送修维修", "当前共有{n} 条维修完成业务工单", kCarryIn, state, QStringLiteral("维修完成"))}),
               group(kRepair,
                     {leaf("等待派工-预约维修", "当前共有{n} 条等待派工业务工单", kRepair, state, kWaiting),
                      leaf("无法维修-预约维修", "当前共有{n} 条无法维修业务工单", kRepair, state, QStringLiteral("无法维修")),
                      leaf("客户拒修-预约维修", "当前共有{n} 条客户拒修业务工单", kRepair, state, QStringLiteral("客户拒修")),
                      leaf("维修完成-预约维修", "当前共有{n} 条维修完成业务工单", kRepair, state, QStringLiteral("维修完成"))}),
               group(kInstall,
                     {leaf("等待派工-预约安装", "当前共有{n} 条等待派工业务工单", kInstall, state, kWaiting),
                      leaf("无法安装-预约安装", "当前共有{n} 条无法安装业务工单", kInstall, state, QStringLiteral("无法安装")),
                      leaf("客户拒装-预约安装", "当前共有{n} 条客户拒装业务工单", kInstall, state, QStringLiteral("客户拒装")),
                      leaf("安装完成-预约安装", "当前共有{n} 条安装完成业务工单", kInstall, state, QStringLiteral("安装完成"))}),
               group(kRemoval,
                     {leaf("等待派工-预约拆机", "当前共有{n} 条等待派工业务工单", kRemoval, state, kWaiting),
                      leaf("无法拆机-预约拆机", "当前共有{n} 条无法拆机业务工单", kRemoval, state, QStringLiteral("无法拆机")),
                      leaf("客户拒拆-预约拆机", "当前共有{n} 条客户拒拆业务工单", kRemoval, state, QStringLiteral("客户拒拆")),
                      leaf("拆机完成-预约拆机", "当前共有{n} 条拆机完成业务工单", kRemoval, state, QStringLiteral("拆机完成"))})}),
    };
}

// The tooltip of Edit2 names these fields to the user in the same order; a column added or removed
// here needs the same change there.
const QStringList kSearchColumns = {
    QStringLiteral("I_YWBH"), QStringLiteral("I_KHBH"), QStringLiteral("C_KHXM"), QStringLiteral("I_KHDH"),
    QStringLiteral("I_KHSJ"), QStringLiteral("C_KHDZ"), QStringLiteral("I_DQBH"), QStringLiteral("C_DQLB"),
    QStringLiteral("C_DQPZ"), QStringLiteral("C_DQXH"), QStringLiteral("C_JXBM"), QStringLiteral("C_YWLB"),
    QStringLiteral("C_GDLB"), QStringLiteral("C_CLQK")};

ListConfig deskConfig() {
    ListConfig s;
    s.caption = QStringLiteral("维修安装管理");
    s.table = kOrders;
    // The desk lists open orders only.
    s.filter = QStringLiteral("CTQX = '1'");
    s.noun = QStringLiteral("业务工单");
    s.searchTab = QStringLiteral("按业务查询");
    s.fuzzyCaption = QStringLiteral("业务工单模糊方式查询");
    s.exactCaption = QStringLiteral("业务工单精确方式查询");
    s.fuzzyColumns = kSearchColumns;
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条业务工单。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条业务工单。");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条业务工单。");
    const QString issue = PermissionGate::text(PermissionGate::Refusal::FullWidth) + QStringLiteral("，问题#");
    // The codes tie the operations together: CL_GongNeng branches on them, CL_TongJi enables the
    // buttons by them and the pop-up menu presses them. The sequence here is independent of the
    // numbers, with 13 standing between 4 and 5.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("接单"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true).hide().answeredWith(issue + QStringLiteral("2")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true).hide().answeredWith(issue + QStringLiteral("3")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("客户"), true, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("13"), QStringLiteral("短信"), true, QStringLiteral("ToolButton13")).withoutCheck(),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("电话"), true, QStringLiteral("ToolButton9")),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")).answeredWith(QString()),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("打印"), true, QStringLiteral("ToolButton8")),
    };
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.flagRefusal = PermissionGate::Refusal::Ascii;
    s.columns = {
        {QString(), QStringLiteral("类别"), 28},
        {QStringLiteral("I_YWBH"), QStringLiteral("业务编号"), 110},
        {QStringLiteral("C_YWLB"), QStringLiteral("业务类别"), 80},
        {QStringLiteral("C_GDLB"), QStringLiteral("工单类别"), 60},
        {QString(), QStringLiteral("情况"), 28},
        {QStringLiteral("C_KHXM"), QStringLiteral("客户姓名"), 58},
        {QStringLiteral("I_KHDH"), QStringLiteral("客户电话"), 80},
        {QStringLiteral("I_KHSJ"), QStringLiteral("客户手机"), 88},
        {QStringLiteral("C_KHDZ"), QStringLiteral("客户地址"), 158},
        {QStringLiteral("C_CLQK"), QStringLiteral("处理情况"), 128},
        {QStringLiteral("C_CLSM"), QStringLiteral("处理说明"), 588},
        {QStringLiteral("C_CZYG"), QStringLiteral("操作员工"), 68},
        {QStringLiteral("T_FSSJ"), QStringLiteral("发生时间"), 118},
        {QStringLiteral("T_DJSJ"), QStringLiteral("登记日期"), 112},
    };
    s.treeTab = QStringLiteral("按类别查询");
    s.treeNodes = treeNodes();
    return s;
}

// Lets the callers treat single-line and multi-line boxes alike. A widget of another class, or a
// null pointer, is passed over silently.
void setBox(QWidget* box, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(box))
        m->setPlainText(text);
}

// Shown modally, held in the form's global instance while it is open (the
// choosers call back through it) and freed when it closes; a window the
// program made at start-up is the instance again afterwards.
template <class W>
int showHeld(W*& instance, W* w) {
    // A QPointer turns null if the earlier window is deleted while this one is open, so no
    // dangling pointer can be put back.
    const QPointer<W> previous = instance;
    instance = w;
    // Runs while w is being destroyed, so w is compared but not dereferenced. The comparison
    // leaves the instance alone if another window has taken it meanwhile. It is held by reference
    // and must therefore be a global that outlives the window.
    QObject::connect(w, &QObject::destroyed, [&instance, w, previous] {
        if (instance == w) instance = previous.data();
    });
    // The instance is set before this call because it does not return until the window has closed.
    return ui::showModalOwned(w);
}

}  // namespace

// One page of the kind panel: its business kind, its boxes with their
// columns and its two buttons.
struct TWXYW_WXYWGL::KindPage {
    // Refers to the entry that repair::orderKind hands out; the page does not own it.
    const repair::OrderKind* kind = nullptr;
    // Null until the last loop of buildPanels creates the page and lays out its boxes.
    QWidget* page = nullptr;
    // The button of the next step forward; second ends the order without that step, by
    // cancellation, return or abandonment. actionClick relies on this split.
    QToolButton* first = nullptr;
    QToolButton* second = nullptr;
    QVector<QPair<QWidget*, QString>> boxes;  // the column "" is the master's state note
};

TWXYW_WXYWGL::TWXYW_WXYWGL(QWidget* parent) : ListWindow(deskConfig(), parent) {
    SQL_a = newFormDataSet(this);
    SQL_b = newFormDataSet(this);
    // A view does not take ownership of its delegate, so the grid is made its parent and frees it.
    DBGrid1->setItemDelegate(new SquareDelegate(SQL, DBGrid1));
    Edit2->setToolTip(QStringLiteral("查询可按业务编号、客户编号、客户姓名、客户电话、客户手机、客户地址、电器编号、电器类别、"
                                     "电器品种、电器型号、机心编码、业务类别、工单类别、处理情况方式查询。"));

    DBGrid3 = new QTableView;
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    // SQL_b holds the appliance categories; clicking one lists its orders. CL_ChuShi fills it.
    DataSetModel::bind(DBGrid3, SQL_b, {{QStringLiteral("C_LeiBieMingCheng"), QStringLiteral("名称"), 200}});
    PageControl1->addTab(DBGrid3, QStringLiteral("按电器查询"));
    connect(DBGrid3, &QTableView::clicked, this, &TWXYW_WXYWGL::DBGrid3CellClick);

    buildPanels();

    // The desk's own pop-up menu, shown by the frame's grid in place of the
    // operations' one.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Makes a menu entry whose key also works while the menu is closed. For that the action is
    // added to the grid as well, and the shortcut context limits the key to times when the grid or
    // a child of it has the focus.
    const auto item = [this](const QString& text, const char* keys, std::function<void()> run) {
        QAction* a = PopupMenu1->addAction(text);
        a->setShortcut(QKeySequence(QLatin1String(keys)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        DBGrid1->addAction(a);
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // Menu entries with an operation code go through operationClick, so they do not repeat what
    // the operation does.
    const auto press = [this](const char* code) { return [this, code] { operationClick(QLatin1String(code)); }; };
    item(QStringLiteral("业务接单"), "Ctrl+A", press("1"));
    PopupMenu1->addSeparator();
    // The items act for the selected order's page, also while its buttons
    // are disabled after an action.
    const auto action = [this](bool first) {
        // The page is looked up when the entry is chosen, since the selected order changes. The
        // button passed on just tells actionClick whether the first or the second action is meant.
        return [this, first] {
            if (const KindPage* p = pageOf(current(QStringLiteral("C_YWLB")).trimmed()))
                actionClick(first ? p->first : p->second);
        };
    };
    // These two captions are starting texts; CL_TongJi replaces them with the captions that fit
    // the selected order.
    N3 = item(QStringLiteral("检测维修"), "Ctrl+S", action(true));
    N4 = item(QStringLiteral("客户退机"), "Ctrl+D", action(false));
    PopupMenu1->addSeparator();
    QAction* sms = item(QStringLiteral("发送短信"), "Ctrl+Z", press("13"));
    QAction* call = item(QStringLiteral("拨打电话"), "Ctrl+X", press("5"));
    PopupMenu1->addSeparator();
    QAction* customer = item(QStringLiteral("客户详细"), "Ctrl+Q", press("4"));
    // These entries need an order and wait until CL_TongJi finds rows. 业务接单 is left out because a
    // new order can be taken with an empty list.
    for (QAction* a : {N3, N4, sms, call, customer}) a->setEnabled(false);
    m_rowItems = {N3, N4, sms, call, customer};
}

TWXYW_WXYWGL::~TWXYW_WXYWGL() {
    // The global may already point at another desk, which must not be cleared along with this one.
    if (WXYW_WXYWGL == this) WXYW_WXYWGL = nullptr;
}

void TWXYW_WXYWGL::buildPanels() {
    const auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto memo = [this](const char* name) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(name));
        m->setMaximumHeight(48);
        return m;
    };

    // Right of the grid: the customer and the appliance.
    Panel4 = new QTabWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedWidth(255);
    auto* customer = new QWidget;
    auto* cg = new QGridLayout(customer);
    Edit36 = line("Edit36"), Edit37 = line("Edit37"), Edit38 = line("Edit38"), Edit39 = line("Edit39"),
    Edit40 = line("Edit40");
    Memo10 = memo("Memo10");
    const QList<QPair<QString, QWidget*>> customerBoxes = {
        {QStringLiteral("客户编号"), Edit36}, {QStringLiteral("客户姓名"), Edit37}, {QStringLiteral("客户类别"), Edit38},
        {QStringLiteral("客户电话"), Edit39}, {QStringLiteral("客户手机"), Edit40}, {QStringLiteral("详细地址"), Memo10}};
    for (int i = 0; i < customerBoxes.size(); ++i) {
        cg->addWidget(new QLabel(customerBoxes[i].first), i, 0);
        cg->addWidget(customerBoxes[i].second, i, 1);
    }
    cg->setRowStretch(customerBoxes.size(), 1);
    for (QLineEdit* e : {Edit36, Edit37, Edit38, Edit39, Edit40}) e->setReadOnly(true);
    Memo10->setReadOnly(true);
    Panel4->addTab(customer, QStringLiteral("客户信息"));

    auto* appliance = new QTabWidget;
    auto* attributes = new QWidget;
    auto* ag = new QGridLayout(attributes);
    Edit3 = line("Edit3"), Edit4 = line("Edit4"), Edit5 = line("Edit5"), Edit6 = line("Edit6"), Edit7 = line("Edit7");
    Memo1 = memo("Memo1");
    const QList<QPair<QString, QWidget*>> applianceBoxes = {
        {QStringLiteral("电器编号"), Edit3}, {QStringLiteral("电器类别"), Edit4}, {QStringLiteral("电器品种"), Edit5},
        {QStringLiteral("电器型号"), Edit6}, {QStringLiteral("机心编码"), Edit7}, {QStringLiteral("备注"), Memo1}};
    for (int i = 0; i < applianceBoxes.size(); ++i) {
        ag->addWidget(new QLabel(applianceBoxes[i].first), i, 0);
        ag->addWidget(applianceBoxes[i].second, i, 1);
    }
    ag->setRowStretch(applianceBoxes.size(), 1);
    for (QLineEdit* e : {Edit3, Edit4, Edit5, Edit6, Edit7}) e->setReadOnly(true);
    Memo1->setReadOnly(true);
    appliance->addTab(attributes, QStringLiteral("电器属性"));
    DBGrid2 = new QTableView;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DataSetModel::bind(DBGrid2, SQL_a,
                       {{QStringLiteral("C_MC"), QStringLiteral("名称"), 80}, {QStringLiteral("C_SM"), QStringLiteral("说明"), 140}});
    // The custom entries are for looking at here, so the grid takes no input.
    DBGrid2->setEnabled(false);
    appliance->addTab(DBGrid2, QStringLiteral("自定信息"));
    Panel4->addTab(appliance, QStringLiteral("电器信息"));

    // A narrow bar along the edge of the pane; clicking it folds the pane away or brings it back.
    SpeedButton17 = new QToolButton(this);
    SpeedButton17->setObjectName(QStringLiteral("SpeedButton17"));
    SpeedButton17->setFixedWidth(8);
    SpeedButton17->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(SpeedButton17, &QToolButton::clicked, this, &TWXYW_WXYWGL::SpeedButton17Click);
    auto* right = new QWidget;
    auto* rl = new QHBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    rl->addWidget(SpeedButton17);
    rl->addWidget(Panel4);
    setRightPane(right);

    // Below the grid: one page per business kind.
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    // The buttons start disabled until CL_TongJi shows an order of their kind. Each passes itself
    // to actionClick, which tells first from second by the pointer.
    const auto button = [this](const char* name) {
        auto* b = ui::textButton(this, QString(), QLatin1String(name));
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, [this, b] { actionClick(b); });
        return b;
    };
    SpeedButton8 = button("SpeedButton8"), SpeedButton9 = button("SpeedButton9");
    SpeedButton10 = button("SpeedButton10"), SpeedButton11 = button("SpeedButton11");
    SpeedButton12 = button("SpeedButton12"), SpeedButton13 = button("SpeedButton13");
    SpeedButton14 = button("SpeedButton14"), SpeedButton15 = button("SpeedButton15");
    // Starting captions for an order not yet settled. CL_TongJi overwrites those of the selected
    // order's page according to its state.
    SpeedButton8->setText(QStringLiteral("检测维修"));
    SpeedButton9->setText(QStringLiteral("客户退机"));
    SpeedButton10->setText(QStringLiteral("维修派工"));
    SpeedButton12->setText(QStringLiteral("安装派工"));
    SpeedButton14->setText(QStringLiteral("拆机派工"));
    for (QToolButton* b : {SpeedButton11, SpeedButton13, SpeedButton15}) b->setText(QStringLiteral("业务作废"));

    Edit8 = line("Edit8"), Edit9 = line("Edit9"), Edit10 = line("Edit10"), Edit11 = line("Edit11"),
    Edit12 = line("Edit12"), Edit13 = line("Edit13"), Edit14 = line("Edit14");
    Memo2 = memo("Memo2"), Memo3 = memo("Memo3"), Memo11 = memo("Memo11");
    Memo11->setReadOnly(true);
    Edit15 = line("Edit15"), Edit16 = line("Edit16"), Edit19 = line("Edit19"), Edit20 = line("Edit20"),
    Edit21 = line("Edit21");
    Memo4 = memo("Memo4"), Memo5 = memo("Memo5");
    Edit22 = line("Edit22"), Edit23 = line("Edit23"), Edit26 = line("Edit26"), Edit27 = line("Edit27"),
    Edit28 = line("Edit28");
    Memo6 = memo("Memo6"), Memo7 = memo("Memo7");
    Edit29 = line("Edit29"), Edit30 = line("Edit30"), Edit33 = line("Edit33"), Edit34 = line("Edit34"),
    Edit35 = line("Edit35");
    Memo8 = memo("Memo8"), Memo9 = memo("Memo9");

    // Leaves p.page null; the loop at the end of buildPanels creates it.
    const auto page = [](repair::Kind k, QToolButton* first, QToolButton* second,
                         QVector<QPair<QWidget*, QString>> boxes) {
        KindPage p;
        p.kind = &repair::orderKind(k);
        p.first = first;
        p.second = second;
        p.boxes = std::move(boxes);
        return p;
    };
    const QString time = QStringLiteral("T_YYSJ"), limit = QStringLiteral("C_SX"), quote = QStringLiteral("M_YBJ"),
                  manner = QStringLiteral("C_YWFS"), route = QStringLiteral("C_XXDZ"), remark = QStringLiteral("C_BZ");
    // The order of the boxes is a contract: the labels below are matched by position, and
    // printOrder reads the texts by index. For an appointment index 0 is the job, 1 the time, 4
    // the manner and 5 the route, so a box put in between shifts both. The three appointment pages
    // share six column names and differ in the job's column.
    m_pages = {
        page(repair::Kind::SongXiu, SpeedButton8, SpeedButton9,
             {{Edit8, QStringLiteral("C_SXGZ")}, {Memo2, QStringLiteral("C_SJFJ")}, {Edit9, QStringLiteral("C_YXFS")},
              {Edit10, quote}, {Edit11, QStringLiteral("M_YSK")}, {Edit12, QStringLiteral("D_YQSJ")},
              {Edit13, QStringLiteral("C_WCLX")}, {Memo3, remark}, {Edit14, QStringLiteral("M_HJJE")}, {Memo11, QString()}}),
        page(repair::Kind::YuYueWeiXiu, SpeedButton10, SpeedButton11,
             {{Edit15, QStringLiteral("C_BXGZ")}, {Edit16, time}, {Edit21, limit}, {Edit19, quote}, {Edit20, manner},
              {Memo4, route}, {Memo5, remark}}),
        page(repair::Kind::YuYueAnZhuang, SpeedButton12, SpeedButton13,
             {{Edit22, QStringLiteral("C_AZNR")}, {Edit23, time}, {Edit28, limit}, {Edit26, quote}, {Edit27, manner},
              {Memo6, route}, {Memo7, remark}}),
        page(repair::Kind::YuYueChaiJi, SpeedButton14, SpeedButton15,
             {{Edit29, QStringLiteral("C_CJNR")}, {Edit30, time}, {Edit35, limit}, {Edit33, quote}, {Edit34, manner},
              {Memo8, route}, {Memo9, remark}}),
    };

    // The labels of each page's boxes, in the order of its boxes.
    const QHash<QString, QStringList> labels = {
        {kCarryIn, QString::fromUtf8("送修故障 随机附件 优先 预报价 预收款 预取时间 完成 备注 维修款 处理说明").split(QLatin1Char(' '))},
        {kRepair, QString::fromUtf8("报修故障 预约时间 时限 预报价 业务方式 地址路线 备注").split(QLatin1Char(' '))},
        {kInstall, QString::fromUtf8("安装内容 预约时间 时限 预报价 业务方式 详细地址 备注").split(QLatin1Char(' '))},
        {kRemoval, QString::fromUtf8("拆机内容 预约时间 时限 预报价 业务方式 详细地址 备注").split(QLatin1Char(' '))},
    };
    for (KindPage& p : m_pages) {
        p.page = new QWidget;
        auto* column = new QVBoxLayout(p.page);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(p.first);
        buttons->addWidget(p.second);
        buttons->addStretch(1);
        column->addLayout(buttons);
        auto* grid = new QGridLayout;
        QList<QPair<QString, QWidget*>> pairs;
        // A kind without labels yields an empty list, and value(i) then gives empty captions and
        // no out-of-range access.
        const QStringList names = labels.value(p.kind->name);
        for (int i = 0; i < p.boxes.size(); ++i) pairs << qMakePair(names.value(i), p.boxes[i].first);
        ui::addPairs(grid, 0, pairs);
        column->addLayout(grid);
        column->addStretch(1);
        PageControl2->addTab(p.page, p.kind->name);
    }
    setLowerPane(PageControl2);
}

// Compares the kind exactly and returns null for an empty or unknown one, which the callers test
// for. The pointer leads into m_pages and stays good only while that list is left unchanged after
// buildPanels.
const TWXYW_WXYWGL::KindPage* TWXYW_WXYWGL::pageOf(const QString& kind) const {
    for (const KindPage& p : m_pages)
        if (p.kind->name == kind) return &p;
    return nullptr;
}

// --- loading -------------------------------------------------------------------------

void TWXYW_WXYWGL::CL_DaKaiSQL() {
    // Origin::Initial makes rowsLoaded leave the panes alone, so after this call they may still
    // show an order from the previous list.
    const int n = loadRows(QStringLiteral("D_CJRQ = ?"), {todayText()}, Origin::Initial);
    setStatus(QStringLiteral("系统提示： 今天共有") + QString::number(n) + QStringLiteral(" 条业务工单"));
}

// The first load of the desk. CL_TongJi is called explicitly because loading today's list does not
// fill the panes.
void TWXYW_WXYWGL::CL_ChuShi() {
    CL_DaKaiSQL();
    SQL_b->query(QStringLiteral("SELECT * FROM ") + TWZYWPZ_DQLBGL::kTable + QStringLiteral(" ORDER BY ID"));
    CL_TongJi();
}

// Every list of the desk's own fills the panel; today's list (also called
// by other windows) leaves it as it was.
void TWXYW_WXYWGL::rowsLoaded(Origin origin) {
    if (origin != Origin::Initial) CL_TongJi();
}

void TWXYW_WXYWGL::DBGrid3CellClick() {
    ui::guarded([this] {
        if (!SQL_b->active() || SQL_b->recordCount() == 0) return;
        // Trimmed because the name is compared for equality with the orders' C_DQLB.
        const QString category = SQL_b->fieldByName(QStringLiteral("C_LeiBieMingCheng")).asString().trimmed();
        // Loaded with Origin::Tree, so rowsLoaded fills the panes from the new list, unlike
        // CL_DaKaiSQL.
        const int n = loadRows(QStringLiteral("C_DQLB = ?"), {category}, Origin::Tree);
        setStatus(QStringLiteral("系统提示： 当前品种共有") + QString::number(n) + QStringLiteral(" 条业务工单"));
    });
}

// Folds to a width of 1 instead of hiding the pane. It starts at 255, so the first click gives 1
// and the next one 260.
void TWXYW_WXYWGL::SpeedButton17Click() { Panel4->setFixedWidth(Panel4->width() > 1 ? 1 : 260); }

// --- the panel -----------------------------------------------------------------------

void TWXYW_WXYWGL::clearPanel() {
    // The casts are needed because the list mixes two widget classes and must have one element
    // type. The boxes of the kind pages are not among these; fillKindPages empties them.
    for (QWidget* w : {static_cast<QWidget*>(Edit36), static_cast<QWidget*>(Edit37), static_cast<QWidget*>(Edit38),
                       static_cast<QWidget*>(Edit39), static_cast<QWidget*>(Edit40), static_cast<QWidget*>(Memo10),
                       static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5),
                       static_cast<QWidget*>(Edit6), static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Memo1)})
        setBox(w, QString());
    // Closing the set empties the grid of custom entries too.
    SQL_a->close();
}

// Brings the buttons, the menu and the panes in line with the current row. It is also what enables
// a page's buttons again after disablePage, so until it runs the page stays locked.
void TWXYW_WXYWGL::CL_TongJi() {
    const bool rows = SQL->active() && SQL->recordCount() > 0;
    // Operation 1 is missing on purpose: taking a new order needs no row. toolButton may find no
    // button for a code, hence the test.
    for (const char* code : {"2", "3", "4", "5", "6", "7", "13"})
        if (QToolButton* b = toolButton(QLatin1String(code))) b->setEnabled(rows);
    for (QAction* a : m_rowItems) a->setEnabled(rows);
    // With no rows every pane is emptied through the same methods that fill it: an empty order
    // number blanks the kind pages, and CL_ChaXun_GOSQL_d blanks the appliance boxes.
    if (!rows) {
        clearPanel();
        for (const KindPage& p : m_pages) {
            p.first->setEnabled(false);
            p.second->setEnabled(false);
        }
        fillKindPages(QString());
        CL_ChaXun_GOSQL_d();
        return;
    }
    setBox(Edit36, current(QStringLiteral("I_KHBH")).trimmed());
    setBox(Edit37, current(QStringLiteral("C_KHXM")).trimmed());
    setBox(Edit38, current(QStringLiteral("C_KHLB")).trimmed());
    setBox(Edit39, current(QStringLiteral("I_KHDH")).trimmed());
    setBox(Edit40, current(QStringLiteral("I_KHSJ")).trimmed());
    setBox(Memo10, current(QStringLiteral("C_KHDZ")).trimmed());
    Memo1->clear();
    // The entries have a data set of their own, because the grid goes on showing them while the
    // queries below reuse GOSQL.
    SQL_a->query(QStringLiteral("SELECT * FROM ") + kArchiveEntries + QStringLiteral(" WHERE I_DQBH = ? ORDER BY ID"),
                 {current(QStringLiteral("I_DQBH")).trimmed()});

    const QString state = current(QStringLiteral("C_CLQK"));
    // For a kind without a page the captions, buttons and visible tabs stay as they were; the
    // texts below are still refreshed.
    if (const KindPage* p = pageOf(current(QStringLiteral("C_YWLB")))) {
        const repair::OrderKind& k = *p->kind;
        const auto [first, second] = actionCaptions(k, state);
        p->first->setText(first);
        p->second->setText(second);
        // The two menu entries repeat the buttons' captions, so menu and panel offer the same
        // step.
        N3->setText(first);
        N4->setText(second);
        p->first->setEnabled(true);
        p->second->setEnabled(true);
        // Leaves visible just the tab of this order's kind; the test compares addresses, as p
        // points into m_pages.
        for (const KindPage& other : m_pages) PageControl2->setTabVisible(PageControl2->indexOf(other.page), &other == p);
        PageControl2->setCurrentWidget(p->page);
    }
    fillKindPages(current(QStringLiteral("I_YWBH")).trimmed());
    CL_ChaXun_GOSQL_d();
}

// Derives the pair of captions from kind and state. A carry-in that is done gives 客户取机 and 客户弃机,
// otherwise its work caption and 客户退机. An appointment goes from the dispatch caption while
// waiting, through the work caption, to 员工回单 when done, always beside 业务作废. actionClick and
// openOrderWindow choose by comparing these very texts, so a caption changed here has to be
// changed there too.
QPair<QString, QString> TWXYW_WXYWGL::actionCaptions(const repair::OrderKind& k, const QString& state) {
    const bool done = state.trimmed() == k.doneState;
    if (!k.appointment)
        return {done ? QStringLiteral("客户取机") : k.workCaption, done ? QStringLiteral("客户弃机") : QStringLiteral("客户退机")};
    return {state.trimmed() == kWaiting ? k.dispatchCaption : done ? QStringLiteral("员工回单") : k.workCaption,
            QStringLiteral("业务作废")};
}

// Returns one text per box in the order of p.boxes, also for an empty order number or a missing
// detail row, when the texts are empty. fillKindPages depends on that length when it indexes the
// list.
QStringList TWXYW_WXYWGL::kindTexts(const KindPage& p, const QString& order) {
    ClientDataSet* q = Tdata->GOSQL;
    bool found = false;
    if (!order.isEmpty()) {
        q->close();
        // Sorted by ID so that with several detail rows the first one stored is read.
        q->query(QStringLiteral("SELECT * FROM ") + p.kind->detailTable + QStringLiteral(" WHERE I_YWBH = ? ORDER BY ID"),
                 {order});
        found = q->recordCount() > 0;
    }
    QStringList texts;
    for (const auto& [box, column] : p.boxes) {
        // A box without a column takes the state note C_CLSM from the order row in the list, not
        // from the detail row, but stays empty as well when there is no detail row.
        const QString text = !found ? QString()
                             : column.isEmpty() ? current(QStringLiteral("C_CLSM"))
                                                : q->fieldByName(column).asString();
        texts << text.trimmed();
    }
    return texts;
}

void TWXYW_WXYWGL::fillKindPages(const QString& order) {
    // Queries the detail table of every kind with the same number, one query per page. Pages of
    // other kinds find no row and become empty, so no text of the previous order remains on a
    // hidden tab.
    for (const KindPage& p : m_pages) {
        const QStringList texts = kindTexts(p, order);
        for (int i = 0; i < p.boxes.size(); ++i) setBox(p.boxes[i].first, texts[i]);
    }
}

// Reads the appliance from the archive, not from the order row. If the archive has no such number
// the five boxes become empty, although the order itself carries category, kind and model, which
// the printed slip uses.
void TWXYW_WXYWGL::CL_ChaXun_GOSQL_d() {
    const bool rows = SQL->active() && SQL->recordCount() > 0;
    ClientDataSet* q = Tdata->GOSQL;
    bool found = false;
    if (rows) {
        q->close();
        q->query(QStringLiteral("SELECT I_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_JXBM FROM ") + kArchive +
                     QStringLiteral(" WHERE I_DQBH = ? ORDER BY ID"),
                 {current(QStringLiteral("I_DQBH")).trimmed()});
        found = q->recordCount() > 0;
    }
    const QList<QPair<QLineEdit*, const char*>> boxes = {
        {Edit3, "I_DQBH"}, {Edit4, "C_DQLB"}, {Edit5, "C_DQPZ"}, {Edit6, "C_DQXH"}, {Edit7, "C_JXBM"}};
    // q is read only when found is true, because otherwise it may still hold the result of an
    // unrelated query.
    for (const auto& [box, column] : boxes)
        box->setText(found ? q->fieldByName(QLatin1String(column)).asString().trimmed() : QString());
}

// --- toolbar operations ------------------------------------------------------------------

void TWXYW_WXYWGL::CL_GongNeng(const QString& code) {
    // Codes without a branch here do nothing in this method.
    if (code == QLatin1String("1")) {
        // A further intake each time, closed with the desk.
        auto* w = ui::showNewTopLevel<TWXYW_QTYWJD>([this] { return new TWXYW_QTYWJD(this); });
        w->Var_YinYong = QStringLiteral("1");
        WXYW_QTYWJD = w;
        // Several intakes can be open at once and the global points at the latest. Closing an
        // older one must not clear it, hence the comparison.
        connect(w, &QObject::destroyed, [w] {
            if (WXYW_QTYWJD == w) WXYW_QTYWJD = nullptr;
        });
    } else if (code == QLatin1String("4")) {
        TKHZL_KHXXXX::open(this, QStringLiteral("0"), QString(), current(QStringLiteral("I_KHBH")).trimmed());
    } else if (code == QLatin1String("5")) {
        // Dials the telephone number of the order, while the message below goes to the mobile
        // number.
        CL_BoHao(current(QStringLiteral("I_KHDH")).trimmed());
    } else if (code == QLatin1String("7")) {
        printOrder();
    } else if (code == QLatin1String("13")) {
        // The selected order's mobile: the panel may still show another order
        // after today's list was reloaded under it.
        auto* w = new TTXPT_DXFS(this);
        w->emobno->setPlainText(current(QStringLiteral("I_KHSJ")).trimmed());
        ui::showModalOwned(w);
    }
}

void TWXYW_WXYWGL::printOrder() {
    const QString kind = current(QStringLiteral("C_YWLB")).trimmed();
    const KindPage* p = pageOf(kind);
    // The kind is tested before the question, so an order without a page is not asked about.
    if (!p || !ui::ask(QStringLiteral("是否打印当前") + kind + QStringLiteral("工单"))) return;
    const repair::OrderKind& k = *p->kind;
    // Everything from the selected order as it is read now, never from the
    // panel, which today's list reloaded under it leaves on another order.
    const auto row = [this](const char* column) { return current(QLatin1String(column)).trimmed(); };
    // Reads the detail row afresh from the order number, giving texts at the same positions as the
    // boxes of the page.
    const QStringList texts = kindTexts(*p, row("I_YWBH"));
    // value(i) gives an empty text for an index beyond the list, so a slip line is never lost to a
    // missing box.
    const auto box = [&texts](int i) { return texts.value(i); };
    const QString six = QStringLiteral("      "), eight = QStringLiteral("        ");
    // Eight lines are common to both slips and either branch below adds six, so the template
    // receives fourteen in each case. 日期 is the day of printing, not the day the order was taken,
    // and 操作员 is whoever is logged in.
    QStringList lines = {
        QStringLiteral("单号：") + row("I_YWBH"),
        QStringLiteral("操作员：") + session::operatorName(),
        QStringLiteral("客户编号：") + row("I_KHBH"),
        QStringLiteral("客户姓名：") + row("C_KHXM"),
        QStringLiteral("日期：") + todayText(),
        QStringLiteral("联系方式：") + row("I_KHDH") + QStringLiteral("  ") + row("I_KHSJ"),
        QStringLiteral("详细地址：") + row("C_KHDZ"),
        QStringLiteral("电器编号：") + row("I_DQBH") + six + QStringLiteral("电器类别：") + row("C_DQLB") + six +
            QStringLiteral("电器品种：") + row("C_DQPZ") + six + QStringLiteral("电器型号：") + row("C_DQXH"),
    };
    if (!k.appointment) {
        // Boxes: fault, accessories, priority, quote, prepayment, pick-up, completion, remark.
        lines << QStringLiteral("机心编码：") + row("C_JXBM") + six + QStringLiteral("随机附件：") + box(1)
              << k.jobLabel + QStringLiteral("：") + box(0)
              << QStringLiteral("工单类别：") + row("C_GDLB") + eight + QStringLiteral("优先方式：") + box(2) + six +
                     QStringLiteral("预报价：") + box(3) + QStringLiteral("元") + six + QStringLiteral("预收款：") + box(4) +
                     QStringLiteral("元")
              << QStringLiteral("预取时间：") + box(5) + six + QStringLiteral("完成：") + box(6)
              << QStringLiteral("其它说明：") + box(7) << QStringLiteral("盖章处");
    } else {
        // Boxes: job, appointment, limit, quote, manner, route, remark.
        lines << k.jobLabel + QStringLiteral("：") + box(0) << k.summaryLabel + QStringLiteral("：")
              << QStringLiteral("业务方式：") + box(4) + six + QStringLiteral("详细路线：") + box(5)
              << QStringLiteral("业务类别：") + row("C_GDLB") + eight + QStringLiteral("预约时间：") + box(1) + six +
                     QStringLiteral("实收金额：_________元")
              << QStringLiteral("其它说明：") + box(6) << QStringLiteral("客户签名：___________");
    }
    // Made on the first print and kept for later ones. Its owner is the main window, so it
    // outlives this desk.
    if (!WTWH_DYTYMB) makeLongLived(WTWH_DYTYMB, kit::mainWindow());
    WTWH_DYTYMB->DaYinXieYi(k.slipTemplate, lines);
}

// --- the panel's actions --------------------------------------------------------------------

bool TWXYW_WXYWGL::CL_ChuLiQuanXian() {
    CL_GengXin();
    // A flag string too short to hold the 8th flag refuses (the gate's rule).
    if (gate.allows(8)) return true;
    // The refusal is shown here, so a caller just returns on false.
    ui::info(PermissionGate::text(PermissionGate::Refusal::Ascii));
    return false;
}

// Locks both actions of the page that holds the button, so the step cannot be started twice from
// there. They stay locked until CL_TongJi next fills the panel.
void TWXYW_WXYWGL::disablePage(QToolButton* button) {
    for (const KindPage& p : m_pages)
        if (p.first == button || p.second == button) {
            p.first->setEnabled(false);
            p.second->setEnabled(false);
        }
}

// The list may be older than the database, so the order is looked up by its row ID before a form
// is opened on it. When it is gone, the operator is told and today's list replaces the stale one.
bool TWXYW_WXYWGL::orderStillThere() {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT ID FROM ") + kOrders + QStringLiteral(" WHERE ID = ?"), {current(QStringLiteral("ID"))});
    if (q->recordCount() > 0) return true;
    ui::warn(QStringLiteral("当前业务工单不存在或已删除"));
    CL_DaKaiSQL();
    return false;
}

void TWXYW_WXYWGL::actionClick(QToolButton* button) {
    ui::guarded([this, button] {
        // A menu key or a button can arrive after the list was reloaded to nothing.
        if (!SQL->active() || SQL->recordCount() == 0) return;
        if (!CL_ChuLiQuanXian()) return;
        // What the button does follows the order selected now, whatever
        // the panel showed when it was last filled (today's list may have
        // been reloaded under it).
        bool first = false;
        // The button gives no more than its position, first or second. Which order kind is meant
        // comes from the current row below, so a button of a page left over from another order
        // still acts for the selected one.
        for (const KindPage& page : m_pages)
            if (page.first == button) first = true;
        const QString kind = current(QStringLiteral("C_YWLB")).trimmed();
        const KindPage* shown = pageOf(kind);
        if (!shown) return;
        const auto captions = actionCaptions(*shown->kind, current(QStringLiteral("C_CLQK")));
        // For a waiting appointment the first button means the dispatch caption, for one that is
        // done 员工回单, even if the button still shows an older text.
        const QString caption = first ? captions.first : captions.second;
        disablePage(button);
        // Cancelling comes before the check for a vanished order because cancelOrder makes its own
        // check inside the transaction.
        if (caption == QStringLiteral("客户退机") || caption == QStringLiteral("业务作废")) {
            cancelOrder(kind, current(QStringLiteral("C_CLQK")));
            return;
        }
        if (caption == QStringLiteral("客户弃机")) {
            openAbandoned();
            return;
        }
        const KindPage* p = pageOf(kind);
        if (!p || !orderStillThere()) return;
        // Carry-in orders are not dispatched; their first step is already the work form.
        if (p->kind->appointment && caption == p->kind->dispatchCaption)
            openDispatch();
        else
            openOrderWindow(*p->kind, caption);
    });
}

// Chooses the form by kind and by whether the caption means work or settlement, and opens it
// modally on the order's number.
void TWXYW_WXYWGL::openOrderWindow(const repair::OrderKind& k, const QString& caption) {
    const QString number = current(QStringLiteral("I_YWBH")).trimmed();
    const QString orderKind = current(QStringLiteral("C_GDLB")).trimmed();
    // Everything is set before showHeld, which returns after the window has closed, when w must
    // not be touched any more. With withKind the order's C_GDLB is appended to the title, for
    // example ----新接工单.
    const auto open = [&](auto*& instance, auto* w, const QString& code, bool withKind) {
        w->Var_YinYong = code;
        w->Edit1->setText(number);
        if (withKind) w->setWindowTitle(w->windowTitle() + QStringLiteral("----") + orderKind);
        showHeld(instance, w);
    };
    const bool settle = caption == QStringLiteral("客户取机") || caption == QStringLiteral("员工回单");
    // A caption that is neither work nor settlement opens nothing. This comes before the switch,
    // so no window has been created yet that would have to be freed.
    if (caption != k.workCaption && !settle) return;
    switch (k.kind) {
    case repair::Kind::SongXiu:
        if (settle)
            open(WXYW_SXYWQJ, new TWXYW_SXYWQJ(this), QStringLiteral("0"), false);
        else
            open(WXYW_SXYWJX, new TWXYW_SXYWJX(this), QStringLiteral("0"), true);
        break;
    case repair::Kind::YuYueWeiXiu:
        if (settle)
            open(WXYW_YYWXHD, new TWXYW_YYWXHD(this), QStringLiteral("0"), true);
        else
            open(WXYW_YYWXYW, new TWXYW_YYWXYW(this), QStringLiteral("0"), true);
        break;
    case repair::Kind::YuYueAnZhuang:
    case repair::Kind::YuYueChaiJi: {
        // One pair of forms for both; the code chooses: "0" installation, "1" removal.
        const bool removal = k.kind == repair::Kind::YuYueChaiJi;
        const QString code = removal ? QStringLiteral("1") : QStringLiteral("0");
        if (settle) {
            open(WXYW_AZCJHD, new TWXYW_AZCJHD(this), code, true);
        } else {
            auto* w = new TWXYW_AZCJYW(this);
            // Set before open, which appends the order's category to the title it finds.
            w->setWindowTitle(removal ? QStringLiteral("拆机业务处理") : QStringLiteral("安装业务处理"));
            open(WXYW_AZCJYW, w, code, true);
        }
        break;
    }
    }
}

// The order as the desk shows it, not read again.
void TWXYW_WXYWGL::openAbandoned() {
    const auto row = [this](const char* column) { return current(QLatin1String(column)).trimmed(); };
    auto* w = new TWXYW_QJDQXX(this);
    w->Edit1->setText(row("I_YWBH"));
    w->ComboBox1->setEditText(row("C_YWLB"));
    w->ComboBox2->setEditText(row("I_DQBH"));
    // Order number, business kind and appliance number tie the record to this order and are
    // locked. Category, kind and model are filled in as proposals and can still be edited.
    for (QWidget* fixed : {static_cast<QWidget*>(w->Edit1), static_cast<QWidget*>(w->ComboBox1),
                           static_cast<QWidget*>(w->ComboBox2)})
        fixed->setEnabled(false);
    w->ComboBox3->setEditText(row("C_DQLB"));
    w->ComboBox4->setEditText(row("C_DQPZ"));
    w->ComboBox5->setEditText(row("C_DQXH"));
    w->I_KHID = row("I_KHBH");
    w->setWindowTitle(QStringLiteral("客户弃机电器详细"));
    w->Var_GongNeng = QStringLiteral("1");
    w->Var_YinYong = QStringLiteral("2");
    ui::showModalOwned(w);
}

void TWXYW_WXYWGL::openDispatch() {
    auto* w = new TWXYW_PCYGGL(this);
    WXYW_PCYGGL = w;
    w->Var_YinYong = QStringLiteral("0");
    // The dispatch window receives the order number through its label.
    w->Label6->setText(current(QStringLiteral("I_YWBH")).trimmed());
    // Joins number and kind without a space, then both telephone numbers and the address, all from
    // the current row, as in 1001预约维修,联系：…
    w->DuanXin = current(QStringLiteral("I_YWBH")) + current(QStringLiteral("C_YWLB")) + QStringLiteral(",联系：") +
                 current(QStringLiteral("I_KHDH")) + QStringLiteral(" ") + current(QStringLiteral("I_KHSJ")) +
                 QStringLiteral(" 地址：") + current(QStringLiteral("C_KHDZ"));
    ui::showModalOwned(w);
}

// state must be the text exactly as it stands in the row, untrimmed, because the update compares
// it with C_CLQK in the database.
void TWXYW_WXYWGL::cancelOrder(const QString& kind, const QString& state) {
    const KindPage* p = pageOf(kind);
    if (!p) return;
    const repair::OrderKind& k = *p->kind;
    // The question depends on whether the order is already done; answering no leaves it untouched.
    if (!ui::ask(state == k.doneState ? k.cancelDoneQuestion : k.cancelQuestion)) return;
    // A carry-in repaired waits for its pickup or abandonment, never a
    // cancellation; an appointment may be cancelled in any open state.
    const QString never = k.appointment ? repair::state::YeWuZuoFei : k.doneState;

    // Taken before the transaction, so question, update and second look all concern the same row.
    const QVariant id = SQL->fieldByName(QStringLiteral("ID")).value();
    enum class Outcome { Done, Gone, Changed } outcome = Outcome::Done;
    // Thrown to leave the transaction early, before the log entry, and caught just outside; the
    // reason travels in outcome.
    struct Undone {};
    try {
        inTransaction([&] {
            ClientDataSet* q = Tdata->GOSQL;
            q->close();
            // Only from the state the desk showed: a settlement or another
            // step taken meanwhile is never turned into 业务作废.
            q->exec(QStringLiteral("UPDATE ") + kOrders +
                        QStringLiteral(" SET C_CLQK = ?, CTQX = ? WHERE ID = ? AND CTQX = ? AND C_CLQK = ? AND C_CLQK <> ?"),
                    {repair::state::YeWuZuoFei, repair::kClosed, id, repair::kOpen, state, never});
            // No row hit means that one of the conditions failed, and the second query finds out
            // which. If another desk has moved the order from 等待派工 to 已派工，等待员工确认, it is still open
            // and counts as Changed; closed or deleted counts as Gone. rowsAffected has to be read
            // before q is used again.
            if (q->rowsAffected() == 0) {
                q->close();
                q->query(QStringLiteral("SELECT ID FROM ") + kOrders + QStringLiteral(" WHERE ID = ? AND CTQX = ?"),
                         {id, repair::kOpen});
                outcome = q->recordCount() > 0 ? Outcome::Changed : Outcome::Gone;
                throw Undone();
            }
            // Logged inside the transaction and after the update is known to have hit, so a
            // refused cancellation leaves no success entry.
            CL_CaoZuoJiLu(windowTitle(), k.cancelLogAction, QStringLiteral("提交成功"));
        });
    } catch (const Undone&) {
    }
    // Reached after a success or an Undone. Any other exception passes by to the guard in
    // actionClick, without a success message and without the reload.
    if (outcome == Outcome::Gone)
        ui::warn(QStringLiteral("当前业务工单不存在或已删除"));
    else if (outcome == Outcome::Changed)
        ui::warn(QStringLiteral("当前业务工单已被其它操作员处理，作废失败"));
    else
        ui::info(k.cancelSuccess);
    // Reloaded after each of the three outcomes, since the list is out of date in any case. A
    // cancelled order is closed and falls out of the desk's filter. The panes are not refilled
    // here, and the page's buttons stay locked until they are.
    CL_DaKaiSQL();
}
