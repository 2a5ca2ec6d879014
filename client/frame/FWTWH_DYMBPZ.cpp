/*
 * Lets the user pick a print template in a tree, loads its row from the local Bdata database into
 * 41 edit boxes and paints a sample slip from them. Choosing a leaf runs TreeView1Change,
 * loadTemplate, showCaptions and applyValues in that order. Each of the three action buttons
 * stores a code in GongNengHao; CL_QuanXian checks the permission for it and CL_GongNeng then runs
 * preview, applyValues or save. MoBanJiaZai and the name in StatusPanel0 carry the loaded template
 * between these steps, so preview and save depend on a load having succeeded.
 */
#include "client/frame/FWTWH_DYMBPZ.h"

#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/LocalDb.h"
#include "client/kit/QuanXian.h"
#include "client/kit/Session.h"
#include "platform/report/PageView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariant>

TWTWH_DYMBPZ* WTWH_DYMBPZ = nullptr;

namespace {

// Serves as the window title and as the key of the permission row, so changing the text also
// changes which permission applies.
const QString kModule = QStringLiteral("打印模板配置");
const QString kTable = QStringLiteral("三联单打印模板数据表");
// The two states of MoBanJiaZai, compared as text: preview and save go on only with an exact Yes.
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
// Pixel width of the open tree pane; SpeedButton16Click switches between this and 1.
constexpr int kWideTree = 288;

// The column each edit box holds, Edit1 ... Edit41.
QString columnOf(int n) {
    // Loading and saving both take their column names from here, so a box is written back to the
    // column it was read from. The cases cover the boxes that do not belong to a line; 6 to 37
    // fall through to the formula.
    switch (n) {
    case 1: return QStringLiteral("总标题名称");
    case 2: return QStringLiteral("模板纸高");
    case 3: return QStringLiteral("模板纸宽");
    case 4: return QStringLiteral("总标题横座标");
    case 5: return QStringLiteral("总标题纵座标");
    case 38: return QStringLiteral("分割线长");
    case 39: return QStringLiteral("一线高度");
    case 40: return QStringLiteral("二线高度");
    case 41: return QStringLiteral("备注");
    default: break;
    }
    // Edit(2k + 4) and Edit(2k + 5) hold line k.
    const int k = (n - 4) / 2;
    // n = 10 is even and gives k = 3, so 标题横座标3; n = 11 also gives k = 3, because 7 / 2 is cut to
    // 3, and being odd it names 标题纵座标3.
    return ((n % 2 == 0) ? QStringLiteral("标题横座标%1") : QStringLiteral("标题纵座标%1")).arg(k);
}

// Title and remark are free text; the other 39 boxes must parse as numbers before they can be
// stored.
bool isText(int n) { return n == 1 || n == 41; }

// Groups of lines 1 ... 16 as designed.
const char* const kDesignedGroups[16] = {"单号", "操作员", "客户编号", "客户名称", "日期",   "联系方式", "联系地址", "业务相关",
                                         "电器信息", "故障信息", "维修摘要", "业务金额", "相关说明", "客户意见", "备注",     "公司信息"};

// What each template prints on lines 3, 4 and 6 ... 14.
const QHash<QString, QStringList>& captionTable() {
    // Filled on the first call and shared by later ones, so the strings are converted only once.
    static const QHash<QString, QStringList> table = [] {
        // Splits at single spaces, so a caption cannot contain one. Each row needs 11 entries,
        // because they are matched by position with the 11 numbers of templateLines().
        auto row = [](const char* s) { return QString::fromUtf8(s).split(QLatin1Char(' ')); };
        QHash<QString, QStringList> t;
        t.insert(QStringLiteral("送修维修业务打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 机心编码 送修故障 优先方式 预取时间 其它说明 盖章处"));
        t.insert(QStringLiteral("送修业务保修打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 机心编码 送修故障 保修说明 保修时间 维修金额 盖章处"));
        t.insert(QStringLiteral("预约维修业务打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 报修故障 维修摘要 业务方式 预约时间 其它说明 客户签名"));
        t.insert(QStringLiteral("预约维修回单打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 机心编码 送修故障 保修说明 保修时间 维修金额 盖章处"));
        t.insert(QStringLiteral("预约安装业务打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 安装内容 安装摘要 业务方式 预约时间 其它说明 客户签名"));
        t.insert(QStringLiteral("预约安装回单打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 机心编码 安装内容 安装说明 保修时间 安装金额 盖章处"));
        t.insert(QStringLiteral("预约拆机业务打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 安装内容 安装摘要 业务方式 预约时间 其它说明 客户签名"));
        t.insert(QStringLiteral("预约拆机回单打印模板"), row("客户编号 客户姓名 联系方式 详细地址 电器编号 机心编码 拆机内容 拆机说明 合计金额 实收金额 盖章处"));
        t.insert(QStringLiteral("公司现金收支打印模板"), row("收支方式 经手人 收支类别 客户名称 项目 摘要 收支类别 收支金额 开票日期 发票号码 签名"));
        t.insert(QStringLiteral("公司业务转账打印模板"), row("公司账户 账户编号 商家账户 商家编号 事由 说明 转账类别 金额 系统说明 发生时间 签名"));
        t.insert(QStringLiteral("公司资金调拨打印模板"), row("转出账户 账户编号 转入账户 账户编号 事由 说明 调拨类别 调入金额 系统说明 发生时间 经手人"));
        t.insert(QStringLiteral("公司资金借支打印模板"), row("借支方式 经手人 借支类别 客户名称 事由 摘要 借款金额 借款时间 电子签名 借条编码 借款人"));
        t.insert(QStringLiteral("公司事务管理打印模板"), row("事务类别 事务等级 通知员工 通知方式 事由 摘要 通知时间 提醒日期 提醒时间 其它说明 是否提醒"));
        t.insert(QStringLiteral("公司租借业务打印模板"), row("租借类别 租借方式 客户名称 租借品种 相关附件 租借摘要 租借时间 开始时间 结束时间 签名 提醒"));
        t.insert(QStringLiteral("公司员工奖励打印模板"), row("奖罚类别 奖励金额 员工编号 员工姓名 事由 摘要 通知时间 奖励金额 操作签名 其它说明 员工签名"));
        t.insert(QStringLiteral("公司员工罚款打印模板"), row("奖罚类别 罚款金额 员工编号 员工姓名 事由 摘要 通知时间 罚款金额 操作签名 其它说明 员工签名"));
        return t;
    }();
    return table;
}

// Made-up values for the sample slip; signature and stamp fields stay blank.
QString sampleValue(const QString& caption) {
    // Keyed by the caption alone, so a caption that occurs in several templates, or twice on one
    // slip, gets the same value everywhere: the 公司资金调拨 slip shows ZH001 under both of its 账户编号
    // lines.
    static const QHash<QString, QString> values = [] {
        const char* const pairs[][2] = {
            {"客户编号", "KH20260105093000"}, {"客户姓名", "张伟"}, {"联系方式", "13812345678"},
            {"详细地址", "幸福路18号阳光小区3栋502室"}, {"电器编号", "DA20260105093000"}, {"机心编码", "TCL-29M62"},
            {"送修故障", "开机无图像，有伴音"}, {"优先方式", "加急维修"}, {"预取时间", "2026-01-08"},
            {"其它说明", "附遥控器一个"}, {"保修说明", "更换电源板，保修三个月"}, {"保修时间", "2026-04-05"},
            {"维修金额", "150.00"}, {"报修故障", "空调不制冷"}, {"维修摘要", "补充冷媒，清洗过滤网"},
            {"业务方式", "上门服务"}, {"预约时间", "2026-01-06 14:00"}, {"安装内容", "挂式空调一台"},
            {"安装摘要", "新机安装，含支架与铜管"}, {"安装说明", "加长铜管两米"}, {"安装金额", "200.00"},
            {"拆机内容", "挂式空调移机拆卸"}, {"拆机说明", "回收冷媒，拆除外机支架"}, {"合计金额", "180.00"},
            {"实收金额", "180.00"}, {"收支方式", "现金"}, {"经手人", "李娜"}, {"收支类别", "维修收入"},
            {"客户名称", "张伟"}, {"项目", "电视维修"}, {"摘要", "收取电视维修费"}, {"收支金额", "150.00"},
            {"开票日期", "2026-01-05"}, {"发票号码", "00123456"}, {"公司账户", "工商银行基本户"},
            {"账户编号", "ZH001"}, {"商家账户", "海信售后服务部"}, {"商家编号", "SJ20260105093000"},
            {"事由", "支付配件货款"}, {"说明", "电源板十块"}, {"转账类别", "配件采购"}, {"金额", "1500.00"},
            {"系统说明", "由财务转账"}, {"发生时间", "2026-01-05 09:30:00"}, {"转出账户", "工商银行基本户"},
            {"转入账户", "建设银行一般户"}, {"调拨类别", "内部调拨"}, {"调入金额", "5000.00"},
            {"借支方式", "现金"}, {"借支类别", "员工借支"}, {"借款金额", "800.00"}, {"借款时间", "2026-01-05"},
            {"电子签名", "李娜"}, {"借条编码", "JZ20260105093000"}, {"事务类别", "会议通知"},
            {"事务等级", "重要"}, {"通知员工", "全体员工"}, {"通知方式", "短信通知"},
            {"通知时间", "2026-01-05 09:30:00"}, {"提醒日期", "2026-01-06"}, {"提醒时间", "08:30"},
            {"是否提醒", "是"}, {"租借类别", "工具租借"}, {"租借方式", "按天计费"}, {"租借品种", "空调加氟工具"},
            {"相关附件", "压力表一只"}, {"租借摘要", "租借三天，押金二百元"}, {"租借时间", "2026-01-05"},
            {"开始时间", "2026-01-05"}, {"结束时间", "2026-01-08"}, {"提醒", "到期前一天提醒"},
            {"奖罚类别", "月度考核"}, {"奖励金额", "200.00"}, {"罚款金额", "50.00"},
            {"员工编号", "20260105093000"}, {"员工姓名", "王强"},
        };
        QHash<QString, QString> h;
        for (const auto& p : pairs) h.insert(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]));
        return h;
    }();
    // A caption without an entry gives an empty string, so a new caption works at once and merely
    // prints without a sample value.
    return values.value(caption);
}

// Lines 3, 4 and 6 ... 14: the lines whose meaning changes per template.
QVector<int> templateLines() { return {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}; }

}  // namespace

// An unknown template name gives an empty list, not an error; showCaptions then leaves all
// captions as they are.
QStringList TWTWH_DYMBPZ::groupCaptions(const QString& templateName) { return captionTable().value(templateName); }

// The order of construction matters. The edit boxes come first because buildValues moves them into
// their groups, and buildValues in turn creates the buttons that setButtons and the connects below
// use.
TWTWH_DYMBPZ::TWTWH_DYMBPZ(QWidget* parent) : QWidget(parent) {
    setWindowTitle(kModule);
    MoBanJiaZai = kNo;

    for (int n = 1; n <= kEdits; ++n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(n));
        // Number boxes start with a value that parses; title and remark start empty.
        if (!isText(n)) e->setText(QStringLiteral("0"));
        // Appended in ascending n, because Edit(n) reads index n - 1.
        m_edits << e;
    }
    // Paper height and width in millimetres, the size of an A4 sheet, shown until a loaded row
    // replaces them.
    Edit(2)->setText(QStringLiteral("297"));
    Edit(3)->setText(QStringLiteral("210"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    main->addLayout(body, 1);

    PageControl1 = new QTabWidget(this);
    auto* tab1 = new QWidget;
    auto* tab1Layout = new QVBoxLayout(tab1);
    tab1Layout->setContentsMargins(2, 2, 2, 2);
    TreeView1 = new QTreeWidget(tab1);
    TreeView1->header()->hide();
    tab1Layout->addWidget(TreeView1);
    PageControl1->addTab(tab1, QStringLiteral("打印模块选择"));
    PageControl1->setFixedWidth(kWideTree);
    body->addWidget(PageControl1);

    SpeedButton16 = new QPushButton(QStringLiteral("◀"), this);
    SpeedButton16->setFixedWidth(14);
    SpeedButton16->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    SpeedButton16->setAutoDefault(false);
    body->addWidget(SpeedButton16);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    QuickRep1 = new report::PageView;
    // The sample starts from the print form's own designed page, so box and rule numbers mean the
    // same in both. This window uses boxes 1 to 17 and rules 1 and 2, and the page must hold at
    // least those.
    QuickRep1->setPage(TWTWH_DYTYMB::designedPage());
    // The scroll area takes ownership of the page view, which was created without a parent.
    ScrollBox1->setWidget(QuickRep1);
    ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    right->addWidget(ScrollBox1, 1);

    PageControl2 = new QTabWidget(this);
    auto* tab2 = new QWidget;
    buildValues(tab2);
    PageControl2->addTab(tab2, QStringLiteral("模板配置数据"));
    right->addWidget(PageControl2, 0);

    StatusBar1 = new QStatusBar(this);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setMinimumWidth(200);
    StatusBar1->addWidget(StatusPanel0);
    main->addWidget(StatusBar1);

    // Filled before currentItemChanged is connected, so building the tree cannot start a load.
    buildTree();
    // Nothing is loaded yet; loadTemplate turns the buttons on once it has found a row.
    setButtons(false);

    // The handlers guard themselves: they are also called directly.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { TreeView1Change(current); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TWTWH_DYMBPZ::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TWTWH_DYMBPZ::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TWTWH_DYMBPZ::SpeedButton3Click);
    connect(SpeedButton16, &QPushButton::clicked, this, &TWTWH_DYMBPZ::SpeedButton16Click);
    resize(1200, 860);
}

TWTWH_DYMBPZ::~TWTWH_DYMBPZ() = default;

// The text of a leaf is also its key: TreeView1Change looks it up in templateNames() and
// loadTemplate queries the table with it. The fixed indices 0 to 15 rely on that list keeping its
// 16 names in this order, otherwise leaves end up under the wrong group.
void TWTWH_DYMBPZ::buildTree() {
    auto group = [this](QTreeWidgetItem* parent, const QString& caption) {
        // Without a parent the item becomes a top-level node of the tree.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, caption);
        return item;
    };
    auto leaves = [&group](QTreeWidgetItem* parent, const QStringList& names) {
        for (const QString& n : names) group(parent, n);
    };
    const QStringList& t = TWTWH_DYTYMB::templateNames();
    // The first and the third group carry the same caption.
    QTreeWidgetItem* money = group(nullptr, QStringLiteral("公司金额业务打印模板"));
    leaves(group(money, QStringLiteral("送修维修业务模板")), {t[0], t[1]});
    leaves(group(money, QStringLiteral("预约维修业务模板")), {t[2], t[3]});
    leaves(group(money, QStringLiteral("预约安装业务模板")), {t[4], t[5]});
    leaves(group(money, QStringLiteral("预约拆机业务模板")), {t[6], t[7]});
    leaves(group(nullptr, QStringLiteral("公司业务处理打印模板")), {t[8], t[9], t[10], t[11]});
    leaves(group(nullptr, QStringLiteral("公司金额业务打印模板")), {t[12], t[13], t[14], t[15]});
    TreeView1->expandAll();
}

// Places the boxes made by the constructor, fills m_groups and creates the three action buttons.
// It may run only once, since a second run would append 17 more groups.
void TWTWH_DYMBPZ::buildValues(QWidget* page) {
    auto* layout = new QHBoxLayout(page);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    layout->addLayout(grid, 1);

    auto labelled = [page](const QString& caption, QLineEdit* edit) {
        auto* box = new QWidget(page);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(caption, box));
        // Ownership passes from the window to the small holder widget; m_edits keeps only the
        // pointer.
        edit->setParent(box);
        l->addWidget(edit, 1);
        return box;
    };
    grid->addWidget(labelled(QStringLiteral("标题名称"), Edit(1)), 0, 0, 1, 2);
    grid->addWidget(labelled(QStringLiteral("版面高"), Edit(2)), 0, 2);
    grid->addWidget(labelled(QStringLiteral("版面宽"), Edit(3)), 0, 3);
    grid->addWidget(labelled(QStringLiteral("分割线长度"), Edit(38)), 0, 4);
    grid->addWidget(labelled(QStringLiteral("一线高度"), Edit(39)), 0, 5);
    grid->addWidget(labelled(QStringLiteral("二线高度"), Edit(40)), 1, 5);
    grid->addWidget(labelled(QStringLiteral("备注"), Edit(41)), 1, 0, 1, 5);

    for (int g = 1; g <= 17; ++g) {
        auto* box = new QGroupBox(g == 1 ? QStringLiteral("主标题") : QString::fromUtf8(kDesignedGroups[g - 2]), page);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(4, 2, 4, 2);
        // Title: Edit4/Edit5; line k = g - 1: Edit(2k + 4)/Edit(2k + 5).
        const int x = g == 1 ? 4 : 2 * (g - 1) + 4;
        for (int n : {x, x + 1}) {
            l->addWidget(new QLabel(n == x ? QStringLiteral("横") : QStringLiteral("纵"), box));
            Edit(n)->setParent(box);
            Edit(n)->setMaximumWidth(56);
            l->addWidget(Edit(n));
        }
        // Appended in ascending g, because GroupBox(g) reads index g - 1.
        m_groups << box;
        // Six groups to a row, starting below the two rows of labelled boxes: g = 8 goes to row 2
        // + 7 / 6 = 3, column 7 % 6 = 1, and g = 17 ends up in row 4, column 4.
        grid->addWidget(box, 2 + (g - 1) / 6, (g - 1) % 6);
    }

    auto* buttons = new QVBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("预览"), page);
    SpeedButton2 = new QPushButton(QStringLiteral("应用"), page);
    SpeedButton3 = new QPushButton(QStringLiteral("保存"), page);
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// Returns a reference into the page held by the sample view, so assigning to it changes the sample
// itself. n counts from 1 and must not exceed the number of boxes; callers finish with refresh()
// to show the change.
report::TextBox& TWTWH_DYMBPZ::Label(int n) { return QuickRep1->page().boxes[n - 1]; }

// Same convention as Label. Rule 1 takes its height from Edit39 and rule 2 from Edit40, while both
// share the length in Edit38.
report::Rule& TWTWH_DYMBPZ::QRHRule(int n) { return QuickRep1->page().rules[n - 1]; }

void TWTWH_DYMBPZ::setButtons(bool on) {
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->setEnabled(on);
}

// No flag records the state: setFixedWidth also sets the maximum width, so that tells it. 288
// counts as open and becomes 1; 1 counts as closed and becomes 288. The pane is narrowed, not
// hidden, and the selected template stays loaded.
void TWTWH_DYMBPZ::SpeedButton16Click() {
    const bool wide = PageControl1->maximumWidth() > 1;
    PageControl1->setFixedWidth(wide ? 1 : kWideTree);
    SpeedButton16->setText(wide ? QStringLiteral("▶") : QStringLiteral("◀"));
}

// Runs whenever the current node changes, by mouse or keyboard; the node is null when the tree has
// no current item.
void TWTWH_DYMBPZ::TreeView1Change(QTreeWidgetItem* node) {
    if (!node) return;
    const QString name = node->text(0);
    // Group nodes match no template and change nothing.
    if (!TWTWH_DYTYMB::templateNames().contains(name)) return;
    // A failed query or a stored value that does not parse is thrown out of loadTemplate and ends
    // at this guard.
    ui::guarded([this, name] { loadTemplate(name); });
}

// Reads the stored row of one template into the boxes and redraws the sample. Without such a row
// the window returns to the not loaded state with its buttons off, while the boxes and the sample
// keep what they showed before.
void TWTWH_DYMBPZ::loadTemplate(const QString& name) {
    QSqlQuery Bdata_a(localdb::bdata());
    Bdata_a.prepare(QStringLiteral("select * from ") + kTable + QStringLiteral(" where 打印模板名称 = ?"));
    Bdata_a.addBindValue(name);
    if (!Bdata_a.exec()) throw LocalDbError(Bdata_a.lastError().text());
    if (!Bdata_a.next()) {
        setButtons(false);
        MoBanJiaZai = kNo;
        ui::warn(QStringLiteral("没有当前打印模板，请先添加当前打印模板"));
        return;
    }
    // Set only after the row was found, because save uses this text as its where key and preview
    // as the title of the print form.
    StatusPanel0->setText(name);
    MoBanJiaZai = kYes;
    showCaptions(name);
    // Enabled before the values are applied: if a stored number is bad, applyValues throws, but
    // all boxes are filled by then and the value can be corrected and saved.
    setButtons(true);
    // A NULL column shows as an empty box.
    for (int n = 1; n <= kEdits; ++n) Edit(n)->setText(Bdata_a.value(columnOf(n)).toString());
    applyValues();
}

void TWTWH_DYMBPZ::showCaptions(const QString& name) {
    const QStringList captions = groupCaptions(name);
    const QVector<int> lines = templateLines();
    // Stops at the shorter of the two lists, so an empty caption list changes nothing.
    for (int i = 0; i < lines.size() && i < captions.size(); ++i) {
        const int k = lines[i];
        // Number 1 is the title in both series, so line k sits at k + 1: i = 2 gives k = 6 and
        // changes GroupBox(7) and Label(7).
        GroupBox(k + 1)->setTitle(captions[i]);
        Label(k + 1).text = TWTWH_DYTYMB::line(captions[i], sampleValue(captions[i]));
    }
    QuickRep1->refresh();
}

// The code has two uses: it selects the action in CL_GongNeng and is the 1-based position of that
// action in the permission flags. Renumbering the buttons would therefore also shift their
// permissions. It is set before CL_QuanXian runs, which reads it from the member.
void TWTWH_DYMBPZ::SpeedButton1Click() {
    GongNengHao = QStringLiteral("1");
    ui::guarded([this] { CL_QuanXian(); });
}

void TWTWH_DYMBPZ::SpeedButton2Click() {
    GongNengHao = QStringLiteral("2");
    ui::guarded([this] { CL_QuanXian(); });
}

void TWTWH_DYMBPZ::SpeedButton3Click() {
    GongNengHao = QStringLiteral("3");
    ui::guarded([this] { CL_QuanXian(); });
}

// Stands between each action button and its action. The super administrator passes without a
// look-up; another employee needs a permission row with a 1 at the position given by GongNengHao.
void TWTWH_DYMBPZ::CL_QuanXian() {
    CL_GengXin();
    if (session::role() != kSuperAdminRole) {
        // Without a row for the module the press does nothing at all.
        if (!permissionRowExists(session::employeeNo(), kModule)) return;
        // The flags come from the row just looked up, which is read from the shared data set, so
        // no other query on GOSQL may come between the two calls.
        const QString flags = Tdata->GOSQL->fieldByName(QStringLiteral("C_QuanXianID")).asString();
        const int p = GongNengHao.toInt();
        // With flags 101, code 2 finds a 0 and is refused, while code 3 finds a 1 and passes. A
        // flag string shorter than p also refuses, and so does a code that is not a number,
        // because toInt() then gives 0.
        if (p < 1 || p > flags.size() || flags.at(p - 1) != QLatin1Char('1')) {
            ui::info(PermissionGate::text(PermissionGate::Refusal::FullWidth));
            return;
        }
    }
    CL_GongNeng(GongNengHao);
}

// Expects the permission to be checked already; a code other than 1, 2 or 3 does nothing.
void TWTWH_DYMBPZ::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        preview();
    else if (code == QLatin1String("2"))
        applyValues();
    else if (code == QLatin1String("3"))
        save();
}

// Takes the texts from the sample, not from the edit boxes: a title typed into Edit1 gets to the
// print form only after 应用 has copied it to Label(1).
void TWTWH_DYMBPZ::preview() {
    if (MoBanJiaZai != kYes) {
        ui::info(QStringLiteral("请选择打印模板"));
        return;
    }
    // The print form lays out the stored row, so the preview shows what
    // prints, with the sample's texts.
    WTWH_DYTYMB->setWindowTitle(StatusPanel0->text());
    // The bound is kLines + 1 because box 1 is the title and line k sits in box k + 1.
    for (int n = 1; n <= TWTWH_DYTYMB::kLines + 1; ++n) WTWH_DYTYMB->QRMemo(n).text = Label(n).text;
    WTWH_DYTYMB->QuickRep1Preview();
}

// Copies the edit boxes into the sample page and leaves the database alone. loadTemplate calls it
// directly after filling the boxes; the 应用 button gets here through the permission check.
void TWTWH_DYMBPZ::applyValues() {
    report::Page& page = QuickRep1->page();
    // Values before a bad one stay applied; the sample shows them either way.
    try {
        // The texts come first: they need no parsing, so they show even when a number further down
        // is bad.
        Label(1).text = Edit(1)->text();
        Label(16).text = QStringLiteral("备注：") + Edit(41)->text();
        Label(17).text = TWTWH_DYTYMB::companyLine();
        page.paperMm.setHeight(layoutFloat(Edit(2)->text()));
        page.paperMm.setWidth(layoutFloat(Edit(3)->text()));
        // Parsed once before either rule changes, so a bad length leaves both rules as they were.
        const int length = layoutInt(Edit(38)->text());
        QRHRule(1).length = length;
        QRHRule(2).length = length;
        QRHRule(1).top = layoutInt(Edit(39)->text());
        QRHRule(2).top = layoutInt(Edit(40)->text());
        Label(1).left = layoutInt(Edit(4)->text());
        Label(1).top = layoutInt(Edit(5)->text());
        for (int k = 1; k <= TWTWH_DYTYMB::kLines; ++k) {
            // k = 3 moves Label(4) to the position in Edit(10) and Edit(11), the same pairing that
            // buildValues and columnOf use.
            Label(k + 1).left = layoutInt(Edit(2 * k + 4)->text());
            Label(k + 1).top = layoutInt(Edit(2 * k + 5)->text());
        }
    } catch (...) {
        QuickRep1->refresh();
        // Passed on after the repaint so that the guard around the button or tree handler still
        // learns of the bad value.
        throw;
    }
    QuickRep1->refresh();
}

// Stores the boxes as they stand, whether or not they were applied to the sample. All of them are
// checked before the database is touched, and one update writes the whole row, so a bad value
// leaves the stored layout unchanged.
void TWTWH_DYMBPZ::save() {
    if (MoBanJiaZai != kYes) {
        ui::info(QStringLiteral("请选择打印模板"));
        return;
    }
    // A value every print would refuse is refused here, before it is stored.
    QVariantList values;
    for (int n = 1; n <= kEdits; ++n) {
        const QString text = Edit(n)->text();
        if (isText(n)) {
            values << text;
            continue;
        }
        // Called only for the error they raise on bad text; the results are dropped. Paper height
        // and width are checked as decimals, the rest as whole numbers, just as applyValues reads
        // them.
        if (n == 2 || n == 3)
            layoutFloat(text);
        else
            layoutInt(text);
        // Numbers lose surrounding blanks here; title and remark are stored exactly as typed.
        values << text.trimmed();
    }
    QStringList sets;
    // The placeholders follow n from 1 to 41, the same order as the values; the template name is
    // bound last for the where clause and makes 42.
    for (int n = 1; n <= kEdits; ++n) sets << columnOf(n) + QStringLiteral(" = ?");
    QSqlQuery Bdata_a(localdb::bdata());
    Bdata_a.prepare(QStringLiteral("update ") + kTable + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) +
                    QStringLiteral(" where 打印模板名称 = ?"));
    for (const QVariant& v : values) Bdata_a.addBindValue(v);
    Bdata_a.addBindValue(StatusPanel0->text());
    if (!Bdata_a.exec()) throw LocalDbError(Bdata_a.lastError().text());
    // An update that matches no row is no SQL error, so only the row count shows that the template
    // is gone.
    if (Bdata_a.numRowsAffected() < 1) {
        ui::warn(QStringLiteral("没有当前打印模板，请先添加当前打印模板"));
        return;
    }
    ui::info(QStringLiteral("当前打印模板保存成功"));
}
