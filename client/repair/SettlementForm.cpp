/*
 * Shows an open repair order, lets the clerk adjust fees, collected amount, employees' shares and
 * warranty, and then closes the order. The constructor builds the widgets, the first show loads
 * the data, and later edits run through amountChanged and the CL_ methods, which keep the cents in
 * m_parts, m_items, m_prepaid and m_total in step with the boxes. m_loading holds these
 * recalculations back until everything is read. commit checks the amounts again, has the money
 * registered by a dialog, and hands the order and the money to settle::Settlement, which does the
 * booking. Printing, follow-up and text message come after a successful settlement.
 */
#include "client/repair/SettlementForm.h"

#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/masterdata/FWZYWPZ_XMJEGL.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using repair::Kind;

namespace {

const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");

// What the settlement of each kind says and does beside the order-kind table.
struct Texts {
    QString act;         // 取机 or 回单: in the question, the refusals and the failure
    QString question;    // "是否确定当前客户取机" ...
    QString commitCaption;
    QString labels[3];   // of Edit6, Edit7, Edit10
    QString columns[3];  // their detail columns
    QString radios[3];   // the order-class radios (the third empty: none)
    QString amountWord;  // 维修金额 or 业务金额
    QString paymentSummary;  // + category
    QString slipQuestion;
    QString slipJob;       // line 11 label
    QString slipWarranty;  // line 12 label
    QString smsKind;
    QString staffDelete[3];  // question, failure, success
    // Captions of the pages and the job group, by kind (installation, removal).
    QString pages[6];  // 客户取机, 维修员工, job group, 损坏元件, 维修项目, 维修记要
};

// The texts are built on first use and live until the program ends, so callers may keep the
// reference. The labels, columns, radios and pages are read by position: labels[i] must name the
// content of columns[i], and pages[i] is tied to a fixed tab in applyKind.
const Texts& texts(Kind k) {
    static const Texts carryIn{
        QStringLiteral("取机"), QStringLiteral("是否确定当前客户取机"), QStringLiteral("确定取机"),
        {QStringLiteral("优先方式"), QStringLiteral("预取时间"), QStringLiteral("完成")},
        {QStringLiteral("C_YXFS"), QStringLiteral("D_YQSJ"), QStringLiteral("C_WCLX")},
        {QStringLiteral("新接工单"), QStringLiteral("电器返修"), QStringLiteral("商家保修")},
        QStringLiteral("维修金额"), QStringLiteral("送机维修"), QStringLiteral("客户取机成功，是否打印当前保修单"),
        QStringLiteral("送修故障："), QStringLiteral("保修说明："), QStringLiteral("送个业务取机"),
        {QStringLiteral("是否删除当前维修员工"), QStringLiteral("维修员工删除失败"), QStringLiteral("维修员工删除成功")},
        {QStringLiteral("客户取机"), QStringLiteral("维修员工"), QStringLiteral("送修故障"), QStringLiteral("损坏元件"),
         QStringLiteral("维修项目"), QStringLiteral("维修记要")}};
    static const Texts repair{
        QStringLiteral("回单"), QStringLiteral("是否确定当前业务回单"), QStringLiteral("确定回单"),
        {QStringLiteral("预约时间"), QStringLiteral("预报价"), QStringLiteral("业务方式")},
        {QStringLiteral("T_YYSJ"), QStringLiteral("M_YBJ"), QStringLiteral("C_YWFS")},
        {QStringLiteral("新接工单"), QStringLiteral("电器返修"), QStringLiteral("商家保修")},
        QStringLiteral("维修金额"), QStringLiteral("预约维修"), QStringLiteral("业务回单成功，是否打印当前维修回单"),
        QStringLiteral("报修故障："), QStringLiteral("保修说明："), QStringLiteral("预约维修业务"),
        {QStringLiteral("是否删除当前维修员工"), QStringLiteral("维修员工删除失败"), QStringLiteral("维修员工删除成功")},
        {QStringLiteral("客户取机"), QStringLiteral("维修员工"), QStringLiteral("送修故障"), QStringLiteral("损坏元件"),
         QStringLiteral("维修项目"), QStringLiteral("维修记要")}};
    static const Texts install{
        QStringLiteral("回单"), QStringLiteral("是否确定当前业务回单"), QStringLiteral("确定回单"),
        {QStringLiteral("预约时间"), QStringLiteral("预报价"), QStringLiteral("业务方式")},
        {QStringLiteral("T_YYSJ"), QStringLiteral("M_YBJ"), QStringLiteral("C_YWFS")},
        {QStringLiteral("客户结算"), QStringLiteral("商家结算"), QString()},
        QStringLiteral("业务金额"), QStringLiteral("预约业务"), QStringLiteral("业务回单成功，是否打印当前员工安装回单"),
        QStringLiteral("安装内容："), QStringLiteral("安装说明："), QStringLiteral("预约维修业务"),
        {QStringLiteral("是否删除当前员工"), QStringLiteral("员工删除失败"), QStringLiteral("员工删除成功")},
        {QStringLiteral("安装回单"), QStringLiteral("安装员工"), QStringLiteral("安装内容"), QStringLiteral("安装配件"),
         QStringLiteral("安装项目"), QStringLiteral("安装记要")}};
    // Starts as a copy of install, so install has to be declared before it. The replacement turns
    // "安装回单" into "拆机回单" in the page titles. What is not changed here, such as labels, columns and
    // radios, stays as for an installation.
    static const Texts removal = [] {
        Texts t = install;
        t.slipQuestion = QStringLiteral("业务回单成功，是否打印当前员工拆机回单");
        t.slipJob = QStringLiteral("拆机内容：");
        t.slipWarranty = QStringLiteral("拆机说明：");
        for (QString& p : t.pages) p.replace(QStringLiteral("安装"), QStringLiteral("拆机"));
        return t;
    }();
    switch (k) {
    case Kind::SongXiu: return carryIn;
    case Kind::YuYueWeiXiu: return repair;
    case Kind::YuYueAnZhuang: return install;
    case Kind::YuYueChaiJi: return removal;
    }
    // Reached only by a value outside the four kinds; the carry-in texts then serve as the
    // fallback.
    return carryIn;
}

QString t(const QString& s) { return s.trimmed(); }

// What a repairer's share (M_YWJE) is told by.
const QString kShareName = QStringLiteral("业务金额");
// What is left to share, and the box a share is typed in.
const QString kLeftName = QStringLiteral("分红金额");

// The collected amount less the parts, the items and the shares, in full:
// a share is checked against it whatever the stored ones hold.
money::Sum leftToShare(qint64 collected, qint64 parts, qint64 items, qint64 shares) {
    // With 500.00 collected, 120.00 of parts, 80.00 of items and 100.00 of shares, 200.00 is left.
    // The result may be below zero. It stays a money::Sum, so the caller chooses between testing
    // its sign and converting it to cents, which can be refused for range.
    money::Sum left;
    left.add(collected).take(parts).take(items).take(shares);
    return left;
}


// The cents of a box while the person types: what is no amount yet counts 0.
qint64 lenient(const QLineEdit* box) {
    // Used where a figure is refreshed on each keystroke and a half-typed amount must not raise a
    // message. commit reads the same boxes strictly with money::readBox.
    qint64 c = 0;
    return money::parse(box->text(), &c) ? c : 0;
}

QLineEdit* box(QWidget* parent, const char* name, bool editable) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(!editable);
    return e;
}

QPlainTextEdit* memo(QWidget* parent, const char* name, bool editable) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(!editable);
    return m;
}

// A box of an opener whose class another branch fills in: set when there.
void setBox(QObject* owner, const char* name, const QString& text) {
    // A name that is not found, or one that belongs to another widget class, is passed over
    // without a message. A renamed box in the other window therefore just stays unfilled.
    QObject* o = owner->findChild<QObject*>(QLatin1String(name));
    if (auto* e = qobject_cast<QLineEdit*>(o))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(o))
        c->setCurrentText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(o))
        m->setPlainText(text);
}

}  // namespace

// Builds and connects the widgets without reading any order. The opener can still set Edit1 and
// Var_YinYong afterwards, as the data is loaded at the first show.
SettlementForm::SettlementForm(Kind base, QWidget* parent) : QDialog(parent), m_base(base) {
    setWindowTitle(base == Kind::SongXiu ? QStringLiteral("送修业务取机")
                   : base == Kind::YuYueWeiXiu ? QStringLiteral("预约维修回单")
                                              : QStringLiteral("安装拆机回单"));
    // With "0" the installation form stands for an installation; kind() switches to removal when
    // this becomes "1".
    Var_YinYong = QStringLiteral("0");
    // Each grid has a dataset of its own that stays open behind it, and SQL holds the order row.
    // Passing lookups go through the shared Tdata->GOSQL, whose rows are gone with the next query.
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this);
    SQL_b = newFormDataSet(this);
    SQL_c = newFormDataSet(this);
    SQL_d = newFormDataSet(this);

    Edit1 = box(this, "Edit1", false);
    Edit2 = box(this, "Edit2", false);
    Edit3 = box(this, "Edit3", false);
    Edit4 = box(this, "Edit4", false);
    Edit5 = box(this, "Edit5", false);
    Edit6 = box(this, "Edit6", false);
    Edit7 = box(this, "Edit7", false);
    Edit10 = box(this, "Edit10", false);
    // The quoted price can be edited in the carry-in form only.
    const bool carryIn = base == Kind::SongXiu;
    Edit8 = box(this, "Edit8", carryIn);
    // The prepayment is the one stored with the order: shown, never typed.
    Edit9 = box(this, "Edit9", false);
    Edit11 = box(this, "Edit11", false);
    Edit12 = box(this, "Edit12", false);
    Edit13 = box(this, "Edit13", true);
    Edit14 = box(this, "Edit14", true);
    Edit15 = box(this, "Edit15", true);
    Edit16 = box(this, "Edit16", true);
    // Set before the signals are connected below, so this first value starts no recalculation.
    Edit16->setText(QStringLiteral("0"));
    for (QLineEdit* e : {Edit13, Edit14, Edit15, Edit16}) ui::makeAmountBox(e);
    Label6 = new QLabel(this);
    Label7 = new QLabel(this);
    Label10 = new QLabel(this);
    Label23 = new QLabel(this);
    Label23->setObjectName(QStringLiteral("Label23"));
    Label21 = new QLabel(this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Memo1 = memo(this, "Memo1", false);
    Memo2 = memo(this, "Memo2", false);
    Memo3 = memo(this, "Memo3", true);
    Memo5 = memo(this, "Memo5", true);
    Memo6 = memo(this, "Memo6", true);
    RadioButton1 = new QRadioButton(this);
    RadioButton2 = new QRadioButton(this);
    RadioButton3 = new QRadioButton(this);
    CheckBox1 = new QCheckBox(QStringLiteral("客户欠款"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("维修跟踪"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("短信提醒"), this);
    DateTimePicker1 = ui::dateBox(this);
    DateTimePicker2 = ui::dateBox(this);
    SpeedButton1 = ui::textButton(this, QString(), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("放弃"), QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("确定"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(this, QStringLiteral("修改"), QStringLiteral("SpeedButton4"));
    SpeedButton5 = ui::textButton(this, QStringLiteral("详细"), QStringLiteral("SpeedButton5"));
    ToolButton5 = ui::textButton(this, QStringLiteral("添加"), QStringLiteral("ToolButton5"));
    ToolButton7 = ui::textButton(this, QStringLiteral("删除"), QStringLiteral("ToolButton7"));
    ToolButton9 = ui::textButton(this, QStringLiteral("添加"), QStringLiteral("ToolButton9"));
    ToolButton11 = ui::textButton(this, QStringLiteral("删除"), QStringLiteral("ToolButton11"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    // The grid pointer is taken by reference, because the lambda creates the view and stores it in
    // the form's member.
    const auto grid = [this](QTableView*& g, const char* name, ClientDataSet* ds, const QVector<GridColumn>& cols) {
        g = new QTableView(this);
        g->setObjectName(QLatin1String(name));
        g->verticalHeader()->setDefaultSectionSize(22);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        DataSetModel::bind(g, ds, cols);
    };
    grid(DBGrid1, "DBGrid1", SQL_a, {{QStringLiteral("C_MC"), QStringLiteral("名称"), 100}, {QStringLiteral("C_SM"), QStringLiteral("说明"), 200}});
    grid(DBGrid2, "DBGrid2", SQL_b,
         {{QStringLiteral("C_PJMC"), QStringLiteral("配件名称"), 120}, {QStringLiteral("M_XGSM"), QStringLiteral("配件金额"), 70},
          {QStringLiteral("I_PJSL"), QStringLiteral("配件数量"), 60}, {QStringLiteral("M_HJJE"), QStringLiteral("合计金额"), 70},
          {QStringLiteral("C_PJLY"), QStringLiteral("配件来源"), 80}});
    grid(DBGrid3, "DBGrid3", SQL_c,
         {{QStringLiteral("C_XMMC"), QStringLiteral("项目名称"), 140}, {QStringLiteral("M_XMJE"), QStringLiteral("项目金额"), 80},
          {QStringLiteral("C_XGSM"), QStringLiteral("相关说明"), 200}});
    grid(DBGrid4, "DBGrid4", SQL_d,
         {{QStringLiteral("C_YGBH"), QStringLiteral("员工编号"), 120}, {QStringLiteral("C_YGXM"), QStringLiteral("员工姓名"), 80},
          {QStringLiteral("C_LXFS"), QStringLiteral("联系方式"), 110}, {QStringLiteral("M_YWJE"), QStringLiteral("业务金额"), 80}});
    // Both objects are watched because key events arrive at the table view itself, but mouse
    // events at its viewport.
    DBGrid4->installEventFilter(this);
    DBGrid4->viewport()->installEventFilter(this);
    Edit16->installEventFilter(this);

    // Layout: the order on top, the pages below, the commit row at the foot.
    auto* top = new QGridLayout;
    // The labels are set once, from base. That holds for a removal too, since its texts copy the
    // labels of the installation.
    Label6->setText(texts(base).labels[0]);
    Label7->setText(texts(base).labels[1]);
    Label10->setText(texts(base).labels[2]);
    ui::addPairs(top, 0,
                 {{QStringLiteral("业务编号"), Edit1}, {QStringLiteral("电器类别"), Edit2}, {QStringLiteral("电器品种"), Edit3},
                  {QStringLiteral("电器型号"), Edit4}, {QStringLiteral("机心编码"), Edit5}});
    top->addWidget(Label6, 5, 0);
    top->addWidget(Edit6, 5, 1);
    top->addWidget(Label7, 6, 0);
    top->addWidget(Edit7, 6, 1);
    top->addWidget(Label10, 7, 0);
    top->addWidget(Edit10, 7, 1);
    auto* moneyGrid = new QGridLayout;
    ui::addPairs(moneyGrid, 0,
                 {{QStringLiteral("配件费用"), Edit11}, {QStringLiteral("项目金额"), Edit12}, {QStringLiteral("服务金额"), Edit13},
                  {QStringLiteral("其它费用"), Edit14}, {QStringLiteral("预  报  价"), Edit8}, {QStringLiteral("预  收  款"), Edit9},
                  {QStringLiteral("实收金额"), Edit15}});
    moneyGrid->addWidget(new QLabel(QStringLiteral("合计金额："), this), 7, 0);
    moneyGrid->addWidget(Label23, 7, 1);
    moneyGrid->addWidget(new QLabel(QStringLiteral("减预合计："), this), 8, 0);
    moneyGrid->addWidget(Label21, 8, 1);
    auto* upper = new QHBoxLayout;
    upper->addLayout(top);
    GroupJob = new QGroupBox(this);
    auto* jobColumn = new QVBoxLayout(GroupJob);
    jobColumn->addWidget(new QLabel(QStringLiteral("处理情况"), this));
    jobColumn->addWidget(Memo1);
    jobColumn->addWidget(Memo2);
    auto* entries = new QGroupBox(QStringLiteral("自定信息"), this);
    auto* entriesColumn = new QVBoxLayout(entries);
    entriesColumn->addWidget(DBGrid1);
    auto* archiveButtons = new QHBoxLayout;
    archiveButtons->addWidget(SpeedButton4);
    archiveButtons->addWidget(SpeedButton5);
    entriesColumn->addLayout(archiveButtons);
    upper->addWidget(GroupJob);
    upper->addWidget(entries);
    upper->addLayout(moneyGrid);

    // The order of the first five tabs matters: applyKind titles them by index, 0 customer, 1
    // parts, 2 items, 3 employees, 4 notes. A new page has to go behind these or applyKind has to
    // change with it. The last two pages carry fixed titles.
    PageControl1 = new QTabWidget(this);
    auto* customerPage = new QWidget(this);
    auto* customerColumn = new QVBoxLayout(customerPage);
    auto* radios = new QHBoxLayout;
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) radios->addWidget(r);
    customerColumn->addLayout(radios);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3}) checks->addWidget(c);
    customerColumn->addLayout(checks);
    PageControl1->addTab(customerPage, QString());
    TabSheetParts = new QWidget(this);
    (new QVBoxLayout(TabSheetParts))->addWidget(DBGrid2);
    PageControl1->addTab(TabSheetParts, QString());
    TabSheetItems = new QWidget(this);
    auto* itemsColumn = new QVBoxLayout(TabSheetItems);
    auto* itemButtons = new QHBoxLayout;
    itemButtons->addWidget(ToolButton5);
    itemButtons->addWidget(ToolButton7);
    itemButtons->addStretch(1);
    itemsColumn->addLayout(itemButtons);
    itemsColumn->addWidget(DBGrid3);
    PageControl1->addTab(TabSheetItems, QString());
    TabSheetStaff = new QWidget(this);
    auto* staffColumn = new QVBoxLayout(TabSheetStaff);
    auto* staffButtons = new QHBoxLayout;
    staffButtons->addWidget(ToolButton9);
    staffButtons->addWidget(ToolButton11);
    staffButtons->addWidget(new QLabel(QStringLiteral("分红金额："), this));
    staffButtons->addWidget(Edit16);
    staffButtons->addWidget(SpeedButton3);
    staffButtons->addStretch(1);
    staffColumn->addLayout(staffButtons);
    staffColumn->addWidget(DBGrid4);
    staffColumn->addWidget(StatusBar1);
    PageControl1->addTab(TabSheetStaff, QString());
    TabSheetNotes = new QWidget(this);
    (new QVBoxLayout(TabSheetNotes))->addWidget(Memo5);
    PageControl1->addTab(TabSheetNotes, QString());
    auto* remarkPage = new QWidget(this);
    (new QVBoxLayout(remarkPage))->addWidget(Memo6);
    PageControl1->addTab(remarkPage, QStringLiteral("相关说明"));
    TabSheetWarranty = new QWidget(this);
    auto* warrantyGrid = new QGridLayout(TabSheetWarranty);
    ui::addPairs(warrantyGrid, 0, {{QStringLiteral("保修时间"), DateTimePicker1}, {QStringLiteral("到"), DateTimePicker2}});
    warrantyGrid->addWidget(Memo3, 2, 0, 1, 2);
    PageControl1->addTab(TabSheetWarranty, QStringLiteral("保修说明"));

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(SpeedButton1);
    foot->addWidget(SpeedButton2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(upper);
    column->addWidget(PageControl1, 1);
    column->addLayout(foot);
    resize(900, 620);

    // The carry-in form starts as a new job; the receipts with no class.
    RadioButton1->setChecked(base == Kind::SongXiu);
    // Gives the form its captions already now. showEvent repeats it, because the opener may have
    // changed Var_YinYong in between.
    applyKind();

    connect(SpeedButton1, &QToolButton::clicked, this, &SettlementForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &SettlementForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &SettlementForm::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &SettlementForm::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &SettlementForm::SpeedButton5Click);
    connect(ToolButton5, &QToolButton::clicked, this, &SettlementForm::ToolButton5Click);
    connect(ToolButton7, &QToolButton::clicked, this, &SettlementForm::ToolButton7Click);
    connect(ToolButton9, &QToolButton::clicked, this, &SettlementForm::ToolButton9Click);
    connect(ToolButton11, &QToolButton::clicked, this, &SettlementForm::ToolButton11Click);
    // The flag says whether the box is part of the total. The service fee and the other costs are.
    // The collected amount is not: it is itself written from the total, and recalculating on its
    // change would overwrite what the clerk types.
    connect(Edit13, &QLineEdit::textChanged, this, [this] { amountChanged(Edit13, true); });
    connect(Edit14, &QLineEdit::textChanged, this, [this] { amountChanged(Edit14, true); });
    connect(Edit15, &QLineEdit::textChanged, this, [this] { amountChanged(Edit15, false); });
    // Typing a share refreshes the status line, but the typed figure is not in it: the shares
    // counted there are the stored ones.
    connect(Edit16, &QLineEdit::textChanged, this, [this] {
        amountChanged(Edit16, false);
        CL_TongJi_FHJE();
    });
}

const repair::OrderKind& SettlementForm::kind() const {
    // A removal is never passed as the base of the form, it is an installation form with
    // Var_YinYong at "1". Code that depends on the kind should therefore ask kind() and not
    // m_base. Surrounding blanks in Var_YinYong do not matter.
    if (m_base == Kind::YuYueAnZhuang && Var_YinYong.trimmed() == QLatin1String("1"))
        return repair::orderKind(Kind::YuYueChaiJi);
    return repair::orderKind(m_base);
}

void SettlementForm::applyKind() {
    const Texts& x = texts(kind().kind);
    SpeedButton1->setText(x.commitCaption);
    RadioButton1->setText(x.radios[0]);
    RadioButton2->setText(x.radios[1]);
    RadioButton3->setText(x.radios[2]);
    // An installation or removal has an empty third caption, so its radio would show as a circle
    // without text.
    RadioButton3->setVisible(!x.radios[2].isEmpty());
    GroupJob->setTitle(x.pages[2]);
    PageControl1->setTabText(0, x.pages[0]);
    PageControl1->setTabText(1, x.pages[3]);
    PageControl1->setTabText(2, x.pages[4]);
    PageControl1->setTabText(3, x.pages[1]);
    PageControl1->setTabText(4, x.pages[5]);
    // A removal gives no warranty, and printSlip leaves the warranty period out for it as well.
    // The page is looked up by its widget, so its position may change.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetWarranty), kind().kind != Kind::YuYueChaiJi);
}

void SettlementForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog gets a show event again when it is hidden and reopened. Loading a second time would
    // replace the amounts and notes already typed.
    if (m_shown) return;
    m_shown = true;
    applyKind();
    ui::guarded([this] { load(); });
}

// ---- load ------------------------------------------------------------------------

void SettlementForm::load() {
    // While this is set, amountChanged and the two summary methods return at once. Without it each
    // setText below would calculate totals from boxes and sums that are only partly filled.
    m_loading = true;
    const repair::OrderKind& k = kind();
    const Texts& x = texts(k.kind);
    DateTimePicker1->setDate(QDate::currentDate());
    SQL->query(QStringLiteral("SELECT * FROM %1 WHERE I_YWBH = ?").arg(repair::kOrders), {t(Edit1->text())});
    if (SQL->recordCount() > 0) {
        // The number is taken over from the row, and the later queries read it from Edit1. When no
        // order is found the box is emptied, so they do not go on with the number the opener gave.
        Edit1->setText(t(SQL->fieldByName(QStringLiteral("I_YWBH")).asString()));
        Memo1->setPlainText(t(SQL->fieldByName(QStringLiteral("C_CLQK")).asString()));
        m_customerNumber = t(SQL->fieldByName(QStringLiteral("I_KHBH")).asString());
        m_applianceNumber = t(SQL->fieldByName(QStringLiteral("I_DQBH")).asString());
        const QString gdlb = t(SQL->fieldByName(QStringLiteral("C_GDLB")).asString());
        // For an installation or removal the radios say who pays, while the order stores its class
        // in the words of repair::gdlb, so the two are matched here one by one. For the other
        // kinds the stored class is compared with the radio's caption: changing a caption in
        // texts() would break the selection. A class that matches nothing leaves the radios as
        // they were.
        if (k.appointment && (k.kind == Kind::YuYueAnZhuang || k.kind == Kind::YuYueChaiJi)) {
            if (gdlb == repair::gdlb::XinJie) RadioButton1->setChecked(true);
            if (gdlb == repair::gdlb::ShangJiaAnZhuang || gdlb == repair::gdlb::ShangJiaChaiJi) RadioButton2->setChecked(true);
        } else {
            if (gdlb == RadioButton1->text()) RadioButton1->setChecked(true);
            if (gdlb == RadioButton2->text()) RadioButton2->setChecked(true);
            if (gdlb == RadioButton3->text()) RadioButton3->setChecked(true);
        }
    } else {
        Edit1->clear();
        Memo1->clear();
        m_customerNumber.clear();
        m_applianceNumber.clear();
    }

    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT * FROM %1 WHERE I_YWBH = ?").arg(k.detailTable), {t(Edit1->text())});
    if (q->recordCount() > 0) {
        // Reads from the shared q, so all the fields have to be fetched before the next query runs
        // on it.
        const auto f = [q](const QString& c) { return t(q->fieldByName(c).asString()); };
        // Which detail columns these three boxes show depends on the kind: a carry-in shows
        // C_YXFS, D_YQSJ and C_WCLX, the other kinds T_YYSJ, M_YBJ and C_YWFS.
        Edit6->setText(f(x.columns[0]));
        Edit7->setText(f(x.columns[1]));
        Edit10->setText(f(x.columns[2]));
        Edit8->setText(f(QStringLiteral("M_YBJ")));
        Edit13->setText(f(QStringLiteral("M_FWJE")));
        Edit14->setText(f(QStringLiteral("M_QTFY")));
        Memo2->setPlainText(f(k.jobColumn));
        Memo5->setPlainText(f(QStringLiteral("C_WXJY")));
        Memo6->setPlainText(f(QStringLiteral("C_BZ")));
    } else {
        for (QLineEdit* e : {Edit6, Edit7, Edit10}) e->clear();
        for (QPlainTextEdit* m : {Memo1, Memo2, Memo5, Memo6}) m->clear();
        for (QLineEdit* e : {Edit8, Edit9, Edit13}) e->setText(QStringLiteral("0"));
        if (k.kind == Kind::YuYueWeiXiu) Edit7->setText(QStringLiteral("0"));
    }
    // Boxes a detail row left empty count 0.
    for (QLineEdit* e : {Edit13, Edit14})
        if (t(e->text()).isEmpty()) e->setText(QStringLiteral("0"));
    // Comes after both branches and sets Edit9 in either case. Its result is not needed here: an
    // unreadable prepayment is told and counts 0 for display, and commit reads it again and stops
    // there.
    readPrepayment();

    SQL_a->query(QStringLiteral("SELECT * FROM %1 WHERE I_DQBH = ? ORDER BY ID").arg(repair::kArchiveEntries), {m_applianceNumber});
    // Has to run before the warranty lookup below, because it fills Edit2 and the warranty is
    // searched by that appliance category.
    CL_ChaXun_GOSQL_d();
    CL_TongJiSQL_b();
    CL_TongJiSQL_c();
    CL_TongJiSQL_e();

    q->query(QStringLiteral("SELECT * FROM %1 WHERE C_LeiBieMingCheng = ? ORDER BY ID LIMIT 1")
                 .arg(TWZYWPZ_DQLBGL::kTable),
             {t(Edit2->text())});
    if (q->recordCount() == 0) {
        Memo3->setPlainText(QStringLiteral("无保修说明"));
        DateTimePicker2->setDate(QDate::currentDate());
    } else {
        Memo3->setPlainText(q->fieldByName(QStringLiteral("C_BaoXiuShuoMing")).asString());
        const QString days = t(q->fieldByName(QStringLiteral("T_BaoXiuShiJian")).asString());
        qint64 n = 0;
        // "90" gives the day 90 days from today, an empty period gives today. A text such as "三个月"
        // gives an invalid date, which serves as the mark for the message below, while the picker
        // falls back to today.
        const QDate end = days.isEmpty() ? QDate::currentDate()
                          : money::quantity(days, &n) ? QDate::currentDate().addDays(n)
                                                      : QDate();
        DateTimePicker2->setDate(end.isValid() ? end : QDate::currentDate());
        // A period that is no whole number of days gives no warranty end:
        // told, the end left for the clerk to set.
        if (!end.isValid()) ui::error(QStringLiteral("保修时间“%1”不是有效的天数").arg(money::quoted(days)));
    }
    // Cleared before the two calls, which would otherwise return at once. The total comes first:
    // it sets m_total and the collected amount, and the status line is built from both.
    m_loading = false;
    CL_TongJi_HJJE();
    CL_TongJi_FHJE();
}

// Keeps m_prepaid and Edit9 in step with the database. False means the stored text is no amount.
// That text is still shown in Edit9 so the clerk can see what is wrong, while m_prepaid becomes 0.
bool SettlementForm::readPrepayment() {
    QString text;
    try {
        m_prepaid = settle::storedPrepayment(Tdata->GOSQL, kind(), t(Edit1->text()), &text);
    } catch (const BookingRefused& refused) {
        m_prepaid = 0;
        Edit9->setText(text);
        ui::error(refused.text);
        return false;
    }
    Edit9->setText(text);
    return true;
}

void SettlementForm::CL_ChaXun_GOSQL_d() {
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT * FROM %1 WHERE I_DQBH = ?").arg(repair::kArchive), {m_applianceNumber});
    const bool found = q->recordCount() > 0;
    // Without an archive row the lambda returns empty texts and touches no field, which clears the
    // four boxes. It reads the shared dataset, so it may be used only until the next query.
    const auto f = [q, found](const char* c) { return found ? t(q->fieldByName(QLatin1String(c)).asString()) : QString(); };
    Edit2->setText(f("C_DQLB"));
    Edit3->setText(f("C_DQPZ"));
    Edit4->setText(f("C_DQXH"));
    Edit5->setText(f("C_JXBM"));
}

void SettlementForm::CL_TongJiSQL_b() {
    const QString number = t(Edit1->text());
    SQL_b->query(QStringLiteral("SELECT * FROM %1 WHERE I_YWBH = ? ORDER BY ID").arg(repair::kParts), {number});
    // showSum fills Edit11 and returns the cents. The calculations use m_parts, not the text of
    // the box. Errors are left to the caller's guard here, unlike in the two methods that follow.
    m_parts = money::showSum(Edit11, SQL_b->recordCount(), repair::kParts,
                             {QStringLiteral("M_HJJE"), QStringLiteral("合计金额")}, QStringLiteral("I_YWBH = ?"), {number});
    CL_TongJi_HJJE();
}

void SettlementForm::CL_TongJiSQL_c() {
    ui::guarded([this] {
        const QString number = t(Edit1->text());
        SQL_c->query(QStringLiteral("SELECT * FROM %1 WHERE I_YWBH = ? ORDER BY ID").arg(repair::kItems), {number});
        ToolButton7->setEnabled(SQL_c->recordCount() > 0);
        // The sum is taken for the whole order by a condition on its number, so m_items does not
        // depend on the grid's current row. The total is recalculated right after, which also
        // rewrites the collected amount.
        m_items = money::showSum(Edit12, SQL_c->recordCount(), repair::kItems,
                                 {QStringLiteral("M_XMJE"), QStringLiteral("项目金额")}, QStringLiteral("I_YWBH = ?"), {number});
        CL_TongJi_HJJE();
    });
}

void SettlementForm::CL_TongJiSQL_e() {
    ui::guarded([this] {
        SQL_d->query(QStringLiteral("SELECT * FROM %1 WHERE I_YWBH = ? ORDER BY ID").arg(repair::kStaff), {t(Edit1->text())});
        // Deleting is offered only while there is a row to delete. The status line is not touched
        // here; CL_TongJi_FHJE does that.
        ToolButton11->setEnabled(SQL_d->recordCount() > 0);
    });
}

void SettlementForm::CL_TongJi_HJJE() {
    if (m_loading) return;
    // The total as the settlement stores it: past the largest amount the
    // kit's words, never a figure wrapped round, and neither 减预合计 nor
    // 实收 follows a figure that cannot be stored.
    try {
        // The parts and items enter with the cents of their last sum, the two typed boxes as far
        // as they can be read. Parts 100.00, items 50.00, service 30.00 and other costs 0 make
        // 180.00.
        m_total = money::total(QStringLiteral("合计金额"), {m_parts, m_items, lenient(Edit13), lenient(Edit14)});
        m_totalPast = false;
    } catch (const money::Refused&) {
        // m_totalPast tells the status line to show the same words in place of m_total, whose 0 is
        // no real total. The early return leaves the collected amount at its previous value.
        m_total = 0;
        m_totalPast = true;
        Label23->setText(money::outOfRange(QString()));
        Label21->clear();
        return;
    }
    // With a total of 180.00 and 50.00 prepaid this is 130.00. It falls below zero when the
    // prepayment is the larger one.
    const qint64 due = money::difference(m_total, m_prepaid, QStringLiteral("减预合计"));
    Label23->setText(money::format(m_total) + QStringLiteral("元"));
    Label21->setText(money::format(due) + QStringLiteral("元"));
    // Replaces what the clerk typed as collected. A reduced amount therefore has to be entered
    // after the last change of fees or items. The signal this sets off arrives with totals false,
    // so it does not lead back here.
    Edit15->setText(money::format(m_total));
}

void SettlementForm::CL_TongJi_FHJE() {
    // Without employees there is nothing to share, and the status line keeps its last text.
    if (m_loading || !SQL_d->active() || SQL_d->recordCount() == 0) return;
    ui::guarded([this] {
        // Summed from the stored rows and not from the grid, so a share saved elsewhere in the
        // meantime is included.
        const qint64 shares = money::sums(Tdata->GOSQL, repair::kStaff, {{QStringLiteral("M_YWJE"), kShareName}},
                                          QStringLiteral("I_YWBH = ?"), {t(Edit1->text())})
                                  .value(0);
        // Past what cents hold, the kit's words in place of the figure.
        QString left;
        try {
            // The collected amount counts as it stands in the box, even before the order is
            // settled. With more shared than there is to share the figure is shown as negative.
            left = QStringLiteral("分红金额为")
                   + money::format(leftToShare(lenient(Edit15), m_parts, m_items, shares).cents(kLeftName))
                   + QStringLiteral("元");
        } catch (const money::Refused& r) {
            left = r.message();
        }
        StatusBar1->showMessage(QStringLiteral("业务总额")
                                + (m_totalPast ? money::outOfRange(QString()) : money::format(m_total) + QStringLiteral("元"))
                                + QStringLiteral("，实收金额") + t(Edit15->text()) + QStringLiteral("元，除相关费用后，")
                                + left + QStringLiteral("。"));
    });
}

void SettlementForm::amountChanged(QLineEdit* box, bool totals) {
    if (m_loading) return;
    if (box->text().isEmpty()) {
        ui::error(QStringLiteral("金额不能为空"));
        // Setting "0" fires textChanged again, and that second call recalculates the totals. This
        // one therefore returns without doing so.
        box->setText(QStringLiteral("0"));
        return;
    }
    if (totals) CL_TongJi_HJJE();
}

// ---- employees and their shares -----------------------------------------------------

bool SettlementForm::eventFilter(QObject* watched, QEvent* e) {
    // Listens for the release and not the press, because the grid has moved its current row by
    // then.
    if ((watched == DBGrid4 && e->type() == QEvent::KeyRelease)
        || (watched == DBGrid4->viewport() && e->type() == QEvent::MouseButtonRelease))
        shareToCurrent();
    if (watched == Edit16 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SpeedButton3Click();
            // Enter saves the share and is swallowed here, so it does not travel on to the box and
            // the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void SettlementForm::shareToCurrent() {
    const QModelIndex i = DBGrid4->currentIndex();
    // The dataset's cursor is set to the grid's current row before a field is read; otherwise the
    // share of another employee could land in the box. The other handlers of this form do the same
    // before they use a row.
    if (i.isValid() && SQL_d->recordCount() > 0) SQL_d->setRecNo(i.row());
    Edit16->setText(SQL_d->recordCount() > 0 ? t(SQL_d->fieldByName(QStringLiteral("M_YWJE")).asString())
                                             : QStringLiteral("0"));
}

void SettlementForm::SpeedButton3Click() {
    ui::guarded([this] {
        qint64 typed = 0;
        // Empty and 0 are refused alike. A text that cannot be read at all falls through to
        // readBox, which names the box in its message.
        if (t(Edit16->text()).isEmpty() || (money::parse(Edit16->text(), &typed) && typed == 0)) {
            ui::error(QStringLiteral("金额不能为空"));
            Edit16->setText(QStringLiteral("0"));
            return;
        }
        if (!money::readBox(Edit16, kLeftName, money::Kind::Amount, &typed)) return;
        if (SQL_d->recordCount() == 0) return;
        const QModelIndex i = DBGrid4->currentIndex();
        if (i.isValid()) SQL_d->setRecNo(i.row());
        // The row is remembered by its ID and its order number. The checks and the update go by
        // these, not by a grid position that a refresh could shift.
        const QVariant rowId = SQL_d->fieldByName(QStringLiteral("ID")).value();
        const QString number = t(Edit1->text());
        ClientDataSet* q = Tdata->GOSQL;
        // The shares as stored now, less the row's own: whether typed fits.
        const auto fits = [&](bool* found) {
            // The row's own old share is left out because the typed one replaces it. With 500.00
            // collected, 200.00 of parts and items and 100.00 shared by others, 200.00 just fits
            // and 200.01 does not, whatever this row held before.
            const qint64 others = money::sums(q, repair::kStaff, {{QStringLiteral("M_YWJE"), kShareName}},
                                              QStringLiteral("I_YWBH = ? AND ID <> ?"), {number, rowId})
                                      .value(0);
            q->query(QStringLiteral("SELECT ID FROM %1 WHERE ID = ? AND I_YWBH = ?").arg(repair::kStaff), {rowId, number});
            *found = q->recordCount() > 0;
            q->close();
            return !leftToShare(lenient(Edit15), m_parts, m_items, others).take(typed).belowZero();
        };
        const QString tooMuch = QStringLiteral("您输入的金额大于分红金额");
        const QString gone = QStringLiteral("当前工单维修员工不存或已删除");
        bool found = false;
        // A first look that spares the clerk a pointless question. It holds no lock, so the same
        // test is repeated in the transaction, and a row that has vanished is reported only there.
        if (!fits(&found)) {
            ui::warn(tooMuch);
            return;
        }
        if (!ui::ask(QStringLiteral("是否修改当前员工金额"))) return;
        // Summed again and written in one bracket: another workstation's
        // share stored meanwhile counts.
        struct Refused {
            QString text;
        };
        try {
            inTransaction([&] {
                // Leaving by an exception is what ends the bracket without a stored change. When
                // the amount does not fit, found decides the message: a deleted row is reported as
                // gone and not as an amount too large.
                if (!fits(&found)) throw Refused{found ? tooMuch : gone};
                if (!found) throw Refused{gone};
                q->exec(QStringLiteral("UPDATE %1 SET M_YWJE = ? WHERE ID = ? AND I_YWBH = ?").arg(repair::kStaff),
                        {money::format(typed), rowId, number});
                if (q->rowsAffected() != 1) throw Refused{gone};
            });
            ui::warn(QStringLiteral("修改完成"));
        } catch (const Refused& r) {
            ui::warn(r.text);
        }
        // Runs after a refusal too, since that often means the list on screen is out of date.
        CL_TongJiSQL_e();
        CL_TongJi_FHJE();
    });
}

void SettlementForm::ToolButton9Click() {
    ui::guarded([this] {
        TYGJBZL_YGZLXZ::open(this, kind().settle.staff, kind().settle.staffCaption, t(Edit1->text()));
    });
}

void SettlementForm::ToolButton11Click() {
    ui::guarded([this] {
        if (!SQL_d->active() || SQL_d->recordCount() == 0) return;
        const QModelIndex i = DBGrid4->currentIndex();
        // Positions the dataset before the question is asked, so the ID deleted below is that of
        // the row marked in the grid.
        if (i.isValid()) SQL_d->setRecNo(i.row());
        const Texts& x = texts(kind().kind);
        if (!ui::ask(x.staffDelete[0])) return;
        if (!deleteRowsChecked(repair::kStaff, QStringLiteral("ID = ?"), {SQL_d->fieldByName(QStringLiteral("ID")).value()})) {
            ui::error(x.staffDelete[1]);
            return;
        }
        ui::info(x.staffDelete[2]);
        CL_TongJiSQL_e();
    });
}

// ---- charge items and the archive ------------------------------------------------------

void SettlementForm::ToolButton5Click() {
    ui::guarded([this] {
        auto* d = new TWZYWPZ_XMJEGL(this);
        d->setOpener(this, kind().settle.items);
        d->setWindowTitle(kind().settle.itemsCaption);
        d->DH = t(Edit1->text());
        ui::showModalOwned(d);
    });
}

void SettlementForm::ToolButton7Click() {
    ui::guarded([this] {
        if (!SQL_c->active() || SQL_c->recordCount() == 0) return;
        if (!ui::ask(QStringLiteral("是否作删除当前收费项目"))) return;
        const QModelIndex i = DBGrid3->currentIndex();
        if (i.isValid()) SQL_c->setRecNo(i.row());
        // Removed meanwhile elsewhere: nothing was deleted here.
        if (!deleteRowsChecked(repair::kItems, QStringLiteral("ID = ?"), {SQL_c->fieldByName(QStringLiteral("ID")).value()}))
            ui::warn(repair::kItemGone);
        else
            ui::info(QStringLiteral("项目金额删除成功"));
        // Re-read in both cases, as an item removed elsewhere must vanish from the grid as well.
        // This also recalculates the total and with it the collected amount.
        CL_TongJiSQL_c();
    });
}

void SettlementForm::openArchive(const QString& GongNeng) {
    ui::guarded([&] {
        // The buttons pass "2" for changing and "0" for details. The callback refreshes the four
        // appliance boxes; the warranty text and period, though looked up by category, stay as
        // they are. It has a guard of its own, since the dialog decides when it runs.
        TWXYW_DQDAXX::open(this, GongNeng, kind().settle.archive, m_applianceNumber, [this](RecordDialog&) {
            ui::guarded([this] { CL_ChaXun_GOSQL_d(); });
        });
    });
}

void SettlementForm::SpeedButton4Click() { openArchive(QStringLiteral("2")); }
void SettlementForm::SpeedButton5Click() { openArchive(QStringLiteral("0")); }
void SettlementForm::SpeedButton2Click() { close(); }

// ---- the commit ------------------------------------------------------------------------------

SettlementForm::Customer SettlementForm::customer() {
    Customer c;
    ClientDataSet* q = Tdata->GOSQL;
    // The order knows the customer by C_BianHaoID, while the loan and payment dialogs and the
    // follow-up window need the row ID; both are returned. If no row is found, found stays false
    // and the texts are empty. The row is read anew at each call.
    q->query(QStringLiteral("SELECT ID, C_BianHaoID, C_ZhulianXiRen, I_DianHua, I_ShouJi, C_XiangXiDiZhi FROM %1 "
                            "WHERE C_BianHaoID = ? ORDER BY ID LIMIT 1")
                 .arg(settle::kCustomers),
             {m_customerNumber});
    if (q->recordCount() == 0) return c;
    c.found = true;
    c.id = t(q->fieldByName(QStringLiteral("ID")).asString());
    c.number = t(q->fieldByName(QStringLiteral("C_BianHaoID")).asString());
    c.name = t(q->fieldByName(QStringLiteral("C_ZhulianXiRen")).asString());
    c.phone = t(q->fieldByName(QStringLiteral("I_DianHua")).asString());
    c.mobile = t(q->fieldByName(QStringLiteral("I_ShouJi")).asString());
    c.address = t(q->fieldByName(QStringLiteral("C_XiangXiDiZhi")).asString());
    return c;
}

// Used in the commit question and on the carry-in slip. With no class chosen it is empty, and
// commit trims the line break this leaves at the end of the question.
QString SettlementForm::kindText() const {
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        if (r->isChecked() && !r->text().isEmpty()) return QStringLiteral("工单类别：") + r->text();
    return QString();
}

// Decides whether commit asks for a merchant or for money. For an installation or removal
// everything but the first radio counts, so an order with no class chosen goes to the merchant
// chooser as well.
bool SettlementForm::merchantJob() const {
    const Kind k = kind().kind;
    if (k == Kind::YuYueAnZhuang || k == Kind::YuYueChaiJi) return !RadioButton1->isChecked();
    return RadioButton3->isChecked();
}

// Decides whether the merchant gets a statement row. Unlike merchantJob it wants the merchant's
// radio itself to be chosen: an installation with no radio set is a merchant job without a
// merchant statement.
bool SettlementForm::merchantStatement() const {
    const Kind k = kind().kind;
    if (k == Kind::YuYueAnZhuang || k == Kind::YuYueChaiJi) return RadioButton2->isChecked();
    return RadioButton3->isChecked();
}

settle::Order SettlementForm::order() const {
    settle::Order o;
    // Stores a pointer to the entry kind() refers to, not a copy. Most texts are handed over as
    // shown, because the settlement trims them itself.
    o.kind = &kind();
    o.number = t(Edit1->text());
    o.customerNumber = m_customerNumber;
    o.applianceNumber = m_applianceNumber;
    o.category = Edit2->text();
    o.applianceKind = Edit3->text();
    o.model = Edit4->text();
    o.machineCode = Edit5->text();
    o.job = Memo2->toPlainText();
    o.remark = Memo6->toPlainText();
    o.parts = Edit11->text();
    o.items = Edit12->text();
    o.service = Edit13->text();
    o.other = Edit14->text();
    o.collected = Edit15->text();
    o.warrantyStart = dateText(DateTimePicker1->date());
    o.warrantyEnd = dateText(DateTimePicker2->date());
    o.warrantyNote = Memo3->toPlainText();
    o.merchantStatement = merchantStatement();
    o.caption = windowTitle();
    return o;
}

void SettlementForm::SpeedButton1Click() {
    ui::guarded([this] { commit(); });
}

// Works in stages: read the amounts and the prepayment, ask, check the operator and the order,
// register the money, store. Up to the settlement nothing is written here, so each early return
// leaves the order open and the form usable for another try. Exceptions go to the guard in
// SpeedButton1Click.
void SettlementForm::commit() {
    const repair::OrderKind& k = kind();
    const Texts& x = texts(k.kind);
    // Each attempt starts with nothing registered: what an earlier attempt
    // or a chooser closed without a choice left behind counts for nothing.
    YesNo.clear();
    I_SJID.clear();
    // The typed amounts are read before anything is asked.
    qint64 collected = 0, serviceFee = 0, otherCosts = 0;
    if (!money::readBox(Edit13, QStringLiteral("服务金额"), money::Kind::Amount, &serviceFee)
        || !money::readBox(Edit14, QStringLiteral("其它费用"), money::Kind::Amount, &otherCosts)
        || !money::readBox(Edit15, QStringLiteral("实收金额"), money::Kind::Amount, &collected))
        return;
    // The parts and items as stored now: one whose amount is no amount is
    // told (money::Refused) before anything is asked, never booked as 0;
    // so is a total beyond the amounts.
    const auto storedSum = [this](const QString& table, const money::Summed& amount) {
        return money::sums(Tdata->GOSQL, table, {amount}, QStringLiteral("I_YWBH = ?"), {t(Edit1->text())}).value(0);
    };
    const qint64 parts = storedSum(repair::kParts, {QStringLiteral("M_HJJE"), QStringLiteral("合计金额")});
    const qint64 items = storedSum(repair::kItems, {QStringLiteral("M_XMJE"), QStringLiteral("项目金额")});
    // The result is not used; the call is made for the exception it throws when the total is out
    // of range.
    money::total(QStringLiteral("合计金额"), {parts, items, serviceFee, otherCosts});
    // What is owed against the prepayment stored now (the settlement reads
    // it again when it books).
    if (!readPrepayment()) return;
    // 300.00 collected against 100.00 prepaid leaves 200.00 owed, 80.00 collected gives -20.00.
    // The question shows the negative figure as a refund of 20.00, but only a merchant job can go
    // on with it: the other branches below leave registered false.
    const qint64 owed = money::difference(collected, m_prepaid, QStringLiteral("欠款金额"));
    const QString kindLine = kindText();
    QString question;
    if (owed == 0) {
        question = x.question + QStringLiteral(".\r") + QStringLiteral("提示：预交金额与维修金额相等，不需要另收费。\r") + kindLine;
    } else {
        question = x.question + QStringLiteral("，以下金额情况:\r") + QStringLiteral("预交金额：") + Edit9->text()
                   + QStringLiteral("元\r") + QStringLiteral("实收金额：") + Edit15->text() + QStringLiteral("元\r")
                   + (owed > 0 ? QStringLiteral("欠款金额：") + money::format(owed)
                               : QStringLiteral("退款金额：") + money::format(-owed))
                   + QStringLiteral("元\r") + kindLine;
    }
    if (!ui::ask(question.trimmed())) return;

    ClientDataSet* q = Tdata->GOSQL;
    // Asks the database and not the session, as the operator's row may have gone since the login.
    q->query(QStringLiteral("SELECT ID FROM %1 WHERE C_YuanGongID = ?").arg(kEmployees), {t(session::employeeNo())});
    if (q->recordCount() == 0) {
        ui::error(QStringLiteral("您的账户不存在或已锁定，系统不能进行") + x.act + QStringLiteral("管理"));
        return;
    }
    // An early answer for the clerk; the settlement's conditional update is what finally decides.
    // SQL stays on this row, and printSlip reads the appliance columns from it afterwards.
    SQL->query(QStringLiteral("SELECT * FROM %1 WHERE I_YWBH = ?").arg(repair::kOrders), {t(Edit1->text())});
    if (SQL->recordCount() == 0 || t(SQL->fieldByName(QStringLiteral("CTQX")).asString()) == repair::kClosed) {
        ui::warn(QStringLiteral("当前工单不存在或已处理完成"));
        return;
    }

    // The money step, its outcome a typed value.
    settle::Money m;
    // Says whether the money step is complete. It is needed beside m.way, because Way::None is
    // right when nothing is owed and also what a cancelled dialog leaves behind.
    bool registered = false;
    if (merchantJob()) {
        // The chooser answers through the form's own YesNo and I_SJID instead of a return value.
        // This is why both are cleared at the start of each attempt.
        TSJGL_SJZLXZ::open(this, k.settle.merchant);
        if (YesNo == QLatin1String("1") && !t(I_SJID).isEmpty()) {
            m.way = settle::Money::Way::Merchant;
            m.merchantId = t(I_SJID);
            registered = true;
        }
    } else if (CheckBox1->isChecked()) {
        const Customer c = customer();
        // A debt needs a customer row to be booked on, so without one the order cannot be closed
        // this way. A payment, in the branch further down, does not need it.
        if (owed > 0 && c.found) {
            LoanPreset p;
            p.code = k.settle.debt;
            p.partyId = c.id;
            p.partyName = c.name;
            p.unpaidCents = owed;
            p.business = Edit2->text();
            // Booked with the settlement, in its transaction.
            p.bookedByOpener = true;
            const LoanResult r = TCWGL_GSJZGL::open(this, p);
            // An empty debt means the dialog was left without confirming; registered stays false
            // and the attempt ends below.
            if (r.debt) {
                m.way = settle::Money::Way::Debt;
                m.debt = r.debt;
                registered = true;
            }
        } else if (owed > 0) {
            ui::warn(QStringLiteral("当前客户不存在，不能进行客户欠款"));
        } else {
            ui::warn(QStringLiteral("当前电器预交款大于或等于") + x.amountWord + QStringLiteral("，不需要客户欠款登记"));
            // With nothing owed the ticked box gets a remark and the settlement goes on without a
            // booking. When the prepayment is larger it stops.
            registered = owed == 0;
        }
    } else if (owed > 0) {
        const Customer c = customer();
        PaymentPreset p;
        p.callerCode = k.settle.payment;
        p.direction = QStringLiteral("收入");
        p.caption = windowTitle();
        // A customer who is not on file can still pay: the income is then booked for another party
        // with empty key and name.
        p.party = c.found ? cashbook::Party::Customer : cashbook::Party::Other;
        p.partyKey = c.id;
        p.partyName = c.name;
        p.item = x.amountWord;
        p.summary = x.paymentSummary + Edit2->text();
        // Both amounts are what is still owed and not the collected amount, of which the
        // prepayment is a part. The settlement refuses an entry of any other amount.
        p.amount = money::format(owed);
        p.invoiceAmount = money::format(owed);
        p.invoiceNumber = t(Edit1->text());
        p.directOnly = true;
        // What is owed is taken: a different amount is the collected amount
        // of this form (or the customer's debt), never typed there.
        p.fixedAmount = true;
        // Booked with the settlement, in its transaction.
        p.bookedByOpener = true;
        const PaymentResult r = TCWGL_ZJSZ::ShouZhi(this, p);
        if (r.entry) {
            m.way = settle::Money::Way::Cash;
            m.cash = r.entry;
            registered = true;
        }
    } else {
        // Nothing owed; a refund is not booked here.
        registered = owed == 0;
    }
    if (!registered) {
        ui::warn(QStringLiteral("业务金额登记失败，不能进行") + x.act + QStringLiteral("处理"));
        return;
    }
    // Set ahead of the commit and cleared on both ways of failing, by exception and by refusal.
    // After a success it stays "1".
    YesNo = QStringLiteral("1");

    settle::Settlement service;
    settle::Result r;
    try {
        r = service.commit(order(), m);
    } catch (...) {
        YesNo.clear();
        throw;
    }
    if (!r.settled) {
        YesNo.clear();
        // The settlement shows no messages itself, since a message box would hold its transaction
        // open. Its refusal is told here, with the icon it came with.
        if (r.icon == ui::Icon::Error)
            ui::error(r.message);
        else
            ui::warn(r.message);
        return;
    }
    afterSettlement(kindLine);
}

// Runs when the order is already stored, so a "no" or a closed window here changes nothing in the
// settlement. The customer is read only for the steps that are wanted.
void SettlementForm::afterSettlement(const QString& kindLine) {
    const Texts& x = texts(kind().kind);
    if (ui::ask(x.slipQuestion)) printSlip(customer(), kindLine);
    if (CheckBox2->isChecked()) followUp(customer());
    if (CheckBox3->isChecked()) message(customer());
    // The order list exists only while its window is open. It has its own guard, so a failed
    // refresh does not keep this form from closing.
    if (WXYW_WXYWGL) ui::guarded([] { WXYW_WXYWGL->CL_DaKaiSQL(); });
    close();
}

void SettlementForm::printSlip(const Customer& c, const QString& kindLine) {
    const repair::OrderKind& k = kind();
    const Texts& x = texts(k.kind);
    const QString gap = QStringLiteral("        ");
    // Reads the order row that commit left in SQL, so no other query may run on SQL before the
    // slip is printed.
    const auto o = [this](const char* column) { return t(SQL->fieldByName(QLatin1String(column)).asString()); };
    const QString from = dateText(DateTimePicker1->date()), to = dateText(DateTimePicker2->date());
    QStringList lines{
        QStringLiteral("单号：") + Edit1->text(),
        QStringLiteral("操作员：") + session::operatorName(),
        QStringLiteral("客户编号：") + c.number,
        QStringLiteral("客户姓名：") + c.name,
        QStringLiteral("日期：") + todayText(),
        // Two blanks part the numbers, as on the order slip.
        QStringLiteral("联系方式：") + c.phone + QStringLiteral("  ") + c.mobile,
        QStringLiteral("详细地址：") + c.address,
        QStringLiteral("电器编号：") + o("I_DQBH") + gap + QStringLiteral("机心编码：") + o("C_JXBM"),
        QStringLiteral("电器类别：") + o("C_DQLB") + gap + QStringLiteral("电器品种：") + o("C_DQPZ") + gap
            + QStringLiteral("电器型号：") + o("C_DQXH"),
        x.slipJob + t(Memo2->toPlainText()),
        x.slipWarranty + t(Memo3->toPlainText()),
    };
    const QString total = QStringLiteral("合计金额：") + Label23->text();
    const QString collected = QStringLiteral("实收金额：") + Edit15->text() + QStringLiteral("元");
    // Both branches add two lines, so the stamp line is the 14th for each kind. A removal has its
    // total and collected amount on separate lines, because it has no warranty period to print.
    // The others put the period first and both amounts on one line, and a carry-in adds its class
    // there.
    if (k.kind == Kind::YuYueChaiJi) {
        lines << total << collected;
    } else {
        lines << QStringLiteral("保修时间：") + from + QStringLiteral("  到  ") + to;
        lines << total + gap + collected + (k.kind == Kind::SongXiu ? QStringLiteral("      ") + kindLine : QString());
    }
    lines << QStringLiteral("盖章处：");
    WTWH_DYTYMB->DaYinXieYi(k.receiptTemplate, lines);
}

// Opens a follow-up window filled from this order and its customer. KHID takes the customer's row
// ID, while Edit2 shows the customer number and is locked so that the two cannot drift apart. The
// mode and the values have to be set before the window is shown.
void SettlementForm::followUp(const Customer& c) {
    auto* w = new TWXYW_YWGZXX(this);
    w->Var_GongNeng = QStringLiteral("3");
    setBox(w, "Edit1", t(Edit1->text()));
    w->KHID = c.id;
    w->Edit2->setText(c.number);
    w->Edit2->setEnabled(false);
    w->ComboBox1->setCurrentText(c.name);
    w->ComboBox2->setCurrentText(c.mobile);
    w->ComboBox3->setCurrentText(c.address);
    setBox(w, "ComboBox4", Edit2->text());
    setBox(w, "ComboBox5", Edit3->text());
    setBox(w, "Memo1", Edit2->text());
    setBox(w, "ComboBox7", kind().name);
    setBox(w, "ComboBox6", QString());
    setBox(w, "Memo2", QString());
    ui::showModalOwned(w);
}

void SettlementForm::message(const Customer& c) {
    auto* w = new TTXPT_DXFS(this);
    // The message kind is recorded with the text sent.
    const QString smsKind = texts(kind().kind).smsKind;
    // Adds the kind if the list does not offer it. Otherwise findText would return -1 and the
    // message would have no kind selected.
    if (w->ComboBox1->findText(smsKind) < 0) w->ComboBox1->addItem(smsKind);
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(smsKind));
    w->emobno->setPlainText(c.mobile);
    // The dates are those in the pickers at this moment, the clerk's changes included, and so the
    // same as on the slip.
    w->NR = QStringLiteral("您好，您的") + Edit2->text() + QStringLiteral("已维修完成，保修时间从")
            + dateText(DateTimePicker1->date()) + QStringLiteral("到") + dateText(DateTimePicker2->date())
            + QStringLiteral(".");
    ui::showModalOwned(w);
}
