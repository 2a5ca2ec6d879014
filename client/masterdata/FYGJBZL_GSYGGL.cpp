/*
 * Lists the employees with their departments and, for the current employee, five pages of
 * sub-records and a page of commission rules. ListWindow is driven by the configurations built at
 * the top; a load of the list and a move to another row both end in CL_TongJi_SQL, which reads the
 * pages again by C_YuanGongID. Operations arrive as codes in CL_GongNeng, while each sub-page
 * opens its dialog through openPage and is reloaded by a callback. Commission rules are edited in
 * a panel beside their grid: 添加 or 修改 sets TiChengGongNeng, and 确定 checks, writes and reads the
 * rules again.
 */
#include "client/masterdata/FYGJBZL_GSYGGL.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Frame.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FYGJBZL_YGGZLLGL.h"
#include "client/masterdata/FYGJBZL_YGGZPZ.h"
#include "client/masterdata/FYGJBZL_YGJYPXGL.h"
#include "client/masterdata/FYGJBZL_YGJZDZGL.h"
#include "client/masterdata/FYGJBZL_YGLXFSGL.h"
#include "client/masterdata/FYGJBZL_YGLXGL.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TYGJBZL_GSYGGL* YGJBZL_GSYGGL = nullptr;

const QString TYGJBZL_GSYGGL::kTable = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString TYGJBZL_GSYGGL::kCommissionTable = QStringLiteral("YGJBZL_YuanGongYeWuTiCheng_SJB");

namespace {

const QString kEmployeeModule = QStringLiteral("公司员工管理");
// Used both to register the operation and in commissionAllowed, so the permission asked for is the
// one that was registered.
const QString kCommissionCode = QStringLiteral("14");
// This text is an item of ComboBox8, the value stored in C_FS and what ComboBox8Change compares
// with. Rows saved under the old wording would get the label for the quantity method if it were
// changed here alone.
const QString kPercent = QStringLiteral("百分比计算法");

ListConfig ygglConfig() {
    ListConfig s;
    s.caption = kEmployeeModule;
    s.table = TYGJBZL_GSYGGL::kTable;
    s.noun = QStringLiteral("员工");
    s.recordName = QStringLiteral("员工资料");
    s.fuzzyCaption = QStringLiteral("员工信息模糊方式查询");
    s.exactCaption = QStringLiteral("员工信息精确方式查询");
    s.fuzzyColumns = {QStringLiteral("C_YuanGongID"), QStringLiteral("C_XingMing"), QStringLiteral("C_JianMa"),
                      QStringLiteral("C_JiGuan"),     QStringLiteral("C_XingBie"),  QStringLiteral("C_MinZu"),
                      QStringLiteral("C_ShenFenZhengHao"), QStringLiteral("C_HuKouSuoZaiDi"),
                      QStringLiteral("C_ZiDing1"),    QStringLiteral("C_ZiDing2"),  QStringLiteral("C_ZiDing3"),
                      QStringLiteral("C_ZiDing4"),    QStringLiteral("C_ZiDing5")};
    s.dateColumn = QStringLiteral("T_ChuangJianRiQi");
    s.dayStatus = QStringLiteral("系统提示：{date}日共有创建 {n} 条员工信息。");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共有创建 {n} 条员工信息。");
    // The codes of the tools are the ones CL_GongNeng tests. Codes 9 to 13 must agree with the
    // code column of kPageWords, and 14 with the commission page; none of these six has a branch
    // in CL_GongNeng, since their work starts from the pages.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true, QStringLiteral("ToolButton2")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("删除"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("详细"), true, QStringLiteral("ToolButton5")),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("权限"), true, QStringLiteral("ToolButton27")),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("通信"), true, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::tool(QStringLiteral("8"), QStringLiteral("打印"), true, QStringLiteral("ToolButton8")).hide().withIssue(7),
        ListOperation::sub(QStringLiteral("9"), QStringLiteral("联系方式管理")),
        ListOperation::sub(QStringLiteral("10"), QStringLiteral("员工居住地址管理")),
        ListOperation::sub(QStringLiteral("11"), QStringLiteral("员工教育培训管理")),
        ListOperation::sub(QStringLiteral("12"), QStringLiteral("员工工作履历管理")),
        ListOperation::sub(QStringLiteral("13"), QStringLiteral("员工工资配置管理")),
        ListOperation::sub(kCommissionCode, QStringLiteral("员工业务提成管理")),
    };
    s.detailCode = QStringLiteral("4");
    s.columns = {{QStringLiteral("C_YuanGongID"), QStringLiteral("编号"), 110},
                 {QStringLiteral("C_XingMing"), QStringLiteral("姓名"), 80},
                 {QStringLiteral("C_JiGuan"), QStringLiteral("籍贯"), 80},
                 {QStringLiteral("C_XingBie"), QStringLiteral("性别"), 50},
                 {QStringLiteral("C_MinZu"), QStringLiteral("民族"), 60},
                 {QStringLiteral("C_ShenFenZhengHao"), QStringLiteral("身份证号"), 150},
                 {QStringLiteral("C_HuKouSuoZaiDi"), QStringLiteral("户口所在地"), 180},
                 {QStringLiteral("T_ChuangJianRiQi"), QStringLiteral("创建日期"), 90}};
    s.exportTitle = QStringLiteral("公司员工");
    s.exportColumns = {{QStringLiteral("C_YuanGongID"), QStringLiteral("员工编号")},
                       {QStringLiteral("C_XingMing"), QStringLiteral("姓名")},
                       {QStringLiteral("C_JianMa"), QStringLiteral("简码")},
                       {QStringLiteral("C_JiGuan"), QStringLiteral("籍贯")},
                       {QStringLiteral("C_XingBie"), QStringLiteral("性别")},
                       {QStringLiteral("C_MinZu"), QStringLiteral("民族")},
                       {QStringLiteral("C_ShenFenZhengHao"), QStringLiteral("身份证号")},
                       {QStringLiteral("C_HuKouSuoZaiDi"), QStringLiteral("户口所在地")},
                       {QStringLiteral("M_YeWuJinE"), QStringLiteral("业务金额")},
                       {QStringLiteral("T_ChuangJianRiQi"), QStringLiteral("创建日期")},
                       {QStringLiteral("C_BeiZhu"), QStringLiteral("备注")}};
    s.reconnectOnActivate = true;
    s.treeTab = QStringLiteral("员工部门");
    // The same table that the department windows name as their kTable, written out here again: a
    // change of the name has to be made in each place.
    s.treeTable = QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB");
    s.treeKeyColumn = QStringLiteral("C_BuMenID");
    s.treeStatus = QStringLiteral("系统提示：当前部门 {n} 条员工信息。");
    return s;
}

// The five pages of sub-records: what each lists, searches, deletes and exports.
struct PageWords {
    const char* caption;
    const char* code;
    const char* table;
    const char* hint;
    const char* emptySearch;
    const char* noun;  // 删除 + noun: question, messages and log action
    // For the contact and residence pages this is a phone number column, for the other three the
    // row's ID. openPage passes the same column to the page's dialog, so the two have to be
    // changed together.
    const char* deleteKey;
    const char* logField;  // appended to the log action; none when empty
};

// The position in this array is the page's number throughout: pageConfig switches on it, the
// constructor adds the pages in this order, CL_TongJi_SQL_a to CL_TongJi_SQL_e use 0 to 4, and
// openPage chooses the dialog by it. Moving a row means changing all of these.
const PageWords kPageWords[] = {
    {"员工联系方式", "9", "YGJBZL_YuanGongLianXiFangShi_SJB", "请输入相关联系信息", "请输入相关联系信息", "联系方式",
     "I_LianXiHaoMa", "I_LianXiHaoMa"},
    {"员工居住地址", "10", "YGJBZL_YuanGongJuZhuDiZhi_SJB", "请输入居住方式", "请输入相关居住信息", "居住地址",
     "I_LianXiDianHua", "I_LianXiDianHua"},
    {"员工教育培训", "11", "YGJBZL_YuanGongJiaoYuPeiXun_SJB", "请输入相关教培方式信息", "请输入相关教培信息",
     "员工教育培训", "ID", "C_JiaoPeiFenLei"},
    {"员工工作履历", "12", "YGJBZL_YuanGongGongZuoLvLi_SJB", "请输入相关员工工作履历'", "请输入相关员工工作履历",
     "员工工作履历", "ID", ""},
    {"员工工资配置", "13", "YGJBZL_YuanGongGongZinPeiZhi_SJB", "请输入工资相关信息", "请输入工资配置相关信息",
     "员工工资配置", "ID", "C_Leibie"},
};

using Columns = QVector<GridColumn>;

// Combines the words of kPageWords[i] with the columns chosen in the switch. The owner column and
// field are both C_YuanGongID, which ties a page's rows to the employee current in the main list.
SubListConfig pageConfig(int i) {
    const PageWords& w = kPageWords[i];
    // QStringLiteral takes only literals, not the pointers kept in the array, so the words are
    // decoded from UTF-8 while running.
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    SubListConfig c;
    c.caption = u(w.caption);
    c.code = u(w.code);
    c.table = u(w.table);
    c.ownerColumn = QStringLiteral("C_YuanGongID");
    c.ownerField = QStringLiteral("C_YuanGongID");
    c.searchHint = u(w.hint);
    c.emptySearch = u(w.emptySearch);
    c.deleteKey = u(w.deleteKey);
    // 删除当前联系方式 / 删除联系方式成功 ...: the contact and residence
    // pages name their rows without "员工".
    c.deleteQuestion = QStringLiteral("是否删除当前") + u(w.noun);
    c.deleted = QStringLiteral("删除") + u(w.noun) + QStringLiteral("成功");
    c.deleteFailed = QStringLiteral("删除") + u(w.noun) + QStringLiteral("失败");
    c.deleteAction = QStringLiteral("删除") + u(w.noun);
    c.deleteActionField = u(w.logField);
    c.exportOwnerField = QStringLiteral("C_XingMing");
    c.exportTitle = u(w.caption);
    // Gives ComboBox1 for page 0 up to ComboBox5 for page 4. The commission page goes on with
    // ComboBox6, so a sixth page here would repeat a name.
    c.boxName = QStringLiteral("ComboBox%1").arg(i + 1);
    switch (i) {
    case 0:
        c.columns = {{QStringLiteral("C_LianXiFangShi"), QStringLiteral("联系方式"), 90},
                     {QStringLiteral("I_LianXiHaoMa"), QStringLiteral("联系号码"), 140},
                     {QStringLiteral("C_DiZhiWeiZhi"), QStringLiteral("地址位置"), 90},
                     {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 200}};
        c.exportColumns = c.columns;
        c.searchColumns = {QStringLiteral("C_LianXiFangShi"), QStringLiteral("I_LianXiHaoMa"), QStringLiteral("C_DiZhiWeiZhi")};
        break;
    case 1:
        c.columns = {{QStringLiteral("C_JuZhuFangShi"), QStringLiteral("居住方式"), 80},
                     {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("详细地址"), 200},
                     {QStringLiteral("I_YouZhengBianMa"), QStringLiteral("邮政编码"), 70},
                     {QStringLiteral("C_ZhuDiLianXiRen"), QStringLiteral("住地联系人"), 80},
                     {QStringLiteral("C_JuZhuGuanXi"), QStringLiteral("居住关系"), 80},
                     {QStringLiteral("D_JuZhuQiRi"), QStringLiteral("居住起日"), 90},
                     {QStringLiteral("D_JuZhuZhiRi"), QStringLiteral("居住止日"), 90},
                     {QStringLiteral("I_LianXiDianHua"), QStringLiteral("联系电话"), 110},
                     {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 160}};
        c.exportColumns = c.columns;
        c.searchColumns = {QStringLiteral("C_JuZhuFangShi"),   QStringLiteral("C_XiangXiDiZhi"),
                           QStringLiteral("I_YouZhengBianMa"), QStringLiteral("C_ZhuDiLianXiRen"),
                           QStringLiteral("C_JuZhuGuanXi"),    QStringLiteral("I_LianXiDianHua")};
        break;
    case 2:
        c.columns = {{QStringLiteral("C_JiaoPeiFenLei"), QStringLiteral("教培分类"), 80},
                     {QStringLiteral("C_JiaoPeiFangShi"), QStringLiteral("教培方式"), 80},
                     {QStringLiteral("C_ZhuanYeNeiRong"), QStringLiteral("专业/内容"), 140},
                     {QStringLiteral("C_XueYuanJiGou"), QStringLiteral("学院/机构"), 140},
                     {QStringLiteral("C_ZeRenDaoShi"), QStringLiteral("责任导师"), 80},
                     {QStringLiteral("D_KaiShiRiQi"), QStringLiteral("开始日期"), 90},
                     {QStringLiteral("D_JieShiRiQi"), QStringLiteral("结束日期"), 90},
                     {QStringLiteral("M_PeiXunFei"), QStringLiteral("培训费"), 70},
                     {QStringLiteral("C_ZhiFuRen"), QStringLiteral("支付人"), 70},
                     {QStringLiteral("F_ZiFuBiLv"), QStringLiteral("自付比率"), 70},
                     {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 140}};
        c.exportColumns = c.columns;
        c.searchColumns = {QStringLiteral("C_JiaoPeiFenLei"), QStringLiteral("C_JiaoPeiFangShi"),
                           QStringLiteral("C_ZhuanYeNeiRong"), QStringLiteral("C_XueYuanJiGou"),
                           QStringLiteral("C_ZeRenDaoShi")};
        break;
    // The braces give tail its own scope; without them the jump to default would cross its
    // initialization, which C++ does not allow.
    case 3: {
        const Columns tail = {{QStringLiteral("C_GongZuoDanWei"), QStringLiteral("工作单位"), 140},
                              {QStringLiteral("C_ZhiWei"), QStringLiteral("工作职位"), 80},
                              {QStringLiteral("C_GongZuoZhiZe"), QStringLiteral("工作职责"), 120},
                              {QStringLiteral("D_RuZhiRiQi"), QStringLiteral("入职日期"), 90},
                              {QStringLiteral("D_LiZhiRiQi"), QStringLiteral("离职日期"), 90},
                              {QStringLiteral("D_JieShuRiQi"), QStringLiteral("结束日期"), 90},
                              {QStringLiteral("C_SheangSiXingMing"), QStringLiteral("上司姓名"), 80},
                              {QStringLiteral("C_LianXiFangShi"), QStringLiteral("联系方式"), 110},
                              {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 140}};
        c.columns = Columns{{QStringLiteral("C_GongZuoXingZhi"), QStringLiteral("工作性质"), 80}} + tail;
        // The export numbers each row by its employee and calls the post 职位.
        c.exportColumns = Columns{{QStringLiteral("C_YuanGongID"), QStringLiteral("编号")},
                                  {QStringLiteral("C_GongZuoXingZhi"), QStringLiteral("工作性质")}} + tail;
        // In the export list 编号 is at 0, 工作性质 at 1, 工作单位 at 2 and the post at 3. A column put in
        // before the post shifts this index. The grid keeps the title 工作职位, because its list was
        // put together separately from tail.
        c.exportColumns[3].title = QStringLiteral("职位");
        c.searchColumns = {QStringLiteral("C_GongZuoXingZhi"), QStringLiteral("C_GongZuoDanWei"),
                           QStringLiteral("C_ZhiWei"),         QStringLiteral("C_GongZuoZhiZe"),
                           QStringLiteral("C_SheangSiXingMing"), QStringLiteral("C_LianXiFangShi")};
        break;
    }
    default:
        c.columns = {{QStringLiteral("C_Leibie"), QStringLiteral("类别"), 100},
                     {QStringLiteral("M_JinE"), QStringLiteral("金额"), 90},
                     {QStringLiteral("C_FangShi"), QStringLiteral("方式"), 120},
                     {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 200}};
        // The wage export is not a copy of the grid: 方式 comes before 金额, and the titles become 项目
        // and 类型 for the same columns C_Leibie and C_FangShi.
        c.exportColumns = {{QStringLiteral("C_Leibie"), QStringLiteral("项目")},
                           {QStringLiteral("C_FangShi"), QStringLiteral("类型")},
                           {QStringLiteral("M_JinE"), QStringLiteral("金额")},
                           {QStringLiteral("C_BeiZhu"), QStringLiteral("备注")}};
        c.searchColumns = {QStringLiteral("C_Leibie"), QStringLiteral("C_FangShi")};
        break;
    }
    return c;
}

// A shown combo box: a pick list finds the text among its items, a typable
// one shows it as it is.
void showText(QComboBox* box, const QString& text) {
    // The two kinds of box need different calls, since Qt ignores setEditText on a box that is not
    // editable. In a pick list a text that is not an item gives index -1, which shows nothing;
    // that is how an empty text clears it.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

// A pick list takes only its items: it keeps the text shown when that is
// one of them, else shows its first item (also when it was a pick list
// already, emptied for an employee without rules), so what is saved is
// what is shown. A typable box shows any stored text.
void setPickList(QComboBox* box, bool pick) {
    // The text is taken before the box changes its kind, because once it is not editable
    // currentText gives the selected item instead of what was shown. For example, a stored method
    // that is neither of the two items of ComboBox8 is not found, and index 0, 百分比计算法, is
    // selected.
    const QString text = box->currentText();
    if (pick) {
        box->setEditable(false);
        const int at = box->findText(text);
        box->setCurrentIndex(at >= 0 ? at : 0);
    } else if (!box->isEditable()) {
        ui::makeTypable(box);
        box->setEditText(text);
    }
}

}  // namespace

// Tables whose rows hold the employee's record ID, each with the text that refuses the deletion.
// The list is kept apart from referencesByNumber because the column name does not tell the two
// apart: I_YuanGongID is compared with ID here but with C_YuanGongID there. A table put in the
// wrong list would be searched for the wrong value and its rows would not stop the deletion.
const QVector<RowReference>& TYGJBZL_GSYGGL::referencesById() {
    static const QVector<RowReference> refs = {
        {QStringLiteral("CWGL_YuanGongXianJinJieSuan_SJB"), QStringLiteral("I_YuanGongID"),
         QStringLiteral("当前员工现金结算还有数据存在，请先处理")},
        {QStringLiteral("CWGL_YuanGongXianJinJieZhi_SJB"), QStringLiteral("I_YuanGongID"),
         QStringLiteral("当前员工还有借支金额，请先处理")},
        {QStringLiteral("CWGL_YuanGongJiangFaXiangXi_SJB"), QStringLiteral("I_YuanGongID"),
         QStringLiteral("当前员工还有奖罚金额，请先处理")},
        {QStringLiteral("WXYW_YuanGongChanPinKuCunXiangXi_SJB"), QStringLiteral("C_CKID"),
         QStringLiteral("当前员工还有库存存在，请先处理")},
    };
    return refs;
}

const QVector<RowReference>& TYGJBZL_GSYGGL::referencesByNumber() {
    static const QVector<RowReference> refs = {
        {QStringLiteral("CWGL_YuanGongYeWuJinExiangXi_SJB"), QStringLiteral("I_YuanGongID"),
         QStringLiteral("当前员工还有业务没有结算，请先处理")},
    };
    return refs;
}

// Rows that go together with the employee instead of blocking the deletion. deleteEmployee matches
// every table here by C_YuanGongID, so a table added to the list needs that column. The five page
// tables are taken from kPageWords, which keeps the pages and the deletion on the same names.
const QStringList& TYGJBZL_GSYGGL::ownTables() {
    static const QStringList tables = {
        QStringLiteral("YGJBZL_YuanGongCaoZuoQuanXian_SJB"),
        QString::fromUtf8(kPageWords[0].table),
        QString::fromUtf8(kPageWords[1].table),
        QString::fromUtf8(kPageWords[2].table),
        QString::fromUtf8(kPageWords[3].table),
        QString::fromUtf8(kPageWords[4].table),
        kCommissionTable,
    };
    return tables;
}

TYGJBZL_GSYGGL::TYGJBZL_GSYGGL(QWidget* parent) : ListWindow(ygglConfig(), parent) {
    // The query has to exist before buildCommissionPage, which binds the commission grid to it.
    // Likewise followCommissionRows comes last, because it works on buttons that the page creates;
    // with no query open yet it switches them off.
    SQL_f = newFormDataSet(this);
    // The pages are appended in the order of i, so m_pages[i] is the page described by
    // kPageWords[i]. The handler captures i by value and so still knows its page after the loop
    // has ended.
    for (int i = 0; i < 5; ++i)
        m_pages << addSubList(pageConfig(i), [this, i](const QString& GongNeng, const QString&) { openPage(i, GongNeng); });
    PageControl2->addTab(buildCommissionPage(), QStringLiteral("员工业务提成"));
    followCommissionRows();
}

TYGJBZL_GSYGGL::~TYGJBZL_GSYGGL() {
    // The global pointer is cleared only if it means this window, so destroying another instance
    // does not take away the one in use.
    if (YGJBZL_GSYGGL == this) YGJBZL_GSYGGL = nullptr;
}

// --- loads ----------------------------------------------------------------------------

void TYGJBZL_GSYGGL::CL_GengXin() { CL_ChuShi(); }

// A load can put a different employee on the current row without the user moving, so it refreshes
// the pages just as CL_HangGenSui does for a move.
void TYGJBZL_GSYGGL::rowsLoaded(Origin) { CL_TongJi_SQL(); }

void TYGJBZL_GSYGGL::CL_HangGenSui() { CL_TongJi_SQL(); }

// The one place where everything that depends on the current employee is brought up to date. The
// first five steps reload the sub-pages; the commission rules are not a sub-list of ListWindow and
// have their own query in CL_ChaXun_SQL_f. A new page that follows the employee has to be added
// here.
void TYGJBZL_GSYGGL::CL_TongJi_SQL() {
    updateRowButtons();
    CL_TongJi_SQL_a();
    CL_TongJi_SQL_b();
    CL_TongJi_SQL_c();
    CL_TongJi_SQL_d();
    CL_TongJi_SQL_e();
    CL_ChaXun_SQL_f();
}

void TYGJBZL_GSYGGL::CL_TongJi_SQL_a() { m_pages[0]->reload(); }
void TYGJBZL_GSYGGL::CL_TongJi_SQL_b() { m_pages[1]->reload(); }
void TYGJBZL_GSYGGL::CL_TongJi_SQL_c() { m_pages[2]->reload(); }
void TYGJBZL_GSYGGL::CL_TongJi_SQL_d() { m_pages[3]->reload(); }
void TYGJBZL_GSYGGL::CL_TongJi_SQL_e() { m_pages[4]->reload(); }

// --- operations -------------------------------------------------------------------------

void TYGJBZL_GSYGGL::CL_GongNeng(const QString& code) {
    // The code of the operation and the mode given to the record dialog are different things. They
    // agree for 添加 (1) and 修改 (2), but 详细 is operation 4 and opens the dialog in mode 0. A code
    // without a branch does nothing.
    if (code == QLatin1String("1")) {
        openRecord(QStringLiteral("1"), QStringLiteral("公司员工添加"));
    } else if (code == QLatin1String("2")) {
        openRecord(QStringLiteral("2"), QStringLiteral("公司员工修改"));
    } else if (code == QLatin1String("3")) {
        deleteEmployee();
    } else if (code == QLatin1String("4")) {
        openRecord(QStringLiteral("0"), QStringLiteral("公司员工详细"));
    } else if (code == QLatin1String("5")) {
        // In the employee table CTQX holds the role, while the department table uses the same
        // column name for a path. A super administrator is told so and the permission editor is
        // not opened.
        if (current(QStringLiteral("CTQX")) == kSuperAdminRole) {
            ui::warn(QStringLiteral("当前员工是超级管理员，享有一切权限"));
            return;
        }
        kit::editPermissions(current(QStringLiteral("C_YuanGongID")), current(QStringLiteral("C_XingMing")));
    } else if (code == QLatin1String("6")) {
        TYGJBZL_YGLXGL::open(current(QStringLiteral("C_YuanGongID")));
    } else if (code == QLatin1String("7")) {
        CL_DaoChu();
    }
}

void TYGJBZL_GSYGGL::openRecord(const QString& GongNeng, const QString& caption) {
    // An add passes an empty number, so the dialog is not given the employee who happens to be
    // selected in the list.
    const QString number = GongNeng == QLatin1String("1") ? QString() : current(QStringLiteral("C_YuanGongID"));
    // The record does not reload the list when it saves; 更新 does.
    TYGJBZL_YGXXXX::open(this, GongNeng, number, caption);
}

// Deletes the current employee: the tests of what refers to it, its own
// rows and the employee in one transaction, all or nothing.
void TYGJBZL_GSYGGL::deleteEmployee() {
    // Without a row there is no employee to name in the question. The role is tested next, so a
    // super administrator is refused before anything is asked.
    if (!SQL->active() || SQL->recordCount() == 0) return;
    if (current(QStringLiteral("CTQX")) == kSuperAdminRole) {
        ui::warn(QStringLiteral("当前员工是超级管理员，不能删除"));
        return;
    }
    // ID and number are both needed, since some tables refer to the employee by the one and some
    // by the other. They are read before the question and copied into the function below, which
    // therefore tests the employee the question named.
    const QString id = current(QStringLiteral("ID")).trimmed();
    const QString number = current(QStringLiteral("C_YuanGongID")).trimmed();
    const QString name = current(QStringLiteral("C_XingMing")).trimmed();
    if (!ui::ask(QStringLiteral("是否确定删除员工《编号：") + DataSetModel::cellText(number) + QStringLiteral("    姓名：")
                 + DataSetModel::cellText(name) + QStringLiteral("》的资料吗?")))
        return;
    // Returns the text that refuses the deletion, or an empty text to go on. For an employee with
    // ID 12 and number A07, the tables of referencesById are searched for 12 and those of
    // referencesByNumber for A07; the first refusal ends the work before any of the employee's own
    // rows are touched. Only then are the rows in ownTables deleted, by A07.
    const auto first = [id, number]() -> QString {
        QString refusal = referenceRefusal(referencesById(), id);
        if (refusal.isEmpty()) refusal = referenceRefusal(referencesByNumber(), number);
        if (!refusal.isEmpty()) return refusal;
        return deleteDependents(ownTables(), QStringLiteral("C_YuanGongID"), number,
                                QStringLiteral("当前员工还有其它基本配置信息没有删除，请先处理"));
    };
    deleteCurrentRow({QString(), QStringLiteral("删除员工资料") + name, ui::Icon::Error, first});
}

// --- sub-record pages ------------------------------------------------------------------------

// The page's record dialog, for the current employee and, to modify or
// view, the page's current row; it reloads the page when it saves.
void TYGJBZL_GSYGGL::openPage(int page, const QString& GongNeng) {
    const QString number = current(QStringLiteral("C_YuanGongID"));
    ClientDataSet* rows = m_pages[page]->rows;
    // Gives the key of the page's current row. It is empty for an add, and also when the page has
    // no current row, where recNo() is negative; that test comes before fieldByName so that no
    // field is read without a row.
    const auto row = [rows, GongNeng](const char* field) {
        return GongNeng == QLatin1String("1") || rows->recNo() < 0 ? QString()
                                                                    : rows->fieldByName(QLatin1String(field)).asString();
    };
    const RecordDialog::Refresh reload = [this, page](RecordDialog&) { m_pages[page]->reload(); };
    switch (page) {
    case 0:
        // Contacts are handed over by their number and residences by their phone, the later pages
        // by ID, the same keys as deleteKey in kPageWords.
        TYGJBZL_YGLXFSGL::open(this, GongNeng, number, row("I_LianXiHaoMa"), reload);
        break;
    case 1:
        TYGJBZL_YGJZDZGL::open(this, GongNeng, number, row("I_LianXiDianHua"), reload);
        break;
    case 2:
        TYGJBZL_YGJYPXGL::open(this, GongNeng, number, row("ID"), reload);
        break;
    case 3:
        // Every save reloads the page, a modification too.
        TYGJBZL_YGGZLLGL::open(this, GongNeng, number, row("ID"), reload);
        break;
    default:
        TYGJBZL_YGGZPZ::open(this, GongNeng, number, row("ID"), reload);
        break;
    }
}

// --- commission rules ------------------------------------------------------------------------

QWidget* TYGJBZL_GSYGGL::buildCommissionPage() {
    // Made without a parent: the constructor passes the page to addTab, and the tab widget then
    // owns it together with the children created below.
    auto* page = new QWidget;
    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("ToolBar8"));
    ComboBox6 = ui::typableBox(bar);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    ComboBox6->setMinimumWidth(180);
    ComboBox6->lineEdit()->setPlaceholderText(QStringLiteral("请输入相关提成方式"));
    bar->addWidget(ComboBox6);
    ToolButton59 = ui::addTextButton(bar, QStringLiteral("查询"), QStringLiteral("ToolButton59"));
    ToolButton61 = ui::addTextButton(bar, QStringLiteral("添加"), QStringLiteral("ToolButton61"));
    ToolButton62 = ui::addTextButton(bar, QStringLiteral("修改"), QStringLiteral("ToolButton62"));
    ToolButton63 = ui::addTextButton(bar, QStringLiteral("删除"), QStringLiteral("ToolButton63"));
    ToolButton66 = ui::addTextButton(bar, QStringLiteral("导出"), QStringLiteral("ToolButton66"));
    ToolButton67 = ui::addTextButton(bar, QStringLiteral("打印"), QStringLiteral("ToolButton67"));
    // Hides 打印, the button added last. A widget in a QToolBar is shown and hidden through its
    // action, not by itself. A button added after it would be the one hidden, so new ones belong
    // before it.
    bar->actions().constLast()->setVisible(false);

    DBGrid7 = new QTableView(page);
    DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
    DBGrid7->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid7->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(DBGrid7, SQL_f,
                       {{QStringLiteral("C_LB"), QStringLiteral("类别"), 130},
                        {QStringLiteral("C_FS"), QStringLiteral("方式"), 100},
                        {QStringLiteral("C_TC"), QStringLiteral("提成"), 70},
                        {QStringLiteral("C_BZ"), QStringLiteral("备注"), 200}});
    // Both filters are needed: an item view receives keys itself, but the mouse goes to its
    // viewport. eventFilter tests for exactly these two pairs.
    DBGrid7->installEventFilter(this);
    DBGrid7->viewport()->installEventFilter(this);

    Panel2 = new QWidget(page);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    ComboBox7 = new QComboBox(Panel2);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    // The chosen text is stored in C_LB as it stands and, with the employee's number, finds the
    // rule again. Rewording an item leaves the stored rules under the old text, and the same
    // category could then be added a second time.
    ComboBox7->addItems({QStringLiteral("送修维修业务提成"), QStringLiteral("预约维修业务提成"),
                         QStringLiteral("预约安装业务提成"), QStringLiteral("预约拆机业务提成")});
    ComboBox8 = new QComboBox(Panel2);
    ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
    ComboBox8->addItems({kPercent, QStringLiteral("数量比计算法")});
    Label5 = new QLabel(QStringLiteral("提成按金额的百分"), Panel2);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The wage run multiplies by the rate: only a number is taken.
    ui::makeNumberBox(Edit1);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    SpeedButton2 = new QPushButton(QStringLiteral("确定"), Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoDefault(false);
    auto* form = new QGridLayout(Panel2);
    form->addWidget(new QLabel(QStringLiteral("类别"), Panel2), 0, 0);
    form->addWidget(ComboBox7, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("方式"), Panel2), 1, 0);
    form->addWidget(ComboBox8, 1, 1, 1, 2);
    form->addWidget(Label5, 2, 0);
    form->addWidget(Edit1, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("计算"), Panel2), 2, 2);
    form->addWidget(new QLabel(QStringLiteral("备注"), Panel2), 3, 0);
    form->addWidget(Memo1, 3, 1, 1, 2);
    form->addWidget(SpeedButton2, 4, 2);
    Panel2->setFixedWidth(260);
    // The panel stays off until 添加 or 修改 has passed the permission check and switches it on.
    Panel2->setEnabled(false);

    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid7, 1);
    body->addWidget(Panel2);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addLayout(body, 1);

    connect(ToolButton59, &QToolButton::clicked, this, &TYGJBZL_GSYGGL::ToolButton59Click);
    connect(ToolButton61, &QToolButton::clicked, this, &TYGJBZL_GSYGGL::ToolButton61Click);
    connect(ToolButton62, &QToolButton::clicked, this, &TYGJBZL_GSYGGL::ToolButton62Click);
    connect(ToolButton63, &QToolButton::clicked, this, &TYGJBZL_GSYGGL::ToolButton63Click);
    connect(ToolButton66, &QToolButton::clicked, this, &TYGJBZL_GSYGGL::ToolButton66Click);
    connect(ToolButton67, &QToolButton::clicked, this, &TYGJBZL_GSYGGL::ToolButton67Click);
    // 确定 is guarded where it is connected; 删除 and 导出 guard the part of their own bodies that does
    // the work.
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, &TYGJBZL_GSYGGL::SpeedButton2Click);
    connect(ComboBox8, &QComboBox::activated, this, &TYGJBZL_GSYGGL::ComboBox8Change);
    // A choice from the list sends activated, while text that CL_TongJi_SQL_f puts into the
    // typable box sends editTextChanged. Both are connected so that the label follows a choice as
    // well as a stored method.
    connect(ComboBox8, &QComboBox::editTextChanged, this, &TYGJBZL_GSYGGL::ComboBox8Change);
    // The commission 添加 follows the employee grid.
    addRowWidget(ToolButton61);
    return page;
}

// Fills the form again after a key or mouse button is released on the commission grid, when the
// press has already been handled. Text typed into the form but not saved is replaced by the row's
// values. The event is then passed on, so the grid and ListWindow still receive it.
bool TYGJBZL_GSYGGL::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == DBGrid7 && e->type() == QEvent::KeyRelease) ||
        (watched == DBGrid7->viewport() && e->type() == QEvent::MouseButtonRelease))
        ui::guarded([this] { CL_TongJi_SQL_f(); });
    return ListWindow::eventFilter(watched, e);
}

void TYGJBZL_GSYGGL::CL_ChaXun_SQL_f() {
    // Rules are read by the employee's number, not by the record ID, as in the other tables listed
    // in ownTables. The form is filled straight afterwards, because its old content belongs to the
    // previous result.
    SQL_f->query(QStringLiteral("SELECT * FROM ") + kCommissionTable + QStringLiteral(" WHERE C_YuanGongID = ? ORDER BY ID"),
                 {current(QStringLiteral("C_YuanGongID")).trimmed()});
    CL_TongJi_SQL_f();
}

// Brings the buttons and the form in line with the current rule. Without a rule the form is
// emptied, so the values of the employee shown before do not stay behind.
void TYGJBZL_GSYGGL::CL_TongJi_SQL_f() {
    followCommissionRows();
    if (!SQL_f->active() || SQL_f->recordCount() == 0) {
        // At this point the boxes may be pick lists or typable, depending on whether 添加 or 修改 was
        // used before, so they are emptied through showText.
        for (QComboBox* box : {ComboBox7, ComboBox8}) showText(box, QString());
        Edit1->clear();
        Memo1->clear();
        return;
    }
    // Any stored text can be shown.
    setPickList(ComboBox7, false);
    setPickList(ComboBox8, false);
    const auto field = [this](const char* name) { return SQL_f->fieldByName(QLatin1String(name)).asString().trimmed(); };
    // setEditText has no effect on a pick list, so both boxes have to be made typable before this
    // line.
    ComboBox7->setEditText(field("C_LB"));
    ComboBox8->setEditText(field("C_FS"));
    Edit1->setText(field("C_TC"));
    Memo1->setPlainText(field("C_BZ"));
}

// 添加 is left out on purpose of the test: it must work for an employee without rules and follows
// the employee list instead. The other four need a row to work on.
void TYGJBZL_GSYGGL::followCommissionRows() {
    const bool any = SQL_f->active() && SQL_f->recordCount() > 0;
    for (QToolButton* b : {ToolButton62, ToolButton63, ToolButton66, ToolButton67}) b->setEnabled(any);
}

void TYGJBZL_GSYGGL::ComboBox8Change() {
    // Any text other than 百分比计算法, an empty one included, gives the label for a rate per unit.
    Label5->setText(ComboBox8->currentText() == kPercent ? QStringLiteral("提成按金额百分") : QStringLiteral("提成按数量每台"));
}

// One permission covers the whole page. The toolbar handlers call it first; 确定 does not ask again,
// since its panel is enabled only by handlers that did.
bool TYGJBZL_GSYGGL::commissionAllowed() { return subAllowed(kCommissionCode); }

// 查询 and 打印 only run the check.
void TYGJBZL_GSYGGL::ToolButton59Click() { commissionAllowed(); }
void TYGJBZL_GSYGGL::ToolButton67Click() { commissionAllowed(); }

// Prepares the form for a new rule: the category is unlocked again, as 修改 may have locked it, the
// rate starts at 0 and the remark is emptied. Category and method keep the shown text if it is an
// item. So while a rule for 预约维修业务提成 is shown, that category stays selected, and 确定 reports it as
// existing unless another is chosen.
void TYGJBZL_GSYGGL::ToolButton61Click() {
    if (!commissionAllowed()) return;
    Panel2->setEnabled(true);
    ComboBox7->setEnabled(true);
    setPickList(ComboBox7, true);
    setPickList(ComboBox8, true);
    Edit1->setText(QStringLiteral("0"));
    Memo1->clear();
    TiChengGongNeng = QStringLiteral("1");
}

// Rate and remark stay as shown, to be edited. ComboBox7 is locked but not turned into a pick list
// here, so a stored category outside its four items keeps its text and is still found on saving.
// The method does become a pick list, and a stored text outside its items changes to the first
// one.
void TYGJBZL_GSYGGL::ToolButton62Click() {
    if (!commissionAllowed()) return;
    Panel2->setEnabled(true);
    // The category is the rule's identity: it stays as shown.
    ComboBox7->setEnabled(false);
    setPickList(ComboBox8, true);
    TiChengGongNeng = QStringLiteral("0");
}

void TYGJBZL_GSYGGL::SpeedButton2Click() {
    const bool add = TiChengGongNeng == QLatin1String("1");
    // Any mode other than 1 and 0 means that neither 添加 nor 修改 has been chosen, and nothing is
    // written. The mode is not reset after a save, so another press works in the same mode.
    if (!add && TiChengGongNeng != QLatin1String("0")) return;
    const QString number = current(QStringLiteral("C_YuanGongID")).trimmed();
    const QString category = ComboBox7->currentText().trimmed();
    const QString method = ComboBox8->currentText().trimmed();
    const QString rate = Edit1->text().trimmed();
    const QString remark = Memo1->toPlainText().trimmed();
    // A rule belongs to the employee listed: a search that left none has
    // nobody to write it for.
    if (number.isEmpty()) {
        ui::warn(QStringLiteral("当前员工不存在或已删除"));
        return;
    }
    // The wage run multiplies by the rate.
    if (!ui::isNumberText(rate)) {
        ui::error(QStringLiteral("提成必须是数字，请重新输入"));
        Edit1->setFocus();
        return;
    }
    // The wage run computes with the rate exactly, to its decimals.
    qint64 scaled = 0;
    // This call only decides whether the rate is accepted: scaled is not used afterwards, and C_TC
    // receives the text read from the box above.
    if (!money::readBox(Edit1, QStringLiteral("提成"), money::Kind::Rate, &scaled)) return;
    if (!ui::ask(add ? QStringLiteral("是否添加当前员工工资提成配置") : QStringLiteral("是否修改当前员工工资提成配置"))) return;

    // One query object serves every statement below, and each new one replaces the previous
    // result. That is why the answer is copied into exists before anything else runs.
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // An employee has one rule per category, so number and category together identify it. 添加 needs
    // this to find nothing, 修改 needs it to find the rule.
    q->query(QStringLiteral("SELECT ID FROM ") + kCommissionTable + QStringLiteral(" WHERE C_YuanGongID = ? AND C_LB = ?"),
             {number, category});
    const bool exists = q->recordCount() > 0;
    if (add) {
        if (exists) {
            ui::warn(QStringLiteral("当前员工工资提成类别已存在"));
            return;
        }
        // Only for an employee still stored; the same category added at
        // once elsewhere meets the unique index and changes nothing here.
        q->exec(QStringLiteral("INSERT INTO ") + kCommissionTable
                    + QStringLiteral(" (C_YuanGongID, C_LB, C_FS, C_TC, C_BZ) SELECT ?, ?, ?, ?, ? WHERE EXISTS "
                                     "(SELECT 1 FROM ")
                    + kTable + QStringLiteral(" WHERE C_YuanGongID = ?) ON CONFLICT DO NOTHING"),
                {number, category, method, rate, remark, number});
        // No inserted row can mean two things, and the second query tells them apart. If two
        // clients add 预约安装业务提成 for one employee at once, both may find exists false; the later
        // insert meets the index and changes 0 rows, the employee is still found, and the message
        // is that the category exists. If the employee is not found, that is reported instead.
        if (q->rowsAffected() != 1) {
            q->query(QStringLiteral("SELECT ID FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = ?"), {number});
            const bool employee = q->recordCount() > 0;
            q->close();
            ui::warn(employee ? QStringLiteral("当前员工工资提成类别已存在") : QStringLiteral("当前员工不存在或已删除"));
            return;
        }
        ui::info(QStringLiteral("员工工资提成配置添加成功"));
    } else {
        if (!exists) {
            ui::warn(QStringLiteral("当前员工工资提成类别不存在，或已删除"));
            return;
        }
        // Number and category appear only in the WHERE part: a modification changes method, rate
        // and remark but never moves a rule to another category.
        q->exec(QStringLiteral("UPDATE ") + kCommissionTable +
                    QStringLiteral(" SET C_FS = ?, C_TC = ?, C_BZ = ? WHERE C_YuanGongID = ? AND C_LB = ?"),
                {method, rate, remark, number, category});
        // Deleted meanwhile elsewhere: nothing was changed here.
        if (q->rowsAffected() < 1) {
            ui::warn(QStringLiteral("当前员工工资提成类别不存在，或已删除"));
            return;
        }
        ui::info(QStringLiteral("员工工资提成配置修改成功"));
    }
    // Reached only after a successful write. The refusals above return earlier and leave the form
    // as typed, so the input can be corrected and confirmed again.
    CL_ChaXun_SQL_f();
}

void TYGJBZL_GSYGGL::ToolButton63Click() {
    if (!commissionAllowed()) return;
    ui::guarded([this] {
        if (!SQL_f->active() || SQL_f->recordCount() == 0) return;
        if (!ui::ask(QStringLiteral("是否删除当前员工工资提成配置"))) return;
        // The row's own ID and owner are read before the deletion. Matching on both means that the
        // row is removed only while it still belongs to that employee.
        const QVariant id = SQL_f->fieldByName(QStringLiteral("ID")).value();
        const QVariant owner = SQL_f->fieldByName(QStringLiteral("C_YuanGongID")).value();
        const QString category = SQL_f->fieldByName(QStringLiteral("C_LB")).asString().trimmed();
        bool gone = false;
        // The deletion and its log entry share one transaction, and the entry is written only if
        // the row was really deleted. The result is carried out in gone so that the messages come
        // after the transaction and do not hold it open while the user reads.
        inTransaction([&] {
            gone = deleteRowsChecked(kCommissionTable, QStringLiteral("ID = ? AND C_YuanGongID = ?"), {id, owner});
            if (gone) CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除员工提成配置") + category, QStringLiteral("删除成功"));
        });
        if (!gone) {
            ui::error(QStringLiteral("删除员工工资提成配置失败"));
            return;
        }
        ui::info(QStringLiteral("删除员工工资提成配置成功"));
        CL_ChaXun_SQL_f();
    });
}

void TYGJBZL_GSYGGL::ToolButton66Click() {
    if (!commissionAllowed()) return;
    ui::guarded([this] {
        // Exports the rows already loaded in SQL_f with the four columns of the grid, under a
        // title that begins with the employee's name.
        TGGMK_ExceDC::DaoChuXieYi(current(QStringLiteral("C_XingMing")) + QStringLiteral("员工工资提成配置"), SQL_f,
                                  {{QStringLiteral("C_LB"), QStringLiteral("类别")},
                                   {QStringLiteral("C_FS"), QStringLiteral("方式")},
                                   {QStringLiteral("C_TC"), QStringLiteral("提成")},
                                   {QStringLiteral("C_BZ"), QStringLiteral("备注")}});
    });
}
