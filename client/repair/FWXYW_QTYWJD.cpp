/*
 * Takes in a repair-shop order at the front desk: the customer and the appliance are searched,
 * typed or proposed, then the order is saved as a carry-in or as an appointment. CL_XinDanHao
 * draws one number, which stands for the order and is proposed for the customer and the appliance
 * too. The searches replace those proposals with stored rows and remember their ids. A save copies
 * the controls into an intake::Order, lets intake::OrderIntake store it, follows any number it
 * moved to, offers a printed slip, then starts the next order or closes. closeEvent guards an
 * unsaved order and an unbooked prepayment.
 */
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/kit/SearchText.h"

#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "client/kit/RecordDialog.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FKHZL_KHZDXX.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FWZYWPZ_DQFJGL.h"
#include "client/masterdata/FWZYWPZ_DQGZGL.h"
#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/masterdata/FWZYWPZ_DQPZGL.h"
#include "client/masterdata/FWZYWPZ_DQXHGL.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "client/repair/OrderIntake.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/FWXYW_DAZDXX.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_DQWXDA.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

TWXYW_QTYWJD* WXYW_QTYWJD = nullptr;

const QString TWXYW_QTYWJD::kMaster = repair::kOrders;
const QString TWXYW_QTYWJD::kCalls = QStringLiteral("BGZX_KehuLaiDianXiangXi_SJB");

namespace {

using repair::kArchive;
using repair::kArchiveEntries;
// Customers are found here by C_BianHaoID, the number people see and type, while ID is the row
// itself. The window keeps both of a found customer: m_customerNumber holds the first, KeHuID the
// second.
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");

// The warning of an order number moved on, naming what held it: an order,
// or the customer or archive number that followed the proposal.
QString movedOnText(const intake::Saved::HeldBy& h) {
    // At least one name has to be in the list, since takeLast needs an entry: with no flag set the
    // order number is named. Order and customer held gives 工单编号和客户编号; all three give
    // 工单编号、客户编号和电器档案编号.
    QStringList held;
    if (h.order || (!h.customer && !h.archive)) held << QStringLiteral("工单编号");
    if (h.customer) held << QStringLiteral("客户编号");
    if (h.archive) held << QStringLiteral("电器档案编号");
    const QString last = held.takeLast();
    const QString named = held.isEmpty() ? last : held.join(QStringLiteral("、")) + QStringLiteral("和") + last;
    return QStringLiteral("当前") + named + QStringLiteral("已存在，系统将会自动生成另一编号");
}

// Suggestions only, as the name box also takes typed text. The literal is written in pieces and
// each piece but the last ends in a space: without it the names on both sides of the break, such
// as 彭 and 吕, would become one entry after the split.
const QStringList kSurnames = QStringLiteral(
    "唐 蒋 李 王 张 刘 陈 杨 赵 黄 周 吴 徐 孙 胡 朱 高 林 何 郭 马 罗 梁 宋 郑 谢 韩 冯 于 董 萧 程 柴 袁 邓 许 傅 沈 曾 彭 "
    "吕 苏 卢 蔡 贾 丁 魏 薛 叶 阎 余 潘 杜 戴 夏 钟 汪 田 任 姜 范 方 石 姚 谭 廖 邹 熊 金 陆 郝 孔 白 崔 康 毛 邱 秦 江 史 "
    "顾 侯 邵 孟 龙 万 段 曹 钱 汤 尹 黎 易 常 武 乔 贺 赖 龚 文")
                                  .split(QLatin1Char(' '));

// The hours offered for a period of the day.
QStringList hoursOf(const QString& period) {
    // Built once, on the first call. Some hours stand under two periods: 7点 is offered for both 早上
    // and 晚上, and 6点 for both 早上 and 傍晚. An hour therefore means something only together with its
    // period, which is why the two are stored and printed side by side.
    static const QHash<QString, QStringList> hours{
        {QStringLiteral("早上"), {"6点", "6点30分", "7点", "7点30分", "8点", "8点30分", "9点"}},
        {QStringLiteral("上午"), {"9点30分", "10点", "10点30分", "11点", "11点30分"}},
        {QStringLiteral("中午"), {"12点", "12点30分", "1点", "1点30分"}},
        {QStringLiteral("下午"), {"2点", "2点30分", "3点", "3点30分", "4点", "4点30分"}},
        {QStringLiteral("傍晚"), {"5点", "5点30分", "6点", "6点30分"}},
        {QStringLiteral("晚上"), {"7点", "7点30分", "8点", "8点30分", "9点"}},
    };
    // A period that is not in the table, typed text or an empty box, yields an empty list.
    return hours.value(period);
}

// Adding items to an empty combo box selects the first of them. A box that should start blank
// therefore needs setEditText or setCurrentIndex(-1) after this call, as several callers do; the
// others start with their first item as the default.
QComboBox* listBox(QWidget* parent, const char* name, const QStringList& items, bool typable = true) {
    auto* b = new QComboBox(parent);
    b->setObjectName(QLatin1String(name));
    if (typable) ui::makeTypable(b);
    b->addItems(items);
    return b;
}

// The list is filled by the callback when the box drops down, not here, so it can depend on what
// other boxes show at that moment and picks up master data changed while the window is open.
DropDownBox* dropDown(QWidget* parent, const char* name, std::function<void()> fill) {
    auto* b = new DropDownBox(parent);
    b->setObjectName(QLatin1String(name));
    ui::makeTypable(b);
    b->onDropDown = std::move(fill);
    return b;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QToolButton* button(QWidget* parent, const QString& caption, const char* name) {
    return ui::textButton(parent, caption, QLatin1String(name));
}

// The grid only shows rows: in-place editing is off, which leaves a double click free to open the
// details. The dataset stays the caller's, and each new query on it changes what the grid lists.
QTableView* grid(QWidget* parent, const char* name, ClientDataSet* ds, const QVector<GridColumn>& cols) {
    auto* g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataSetModel::bind(g, ds, cols);
    return g;
}

// A list refilled from one column of the rows of sql; the text shown stays.
void fillList(QComboBox* box, const QString& sql, const QVariantList& params, const QString& column) {
    // Clearing the box would also wipe what the person typed or chose, so the text is kept aside
    // and put back at the end, even when the new list does not contain it.
    const QString shown = box->currentText();
    // Tdata->GOSQL is the shared dataset for short lookups, and the next query by anyone replaces
    // its rows. That is why the texts are all read out before the box is touched.
    ClientDataSet* q = Tdata->GOSQL;
    q->query(sql, params);
    QStringList texts;
    for (q->first(); !q->eof(); q->next()) texts << q->fieldByName(column).asString().trimmed();
    // Refilling empties the text and sets it again. The blocked signals keep handlers that follow
    // the box from seeing those steps as changes made by the person.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(texts);
    box->setEditText(shown);
}

QString text(QComboBox* b) { return b->currentText(); }

// The first widget takes the spare width by default, which suits an input box followed by small
// buttons. Rows made only of buttons or radio buttons pass 0, so that the first one is not
// favoured.
QWidget* row(QWidget* parent, const QList<QWidget*>& widgets, int stretchFirst = 1) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < widgets.size(); ++i) l->addWidget(widgets[i], i == 0 ? stretchFirst : 0);
    return w;
}

}  // namespace

TWXYW_QTYWJD::TWXYW_QTYWJD(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("前台接单管理"));
    // One dataset for each list that has to last: SQL holds the customer found, SQL_c the calls,
    // SQL_d the order history and SQL_e the appliance's custom entries. One-off lookups go through
    // Tdata->GOSQL instead, so they do not disturb a grid.
    SQL = newFormDataSet(this);
    SQL_c = newFormDataSet(this);
    SQL_d = newFormDataSet(this);
    SQL_e = newFormDataSet(this);

    // ---- customer tabs ------------------------------------------------------
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet2 = new QWidget(PageControl1);
    TabSheet3 = new QWidget(PageControl1);
    PageControl1->addTab(TabSheet1, QStringLiteral("客户详细信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("客户自定信息"));
    PageControl1->addTab(TabSheet3, QStringLiteral("客户来电"));

    Edit3 = lineEdit(TabSheet1, "Edit3");
    Edit3->setToolTip(QStringLiteral("请输入编号.电话.手机.QQ或Email"));
    ui::clearOnDoubleClick(Edit3);
    SpeedButton3 = button(TabSheet1, QStringLiteral("查询"), "SpeedButton3");
    SpeedButton4 = button(TabSheet1, QStringLiteral("选择"), "SpeedButton4");
    SpeedButton5 = button(TabSheet1, QStringLiteral("添加"), "SpeedButton5");
    Edit1 = lineEdit(TabSheet1, "Edit1");
    ComboBox1 = listBox(TabSheet1, "ComboBox1",
                        {"流动客户", "固定客户", "公司客户", "会员客户", "黑名客户"});
    ComboBox1->setEditText(QString());
    ComboBox2 = listBox(TabSheet1, "ComboBox2", QStringList{QString()} + kSurnames);
    ComboBox3 = listBox(TabSheet1, "ComboBox3", {QString(), QStringLiteral("先生"), QStringLiteral("小姐")}, false);
    Edit2 = lineEdit(TabSheet1, "Edit2");
    ui::makePhoneBox(Edit2);
    Edit4 = lineEdit(TabSheet1, "Edit4");
    ui::makePhoneBox(Edit4);
    Edit6 = lineEdit(TabSheet1, "Edit6");
    Edit7 = lineEdit(TabSheet1, "Edit7");
    // The fill callback needs the box itself, which exists only once dropDown has returned. The
    // box is therefore made with an empty callback that is set on the next line. The accessory box
    // further down is built the same way.
    auto* regions = dropDown(TabSheet1, "ComboBox4", {});
    regions->onDropDown = [regions] { regions->listColumn(TKHZL_KHXXXX::kRegionTable, QStringLiteral("C_ZiMingCheng")); };
    ComboBox4 = regions;
    Edit8 = lineEdit(TabSheet1, "Edit8");
    SpeedButton6 = button(TabSheet1, QStringLiteral("..."), "SpeedButton6");
    DateTimePicker1 = ui::dateBox(TabSheet1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    Edit10 = lineEdit(TabSheet1, "Edit10");
    CheckBox1 = new QCheckBox(QStringLiteral("自动添加客户"), TabSheet1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);

    GroupBox2 = new QGroupBox(QStringLiteral("详细地址"), TabSheet1);
    // A blank first entry, then the building numbers 1 to 20. The box is typable, so a higher
    // number can still be entered.
    ComboBox5 = listBox(GroupBox2, "ComboBox5", [] {
        QStringList l{QString()};
        for (int i = 1; i <= 20; ++i) l << QString::number(i);
        return l;
    }());
    RadioButton1 = new QRadioButton(QStringLiteral("栋"), GroupBox2);
    RadioButton2 = new QRadioButton(QStringLiteral("座"), GroupBox2);
    // Radio buttons exclude one another within one parent widget. 栋 and 座 share GroupBox2 and the
    // three appointment kinds share their own tab, so the two choices do not affect each other.
    RadioButton1->setChecked(true);
    ComboBox6 = listBox(GroupBox2, "ComboBox6",
                        {"", "一单元", "二单元", "三单元", "四单元", "五单元", "六单元", "七单元", "八单元", "九单元", "十单元"});
    Edit11 = lineEdit(GroupBox2, "Edit11");
    ComboBox7 = listBox(GroupBox2, "ComboBox7", {"", "号", "室", "层"});
    SpeedButton7 = button(GroupBox2, QStringLiteral("确定"), "SpeedButton7");
    SpeedButton8 = button(GroupBox2, QStringLiteral("放弃"), "SpeedButton8");
    {
        auto* l = new QHBoxLayout(GroupBox2);
        for (QWidget* w : std::initializer_list<QWidget*>{ComboBox5, RadioButton1, RadioButton2, ComboBox6, Edit11,
                                                          ComboBox7, SpeedButton7, SpeedButton8})
            l->addWidget(w);
    }
    GroupBox2->hide();

    {
        auto* g = new QGridLayout;
        g->addWidget(row(TabSheet1, {Edit3, SpeedButton3, SpeedButton4, SpeedButton5}), 0, 0, 1, 4);
        ui::addPairs(g, 1,
                     {{QStringLiteral("编号"), Edit1},
                      {QStringLiteral("类别"), ComboBox1},
                      {QStringLiteral("姓名"), row(TabSheet1, {ComboBox2, ComboBox3})},
                      {QStringLiteral("电话"), Edit2},
                      {QStringLiteral("手机"), Edit4},
                      {QStringLiteral("QQ"), Edit6},
                      {QStringLiteral("Email"), Edit7},
                      {QStringLiteral("区域"), ComboBox4},
                      {QStringLiteral("地址"), row(TabSheet1, {Edit8, SpeedButton6})},
                      {QStringLiteral("创建日期"), DateTimePicker1},
                      {QStringLiteral("备注"), Edit10},
                      {QString(), CheckBox1}});
        auto* v = new QVBoxLayout(TabSheet1);
        v->addLayout(g);
        v->addWidget(GroupBox2);
        v->addStretch();
    }

    // The page gets functions rather than values, so it reads the customer number, and whether
    // that number is merely this window's proposal, at the moment it needs them. Both can change
    // while the tab stays open.
    ZiDingXinXi = new CustomEntryPage(customerEntries(), [this] { return Edit1->text(); },
                                      [this] { return customerProposed(); }, TabSheet2);
    ZiDingXinXi->callerCode = QStringLiteral("1");
    // 添加 stays offered: for a customer without a row it offers to store him first.
    ZiDingXinXi->ToolButton2->disconnect();
    // With the page's own connections cut above, a click on this button runs customerEntryAdd
    // alone. Leaving the old handler connected would make one click start both paths.
    ui::onGuarded(ZiDingXinXi->ToolButton2, &QToolButton::clicked, this, [this] { customerEntryAdd(); });
    (new QVBoxLayout(TabSheet2))->addWidget(ZiDingXinXi);

    Edit12 = lineEdit(TabSheet3, "Edit12");
    Edit12->setPlaceholderText(QStringLiteral("请输入来电号码"));
    SpeedButton9 = button(TabSheet3, QStringLiteral("查询"), "SpeedButton9");
    SpeedButton10 = button(TabSheet3, QStringLiteral("更新"), "SpeedButton10");
    SpeedButton11 = button(TabSheet3, QStringLiteral("详细"), "SpeedButton11");
    DBGrid2 = grid(TabSheet3, "DBGrid2", SQL_c,
                   {{QStringLiteral("I_LaiDianHaoMa"), QStringLiteral("来电号码"), 100},
                    {QStringLiteral("T_LaiDianShiJian"), QStringLiteral("来电时间"), 130},
                    {QStringLiteral("C_YeWuShiXiang"), QStringLiteral("业务事项"), 100},
                    {QStringLiteral("C_ZhongYaoDengJi"), QStringLiteral("重要等级"), 70},
                    {QStringLiteral("C_CaoZuoYuan"), QStringLiteral("操作员"), 70}});
    {
        auto* v = new QVBoxLayout(TabSheet3);
        v->addWidget(row(TabSheet3, {Edit12, SpeedButton9, SpeedButton10, SpeedButton11}));
        v->addWidget(DBGrid2, 1);
    }

    // ---- appliance ------------------------------------------------------------
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto* applianceTab = new QWidget(PageControl2);
    auto* historyTab = new QWidget(PageControl2);
    PageControl2->addTab(applianceTab, QStringLiteral("电器属性"));
    PageControl2->addTab(historyTab, QStringLiteral("历史"));

    Edit13 = lineEdit(applianceTab, "Edit13");
    Edit13->setPlaceholderText(QStringLiteral("请输入电器编号或机心编码"));
    SpeedButton12 = button(applianceTab, QStringLiteral("查询"), "SpeedButton12");
    // Category, kind and model form a chain: the kinds listed are those of the category shown, and
    // the models those of the kind shown. Each query runs when its box drops down and takes the
    // text of the box above as it stands then.
    ComboBox17 = dropDown(applianceTab, "ComboBox17", [this] {
        fillList(ComboBox17, QStringLiteral("SELECT C_LeiBieMingCheng FROM ") + TWZYWPZ_DQLBGL::kTable
                                 + QStringLiteral(" ORDER BY ID"),
                 {}, QStringLiteral("C_LeiBieMingCheng"));
    });
    ComboBox18 = dropDown(applianceTab, "ComboBox18", [this] {
        fillList(ComboBox18, QStringLiteral("SELECT C_PinZhongMingCheng FROM ") + TWZYWPZ_DQPZGL::kTable
                                 + QStringLiteral(" WHERE C_LeiBieMingCheng = ? ORDER BY ID"),
                 {text(ComboBox17)}, QStringLiteral("C_PinZhongMingCheng"));
    });
    ComboBox19 = dropDown(applianceTab, "ComboBox19", [this] {
        fillList(ComboBox19, QStringLiteral("SELECT C_XingHaoMingCheng FROM ") + TWZYWPZ_DQXHGL::kTable
                                 + QStringLiteral(" WHERE C_PinZhongMingCheng = ? ORDER BY ID"),
                 {text(ComboBox18)}, QStringLiteral("C_XingHaoMingCheng"));
    });
    SpeedButton13 = button(applianceTab, QStringLiteral("..."), "SpeedButton13");
    SpeedButton14 = button(applianceTab, QStringLiteral("..."), "SpeedButton14");
    SpeedButton15 = button(applianceTab, QStringLiteral("..."), "SpeedButton15");
    Edit5 = lineEdit(applianceTab, "Edit5");
    ComboBox20 = listBox(applianceTab, "ComboBox20", {});
    PageControl3 = new QTabWidget(applianceTab);
    auto* entriesTab = new QWidget(PageControl3);
    auto* entryTab = new QWidget(PageControl3);
    PageControl3->addTab(entriesTab, QStringLiteral("自定信息"));
    PageControl3->addTab(entryTab, QStringLiteral("详细"));
    SpeedButton16 = button(entriesTab, QStringLiteral("添加"), "SpeedButton16");
    SpeedButton17 = button(entriesTab, QStringLiteral("删除"), "SpeedButton17");
    SpeedButton18 = button(entriesTab, QStringLiteral("修改"), "SpeedButton18");
    DBGrid4 = grid(entriesTab, "DBGrid4", SQL_e,
                   {{QStringLiteral("C_MC"), QStringLiteral("名称"), 100}, {QStringLiteral("C_SM"), QStringLiteral("说明"), 200}});
    {
        auto* v = new QVBoxLayout(entriesTab);
        v->addWidget(row(entriesTab, {SpeedButton16, SpeedButton17, SpeedButton18}, 0));
        v->addWidget(DBGrid4, 1);
    }
    Edit14 = lineEdit(entryTab, "Edit14");
    Edit15 = lineEdit(entryTab, "Edit15");
    // These two boxes only mirror the current row of the entry grid, kept in step by
    // showEntryDetail. Changes go through the entry dialog opened by SpeedButton18.
    Edit14->setReadOnly(true);
    Edit15->setReadOnly(true);
    {
        auto* g = new QGridLayout(entryTab);
        ui::addPairs(g, 0, {{QStringLiteral("名称"), Edit14}, {QStringLiteral("说明"), Edit15}});
    }
    {
        auto* g = new QGridLayout;
        g->addWidget(row(applianceTab, {Edit13, SpeedButton12}), 0, 0, 1, 4);
        ui::addPairs(g, 1,
                     {{QStringLiteral("电器类别"), row(applianceTab, {ComboBox17, SpeedButton13})},
                      {QStringLiteral("电器品种"), row(applianceTab, {ComboBox18, SpeedButton14})},
                      {QStringLiteral("电器型号"), row(applianceTab, {ComboBox19, SpeedButton15})},
                      {QStringLiteral("电器编号"), Edit5},
                      {QStringLiteral("机心编码"), ComboBox20}});
        auto* v = new QVBoxLayout(applianceTab);
        v->addLayout(g);
        v->addWidget(PageControl3, 1);
    }

    Edit16 = lineEdit(historyTab, "Edit16");
    Edit16->setPlaceholderText(QStringLiteral("请输入历史信息"));
    Edit16->setToolTip(QStringLiteral("提示：双击可清除输入信息，查询可根据业务编号、客户编号、客户电话、客户手机、电器编号、机心编码查询。"));
    ui::clearOnDoubleClick(Edit16);
    SpeedButton19 = button(historyTab, QStringLiteral("查询"), "SpeedButton19");
    SpeedButton20 = button(historyTab, QStringLiteral("添加"), "SpeedButton20");
    SpeedButton21 = button(historyTab, QStringLiteral("详细"), "SpeedButton21");
    DBGrid3 = grid(historyTab, "DBGrid3", SQL_d,
                   {{QStringLiteral("I_YWBH"), QStringLiteral("业务编号"), 130},
                    {QStringLiteral("C_YWLB"), QStringLiteral("业务类别"), 90},
                    {QStringLiteral("C_GDLB"), QStringLiteral("工单类别"), 70},
                    {QStringLiteral("C_CLQK"), QStringLiteral("处理情况"), 80},
                    {QStringLiteral("C_CLSM"), QStringLiteral("处理说明"), 200},
                    {QStringLiteral("C_CZYG"), QStringLiteral("操作员工"), 70},
                    {QStringLiteral("T_FSSJ"), QStringLiteral("发生时间"), 130},
                    {QStringLiteral("T_DJSJ"), QStringLiteral("登记日期"), 90}});
    {
        auto* v = new QVBoxLayout(historyTab);
        v->addWidget(row(historyTab, {Edit16, SpeedButton19, SpeedButton20, SpeedButton21}));
        v->addWidget(DBGrid3, 1);
    }

    // ---- the two panes of the order ----------------------------------------------
    PageControl4 = new QTabWidget(this);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    auto* carryTab = new QWidget(PageControl4);
    auto* visitTab = new QWidget(PageControl4);
    PageControl4->addTab(carryTab, QStringLiteral("送修业务受理"));
    PageControl4->addTab(visitTab, QStringLiteral("预约业务受理"));

    // The faults offered depend on the category in the appliance pane, so ComboBox17 should be
    // filled before this box is opened.
    ComboBox22 = dropDown(carryTab, "ComboBox22", [this] {
        fillList(ComboBox22, QStringLiteral("SELECT C_GuZhangMingCheng FROM ") + TWZYWPZ_DQGZGL::kTable
                                 + QStringLiteral(" WHERE C_LeiBieMingCheng = ? ORDER BY ID"),
                 {text(ComboBox17)}, QStringLiteral("C_GuZhangMingCheng"));
    });
    SpeedButton22 = button(carryTab, QStringLiteral("..."), "SpeedButton22");
    Edit17 = lineEdit(carryTab, "Edit17");
    SpeedButton23 = button(carryTab, QStringLiteral("添加"), "SpeedButton23");
    SpeedButton24 = button(carryTab, QStringLiteral("清空"), "SpeedButton24");
    GroupBox3 = new QGroupBox(QStringLiteral("随机附件"), carryTab);
    auto* accessories = dropDown(GroupBox3, "ComboBox23", {});
    accessories->onDropDown = [accessories] {
        accessories->listColumn(TWZYWPZ_DQFJGL::kTable, QStringLiteral("C_FuJianMingCheng"));
    };
    ComboBox23 = accessories;
    ComboBox24 = listBox(GroupBox3, "ComboBox24", {"1条", "1个", "1只"});
    SpeedButton25 = button(GroupBox3, QStringLiteral("添加"), "SpeedButton25");
    SpeedButton26 = button(GroupBox3, QStringLiteral("隐藏"), "SpeedButton26");
    {
        auto* l = new QHBoxLayout(GroupBox3);
        for (QWidget* w : std::initializer_list<QWidget*>{ComboBox23, ComboBox24, SpeedButton25, SpeedButton26})
            l->addWidget(w);
    }
    GroupBox3->hide();
    ComboBox25 = listBox(carryTab, "ComboBox25", {"普通", "紧急", "缓慢"}, false);
    Edit18 = lineEdit(carryTab, "Edit18");
    ui::makeAmountBox(Edit18);
    Edit9 = lineEdit(carryTab, "Edit9");
    // Read-only so that the amount shown comes from the payment dialog, a reset or a finished
    // save. A typed figure would have no cash entry behind it in m_prepayment.
    Edit9->setReadOnly(true);
    SpeedButton27 = button(carryTab, QStringLiteral("收入"), "SpeedButton27");
    DateTimePicker2 = ui::dateBox(carryTab);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker3 = new QTimeEdit(QTime::currentTime(), carryTab);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    DateTimePicker3->setDisplayFormat(QStringLiteral("hh:mm"));
    ComboBox26 = listBox(carryTab, "ComboBox26", {"完成电话联系", "客户等待取机"}, false);
    Edit19 = lineEdit(carryTab, "Edit19");
    ComboBox27 = listBox(carryTab, "ComboBox27", repair::orderKind(repair::Kind::SongXiu).orderKinds, false);
    CheckBox2 = new QCheckBox(QStringLiteral("连续添加"), carryTab);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    ToolButton14 = button(carryTab, QStringLiteral("确定受理"), "ToolButton14");
    ToolButton15 = button(carryTab, QStringLiteral("直接关闭"), "ToolButton15");
    {
        auto* g = new QGridLayout;
        ui::addPairs(g, 0,
                     {{QStringLiteral("送修故障"), row(carryTab, {ComboBox22, SpeedButton22})},
                      {QStringLiteral("随机附件"), row(carryTab, {Edit17, SpeedButton23, SpeedButton24})},
                      {QStringLiteral("优先"), ComboBox25},
                      {QStringLiteral("预报价"), Edit18},
                      {QStringLiteral("预收款"), row(carryTab, {Edit9, SpeedButton27})},
                      {QStringLiteral("预取时间"), row(carryTab, {DateTimePicker2, DateTimePicker3})},
                      {QStringLiteral("完成"), ComboBox26},
                      {QStringLiteral("备注"), Edit19},
                      {QStringLiteral("工单类别"), ComboBox27},
                      {QString(), row(carryTab, {CheckBox2, ToolButton14, ToolButton15})}});
        auto* v = new QVBoxLayout(carryTab);
        v->addLayout(g);
        v->addWidget(GroupBox3);
        v->addStretch();
    }

    RadioButton3 = new QRadioButton(QStringLiteral("维修"), visitTab);
    RadioButton4 = new QRadioButton(QStringLiteral("安装"), visitTab);
    RadioButton5 = new QRadioButton(QStringLiteral("拆机"), visitTab);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton3->setChecked(true);
    Label40 = new QLabel(QStringLiteral("报修故障"), visitTab);
    // The meaning of this box follows the appointment kind. For 维修 it lists the faults known for
    // the appliance's category; for 安装 and 拆机 it lists the appliance categories themselves.
    // RadioButtonKindClick changes the label and empties the box to match.
    ComboBox28 = dropDown(visitTab, "ComboBox28", [this] {
        if (RadioButton3->isChecked())
            fillList(ComboBox28, QStringLiteral("SELECT C_GuZhangMingCheng FROM ") + TWZYWPZ_DQGZGL::kTable
                                     + QStringLiteral(" WHERE C_LeiBieMingCheng = ? ORDER BY ID"),
                     {text(ComboBox17)}, QStringLiteral("C_GuZhangMingCheng"));
        else
            fillList(ComboBox28, QStringLiteral("SELECT C_LeiBieMingCheng FROM ") + TWZYWPZ_DQLBGL::kTable
                                     + QStringLiteral(" ORDER BY ID"),
                     {}, QStringLiteral("C_LeiBieMingCheng"));
    });
    DateTimePicker4 = ui::dateBox(visitTab);
    DateTimePicker4->setObjectName(QStringLiteral("DateTimePicker4"));
    ComboBox29 = listBox(visitTab, "ComboBox29", {"早上", "上午", "中午", "下午", "傍晚", "晚上"});
    ComboBox29->setEditText(QString());
    ComboBox30 = listBox(visitTab, "ComboBox30", {});
    ComboBox31 = listBox(visitTab, "ComboBox31", {"", "10分钟", "20分钟", "30分钟", "1小时", "2小时", "1天", "2天"});
    Edit20 = lineEdit(visitTab, "Edit20");
    ui::makeAmountBox(Edit20);
    ComboBox32 = listBox(visitTab, "ComboBox32", {"预约上门服务时先电话联系", "直接上门服务不用电话联系"});
    ComboBox32->setEditText(QString());
    Edit21 = lineEdit(visitTab, "Edit21");
    Edit22 = lineEdit(visitTab, "Edit22");
    ComboBox33 = listBox(visitTab, "ComboBox33", repair::orderKind(repair::Kind::YuYueWeiXiu).orderKinds, false);
    // The person chooses the order kind; a save without one is refused.
    ComboBox33->setCurrentIndex(-1);
    CheckBox3 = new QCheckBox(QStringLiteral("连续添加"), visitTab);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    ToolButton6 = button(visitTab, QStringLiteral("确定受理"), "ToolButton6");
    ToolButton7 = button(visitTab, QStringLiteral("直接关闭"), "ToolButton7");
    {
        auto* g = new QGridLayout;
        g->addWidget(row(visitTab, {RadioButton3, RadioButton4, RadioButton5}, 0), 0, 0, 1, 4);
        g->addWidget(Label40, 1, 0);
        g->addWidget(ComboBox28, 1, 1, 1, 3);
        ui::addPairs(g, 2,
                     {{QStringLiteral("预约时间"), row(visitTab, {DateTimePicker4, ComboBox29, ComboBox30})},
                      {QStringLiteral("时限"), ComboBox31},
                      {QStringLiteral("预报价"), Edit20},
                      {QStringLiteral("业务方式"), ComboBox32},
                      {QStringLiteral("详细路线"), Edit21},
                      {QStringLiteral("备注"), Edit22},
                      {QStringLiteral("工单类别"), ComboBox33},
                      {QString(), row(visitTab, {CheckBox3, ToolButton6, ToolButton7})}});
        auto* v = new QVBoxLayout(visitTab);
        v->addLayout(g);
        v->addStretch();
    }

    auto* top = new QHBoxLayout;
    top->addWidget(PageControl1, 1);
    top->addWidget(PageControl2, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(PageControl4);
    ui::installEnterAsTab(this);

    // ---- wiring ----------------------------------------------------------------
    ui::setEnterHandler(Edit3, [this] { SpeedButton3Click(); });
    ui::setEnterHandler(Edit12, [this] { SpeedButton9Click(); });
    ui::setEnterHandler(Edit13, [this] { SpeedButton12Click(); });
    ui::setEnterHandler(Edit16, [this] { SpeedButton19Click(); });
    // Binds a button to a member function through ui::onGuarded, like the other handlers here that
    // run queries or saves. The lambda drops the bool that clicked carries, since the handlers
    // take no argument.
    const auto click = [this](QToolButton* b, void (TWXYW_QTYWJD::*slot)()) {
        ui::onGuarded(b, &QToolButton::clicked, this, [this, slot] { (this->*slot)(); });
    };
    click(SpeedButton3, &TWXYW_QTYWJD::SpeedButton3Click);
    click(SpeedButton4, &TWXYW_QTYWJD::SpeedButton4Click);
    click(SpeedButton5, &TWXYW_QTYWJD::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, GroupBox2, &QWidget::show);
    click(SpeedButton7, &TWXYW_QTYWJD::SpeedButton7Click);
    click(SpeedButton9, &TWXYW_QTYWJD::SpeedButton9Click);
    click(SpeedButton10, &TWXYW_QTYWJD::SpeedButton10Click);
    click(SpeedButton11, &TWXYW_QTYWJD::SpeedButton11Click);
    click(SpeedButton12, &TWXYW_QTYWJD::SpeedButton12Click);
    click(SpeedButton13, &TWXYW_QTYWJD::SpeedButton13Click);
    click(SpeedButton14, &TWXYW_QTYWJD::SpeedButton14Click);
    click(SpeedButton15, &TWXYW_QTYWJD::SpeedButton15Click);
    click(SpeedButton16, &TWXYW_QTYWJD::SpeedButton16Click);
    click(SpeedButton17, &TWXYW_QTYWJD::SpeedButton17Click);
    click(SpeedButton18, &TWXYW_QTYWJD::SpeedButton18Click);
    click(SpeedButton19, &TWXYW_QTYWJD::SpeedButton19Click);
    click(SpeedButton20, &TWXYW_QTYWJD::SpeedButton20Click);
    click(SpeedButton21, &TWXYW_QTYWJD::SpeedButton21Click);
    click(SpeedButton22, &TWXYW_QTYWJD::SpeedButton22Click);
    click(SpeedButton23, &TWXYW_QTYWJD::SpeedButton23Click);
    click(SpeedButton24, &TWXYW_QTYWJD::SpeedButton24Click);
    click(SpeedButton25, &TWXYW_QTYWJD::SpeedButton25Click);
    click(SpeedButton27, &TWXYW_QTYWJD::SpeedButton27Click);
    click(ToolButton14, &TWXYW_QTYWJD::ToolButton14Click);
    click(ToolButton6, &TWXYW_QTYWJD::ToolButton6Click);
    click(ToolButton15, &TWXYW_QTYWJD::ToolButton15Click);
    // Both panes have their own close button, and both end in the same close(), so the questions
    // in closeEvent are asked whichever pane is in front.
    click(ToolButton7, &TWXYW_QTYWJD::ToolButton15Click);
    connect(SpeedButton8, &QToolButton::clicked, GroupBox2, &QWidget::hide);
    connect(SpeedButton26, &QToolButton::clicked, GroupBox3, &QWidget::hide);
    // The signal is clicked, not toggled: it comes from the person and not from setChecked.
    // Checking RadioButton3 in code therefore leaves the order kind unchosen, while a click on a
    // radio button, even the one already checked, refills the lists.
    for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton5})
        ui::onGuarded(r, &QRadioButton::clicked, this, [this] { RadioButtonKindClick(); });
    // Every change of the period, picked, typed or cleared in code, replaces the hours on offer.
    // Clearing ComboBox29 for a new order thus empties ComboBox30 as well.
    ui::onGuarded(ComboBox29, &QComboBox::currentTextChanged, this, [this] { ComboBox29Change(); });
    ui::onGuarded(ComboBox4, &QComboBox::editTextChanged, this, [this] { ComboBox4Change(); });
    // The appointment's route follows the address.
    connect(Edit8, &QLineEdit::textChanged, Edit21, &QLineEdit::setText);
    ui::onGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    ui::onGuarded(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });
    ui::onGuarded(DBGrid2, &QTableView::doubleClicked, this, [this] { SpeedButton11Click(); });
    ui::onGuarded(DBGrid4, &QTableView::doubleClicked, this, [this] { PageControl3->setCurrentIndex(1); });
    // Moving to another row of the entry grid refreshes the detail boxes. A query or a close is
    // followed by a direct call to showEntryDetail, so the state is right even where no row change
    // is reported.
    connect(SQL_e, &ClientDataSet::currentChanged, this, [this] { showEntryDetail(); });
}

TWXYW_QTYWJD::~TWXYW_QTYWJD() {
    // The global pointer is cleared only if it still points at this window. A newer window that
    // has taken its place keeps it.
    if (WXYW_QTYWJD == this) WXYW_QTYWJD = nullptr;
}

void TWXYW_QTYWJD::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored, and must not disturb the order being typed.
    if (e->spontaneous()) return;
    // An empty m_number means no order has been started, so a window hidden and shown again keeps
    // its number. If drawing the number fails, m_number stays empty and the next show tries again.
    if (m_number.isEmpty()) ui::guarded([this] { CL_XinDanHao(); });
}

// Every way out (直接关闭, the close box, Esc) asks before an unsaved order
// is given up, tells of a prepayment that stays unbooked, and refreshes the
// desk that opened the window.
void TWXYW_QTYWJD::closeEvent(QCloseEvent* e) {
    // After a save m_saved is true and the window closes without a question. Refusing the question
    // ignores the event, which leaves the window and everything typed in place.
    if (!m_saved && !ui::ask(QStringLiteral("是否放弃当前工单"))) {
        e->ignore();
        return;
    }
    if (m_prepayment)
        ui::info(QStringLiteral("当前工单没有保存，预收款") + Edit9->text() + QStringLiteral("元没有入账"));
    // The entry has been told of and is given up here, so a second pass through this function does
    // not announce it again.
    m_prepayment.reset();
    // The desk that opened the window lists the order it took; a failure
    // there is told, the window closes all the same.
    if (Var_YinYong == QLatin1String("1") && WXYW_WXYWGL) {
        QPointer<TWXYW_WXYWGL> desk = WXYW_WXYWGL;
        ui::guarded([&] { desk->CL_DaKaiSQL(); });
    }
    // The base class calls reject() from its closeEvent, and the flag tells our reject() that this
    // is such a call. The rollback sets it back to its earlier value on every way out, including
    // an exception.
    const QScopedValueRollback<bool> closing(m_closing, true);
    QDialog::closeEvent(e);
}

// QDialog's own closeEvent rejects: that one only hides.
void TWXYW_QTYWJD::reject() {
    // Esc arrives here with m_closing false and is turned into close(), which runs closeEvent with
    // its questions. The base closeEvent then calls reject() again, now with m_closing true, and
    // the dialog hides. Without the flag the two would call each other without end.
    if (m_closing)
        QDialog::reject();
    else
        close();
}

bool TWXYW_QTYWJD::customerProposed() const {
    // Three things must hold: no stored customer was loaded, a number was proposed, and the box
    // still shows exactly that number. Typing another number or loading a customer ends the
    // proposal, and the number is then treated as one the person means.
    return KeHuID.isEmpty() && !m_proposedCustomer.isEmpty() && Edit1->text() == m_proposedCustomer;
}

bool TWXYW_QTYWJD::applianceProposed() const {
    // The appliance's counterpart of customerProposed, with m_archiveId in the place of KeHuID.
    // While it holds, the number belongs to no archive of this order, and a renumbered order takes
    // it along.
    return m_archiveId.isEmpty() && !m_proposedAppliance.isEmpty() && Edit5->text() == m_proposedAppliance;
}

void TWXYW_QTYWJD::setNumber(const QString& number) {
    // The title carries the number and is itself used as data: it is handed to the customer add
    // and the operation log, and it captions the payment dialog. Number and title are therefore
    // changed together, through this function.
    m_number = number;
    setWindowTitle(intake::captionFor(number));
}

// ---- a new order ---------------------------------------------------------------

void TWXYW_QTYWJD::CL_XinDanHao() {
    {
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    // Drawn before anything is cleared. If this throws, the pane still shows the earlier contents
    // and the old number.
    setNumber(XinBianHao(QStringLiteral("KH")));
    // The key identifies one order across repeated tries of a save. Keeping it for the next order
    // would make save() find the previous one under it and report the new order as already stored.
    // The customer key does the same for a customer added from this window.
    m_key.renew();
    m_customerKey.renew();
    loadTodaysCalls();

    // One number serves three purposes: the order's own, and the proposal for a new customer and a
    // new appliance. Remembering the proposals apart from m_number lets the window tell an
    // untouched proposal from a number that was found or typed.
    m_proposedCustomer = m_proposedAppliance = m_number;
    Edit1->setText(m_number);
    Edit5->setText(m_number);
    m_customerNumber.clear();
    m_archiveId.clear();
    m_archiveNumber.clear();
    // Clearing Edit8 normally clears the route in Edit21 through their connection. Edit21 is
    // listed all the same, because no signal comes when Edit8 is already empty while the route was
    // typed by hand.
    for (QLineEdit* e : {Edit2, Edit4, Edit6, Edit7, Edit8, Edit10, Edit13, Edit17, Edit19, Edit21, Edit22})
        e->clear();
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox17, ComboBox18, ComboBox19, ComboBox20, ComboBox22, ComboBox28,
                         ComboBox29, ComboBox30, ComboBox31, ComboBox32})
        b->setEditText(QString());
    {
        // Changing the region text normally runs a database lookup for its id. That is pointless
        // for an empty text, so the signal is held back and QuYuID is cleared directly below.
        const QSignalBlocker quiet(ComboBox4);
        ComboBox4->setEditText(QString());
    }
    // No order kind is preselected for a carry-in, so an empty one means that the person chose
    // none.
    ComboBox27->setCurrentIndex(-1);
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    DateTimePicker4->setDate(QDate::currentDate());
    KeHuID.clear();
    QuYuID.clear();
    Edit18->setText(QStringLiteral("0"));
    Edit20->setText(QStringLiteral("0"));
    Edit9->setText(QStringLiteral("0"));
    m_prepayment.reset();
    m_saved = false;
    // A closed dataset has no entries, and the call after it empties the detail boxes and disables
    // the grid and its two buttons.
    SQL_e->close();
    showEntryDetail();
    Edit3->setFocus();
}

void TWXYW_QTYWJD::loadTodaysCalls() {
    SQL_c->query(QStringLiteral("SELECT * FROM ") + kCalls + QStringLiteral(" WHERE D_FaShengRiQi = ? ORDER BY ID"),
                 {todayText()});
    // Without a call today there is nothing to refresh or to open, so both buttons go off. A
    // number search turns SpeedButton10 on again, as the way back to today's list.
    const bool any = SQL_c->recordCount() > 0;
    SpeedButton10->setEnabled(any);
    SpeedButton11->setEnabled(any);
}

// ---- customer ------------------------------------------------------------------

void TWXYW_QTYWJD::SpeedButton3Click() {
    const QString t = searchTerm(Edit3, Edit3->text(), QStringLiteral("请输入要查询的客户信息"));
    if (t.isEmpty()) return;
    // One term is compared for equality with five columns, hence the five copies of it. If several
    // customers match, for instance two who share a phone number, the one with the lowest ID is
    // loaded.
    SQL->query(QStringLiteral("SELECT * FROM ") + kCustomers
                   + QStringLiteral(" WHERE C_BianHaoID = ? OR I_DianHua = ? OR I_ShouJi = ? OR I_QQ = ? OR C_Email = ?"
                                    " ORDER BY ID"),
               {t, t, t, t, t});
    if (SQL->recordCount() > 0) {
        SQL->first();
        fillCustomer(*SQL);
        return;
    }
    if (ui::ask(QStringLiteral("没有查询到此信息，是否进入详细资料选择"))) SpeedButton4Click();
}

void TWXYW_QTYWJD::SpeedButton4Click() {
    TKHZL_KHZLXZ::open(this, QStringLiteral("1"), Edit3->text());
}

void TWXYW_QTYWJD::SpeedButton5Click() {
    TKHZL_KHXXXX::open(this, QStringLiteral("1"), QStringLiteral("2"), QString(), [this](RecordDialog& d) {
        auto* editor = qobject_cast<TKHZL_KHXXXX*>(&d);
        if (!editor) return;
        // The editor hands back only the customer's number. The pane is then loaded from the table
        // by that number, so it shows what was stored and KeHuID gets set.
        Edit3->setText(editor->Edit1->text());
        CL_ChaXun_SQLa();
    });
}

void TWXYW_QTYWJD::CL_ChaXun_SQLa() {
    // Loads by customer number alone, for callers that already know it. Unlike the search button
    // it asks nothing when no row matches: the pane then stays as it is.
    SQL->query(QStringLiteral("SELECT * FROM ") + kCustomers + QStringLiteral(" WHERE C_BianHaoID = ? ORDER BY ID"),
               {Edit3->text().trimmed()});
    if (SQL->recordCount() == 0) return;
    SQL->first();
    fillCustomer(*SQL);
}

// r must not be Tdata->GOSQL. The region is looked up through that shared dataset, and the row
// would be gone before the remaining fields are read. Both callers pass SQL.
void TWXYW_QTYWJD::fillCustomer(ClientDataSet& r) {
    auto f = [&r](const char* c) { return r.fieldByName(QLatin1String(c)).asString(); };
    QString region;
    bool ok = false;
    // The region id is stored as text. " 12 " is read as 12, while an empty or non-numeric value
    // fails the conversion and leaves the region blank, as does an id without a row.
    const qint64 regionId = f("C_QuYuID").trimmed().toLongLong(&ok);
    if (ok) {
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("SELECT C_ZiMingCheng FROM ") + TKHZL_KHXXXX::kRegionTable
                     + QStringLiteral(" WHERE ID = ?"),
                 {regionId});
        if (q->recordCount() > 0) region = q->fieldByName(QStringLiteral("C_ZiMingCheng")).asString();
    }
    // Setting a different text fires ComboBox4Change, which looks up QuYuID from the name. That is
    // one more query on the shared dataset.
    ComboBox4->setEditText(region);
    Edit1->setText(f("C_BianHaoID"));
    ComboBox1->setEditText(f("C_KeHuLeiBie"));
    // The main contact is stored with its form of address: the name box
    // takes the name, the form box the form, so that a save stores it once.
    QString name = f("C_ZhulianXiRen");
    // A stored 王先生 is split into 王 for the name box and 先生 for the form box. A contact stored as
    // just 先生 is left whole, since cutting the form off would leave no name.
    for (const QString& form : {QStringLiteral("先生"), QStringLiteral("小姐")}) {
        if (name.trimmed().endsWith(form) && name.trimmed() != form) {
            name = name.trimmed().chopped(form.size());
            ComboBox3->setCurrentIndex(ComboBox3->findText(form));
            break;
        }
    }
    ComboBox2->setEditText(name);
    Edit2->setText(f("I_DianHua"));
    Edit4->setText(f("I_ShouJi"));
    Edit6->setText(f("I_QQ"));
    Edit7->setText(f("C_Email"));
    Edit8->setText(f("C_XiangXiDiZhi"));
    // The connection from Edit8 fires only when the address changes. Loading the same address
    // again would leave a hand-typed route standing, so the route is set here as well.
    Edit21->setText(f("C_XiangXiDiZhi"));
    Edit10->setText(f("C_BeiZhu"));
    // Kept to compare with Edit1 at the save: the stored row is changed only while its own number
    // is still shown. If the person types another number over it, KeHuID is not sent.
    m_customerNumber = f("C_BianHaoID").trimmed();
    const QDate created = QDate::fromString(f("D_ChuangJianRiQi").trimmed(), QStringLiteral("yyyy-MM-dd"));
    // A missing or unreadable date leaves the picker on the date it showed.
    if (created.isValid()) DateTimePicker1->setDate(created);
    KeHuID = f("ID");
}

// Runs with each change of the text, even while typing, and queries through Tdata->GOSQL. Code
// that is still reading a row from that dataset must not set ComboBox4 in between.
void TWXYW_QTYWJD::ComboBox4Change() { QuYuID = intake::regionId(Tdata->GOSQL, ComboBox4->currentText()); }

void TWXYW_QTYWJD::SpeedButton7Click() {
    if (!ui::ask(QStringLiteral("是否写入当前地址"))) return;
    // The parts are joined in reading order and replace the whole address: region, 3, 栋, 一单元, 201
    // and 室 give the region followed by 3栋一单元201室. The appointment's route changes along with it.
    Edit8->setText(ComboBox4->currentText() + ComboBox5->currentText()
                   + (RadioButton2->isChecked() ? QStringLiteral("座") : QStringLiteral("栋"))
                   + ComboBox6->currentText() + Edit11->text() + ComboBox7->currentText());
    GroupBox2->hide();
}

// ---- customer custom entries ---------------------------------------------------

void TWXYW_QTYWJD::CL_chaXun_SQLb() { ZiDingXinXi->CL_ChaXun_SQL_a(); }

void TWXYW_QTYWJD::PageControl1Change() {
    if (PageControl1->currentWidget() != TabSheet2) return;
    // The page is brought up to the customer shown when its tab comes to the front. The add button
    // is enabled afterwards, so it stays available whatever state the page left it in.
    ZiDingXinXi->PageChange();
    ZiDingXinXi->ToolButton2->setEnabled(true);
}

void TWXYW_QTYWJD::customerEntryAdd() {
    // The window's own proposal is no stored customer, whoever else may
    // hold its number.
    bool found = false;
    if (!customerProposed()) {
        ClientDataSet* q = Tdata->GOSQL;
        // The number in the box may have been typed without a search, so KeHuID says nothing about
        // it and the table is asked.
        q->query(QStringLiteral("SELECT ID FROM ") + kCustomers + QStringLiteral(" WHERE C_BianHaoID = ?"),
                 {Edit1->text().trimmed()});
        found = q->recordCount() > 0;
        q->close();
    }
    if (!found) {
        if (!ui::ask(QStringLiteral("当前客户不存在,是否保存当前客户信息后再添加自定信息"))) return;
        if (Edit1->text().trimmed().isEmpty()) {
            ui::error(QStringLiteral("请输入客户编号"));
            PageControl1->setCurrentWidget(TabSheet1);
            Edit1->setFocus();
            return;
        }
        // One of the two numbers is enough: only when both phone and mobile are empty is the
        // customer refused.
        if (Edit2->text().trimmed().isEmpty() && Edit4->text().trimmed().isEmpty()) {
            ui::error(QStringLiteral("请输入联系方式"));
            PageControl1->setCurrentWidget(TabSheet1);
            (Edit2->text().isEmpty() ? Edit2 : Edit4)->setFocus();
            return;
        }
        // The customer part of order() does not depend on the kind, so the carry-in kind is passed
        // merely to build it. No order is stored here.
        intake::CustomerPane c = order(repair::orderKind(repair::Kind::SongXiu).name).customer;
        c.created = dateText(DateTimePicker1->date());
        QString stored;
        try {
            // The customer has a key of its own, apart from the order's. If an earlier try did
            // store him but its answer was lost, the repeat throws StoredBefore instead of adding
            // him twice. An empty result means the add failed.
            stored = intake::addCustomer(c, windowTitle(), m_customerKey.text());
        } catch (const StoredBefore& before) {
            // Added by a try whose end was never heard: told, and the pane
            // holds that customer, as after an add.
            ui::warn(before.message());
            Edit3->setText(before.number());
            CL_ChaXun_SQLa();
            return;
        }
        if (stored.isEmpty()) {
            ui::warn(QStringLiteral("客户资料添加失败"));
            return;
        }
        // The pane holds the stored customer, as a search loads it: the
        // save changes that row and adds no other.
        Edit3->setText(stored);
        // This sets KeHuID, so customerProposed turns false and the coming save sends the row's
        // id. The number in Edit1 is from now on the stored one, which the entry dialog below
        // receives.
        CL_ChaXun_SQLa();
    }
    RecordDialog::showOpened(new TKHZL_KHZDXX(this), this,
                             {QStringLiteral("1"), QStringLiteral("1"), QString(), Edit1->text().trimmed(), QString()},
                             [this](RecordDialog&) { CL_chaXun_SQLb(); });
}

// ---- incoming calls ------------------------------------------------------------

void TWXYW_QTYWJD::SpeedButton9Click() {
    const QString t = searchTerm(Edit12, Edit12->text(), QStringLiteral("请输入来电号码"));
    if (t.isEmpty()) return;
    // The call number is matched loosely through fuzzyWhere and fuzzyPattern and over all days,
    // whereas the list shown at the start covers today and nothing else.
    SQL_c->query(QStringLiteral("SELECT * FROM ") + kCalls + QStringLiteral(" WHERE ") + fuzzyWhere({"I_LaiDianHaoMa"})
                     + QStringLiteral(" ORDER BY ID"),
                 {fuzzyPattern(t)});
    const bool any = SQL_c->recordCount() > 0;
    // Stays on even without a hit, because it is the way from an empty search result back to
    // today's calls.
    SpeedButton10->setEnabled(true);
    SpeedButton11->setEnabled(any);
}

void TWXYW_QTYWJD::SpeedButton10Click() { loadTodaysCalls(); }

void TWXYW_QTYWJD::SpeedButton11Click() {
    // No current row, so nothing to open. The double click on the grid comes here too and relies
    // on the same check.
    if (SQL_c->recNo() < 0) return;
    auto* d = new TBGZX_KHLDXX(this);
    // The dialog is shown without waiting for it, so it outlives this function and deletes itself
    // when closed.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->Var_YinYong = QStringLiteral("1");
    d->Label1->setText(SQL_c->fieldByName(QStringLiteral("I_LaiDianHaoMa")).asString());
    d->Label17->setText(SQL_c->fieldByName(QStringLiteral("T_LaiDianShiJian")).asString() + QStringLiteral("打入电话"));
    d->show();
}

// ---- appliance -----------------------------------------------------------------

void TWXYW_QTYWJD::SpeedButton12Click() {
    const QString t = searchTerm(Edit13, Edit13->text(), QStringLiteral("请输入电器相关信息"));
    if (t.isEmpty()) return;
    ClientDataSet* q = Tdata->GOSQL;
    // An appliance is found by its number or by its machine code, compared for equality. If both
    // columns give hits in different rows, the lowest ID wins.
    q->query(QStringLiteral("SELECT * FROM ") + kArchive + QStringLiteral(" WHERE I_DQBH = ? OR C_JXBM = ? ORDER BY ID"),
             {t, t});
    if (q->recordCount() > 0) {
        q->first();
        auto f = [q](const char* c) { return q->fieldByName(QLatin1String(c)).asString(); };
        Edit5->setText(f("I_DQBH"));
        // The id and the number are taken from the same row and kept together. order() sends the
        // id only while Edit5 still shows that number.
        m_archiveId = f("ID");
        m_archiveNumber = f("I_DQBH").trimmed();
        ComboBox17->setEditText(f("C_DQLB"));
        ComboBox18->setEditText(f("C_DQPZ"));
        ComboBox19->setEditText(f("C_DQXH"));
        ComboBox20->setEditText(f("C_JXBM"));
    } else {
        // Nothing found: the pane goes back to a new appliance under the order's number. With the
        // id cleared and the proposal equal to the box, applianceProposed holds again, and the
        // entry list below is closed rather than filled from another archive.
        m_archiveId.clear();
        m_proposedAppliance = m_number;
        Edit5->setText(m_number);
        for (QComboBox* b : {ComboBox17, ComboBox18, ComboBox19, ComboBox20}) b->setEditText(QString());
    }
    CL_ChaXun_SQL_e();
}

void TWXYW_QTYWJD::SpeedButton13Click() {
    OpenerWriters::open<TWZYWPZ_DQLBGL>(this, QStringLiteral("0"), QStringLiteral("电器类别选择"));
}

// The dialog is started from the category shown in the pane, so the person does not choose it
// twice. The model dialog below is started from the kind in the same way.
void TWXYW_QTYWJD::SpeedButton14Click() {
    OpenerWriters::open<TWZYWPZ_DQPZGL>(this, QStringLiteral("0"), QStringLiteral("电器品种选择"),
                                        [this](TWZYWPZ_DQPZGL& d) { d.ComboBox1->setEditText(text(ComboBox17)); });
}

void TWXYW_QTYWJD::SpeedButton15Click() {
    OpenerWriters::open<TWZYWPZ_DQXHGL>(this, QStringLiteral("0"), QStringLiteral("电器型号选择"),
                                        [this](TWZYWPZ_DQXHGL& d) { d.ComboBox1->setEditText(text(ComboBox18)); });
}

void TWXYW_QTYWJD::SpeedButton22Click() {
    OpenerWriters::open<TWZYWPZ_DQGZGL>(this, QStringLiteral("0"), QStringLiteral("电器故障选择"));
}

void TWXYW_QTYWJD::CL_ChaXun_SQL_e() {
    // The window's own proposal has no archive yet, whoever else may hold
    // its number: no entries of another's archive to show or change.
    if (applianceProposed()) {
        SQL_e->close();
        showEntryDetail();
        return;
    }
    // Entries belong to the appliance number, not to the archive row's id, so a number typed
    // without a search also lists its entries.
    SQL_e->query(QStringLiteral("SELECT * FROM ") + kArchiveEntries + QStringLiteral(" WHERE I_DQBH = ? ORDER BY ID"),
                 {Edit5->text().trimmed()});
    showEntryDetail();
}

void TWXYW_QTYWJD::showEntryDetail() {
    // A closed dataset counts as empty. Rows without a current one still enable the grid, but the
    // two detail boxes stay blank.
    const bool any = SQL_e->active() && SQL_e->recordCount() > 0;
    DBGrid4->setEnabled(any);
    SpeedButton17->setEnabled(any);
    SpeedButton18->setEnabled(any);
    Edit14->setText(any && SQL_e->recNo() >= 0 ? SQL_e->fieldByName(QStringLiteral("C_MC")).asString() : QString());
    Edit15->setText(any && SQL_e->recNo() >= 0 ? SQL_e->fieldByName(QStringLiteral("C_SM")).asString() : QString());
}

void TWXYW_QTYWJD::SpeedButton17Click() {
    if (SQL_e->recNo() < 0) return;
    if (!ui::ask(QStringLiteral("是否删除当前自定信息"))) return;
    // Id and name are read before the delete, as the log text needs the name and the dataset is
    // reloaded afterwards.
    const QVariant id = SQL_e->fieldByName(QStringLiteral("ID")).value();
    const QString name = SQL_e->fieldByName(QStringLiteral("C_MC")).asString().trimmed();
    // The delete and its log row together or not at all.
    bool gone = false;
    inTransaction([&] {
        gone = deleteRowsChecked(kArchiveEntries, QStringLiteral("ID = ?"), {id});
        if (gone) CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除档案自定信息") + name, QStringLiteral("删除成功"));
    });
    if (!gone) {
        // The result is told only after the transaction has ended. A message box inside it would
        // keep the transaction open until the person answered.
        ui::error(QStringLiteral("删除自定信息失败"));
        return;
    }
    ui::info(QStringLiteral("删除自定信息成功"));
    CL_ChaXun_SQL_e();
}

// ---- history -------------------------------------------------------------------

void TWXYW_QTYWJD::listHistory(const QString& where, const QVariantList& params) {
    // where goes into the statement as it stands, so it must be fixed text with ? marks, and
    // params must hold one value for each mark. Values typed by the person belong in params.
    SQL_d->query(QStringLiteral("SELECT * FROM ") + kMaster + QStringLiteral(" WHERE ") + where
                     + QStringLiteral(" ORDER BY ID"),
                 params);
    const bool any = SQL_d->recordCount() > 0;
    SpeedButton20->setEnabled(any);
    SpeedButton21->setEnabled(any);
}

void TWXYW_QTYWJD::PageControl2Change() {
    // Runs on each switch of the tab and lists the orders of the appliance or of the customer
    // shown at that moment, so a later change of either shows after the next switch.
    listHistory(QStringLiteral("I_DQBH = ? OR I_KHBH = ?"), {Edit5->text().trimmed(), Edit1->text().trimmed()});
}

void TWXYW_QTYWJD::SpeedButton19Click() {
    const QString t = searchTerm(Edit16, Edit16->text(), QStringLiteral("请输入查询信息"));
    if (t.isEmpty()) return;
    // Seven columns are compared with the same term, and the seven copies below have to match the
    // number of ? marks.
    listHistory(QStringLiteral("I_YWBH = ? OR I_KHBH = ? OR C_KHXM = ? OR I_KHDH = ? OR I_KHSJ = ? OR I_DQBH = ? "
                               "OR C_JXBM = ?"),
                {t, t, t, t, t, t, t});
}

void TWXYW_QTYWJD::SpeedButton20Click() {
    if (SQL_d->recNo() < 0) return;
    if (!ui::ask(QStringLiteral("是否将此历史工单自动添加到新工单"))) return;
    // Read first, because the customer search below can ask a question and open another dialog
    // before the appliance's turn comes.
    const QString appliance = SQL_d->fieldByName(QStringLiteral("I_DQBH")).asString();
    Edit3->setText(SQL_d->fieldByName(QStringLiteral("I_KHBH")).asString());
    // Both halves are taken over through the ordinary searches, so the row ids, the numbers and
    // the entry list are set just as after a search by hand. If the customer is no longer found,
    // the search asks whether to pick one.
    SpeedButton3Click();
    Edit13->setText(appliance);
    SpeedButton12Click();
}

// ---- carry-in pane -------------------------------------------------------------

void TWXYW_QTYWJD::SpeedButton23Click() { GroupBox3->show(); }

void TWXYW_QTYWJD::SpeedButton24Click() {
    if (ui::ask(QStringLiteral("是否清空随机附件"))) Edit17->clear();
}

void TWXYW_QTYWJD::SpeedButton25Click() {
    const QString entry = ComboBox23->currentText() + ComboBox24->currentText();
    // Entries are added one after another with six spaces between them: a first entry ending in 1条
    // stands alone, and a second one ending in 1个 follows after the gap. The result is plain text
    // and can be edited in the box.
    Edit17->setText(Edit17->text().isEmpty() ? entry : Edit17->text() + QStringLiteral("      ") + entry);
}

void TWXYW_QTYWJD::SpeedButton27Click() {
    PaymentPreset p;
    p.callerCode = QStringLiteral("4");
    p.direction = QStringLiteral("收入");
    p.caption = windowTitle();
    p.party = cashbook::Party::Customer;
    // Empty for a customer who has no stored row yet; in that case only the name identifies the
    // party to the dialog.
    p.partyKey = KeHuID;
    p.partyName = ComboBox2->currentText();
    p.item = QStringLiteral("送机业务预收款");
    p.summary = QStringLiteral("客户") + ComboBox2->currentText() + QStringLiteral("送修") + text(ComboBox17)
                + QStringLiteral("预收款");
    // The quote is only the starting value for the payment. What the person confirms comes back in
    // the result and may differ.
    p.amount = Edit18->text();
    p.invoiceAmount = Edit18->text();
    p.invoiceNumber = m_number;
    p.directOnly = true;
    // Booked with the order, in its transaction: a prepayment never stands
    // for an order that was not stored.
    p.bookedByOpener = true;
    const PaymentResult r = TCWGL_ZJSZ::ShouZhi(this, p);
    // The result replaces whatever was confirmed before. Opening the dialog again and leaving it
    // without an entry therefore drops the earlier prepayment, and the box goes back to 0 along
    // with it.
    m_prepayment = r.entry;
    Edit9->setText(r.entry ? r.amount : QStringLiteral("0"));
}

// ---- appointment pane ----------------------------------------------------------

QString TWXYW_QTYWJD::appointmentKind() const {
    using repair::Kind;
    // 维修 is the fallback: it applies whenever neither of the other two buttons is checked.
    return repair::orderKind(RadioButton4->isChecked()   ? Kind::YuYueAnZhuang
                             : RadioButton5->isChecked() ? Kind::YuYueChaiJi
                                                         : Kind::YuYueWeiXiu)
        .name;
}

void TWXYW_QTYWJD::RadioButtonKindClick() {
    // The lookup by name returns a pointer that is used without a check. The name here comes from
    // the table of kinds itself, so it is found; a name from elsewhere would need a check first.
    const repair::OrderKind& k = *repair::orderKind(appointmentKind());
    // The old text is a fault or a category, depending on the kind chosen before, and would be
    // wrong under the new label.
    ComboBox28->clear();
    ComboBox28->setEditText(QString());
    ComboBox33->clear();
    Label40->setText(k.jobLabel);
    ComboBox33->addItems(k.orderKinds);
    // A click on a kind preselects its first order kind. In a newly built window nothing is
    // selected, and save() refuses an appointment until one is chosen.
    ComboBox33->setCurrentIndex(0);
}

void TWXYW_QTYWJD::ComboBox29Change() {
    ComboBox30->clear();
    ComboBox30->addItems(hoursOf(ComboBox29->currentText()));
    // Adding the hours selects the first one. It is blanked again, so that an hour is stored only
    // if the person picks or types it.
    ComboBox30->setEditText(QString());
}

// ---- closing -------------------------------------------------------------------

void TWXYW_QTYWJD::ToolButton15Click() { close(); }

// ---- the saves -----------------------------------------------------------------

intake::Order TWXYW_QTYWJD::order(const QString& kind) const {
    // A plain copy of the controls without any query. Both panes are filled in whatever the kind,
    // and the kind decides which of them counts. It must name a known kind, since its table entry
    // is read without a check at the end.
    intake::Order o;
    o.kind = kind;
    o.number = m_number;
    o.key = m_key.text();
    intake::CustomerPane& c = o.customer;
    c.number = Edit1->text();
    c.name = ComboBox2->currentText();
    // This is the form of address, 先生 or 小姐, from the box beside the name. The postal address goes
    // into street.
    c.address = ComboBox3->currentText();
    c.category = ComboBox1->currentText();
    c.phone = Edit2->text();
    c.mobile = Edit4->text();
    c.qq = Edit6->text();
    c.email = Edit7->text();
    c.region = ComboBox4->currentText();
    c.street = Edit8->text();
    c.remark = Edit10->text();
    c.created = dateText(DateTimePicker1->date());
    c.autoAdd = CheckBox1->isChecked();
    // Only the row found is changed, and only while its number is shown.
    if (!KeHuID.isEmpty() && c.number.trimmed() == m_customerNumber) c.id = KeHuID;
    // Id and proposal exclude each other, because one needs KeHuID set and the other needs it
    // empty. With neither, the number was typed by the person, and the service gets it without a
    // row or a proposal to go by.
    c.proposed = customerProposed();
    intake::AppliancePane& a = o.appliance;
    a.number = Edit5->text();
    a.category = text(ComboBox17);
    a.kind = text(ComboBox18);
    a.model = text(ComboBox19);
    a.machineCode = text(ComboBox20);
    // As for the customer: the archive row counts only while the number it was found with is still
    // in the box.
    if (!m_archiveId.isEmpty() && a.number.trimmed() == m_archiveNumber) a.id = m_archiveId;
    a.proposed = applianceProposed();
    intake::CarryInPane& p = o.carryIn;
    p.fault = text(ComboBox22);
    p.accessories = Edit17->text();
    p.priority = ComboBox25->currentText();
    p.quote = Edit18->text();
    p.prepayment = Edit9->text();
    p.pickupDate = dateText(DateTimePicker2->date());
    p.pickupTime = DateTimePicker3->time().toString(QStringLiteral("hh:mm"));
    p.completion = ComboBox26->currentText();
    p.remark = Edit19->text();
    p.orderKind = ComboBox27->currentText();
    intake::AppointmentPane& v = o.appointment;
    v.job = text(ComboBox28);
    v.date = dateText(DateTimePicker4->date());
    v.period = ComboBox29->currentText();
    v.hour = ComboBox30->currentText();
    v.limit = ComboBox31->currentText();
    v.quote = Edit20->text();
    v.manner = ComboBox32->currentText();
    v.route = Edit21->text();
    v.remark = Edit22->text();
    v.orderKind = ComboBox33->currentText();
    // A confirmed prepayment travels with a carry-in only. For an appointment it stays behind in
    // m_prepayment, and the window tells of it before it is given up.
    if (!repair::orderKind(kind)->appointment) o.prepayment = m_prepayment;
    return o;
}

void TWXYW_QTYWJD::ToolButton14Click() {
    ui::guarded([this] { save(repair::orderKind(repair::Kind::SongXiu).name); });
}

void TWXYW_QTYWJD::ToolButton6Click() {
    ui::guarded([this] { save(appointmentKind()); });
}

void TWXYW_QTYWJD::save(const QString& kindName) {
    // Both callers pass names taken from the table of kinds, so the lookup succeeds. The entry
    // supplies the wording of the questions and messages and tells whether the appointment pane
    // applies.
    const repair::OrderKind& k = *repair::orderKind(kindName);
    const QString renumbered = QStringLiteral("当前工单编号已存在，系统将会自动生成另一编号");
    const auto moveTo = [this](const QString& number) {
        // The window's own proposals follow the order; a customer or
        // appliance found or typed keeps its number.
        if (customerProposed() && Edit1->text() == m_number) {
            Edit1->setText(number);
            m_proposedCustomer = number;
        }
        if (applianceProposed() && Edit5->text() == m_number) {
            Edit5->setText(number);
            m_proposedAppliance = number;
        }
        // This comes last, because the tests above compare the boxes with the old m_number.
        // Changing it earlier would leave the customer and appliance proposals behind.
        setNumber(number);
    };
    // Stored by a try whose end was never heard: told, and not stored again
    // (its number is taken, but by this order).
    const QString before = storedUnderKey(Tdata->GOSQL, m_key.text());
    if (!before.isEmpty()) {
        storedBefore(before);
        return;
    }
    intake::OrderIntake service;
    // The number was drawn when the order was started and may have been used since. Checking it
    // now lets the person see the new number before confirming. It can still be taken before the
    // store, which is handled after service.save.
    if (service.numberTaken(m_number)) {
        ui::warn(renumbered);
        // A newly drawn number can be the old one or one already used as well, so it is counted on
        // until it is free. If the taken number ends in 5 and is drawn again, the next is tried,
        // and if that is used, the one after it.
        QString next = XinBianHao(repair::kOrderPrefix);
        while (next == m_number || service.numberTaken(next)) next = nextBianHao(next);
        moveTo(next);
    }
    // Required for an appointment only; a carry-in may be saved without an order kind.
    if (k.appointment && ComboBox33->currentText().isEmpty()) {
        ui::error(QStringLiteral("请选择业务类别"));
        return;
    }
    // The quote is stored as money: an amount or nothing.
    QLineEdit* quote = k.appointment ? Edit20 : Edit18;
    // Only the success of the reading matters here: the parsed amount is not used further, and
    // order() takes the text of the box. An empty quote skips the check.
    qint64 quoted = 0;
    if (!quote->text().trimmed().isEmpty()
        && !money::readBox(quote, QStringLiteral("预报价"), money::Kind::Amount, &quoted))
        return;
    // Declining stores nothing, but a number changed above stays changed.
    if (!ui::ask(k.addQuestion)) return;

    // Built after the renumbering, so it carries the final number and the proposals that moved
    // with it.
    const intake::Order o = order(kindName);
    const intake::Saved s = service.save(o, cashbook::Operator::current(), session::czyId());
    // The check at the top can miss an earlier try that finished only after it. The service
    // reports that case by the same key, and it ends in the same way.
    if (s.storedBefore) {
        storedBefore(s.number);
        return;
    }
    // Nothing is reset on a failure: the key, the number, the controls and the confirmed
    // prepayment all stay. The person can correct the cause and try again as the same order.
    if (!s.saved) {
        // The prepayment could not be booked: nothing of the order was stored.
        if (s.icon == ui::Icon::Warning)
            ui::warn(s.message);
        else
            ui::error(s.message.isEmpty() ? k.addFailure : s.message);
        return;
    }
    if (s.number != o.number) {
        // Taken in the meantime; told by what holds it.
        ui::warn(movedOnText(s.heldBy));
        moveTo(s.number);
    }
    // A carry-in prepayment is booked with a carry-in only: an appointment
    // leaves it confirmed and unbooked.
    if (!k.appointment) {
        m_prepayment.reset();
        Edit9->setText(s.prepayment);
    }
    // Set before printing. If the slip fails with an exception, the order still counts as stored
    // and closing does not ask whether to give it up.
    m_saved = true;

    if (ui::ask(k.printQuestion)) printSlip(o, s);
    if ((k.appointment ? CheckBox3 : CheckBox2)->isChecked()) {
        // Only an appointment can still hold a prepayment here. It is told now because
        // CL_XinDanHao drops it without a word; on the other path close() leads to the same
        // message in closeEvent.
        if (m_prepayment)
            ui::info(QStringLiteral("当前工单没有保存，预收款") + Edit9->text() + QStringLiteral("元没有入账"));
        CL_XinDanHao();
    } else {
        close();
    }
}

// The order a try whose end was never heard stored, its prepayment with
// it: told, its number shown, nothing stored again.
void TWXYW_QTYWJD::storedBefore(const QString& number) {
    // The cash entry was booked by the earlier try, so keeping it would announce it as unbooked at
    // the close. The key is not renewed: pressing save again finds the same order and ends here
    // once more.
    m_prepayment.reset();
    m_saved = true;
    setNumber(number);
    ui::warn(storedBeforeText(number));
}

void TWXYW_QTYWJD::printSlip(const intake::Order& o, const intake::Saved& s) {
    const repair::OrderKind& k = *repair::orderKind(o.kind);
    const intake::CustomerPane& c = o.customer;
    const intake::AppliancePane& a = o.appliance;
    const QString gap = QStringLiteral("      ");
    // What the save may have changed is taken from s: the order, customer and appliance numbers,
    // and further down the prepayment. The rest comes from o, the copy made before the save, so
    // the slip shows what was stored even though the window goes on to change.
    QStringList lines{
        QStringLiteral("单号：") + s.number,
        QStringLiteral("操作员：") + session::operatorName(),
        QStringLiteral("客户编号：") + s.customerNumber,
        QStringLiteral("客户姓名：") + intake::withAddress(c.name, c.address),
        QStringLiteral("日期：") + todayText(),
        QStringLiteral("联系方式：") + c.phone + QStringLiteral("  ") + c.mobile,
        QStringLiteral("详细地址：") + c.street,
        QStringLiteral("电器编号：") + s.applianceNumber + gap + QStringLiteral("电器类别：") + a.category + gap
            + QStringLiteral("电器品种：") + a.kind + gap + QStringLiteral("电器型号：") + a.model,
    };
    if (!k.appointment) {
        const intake::CarryInPane& p = o.carryIn;
        lines << QStringLiteral("机心编码：") + a.machineCode + gap + QStringLiteral("随机附件：") + p.accessories
              << QStringLiteral("送修故障：") + p.fault
              << QStringLiteral("工单类别：") + p.orderKind + QStringLiteral("        优先方式：") + p.priority + gap
                     + QStringLiteral("预报价：") + p.quote + QStringLiteral("元") + gap + QStringLiteral("预收款：")
                     + s.prepayment + QStringLiteral("元")
              << QStringLiteral("预取时间：") + p.pickupDate + QStringLiteral("  ") + p.pickupTime + gap
                     + QStringLiteral("完成：") + p.completion
              << QStringLiteral("其它说明：") + p.remark << QStringLiteral("盖章处");
    } else {
        const intake::AppointmentPane& p = o.appointment;
        // The summary label has no text after it and the amount received is a line of underscores:
        // both are blanks for the job itself, since an appointment is printed before the work is
        // done.
        lines << k.jobLabel + QStringLiteral("：") + p.job << k.summaryLabel + QStringLiteral("：")
              << QStringLiteral("业务方式：") + p.manner + gap + QStringLiteral("详细路线：") + p.route
              << QStringLiteral("业务类别：") + p.orderKind + QStringLiteral("        预约时间：") + p.date
                     + QStringLiteral("  ") + p.period + p.hour + gap + QStringLiteral("实收金额：_________元")
              << QStringLiteral("其它说明：") + p.remark << QStringLiteral("客户签名：___________");
    }
    WTWH_DYTYMB->DaYinXieYi(k.slipTemplate, lines);
}

// ---- what the archive dialogs need ---------------------------------------------

void TWXYW_QTYWJD::SpeedButton16Click() {
    // An entry hangs on an appliance number, so without one there is nothing to attach it to.
    if (Edit5->text().isEmpty()) {
        ui::error(QStringLiteral("请输入电器编号"));
        Edit5->setFocus();
        return;
    }
    // The window's own proposal is no stored archive, whoever else may hold
    // its number.
    bool found = false;
    if (!applianceProposed()) {
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("SELECT ID FROM ") + kArchive + QStringLiteral(" WHERE I_DQBH = ?"), {Edit5->text().trimmed()});
        found = q->recordCount() > 0;
        q->close();
    }
    // With a stored archive the entry dialog opens at once, in mode 1 for adding and therefore
    // without an entry id. Otherwise the archive has to be created first, and the entry is added
    // by a further click.
    if (found) {
        openArchiveEntry(QStringLiteral("1"), QString());
        return;
    }
    if (!ui::ask(QStringLiteral("当前电器档案不存在，是否添加当前电器档案"))) return;
    // Saved or not, the editor's appliance comes over into this order.
    TWXYW_DQDAXX::open(this, QStringLiteral("1"), QStringLiteral("1"), QString(), [this](RecordDialog& d) {
        auto* editor = qobject_cast<TWXYW_DQDAXX*>(&d);
        if (!editor) return;
        const TWXYW_DQDAXX::Appliance a = editor->appliance();
        // The pane now shows the editor's appliance, which is not the row a search may have found
        // before. Without the id the order refers to it by number, and applianceProposed holds
        // only if that number happens to be the window's own proposal.
        m_archiveId.clear();
        Edit5->setText(a.number);
        ComboBox17->setEditText(a.category);
        ComboBox18->setEditText(a.kind);
        ComboBox19->setEditText(a.model);
        ComboBox20->setEditText(a.code);
    });
}

void TWXYW_QTYWJD::SpeedButton18Click() {
    if (SQL_e->recNo() < 0) return;
    // Mode 2 changes an existing entry and so needs its id, unlike the add above.
    openArchiveEntry(QStringLiteral("2"), SQL_e->fieldByName(QStringLiteral("ID")).asString());
}

void TWXYW_QTYWJD::openArchiveEntry(const QString& mode, const QString& id) {
    // The appliance number is taken from the box at the moment of opening. The callback lists the
    // entries again, so the grid shows what the dialog changed.
    RecordDialog::showOpened(new TWXYW_DAZDXX(this), this, {mode, QStringLiteral("1"), id, Edit5->text().trimmed(), QString()},
                             [this](RecordDialog&) { CL_ChaXun_SQL_e(); });
}

void TWXYW_QTYWJD::SpeedButton21Click() {
    // No history row is current, so there is no order number to open the record with.
    if (SQL_d->recNo() < 0) return;
    TWXYW_DQWXDA::open(this, SQL_d->fieldByName(QStringLiteral("I_YWBH")).asString().trimmed());
}
