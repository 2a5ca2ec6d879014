/*
 * Carries an open repair order through its working states in one dialog that serves carry-in
 * repairs, appointment repairs, and installations with removals. The widgets are built once; the
 * kind's labels and the order's rows follow at the first show, so the order number and Var_YinYong
 * must be set before it. Parts, charge items and the two typed fees feed one running total, which
 * a booked state stores with the order's details. The three state buttons share one path: check
 * the input, ask, read the open order's state, then update only if that state still holds. Short
 * lookups share one data set, so their results must be copied out before the next.
 */
#include "client/repair/WorkForm.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/wire/Protocol.h"
#include "client/kit/Session.h"
#include "client/masterdata/FWZYWPZ_XMJEGL.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_SHPJGL.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/PartsStock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace repair {

namespace {

// Told by orderOpen when the order has no row left that still carries the open mark.
const QString kGone = QStringLiteral("当前工单不存在或已处理完成");
// Another workstation moved the order on between reading and writing.
const QString kChanged = QStringLiteral("当前工单已被其它操作员处理");
// The order's parts and charge items, each summed by its own amount.
const money::Summed kPartsSum{QStringLiteral("M_HJJE"), QStringLiteral("合计金额")};
const money::Summed kItemsSum{QStringLiteral("M_XMJE"), QStringLiteral("项目金额")};

// The texts in which the three forms differ.
struct Texts {
    QString startQuestion, startLogAction, startLogResult, startDone;
    QString emptyState, stateQuestion, stateLogAction, stateDone, stateFailed, amountWords;
    QString staffQuestion, staffFailed, staffDone;
};

// Installation and removal share one wording and the two repairs another. Where a text has three
// forms, appointment is tested first, so a carry-in order never gets as far as the installRemoval
// test.
Texts textsOf(const OrderKind& k) {
    Texts t;
    const bool installRemoval = k.kind == Kind::YuYueAnZhuang || k.kind == Kind::YuYueChaiJi;
    t.startQuestion = installRemoval ? QStringLiteral("是否确定开始处理当前业务") : QStringLiteral("是否确定开始检修当前电器");
    t.startLogAction = !k.appointment ? QStringLiteral("检修维修电器")
                       : installRemoval ? QStringLiteral("预约业务确认")
                                        : QStringLiteral("预约维修确认");
    t.startLogResult = !k.appointment ? QStringLiteral("添加成功") : QStringLiteral("确认成功");
    t.startDone = !k.appointment ? QStringLiteral("检修电器取单成功")
                  : installRemoval ? QStringLiteral("预约业务确认成功")
                                   : QStringLiteral("预约维修确认成功");
    t.emptyState = installRemoval ? QStringLiteral("请选择业务状态") : QStringLiteral("请选择维修状态");
    t.stateQuestion = installRemoval ? QStringLiteral("是否确定当前业务") : QStringLiteral("是否确定当前电器");
    t.stateLogAction = !k.appointment ? QStringLiteral("处理送修维修业务")
                       : installRemoval ? QStringLiteral("处理预约业务")
                                        : QStringLiteral("处理预约维修业务");
    t.stateDone = installRemoval ? QStringLiteral("处理成功") : QStringLiteral("成功");
    t.stateFailed = installRemoval ? QStringLiteral("处理失败") : QStringLiteral("失败");
    t.amountWords = installRemoval ? QStringLiteral("，目前安装金额：") : QStringLiteral("，目前维修金额：");
    t.staffQuestion = installRemoval ? QStringLiteral("是否删除当前员工") : QStringLiteral("是否删除当前维修员工");
    t.staffFailed = installRemoval ? QStringLiteral("员工删除失败") : QStringLiteral("维修员工删除失败");
    t.staffDone = installRemoval ? QStringLiteral("员工删除成功") : QStringLiteral("维修员工删除成功");
    return t;
}

// The detail fields a form shows: caption and column.
QList<QPair<QString, QString>> detailFields(bool appointment) {
    // The position in this list matters: build makes one box for each entry and load fills the
    // boxes by the same index. An entry added or moved here needs no other change in those two.
    if (!appointment)
        return {{QStringLiteral("优先方式"), QStringLiteral("C_YXFS")},
                {QStringLiteral("预取时间"), QStringLiteral("D_YQSJ")},
                {QStringLiteral("预报价"), QStringLiteral("M_YBJ")},
                {QStringLiteral("预收款"), QStringLiteral("M_YSK")},
                {QStringLiteral("完成"), QStringLiteral("C_WCLX")}};
    return {{QStringLiteral("预约时间"), QStringLiteral("T_YYSJ")},
            {QStringLiteral("预报价"), QStringLiteral("M_YBJ")},
            {QStringLiteral("业务方式"), QStringLiteral("C_YWFS")},
            {QStringLiteral("详细路线"), QStringLiteral("C_XXDZ")}};
}

// Read-only and not disabled, so the user can still select and copy an order number or a model.
QLineEdit* shownBox(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// No editing in the cells: the lists change through their toolbar buttons, and the queries are
// then run again to show the result.
QTableView* grid(QWidget* parent, const QString& name) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

// A list tab: its toolbar (two buttons) over its grid.
QWidget* listTab(QTableView* g, QToolButton* a, QToolButton* b) {
    auto* w = new QWidget;
    auto* bar = new QHBoxLayout;
    bar->addWidget(a);
    bar->addWidget(b);
    bar->addStretch(1);
    auto* col = new QVBoxLayout(w);
    col->addLayout(bar);
    col->addWidget(g, 1);
    return w;
}

// The name is taken as Latin-1, so this serves plain ASCII column names; columns already held as a
// QString are read through fieldByName directly.
QString field(ClientDataSet* ds, const char* name) { return ds->fieldByName(QLatin1String(name)).asString(); }

// To be asked before a field of the current row is read. The tests run from left to right, so the
// count and the position are only looked at on an open data set; rows without a current one count
// as none.
bool hasRows(ClientDataSet* ds) { return ds->active() && ds->recordCount() > 0 && ds->recNo() >= 0; }


// Thrown within changeState's transaction when the order row no longer matches, so that the work
// is left by an exception; changeState turns it into a plain false.
struct StateChanged {};

}  // namespace

// A removal kind of Kind::SongXiu means that the form has no second kind. kind, baseCaption, build
// and applyKind all test for that value, so it can't be used for a real second kind.
WorkForm::WorkForm(Kind kind, QWidget* parent, Kind removal) : QDialog(parent), m_kind(kind), m_removal(removal) {
    build();
}

// Worked out anew at each call. Only a form with a second kind looks at Var_YinYong: "1" selects
// the removal kind, and any other value stays with m_kind. Changing the code after the first show
// would leave the labels of one kind over the tables of the other.
const OrderKind& WorkForm::kind() const {
    if (m_removal != Kind::SongXiu && Var_YinYong == QLatin1String("1")) return orderKind(m_removal);
    return orderKind(m_kind);
}

// Uses the same test of Var_YinYong as kind, so the caption and the kind agree; a form with one
// kind just gives its window title.
QString WorkForm::baseCaption() const {
    if (m_removal == Kind::SongXiu) return windowTitle();
    return Var_YinYong == QLatin1String("1") ? QStringLiteral("拆机业务处理") : QStringLiteral("安装业务处理");
}

// Edit1 is the only place the order number is kept. Every query of this order goes through here,
// so the box has to hold the number before the form is shown.
QString WorkForm::order() const { return Edit1->text().trimmed(); }

// Lays out what is known from the constructor's kind. Var_YinYong is not set yet at this point, so
// whatever depends on it is done again or filled in by applyKind.
void WorkForm::build() {
    const OrderKind& k = orderKind(m_kind);
    setWindowTitle(!k.appointment ? QStringLiteral("送修业务检修")
                   : m_removal != Kind::SongXiu ? QStringLiteral("安装拆机业务")
                                                : QStringLiteral("预约维修业务"));
    // SQL holds the order row, SQL_a the appliance's custom entries, SQL_b the parts, SQL_c the
    // charge items and SQL_e the employees. They stay open because the buttons work on their
    // current rows, while passing lookups use Tdata->GOSQL.
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this);
    SQL_b = newFormDataSet(this);
    SQL_c = newFormDataSet(this);
    SQL_e = newFormDataSet(this);

    // 电器信息
    auto* info = new QGroupBox(QStringLiteral("电器信息"), this);
    Edit1 = shownBox(this, QStringLiteral("Edit1"));
    Edit2 = shownBox(this, QStringLiteral("Edit2"));
    Edit3 = shownBox(this, QStringLiteral("Edit3"));
    Edit4 = shownBox(this, QStringLiteral("Edit4"));
    Edit5 = shownBox(this, QStringLiteral("Edit5"));
    Edit6 = shownBox(this, QStringLiteral("Edit6"));
    SpeedButton1 = ui::textButton(this, QStringLiteral("修改"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("详细"), QStringLiteral("SpeedButton2"));
    QList<QPair<QString, QWidget*>> pairs = {{QStringLiteral("业务编号"), Edit1},
                                             {QStringLiteral("电器类别"), Edit2},
                                             {QStringLiteral("电器品种"), Edit3},
                                             {QStringLiteral("电器型号"), Edit4},
                                             {QStringLiteral("机心编码"), Edit5}};
    for (const auto& [caption, column] : detailFields(k.appointment)) {
        // The column serves as the object name as well, and the place in detailBoxes is the
        // entry's index in detailFields, which load counts on.
        QLineEdit* e = shownBox(this, column);
        detailBoxes << e;
        pairs << qMakePair(caption, static_cast<QWidget*>(e));
    }
    pairs << qMakePair(k.appointment ? QStringLiteral("备注") : QStringLiteral("处理情况"), static_cast<QWidget*>(Edit6));
    auto* infoGrid = new QGridLayout(info);
    ui::addPairs(infoGrid, 0, pairs);
    auto* archiveButtons = new QHBoxLayout;
    archiveButtons->addStretch(1);
    archiveButtons->addWidget(SpeedButton1);
    archiveButtons->addWidget(SpeedButton2);
    // Placed at rowCount, the first row below the pairs, because their number varies: a carry-in
    // order has 5 + 5 + 1 = 11 of them, an appointment 5 + 4 + 1 = 10.
    infoGrid->addLayout(archiveButtons, infoGrid->rowCount(), 0, 1, 4);

    DBGrid1 = grid(this, QStringLiteral("DBGrid1"));
    DataSetModel::bind(DBGrid1, SQL_a, {{QStringLiteral("C_MC"), QStringLiteral("名称"), 100},
                                        {QStringLiteral("C_SM"), QStringLiteral("说明"), 200}});
    auto* custom = new QGroupBox(QStringLiteral("自定信息"), this);
    (new QVBoxLayout(custom))->addWidget(DBGrid1);

    GroupBox1 = new QGroupBox(k.jobLabel, this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    (new QVBoxLayout(GroupBox1))->addWidget(Memo1);

    // 检修情况处理
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Button1 = new QPushButton(QStringLiteral("确认处理"), this);
    Button2 = new QPushButton(QStringLiteral("放弃"), this);

    PageControl2 = new QTabWidget(this);
    DBGrid2 = grid(this, QStringLiteral("DBGrid2"));
    DataSetModel::bind(DBGrid2, SQL_b, {{QStringLiteral("C_PJMC"), QStringLiteral("配件名称"), 120},
                                        {QStringLiteral("M_XGSM"), QStringLiteral("配件金额"), 70},
                                        {QStringLiteral("I_PJSL"), QStringLiteral("配件数量"), 60},
                                        {QStringLiteral("M_HJJE"), QStringLiteral("合计金额"), 70},
                                        {QStringLiteral("C_PJLY"), QStringLiteral("配件来源"), 70}});
    DBGrid3 = grid(this, QStringLiteral("DBGrid3"));
    DataSetModel::bind(DBGrid3, SQL_c, {{QStringLiteral("C_XMMC"), QStringLiteral("项目名称"), 120},
                                        {QStringLiteral("M_XMJE"), QStringLiteral("项目金额"), 70},
                                        {QStringLiteral("C_XGSM"), QStringLiteral("相关说明"), 200}});
    DBGrid4 = grid(this, QStringLiteral("DBGrid4"));
    DataSetModel::bind(DBGrid4, SQL_e, {{QStringLiteral("C_YGBH"), QStringLiteral("员工编号"), 110},
                                        {QStringLiteral("C_YGXM"), QStringLiteral("员工姓名"), 80},
                                        {QStringLiteral("C_LXFS"), QStringLiteral("联系方式"), 120}});
    ToolButton1 = ui::textButton(this, QStringLiteral("添加"), QStringLiteral("ToolButton1"));
    ToolButton2 = ui::textButton(this, QStringLiteral("作废"), QStringLiteral("ToolButton2"));
    ToolButton3 = ui::textButton(this, QStringLiteral("添加"), QStringLiteral("ToolButton3"));
    ToolButton4 = ui::textButton(this, QStringLiteral("删除"), QStringLiteral("ToolButton4"));
    ToolButton5 = ui::textButton(this, QStringLiteral("添加"), QStringLiteral("ToolButton5"));
    ToolButton6 = ui::textButton(this, QStringLiteral("删除"), QStringLiteral("ToolButton6"));
    ToolButton7 = ui::textButton(this, QStringLiteral("添加手记"), QStringLiteral("ToolButton7"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo3 = new QPlainTextEdit(this);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    PageControl2->addTab(listTab(DBGrid2, ToolButton1, ToolButton2), QStringLiteral("损坏元件"));
    PageControl2->addTab(listTab(DBGrid3, ToolButton3, ToolButton4), QStringLiteral("维修项目"));
    PageControl2->addTab(listTab(DBGrid4, ToolButton5, ToolButton6), QStringLiteral("维修员工"));
    auto* notes = new QWidget;
    auto* notesCol = new QVBoxLayout(notes);
    notesCol->addWidget(ToolButton7);
    notesCol->addWidget(Memo2, 1);
    // The installation and removal form keeps 安装记要 for both of its kinds.
    PageControl2->addTab(notes, m_kind == Kind::YuYueAnZhuang ? QStringLiteral("安装记要") : QStringLiteral("维修记要"));
    PageControl2->addTab(Memo3, QStringLiteral("相关说明"));

    auto* costs = new QGroupBox(QStringLiteral("费用情况"), this);
    Edit7 = shownBox(this, QStringLiteral("Edit7"));
    Edit8 = shownBox(this, QStringLiteral("Edit8"));
    // Both fee boxes get their 0 before their signals are connected further down. Connected
    // earlier, the change would run the total while Label1 does not exist yet.
    Edit9 = new QLineEdit(QStringLiteral("0"), this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit10 = new QLineEdit(QStringLiteral("0"), this);
    Edit10->setObjectName(QStringLiteral("Edit10"));
    ui::makeAmountBox(Edit9);
    ui::makeAmountBox(Edit10);
    Label1 = new QLabel(QStringLiteral("0.00元"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* costGrid = new QGridLayout(costs);
    ui::addPairs(costGrid, 0, {{QStringLiteral("配件费用"), Edit7}, {QStringLiteral("项目金额"), Edit8},
                               {QStringLiteral("服务金额"), Edit9}, {QStringLiteral("其它费用"), Edit10}});
    costGrid->addWidget(new QLabel(QStringLiteral("合计："), this), 2, 0);
    costGrid->addWidget(Label1, 2, 1);

    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(new QLabel(k.appointment && m_removal != Kind::SongXiu ? QStringLiteral("业务状态")
                                                                                : QStringLiteral("维修状态"),
                                   this));
    stateRow->addWidget(ComboBox1, 1);
    stateRow->addWidget(Button1);
    stateRow->addWidget(Button2);
    auto* tab1 = new QVBoxLayout(TabSheet1);
    tab1->addLayout(stateRow);
    tab1->addWidget(PageControl2, 1);
    tab1->addWidget(costs);

    // 不能维修处理
    ComboBox2 = ui::typableBox(this, {QStringLiteral("暂无配件"), QStringLiteral("机器太旧"), QStringLiteral("其它原因")});
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Starts without a choice, so that a reason has to be picked or typed; Button3Click turns an
    // empty one down.
    ComboBox2->setCurrentIndex(-1);
    Memo4 = new QPlainTextEdit(this);
    Memo4->setObjectName(QStringLiteral("Memo4"));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    Button3 = new QPushButton(QStringLiteral("确认处理"), this);
    Button4 = new QPushButton(QStringLiteral("放弃"), this);
    auto* tab2 = new QGridLayout(TabSheet2);
    ui::addPairs(tab2, 0, {{QStringLiteral("事由"), ComboBox2}, {QStringLiteral("处理方式"), ComboBox3}});
    tab2->addWidget(new QLabel(QStringLiteral("说明"), this), 1, 0);
    tab2->addWidget(Memo4, 1, 1, 1, 3);
    auto* tab2Buttons = new QHBoxLayout;
    tab2Buttons->addStretch(1);
    tab2Buttons->addWidget(Button3);
    tab2Buttons->addWidget(Button4);
    tab2->addLayout(tab2Buttons, 2, 0, 1, 4);

    // 确认检修处理
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox4 = ui::typableBox(this);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    Memo5 = new QPlainTextEdit(this);
    Memo5->setObjectName(QStringLiteral("Memo5"));
    Button5 = new QPushButton(k.appointment ? QStringLiteral("确认处理") : QStringLiteral("确认检修"), this);
    Button6 = new QPushButton(QStringLiteral("放弃"), this);
    auto* tab3 = new QVBoxLayout(TabSheet3);
    tab3->addWidget(Label2);
    tab3->addWidget(ComboBox4);
    tab3->addWidget(Memo5, 1);
    auto* tab3Buttons = new QHBoxLayout;
    tab3Buttons->addStretch(1);
    tab3Buttons->addWidget(Button5);
    tab3Buttons->addWidget(Button6);
    tab3->addLayout(tab3Buttons);
    // A carry-in order always starts into the same state, so it only needs the hint. For an
    // appointment the user picks or types the text, and that text becomes the order's new state.
    Label2->setVisible(!k.appointment);
    ComboBox4->setVisible(k.appointment);

    PageControl1->addTab(TabSheet1, QStringLiteral("检修情况处理"));
    PageControl1->addTab(TabSheet2, QStringLiteral("不能维修处理"));
    PageControl1->addTab(TabSheet3, k.appointment ? QStringLiteral("确认业务处理") : QStringLiteral("确认检修处理"));

    auto* left = new QVBoxLayout;
    left->addWidget(info);
    left->addWidget(custom, 1);
    left->addWidget(GroupBox1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left, 2);
    row->addWidget(PageControl1, 3);
    resize(1000, 640);

    ui::onGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::onGuarded(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    ui::onGuarded(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    // Giving up only closes the dialog. It ends in done, which guards its own refresh, so these
    // buttons need no guard.
    for (QPushButton* b : {Button2, Button4, Button6}) connect(b, &QPushButton::clicked, this, &QDialog::reject);
    ui::onGuarded(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    ui::onGuarded(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    ui::onGuarded(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    ui::onGuarded(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
    ui::onGuarded(ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });
    ui::onGuarded(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
    ui::onGuarded(ToolButton7, &QToolButton::clicked, this, [this] { ToolButton7Click(); });
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    for (QLineEdit* box : {Edit9, Edit10}) {
        // textChanged also comes from setText, so a fee filled in by load refreshes the total too.
        // textEdited comes from typing alone, which keeps the message about an empty amount away
        // from loading.
        connect(box, &QLineEdit::textChanged, this, [this] { CL_TongJi_HJJE(); });
        connect(box, &QLineEdit::textEdited, this, [this, box] { serviceOrOtherEdited(box); });
    }
}

// The labels, states and ways of the kind, known once the caller code is.
void WorkForm::applyKind() {
    const OrderKind& k = kind();
    GroupBox1->setTitle(k.jobLabel);
    ComboBox1->clear();
    // Sorted in a copy, so the kind's table keeps its own order.
    QStringList states = k.workStates;
    states.sort();
    ComboBox1->addItems(states);
    // Filling an empty box selects its first entry. Without this reset Button1Click could not tell
    // a state chosen by the user from one that merely came first.
    ComboBox1->setCurrentIndex(-1);
    ComboBox3->clear();
    ComboBox3->addItems(k.cannotDoWays);
    // Only the repair forms preselect their first way.
    ComboBox3->setCurrentIndex(k.word == QStringLiteral("维修") ? 0 : -1);
    ComboBox4->clear();
    ComboBox4->addItems(k.startStates);
    ComboBox4->setCurrentIndex(-1);
    // Only the form with two kinds renames its tabs, since build could not know which kind it
    // would serve. With the word 安装 the titles become 安装配件, 安装项目, 安装员工, 安装情况处理 and 不能安装处理.
    if (m_removal != Kind::SongXiu) {
        const QString& w = k.word;
        PageControl2->setTabText(0, w + QStringLiteral("配件"));
        PageControl2->setTabText(1, w + QStringLiteral("项目"));
        PageControl2->setTabText(2, w + QStringLiteral("员工"));
        PageControl1->setTabText(0, w + QStringLiteral("情况处理"));
        PageControl1->setTabText(1, QStringLiteral("不能") + w + QStringLiteral("处理"));
    }
}

void WorkForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog gets a show event each time it becomes visible again. Filling it a second time
    // would overwrite fees and notes not stored yet. The flag is set before load, so a load that
    // fails is not repeated by a later show.
    if (m_shown) return;
    m_shown = true;
    applyKind();
    ui::guarded([this] { load(); });
}

// Accepting, giving up and closing the window all end here, so the desk's list is refreshed after
// each of them. The base class goes first, so the dialog is already closed when the refresh runs,
// and a refresh that fails can't hold it open.
void WorkForm::done(int r) {
    QDialog::done(r);
    if (!WXYW_WXYWGL) return;
    // The carry-in form refreshes the desk only for the desk's code.
    if (!orderKind(m_kind).appointment) {
        if (Var_YinYong == QLatin1String("0")) ui::guarded([] { WXYW_WXYWGL->ToolButton28Click(); });
    } else {
        ui::guarded([] { WXYW_WXYWGL->CL_DaKaiSQL(); });
    }
}

// --- loading -------------------------------------------------------------------------

void WorkForm::load() {
    // Fills the form from the database. Button5Click runs it again after a start and after a lost
    // race, and fees, repair notes and remarks typed since then are replaced by the stored ones.
    const OrderKind& k = kind();
    SQL->query(QStringLiteral("SELECT * FROM ") + kOrders + QStringLiteral(" WHERE I_YWBH = ? ORDER BY ID"), {order()});
    const bool found = SQL->recordCount() > 0;
    // From here on order() gives what was found. For a missing order the box is emptied, so the
    // queries below search for an empty number and no longer for the one asked for.
    Edit1->setText(found ? field(SQL, "I_YWBH") : QString());
    Edit6->setText(found ? field(SQL, "C_CLQK") : QString());
    const QString state = Edit6->text();

    // Only two states let carry-in work begin: DengDaiJianXiu, and WuFaWeiXiu, where the button
    // offers to start over. A missing order has an empty state and so lands in the second branch
    // with the button off. Button5Click tests the same pair against the database, since the state
    // may change while the form is open.
    if (!k.appointment) {
        if (state == state::DengDaiJianXiu) {
            Label2->setText(QStringLiteral("提示：当前送修业务工单正在等待检修。"));
            Button5->setEnabled(true);
            Button5->setText(QStringLiteral("确认检修"));
        } else {
            Memo5->setPlainText(found ? field(SQL, "C_CLSM") : QString());
            Label2->setText(QStringLiteral("提示：当前送修电器") + state);
            Button5->setEnabled(state == state::WuFaWeiXiu);
            Button5->setText(state == state::WuFaWeiXiu ? QStringLiteral("从新检修") : QStringLiteral("确认检修"));
        }
    }

    // The rows in GOSQL last only until its next query. All that is needed of the detail row must
    // be in the widgets before CL_ChaXun_GOSQL_c below, which opens the same data set again.
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT * FROM ") + k.detailTable + QStringLiteral(" WHERE I_YWBH = ? ORDER BY ID"), {order()});
    const bool detail = q->recordCount() > 0;
    // The boxes were made for m_kind, the columns belong to kind(), so both kinds of one form must
    // agree on appointment. Otherwise five carry-in boxes would be read against four appointment
    // columns, and index 4 would lie past the end.
    const auto columns = detailFields(k.appointment);
    for (int i = 0; i < detailBoxes.size(); ++i)
        detailBoxes[i]->setText(detail ? q->fieldByName(columns[i].second).asString() : QString());
    // A fee never stored becomes exactly "0", and the test for the standard service amount below
    // compares with that text. A stored "0.00" does not match and is kept.
    const auto orZero = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed(); };
    Edit9->setText(orZero(detail ? field(q, "M_FWJE") : QString()));
    Edit10->setText(orZero(detail ? field(q, "M_QTFY") : QString()));
    Memo1->setPlainText(detail ? q->fieldByName(k.jobColumn).asString() : QString());
    Memo2->setPlainText(detail ? field(q, "C_WXJY") : QString());
    Memo3->setPlainText(detail ? field(q, "C_BZ") : QString());
    // An order without its detail row shows no state, even though its order row was found.
    if (!detail) Edit6->clear();

    // Has to run before the standard amount is looked up, because it fills Edit2 and Edit3, which
    // that search uses.
    CL_ChaXun_GOSQL_c();

    // The standard service amount of the appliance when none is stored.
    if (Edit9->text() == QLatin1String("0")) {
        // A carry-in order searches by the appliance's sort in Edit3, an appointment by its
        // category in Edit2. Where several rows match, the one with the lowest ID counts.
        q->close();
        if (!k.appointment)
            q->query(QStringLiteral("SELECT M_WeiXiuJinE FROM WXYWPZ_DianQiPinZhongXiangXi_SJB WHERE C_PinZhongMingCheng = ? "
                                    "ORDER BY ID"),
                     {Edit3->text()});
        else
            q->query(QStringLiteral("SELECT M_WeiXiuJinE FROM WXYWPZ_DianQiPinZhongXiangXi_SJB WHERE C_LeiBieMingCheng = ? "
                                    "ORDER BY ID"),
                     {Edit2->text()});
        // With no matching row a carry-in order starts at 1 and an appointment at 0. The amount
        // stands only in the box until a state is booked, and setting it runs the total through
        // textChanged.
        if (q->recordCount() > 0)
            Edit9->setText(field(q, "M_WeiXiuJinE").trimmed());
        else
            Edit9->setText(k.appointment ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // The custom entries belong to the appliance and not to the order, so they are found by the
    // number in the order row.
    SQL_a->query(QStringLiteral("SELECT * FROM ") + kArchiveEntries + QStringLiteral(" WHERE I_DQBH = ? ORDER BY ID"),
                 {found ? field(SQL, "I_DQBH") : QString()});
    // The parts refresh already runs the total, but on a reload it still adds the former items;
    // the figure is right once the items have been read as well.
    CL_TongJiSQL_b();
    CL_TongJiSQL_c();
    CL_TongJiSQL_e();
    CL_TongJi_HJJE();
}

// Reads the appliance's four fields from the archive. The archive editor's callback uses it too,
// because it leaves the fees and notes alone where load would replace them. Without an order row
// it searches for an empty number. It replaces whatever GOSQL held.
void WorkForm::CL_ChaXun_GOSQL_c() {
    const QString number = SQL->active() && SQL->recordCount() > 0 ? field(SQL, "I_DQBH") : QString();
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT C_DQLB, C_DQPZ, C_DQXH, C_JXBM FROM ") + kArchive +
                 QStringLiteral(" WHERE I_DQBH = ? ORDER BY ID"),
             {number});
    const bool found = q->recordCount() > 0;
    Edit2->setText(found ? field(q, "C_DQLB") : QString());
    Edit3->setText(found ? field(q, "C_DQPZ") : QString());
    Edit4->setText(found ? field(q, "C_DQXH") : QString());
    Edit5->setText(found ? field(q, "C_JXBM") : QString());
}

// Rereads the parts and brings everything that depends on them along: the button for voiding is
// off while there are none, Edit7 shows their sum, and m_parts keeps it for the total. To be
// called after each change to the parts.
void WorkForm::CL_TongJiSQL_b() {
    SQL_b->query(QStringLiteral("SELECT * FROM ") + kParts + QStringLiteral(" WHERE I_YWBH = ? ORDER BY ID"), {order()});
    ToolButton2->setEnabled(SQL_b->recordCount() > 0);
    m_parts = money::showSum(Edit7, SQL_b->recordCount(), kParts, kPartsSum, QStringLiteral("I_YWBH = ?"), {order()});
    CL_TongJi_HJJE();
}

// The same for the charge items, with Edit8 and m_items. The sum comes from a query of its own and
// not from adding up the rows in the grid.
void WorkForm::CL_TongJiSQL_c() {
    SQL_c->query(QStringLiteral("SELECT * FROM ") + kItems + QStringLiteral(" WHERE I_YWBH = ? ORDER BY ID"), {order()});
    ToolButton4->setEnabled(SQL_c->recordCount() > 0);
    m_items = money::showSum(Edit8, SQL_c->recordCount(), kItems, kItemsSum, QStringLiteral("I_YWBH = ?"), {order()});
    CL_TongJi_HJJE();
}

// Employees bring no amount into this total, so unlike the parts and items this list does not run
// it.
void WorkForm::CL_TongJiSQL_e() {
    SQL_e->query(QStringLiteral("SELECT * FROM ") + kStaff + QStringLiteral(" WHERE I_YWBH = ? ORDER BY ID"), {order()});
    ToolButton6->setEnabled(SQL_e->recordCount() > 0);
}

qint64 WorkForm::boxCents(QLineEdit* box) const {
    // The running total leaves out a fee that is no amount yet; a save
    // refuses it before anything is written.
    qint64 c = 0;
    return money::parseUnsigned(box->text(), &c) ? c : 0;
}

// The second box is read only if the first was accepted. The values are dropped, as boxCents reads
// them again; what matters is that this has passed before anything is stored, because boxCents
// would count an unreadable fee as 0.
bool WorkForm::feesRead() {
    qint64 c = 0;
    return money::readBox(Edit9, QStringLiteral("服务金额"), money::Kind::Amount, &c)
           && money::readBox(Edit10, QStringLiteral("其它费用"), money::Kind::Amount, &c);
}

// Replaces both members by what the tables hold now, since rows may have come or gone at another
// workstation after the lists were read. To be called right before storedTotal when the result is
// going to be stored.
void WorkForm::readStoredSums() {
    ClientDataSet* q = Tdata->GOSQL;
    m_parts = money::sums(q, kParts, {kPartsSum}, QStringLiteral("I_YWBH = ?"), {order()}).value(0);
    m_items = money::sums(q, kItems, {kItemsSum}, QStringLiteral("I_YWBH = ?"), {order()}).value(0);
}

// Adds the four amounts: parts of 120.00, items of 30.00, a service fee of 50.00 and no other fee
// make 200.00. Parts and items are taken as last read, the fees as they stand in the boxes. A sum
// out of range leaves as money::Refused.
qint64 WorkForm::storedTotal() const {
    return money::total(QStringLiteral("合计金额"), {m_parts, m_items, boxCents(Edit9), boxCents(Edit10)});
}

// Reached from textChanged through a plain connection, so the refusal is caught here: an exception
// must not leave a slot into Qt's event handling.
void WorkForm::CL_TongJi_HJJE() {
    // The total as a state change stores it: past the largest amount the
    // kit's words, never a figure wrapped round.
    try {
        Label1->setText(money::format(storedTotal()) + QStringLiteral("元"));
    } catch (const money::Refused&) {
        Label1->setText(money::outOfRange(QString()));
    }
}

// Clearing a box puts 0 back at once. The setText does not raise textEdited, so this does not call
// itself, but it does raise textChanged, which brings the total up to date.
void WorkForm::serviceOrOtherEdited(QLineEdit* box) {
    if (!box->text().isEmpty()) return;
    ui::error(QStringLiteral("金额不能为空"));
    box->setText(QStringLiteral("0"));
}

// --- changes of the order's state ----------------------------------------------------------

WorkForm::Named WorkForm::namedEmployee() const {
    // The current row of the employee list is the one named in the order's note. With no employee
    // on the order the operator is named, and the employee number then takes the place of the
    // contact.
    if (hasRows(SQL_e)) return {field(SQL_e, "C_YGXM"), field(SQL_e, "C_LXFS")};
    return {session::operatorName(), session::employeeNo()};
}

// Hands out the state that the caller must pass to changeState as from. When it returns false the
// user has been told and state is untouched, so callers simply return.
bool WorkForm::orderOpen(QString* state) {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT C_CLQK FROM ") + kOrders + QStringLiteral(" WHERE I_YWBH = ? AND CTQX = ? ORDER BY ID"),
             {order(), kOpen});
    if (q->recordCount() == 0) {
        ui::warn(kGone);
        return false;
    }
    *state = field(q, "C_CLQK");
    return true;
}

// Moves the order from one state to the next. False means only that the order was no longer open
// in the state from; any other failure leaves as an exception to the button's guard. The order
// row, the extra store and the log entry share one transaction.
bool WorkForm::changeState(const QString& from, const QString& to, const QString& note,
                           const std::function<void()>& alsoStore, const QString& logAction, const QString& logResult) {
    try {
        inTransaction([&] {
            ClientDataSet* q = Tdata->GOSQL;
            q->close();
            // The old state in the WHERE clause settles a race. If two workstations both read
            // DengDaiJianXiu, the first update changes the row and the second finds none in that
            // state, so it affects 0 rows. The note contains typed text and is cut before it is
            // stored.
            q->exec(QStringLiteral("UPDATE ") + kOrders +
                        QStringLiteral(" SET C_CLQK = ?, C_CLSM = ? WHERE I_YWBH = ? AND CTQX = ? AND C_CLQK = ?"),
                    {to, wire::storedTextCut(note), order(), kOpen, from});
            if (q->rowsAffected() == 0) throw StateChanged();
            // Runs only once the order row has been updated, so whoever lost the race writes no
            // amounts and no log entry. Starting a job and Button3Click pass an empty function
            // here.
            if (alsoStore) alsoStore();
            CL_CaoZuoJiLu(windowTitle(), logAction, logResult);
        });
    } catch (const StateChanged&) {
        return false;
    }
    return true;
}

// The five amounts formatted, the repair notes and the remark.
void WorkForm::detailAllFormatted() {
    // Expects readStoredSums to have run just before, so that M_HJJE equals the sum of the four
    // amounts beside it. The parts and items sums pass through money::total one by one and are
    // thereby held to its range as well.
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->exec(QStringLiteral("UPDATE ") + kind().detailTable +
                QStringLiteral(" SET M_HJJE = ?, M_PJFY = ?, M_XMJE = ?, M_FWJE = ?, M_QTFY = ?, C_WXJY = ?, C_BZ = ? "
                               "WHERE I_YWBH = ?"),
            {money::format(storedTotal()), money::format(money::total(QStringLiteral("配件费用"), {m_parts})),
             money::format(money::total(QStringLiteral("项目金额"), {m_items})), money::format(boxCents(Edit9)),
             money::format(boxCents(Edit10)), Memo2->toPlainText().trimmed(), Memo3->toPlainText().trimmed(), order()});
}

// Starts the work. A carry-in order goes to ZhengZaiJianXiu, an appointment to the chosen or typed
// text itself. The form stays open and reloads afterwards, because the work is then booked through
// it, whereas Button1Click and Button3Click close it on success.
void WorkForm::Button5Click() {
    const OrderKind& k = kind();
    const Texts t = textsOf(k);
    QString content, note;
    Named who;
    if (k.appointment) {
        content = ComboBox4->currentText().trimmed();
        if (content.isEmpty()) {
            ui::error(QStringLiteral("请选择或输入确认内容"));
            ComboBox4->setFocus();
            return;
        }
        who = namedEmployee();
    } else {
        content = state::ZhengZaiJianXiu;
    }
    if (!ui::ask(t.startQuestion)) return;
    // Read after the question, so the time the user takes to answer does not widen the gap between
    // reading the state and writing the new one.
    QString from;
    if (!orderOpen(&from)) return;
    // A carry-in order starts only from waiting or from cannot-repair.
    if (!k.appointment && from != state::DengDaiJianXiu && from != state::WuFaWeiXiu) {
        ui::warn(kChanged);
        load();
        return;
    }
    const QString op = QStringLiteral("员工《") + session::operatorName() + QStringLiteral("》编号《") +
                       session::employeeNo() + QStringLiteral("》");
    // The note names whoever stands for the step: for an appointment repair the employee with a
    // contact, for the other kinds the operator with the employee number.
    if (!k.appointment)
        note = op + QStringLiteral("正在检修当前电器。  ") + Memo5->toPlainText().trimmed();
    else if (k.kind == Kind::YuYueWeiXiu)
        note = QStringLiteral("员工：") + who.name + QStringLiteral("，联系方式：") + who.contact + QStringLiteral("，") + content +
               QStringLiteral("，说明：") + Memo5->toPlainText();
    else
        note = op + content + QStringLiteral(",说明：") + Memo5->toPlainText();
    // A false here means another workstation was quicker. The reload shows the state it set, so
    // the hint and the button fit the order again.
    if (!changeState(from, content, note, {}, t.startLogAction + category(), t.startLogResult)) {
        ui::warn(kChanged);
        load();
        return;
    }
    ui::info(t.startDone);
    load();
}

// Books the order as one that can't be done. The new state is the kind's cannotDoState whatever
// way is chosen; the way itself goes into the question, the note, the log and the messages.
void WorkForm::Button3Click() {
    const OrderKind& k = kind();
    const QString reason = ComboBox2->currentText().trimmed();
    if (reason.isEmpty()) {
        ui::error(QStringLiteral("请输入事由"));
        ComboBox2->setFocus();
        return;
    }
    const QString way = ComboBox3->currentText();
    if (!ui::ask(QStringLiteral("是否确定") + way + QStringLiteral("当前电器"))) return;
    QString from;
    if (!orderOpen(&from)) return;
    QString note;
    if (k.kind == Kind::YuYueWeiXiu) {
        const Named who = namedEmployee();
        note = QStringLiteral("事由：") + reason + QStringLiteral("，检修员工：") + who.name + QStringLiteral("，联系方式：") +
               who.contact + QStringLiteral("，建议：") + way + QStringLiteral("，说明：") + Memo4->toPlainText().trimmed();
    } else {
        note = QStringLiteral("事由：") + reason + QStringLiteral("，员工《") + session::operatorName() +
               QStringLiteral("》编号《") + session::employeeNo() + QStringLiteral("》建议：") + way +
               QStringLiteral("，说明：") + Memo4->toPlainText().trimmed();
    }
    // After a lost race the form stays open with the reason and the explanation as typed; only a
    // stored change closes it.
    if (!changeState(from, k.cannotDoState, note, {}, way + category(), QStringLiteral("添加成功"))) {
        ui::warn(way + QStringLiteral("失败"));
        return;
    }
    ui::info(way + QStringLiteral("成功"));
    accept();
}

// Books the state chosen for the work, with its amounts. A missing state, an unreadable fee, a sum
// out of range, a refusal by the user and an order no longer open each end it here, before the
// first write.
void WorkForm::Button1Click() {
    const OrderKind& k = kind();
    const Texts t = textsOf(k);
    const QString state = ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText();
    if (state.isEmpty()) {
        ui::error(t.emptyState);
        return;
    }
    if (!feesRead()) return;
    // A stored sum that is no amount, or a total beyond the amounts, is
    // told before the question (money::Refused); read again when booked.
    readStoredSums();
    (void)storedTotal();
    const Named who = namedEmployee();
    if (!ui::ask(t.stateQuestion + state)) return;
    QString from;
    if (!orderOpen(&from)) return;
    const QString remark = Memo3->toPlainText().trimmed();
    const QString total = Label1->text();
    QString note;
    // Only a finished carry-in repair has a wording of its own. Every other case, a finished
    // appointment included, uses the general one with the kind's words for the amount.
    if (!k.appointment && state == state::WeiXiuWanCheng)
        note = QStringLiteral("当前电器已维修完成，检修员工：") + who.name + QStringLiteral("，联系方式：") + who.contact +
               QStringLiteral("，合计维修金额：") + total + QStringLiteral("，说明：") + remark;
    else
        note = QStringLiteral("事由：") + state + QStringLiteral("，检修员工：") + who.name + QStringLiteral("，联系方式：") +
               who.contact + t.amountWords + total + QStringLiteral("，说明：") + remark;

    // Called by changeState after the order row has been updated. A money::Refused thrown in here
    // is not caught there, as only StateChanged is, so it also ends the transaction and reaches
    // the button's guard.
    const auto storeDetail = [this, &k, state, remark] {
        // The parts and items as stored now, in the change's transaction: a
        // stored amount that is no amount stops it (money::Refused), never
        // counted as nothing.
        readStoredSums();
        // An appointment stores all five amounts in whichever state it is booked, a carry-in order
        // only when finished. In its other states M_PJFY and M_XMJE keep what they held, and only
        // the total and the fees are written.
        if (k.appointment || state == state::WeiXiuWanCheng) {
            detailAllFormatted();
            return;
        }
        // Waiting: the fees as typed; 送厂维修 keeps the repair notes as well.
        ClientDataSet* q = Tdata->GOSQL;
        q->close();
        // Fills the first four placeholders of both statements below, in this order. The order
        // number for the WHERE clause is appended last, after the repair notes where they are
        // stored too.
        const QVariantList common = {money::format(storedTotal()), Edit9->text().trimmed(), Edit10->text().trimmed(), remark};
        if (state == state::SongChangWeiXiu)
            q->exec(QStringLiteral("UPDATE ") + k.detailTable +
                        QStringLiteral(" SET M_HJJE = ?, M_FWJE = ?, M_QTFY = ?, C_BZ = ?, C_WXJY = ? WHERE I_YWBH = ?"),
                    common + QVariantList{Memo2->toPlainText().trimmed(), order()});
        else
            q->exec(QStringLiteral("UPDATE ") + k.detailTable +
                        QStringLiteral(" SET M_HJJE = ?, M_FWJE = ?, M_QTFY = ?, C_BZ = ? WHERE I_YWBH = ?"),
                    common + QVariantList{order()});
    };
    // On false no amounts were stored either, and the form stays open with everything typed, so
    // the booking can be tried again.
    if (!changeState(from, state, note, storeDetail, t.stateLogAction, QStringLiteral("处理成功"))) {
        ui::warn(state + t.stateFailed);
        return;
    }
    ui::info(state + t.stateDone);
    accept();
}

// --- the order's lists --------------------------------------------------------------------

void WorkForm::ToolButton1Click() { TWXYW_SHPJGL::open(this, kind().work.parts, order()); }

// The outcome comes from voidPart and not from the grid, which may be out of date. The list is
// read again after each outcome, so a part voided elsewhere disappears too. For a part returned to
// stock the message says whose stock it is.
void WorkForm::ToolButton2Click() {
    if (!hasRows(SQL_b)) return;
    if (!ui::ask(QStringLiteral("是否作废当前配件"))) return;
    const PartsStock::Voided v = PartsStock::voidPart(SQL_b->fieldByName(QStringLiteral("ID")).value());
    if (v.outcome == PartsStock::Voided::Gone)
        ui::warn(QStringLiteral("当前配件不存在或已作废"));
    else if (v.outcome == PartsStock::Voided::OrderClosed)
        ui::warn(PartsStock::kOrderClosed);
    else if (v.outcome == PartsStock::Voided::ToStock)
        ui::info(v.holder == session::czyId()
                     ? QStringLiteral("当前配件作废成功，配件已由系统退回到当前操作员工库存")
                     : QStringLiteral("当前配件作废成功，配件已由系统退回到员工《") + v.holderName + QStringLiteral("》库存"));
    CL_TongJiSQL_b();
}

void WorkForm::ToolButton3Click() {
    // Taken from the kind in force, so the same button opens the list for a removal or for an
    // installation as Var_YinYong decides.
    const FormCodes& c = kind().work;
    FlatList::open<TWZYWPZ_XMJEGL>(this, c.items, c.itemsCaption, [this](TWZYWPZ_XMJEGL& d) { d.DH = order(); });
}

// Deletes the current row by its own ID. The items are read again whether or not a row was
// deleted, so one removed elsewhere leaves the grid and the total.
void WorkForm::ToolButton4Click() {
    if (!hasRows(SQL_c)) return;
    if (!ui::ask(QStringLiteral("是否作删除当前收费项目"))) return;
    Tdata->GOSQL->close();
    // Removed meanwhile elsewhere: nothing was deleted here.
    if (!deleteRowsChecked(kItems, QStringLiteral("ID = ?"), {SQL_c->fieldByName(QStringLiteral("ID")).value()}))
        ui::warn(kItemGone);
    else
        ui::info(QStringLiteral("项目金额删除成功"));
    CL_TongJiSQL_c();
}

void WorkForm::ToolButton5Click() {
    const FormCodes& c = kind().work;
    TYGJBZL_YGZLXZ::open(this, c.staff, c.staffCaption, order());
}

// Removes the current employee from the order by the row's ID. Once the last one is gone,
// namedEmployee names the operator in later notes.
void WorkForm::ToolButton6Click() {
    if (!hasRows(SQL_e)) return;
    const Texts t = textsOf(kind());
    if (!ui::ask(t.staffQuestion)) return;
    if (!deleteRowsChecked(kStaff, QStringLiteral("ID = ?"), {SQL_e->fieldByName(QStringLiteral("ID")).value()})) {
        ui::error(t.staffFailed);
        return;
    }
    ui::info(t.staffDone);
    CL_TongJiSQL_e();
}

void WorkForm::ToolButton7Click() {
    if (!kind().appointment) ui::warn(QStringLiteral("当前功能正在添加中"));
}

void WorkForm::openArchive(const QString& GongNeng) {
    // The appliance number comes from the order row as loaded and is empty when there is none. The
    // callback refreshes only the four appliance boxes, and it has its own guard, so a failing
    // lookup does not pass into the archive editor.
    const QString number = SQL->active() && SQL->recordCount() > 0 ? field(SQL, "I_DQBH").trimmed() : QString();
    TWXYW_DQDAXX::open(this, GongNeng, kind().work.archive, number, [this](RecordDialog&) { ui::guarded([this] { CL_ChaXun_GOSQL_c(); }); });
}

// Mode "2" belongs to the button 修改 and mode "0" to 详细; both open the same editor on the same
// appliance.
void WorkForm::SpeedButton1Click() { openArchive(QStringLiteral("2")); }
void WorkForm::SpeedButton2Click() { openArchive(QStringLiteral("0")); }

}  // namespace repair
