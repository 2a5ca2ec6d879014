/*
 * Shows the employees in a ListWindow and, below them, five pages of records belonging to the
 * current employee: cash, loans, rewards, stock and business amounts. pageConfig describes a page,
 * the constructor makes the pages in the order of Page, and fitPage puts this window's own
 * handlers on a page's buttons once its widgets exist. A change of employee reaches the pages
 * through rowsLoaded or CL_HangGenSui, which reload them. Searching, deleting and clearing run
 * here, each after a check of the page's operation code, and a deletion shares its transaction
 * with its log line. The page index ties kWords, pageConfig and m_pages together, so their order
 * must agree.
 */
#include "client/finance/FCWGL_YGZWGL.h"

#include "client/finance/FCWGL_GSJZGL.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/SearchText.h"
#include "client/masterdata/FYGJBZL_YGLXGL.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QToolBar>
#include <QToolButton>

TCWGL_YGZWGL* CWGL_YGZWGL = nullptr;

namespace {

// Serves as the window caption and as the first argument of the log calls, so rewording it also
// changes new log rows.
const QString kAccountsCaption = QStringLiteral("员工账务管理");

// What a page says when it takes a row away.
struct PageWords {
    // The code subAllowed checks before a page searches or changes rows; it must equal the
    // matching sub operation in ygzwglConfig.
    const char* code;
    const char* logAction;
    // The column whose value is put behind logAction, so that the log tells which document was
    // removed.
    const char* keyField;
    const char* logResult;
};
// Read by page index, so the lines must stand in the order of Page: cash first, business last.
const PageWords kWords[] = {
    {"5", "删除现金收支情况", "C_DH", "删除成功"},
    {"6", "作废员工借支金额", "I_DH", "作废成功"},
    {"7", "作废员工奖罚金额", "I_JFBH", "作废成功"},
    {"8", "作废员工库存情况", "C_BH", "作废成功"},
    {"9", "作废员工业务情况", "C_YWDH", "作废成功"},
};

// The literals above have to be stored as UTF-8 for this to read them properly.
QString u(const char* s) { return QString::fromUtf8(s); }

// The settings shared by the pages are made first and the switch then fills in or overrides them.
// The index must be one of Page's values, because it also picks the line of kWords.
SubListConfig pageConfig(int i) {
    SubListConfig c;
    c.code = u(kWords[i].code);
    // A page lists the rows whose ownerColumn equals the ownerField of the current employee. By
    // default that is I_YuanGongID against ID; the stock page changes the column and the business
    // page the field.
    c.ownerColumn = QStringLiteral("I_YuanGongID");
    c.ownerField = QStringLiteral("ID");
    c.deleteAction = u(kWords[i].logAction);
    c.deleteActionField = u(kWords[i].keyField);
    switch (i) {
    case TCWGL_YGZWGL::Cash:
        c.caption = QStringLiteral("现金收支情况");
        c.table = QStringLiteral("CWGL_YuanGongXianJinJieSuan_SJB");
        c.columns = {gridColumn("C_DH", "单号", 130),        gridColumn("C_XMMC", "项目名称", 100),
                     gridColumn("C_ZY", "摘要", 120),        gridColumn("M_SRJE", "收入金额", 80),
                     gridColumn("M_ZCJE", "支出金额", 80),   gridColumn("C_JSFS", "结算方式", 80),
                     gridColumn("T_CZSJ", "操作时间", 140),  gridColumn("T_KPRQ", "开票日期", 90),
                     gridColumn("M_KPJE", "开票金额", 80),   gridColumn("C_FPHM", "发票号码", 90),
                     gridColumn("C_JSR", "经手人", 70),      gridColumn("C_BZ", "备注", 100)};
        c.searchColumns = {QStringLiteral("C_DH"),   QStringLiteral("C_XMMC"), QStringLiteral("C_ZY"),
                           QStringLiteral("T_CZSJ"), QStringLiteral("C_JSFS"), QStringLiteral("C_FPHM"),
                           QStringLiteral("C_JSR")};
        // Of the pages, cash and business set a date column and names for range controls; loans,
        // rewards and stock set neither.
        c.dateColumn = QStringLiteral("T_FSRQ");
        c.rangeNames = {QStringLiteral("DateTimePicker3"), QStringLiteral("DateTimePicker4"), QStringLiteral("ToolButton3")};
        c.deleteQuestion = QStringLiteral("是否删除当前现金收支情况");
        c.deleted = QStringLiteral("现金收支情况删除成功");
        c.deleteFailed = QStringLiteral("现金收支情况删除失败");
        // The clear texts are given for this page alone, and fitPage likewise connects clearCash
        // for it alone.
        c.clearQuestion = QStringLiteral("是否清空当前全部收支情况");
        c.cleared = QStringLiteral("收支情况清空成功");
        c.clearAction = QStringLiteral("清空员工现金收支情况");
        c.clearButtonName = QStringLiteral("ToolButton30");
        c.exportTitle = QStringLiteral("员工收支情况");
        c.exportColumns = {gridColumn("C_DH", "单号"),       gridColumn("T_FSRQ", "发生日期"), gridColumn("C_XMMC", "项目名称"),
                           gridColumn("M_SRJE", "收入金额"), gridColumn("M_ZCJE", "支出金额"), gridColumn("C_ZY", "摘要"),
                           gridColumn("T_CZSJ", "操作时间"), gridColumn("C_JSFS", "结算方式"), gridColumn("T_KPRQ", "开票日期"),
                           gridColumn("M_KPJE", "开票金额"), gridColumn("C_FPHM", "发票号码"), gridColumn("C_JSR", "经手人"),
                           gridColumn("C_BZ", "备注")};
        break;
    case TCWGL_YGZWGL::Loans:
        c.caption = QStringLiteral("现金借支情况");
        c.table = QStringLiteral("CWGL_YuanGongXianJinJieZhi_SJB");
        c.columns = {gridColumn("I_DH", "单号", 130),      gridColumn("C_JHFS", "借还方式", 80), gridColumn("C_SY", "事由", 100),
                     gridColumn("C_SM", "说明", 100),      gridColumn("M_JCJE", "借款金额", 80), gridColumn("M_HRJE", "还款金额", 80),
                     gridColumn("C_JHQM", "电子签名", 80), gridColumn("C_BZ", "备注", 100),      gridColumn("C_CZYG", "操作员工", 70),
                     gridColumn("T_FSSJ", "发生时间", 140)};
        c.searchColumns = {QStringLiteral("I_DH"), QStringLiteral("C_JHFS"), QStringLiteral("C_JHQM"), QStringLiteral("C_SY"),
                           QStringLiteral("C_SM"), QStringLiteral("T_FSSJ"), QStringLiteral("C_CZYG")};
        c.deleteQuestion = QStringLiteral("是否作废当前员工借支金额");
        c.deleted = QStringLiteral("员工借支金额作废成功");
        c.deleteFailed = QStringLiteral("员工借支金额作废失败");
        c.exportTitle = QStringLiteral("员工借支金额");
        // The export words the amounts differently from the grid, 借出金额 for 借款金额 and 还入金额 for 还款金额,
        // and adds D_CJRQ.
        c.exportColumns = {gridColumn("I_DH", "单号"),       gridColumn("C_JHFS", "借还方式"), gridColumn("C_JHQM", "借还签名"),
                           gridColumn("C_SY", "事由"),       gridColumn("C_SM", "说明"),       gridColumn("M_JCJE", "借出金额"),
                           gridColumn("M_HRJE", "还入金额"), gridColumn("T_FSSJ", "发生时间"), gridColumn("C_CZYG", "操作员工"),
                           gridColumn("D_CJRQ", "创建日期"), gridColumn("C_BZ", "备注")};
        break;
    case TCWGL_YGZWGL::Rewards:
        c.caption = QStringLiteral("员工奖罚情况");
        c.table = QStringLiteral("CWGL_YuanGongJiangFaXiangXi_SJB");
        c.columns = {gridColumn("I_JFBH", "奖罚编号", 130), gridColumn("C_JFLB", "奖罚类别", 70), gridColumn("M_JLJE", "奖励金额", 80),
                     gridColumn("M_FKJE", "罚款金额", 80),  gridColumn("C_SY", "事由", 100),     gridColumn("C_ZY", "摘要", 120),
                     gridColumn("T_FSSJ", "发生时间", 140)};
        c.searchColumns = {QStringLiteral("I_JFBH"), QStringLiteral("C_SY"), QStringLiteral("C_ZY"), QStringLiteral("T_FSSJ"),
                           QStringLiteral("C_JFLB")};
        c.deleteQuestion = QStringLiteral("是否作废当前员工奖罚金额");
        c.deleted = QStringLiteral("员工奖罚金额作废成功");
        c.deleteFailed = QStringLiteral("员工奖罚金额作废失败");
        c.exportTitle = QStringLiteral("员工奖罚金额");
        c.exportColumns = {gridColumn("I_JFBH", "奖罚编号"), gridColumn("M_JLJE", "奖励金额"), gridColumn("M_FKJE", "罚款金额"),
                           gridColumn("C_SY", "事由"),       gridColumn("C_ZY", "摘要"),       gridColumn("T_FSSJ", "发生时间"),
                           gridColumn("D_CJRQ", "创建日期"), gridColumn("C_JFLB", "奖罚类别")};
        break;
    case TCWGL_YGZWGL::Stock:
        c.caption = QStringLiteral("员工库存情况");
        c.table = QStringLiteral("WXYW_YuanGongChanPinKuCunXiangXi_SJB");
        // Stock rows carry the employee's row ID in C_CKID, so the default column would not fit
        // this table.
        c.ownerColumn = QStringLiteral("C_CKID");
        // The order matters: fitPage computes column 6, counted from 0, which is M_HJ here. A
        // column put in before it would send the computed total to the wrong place.
        c.columns = {gridColumn("C_BH", "编号", 100), gridColumn("C_MC", "名称", 120), gridColumn("C_GG", "规格", 80),
                     gridColumn("C_DW", "单位", 50),  gridColumn("M_DJ", "单价", 70),  gridColumn("I_SL", "数量", 50),
                     gridColumn("M_HJ", "合计", 80),  gridColumn("C_BZ", "备注", 100)};
        // Copies the list as it stands now, so it has to follow the assignment above.
        c.exportColumns = c.columns;
        c.searchColumns = {QStringLiteral("C_BH"), QStringLiteral("C_MC")};
        c.deleteQuestion = QStringLiteral("是否作废当前员工库存情况");
        c.deleted = QStringLiteral("员工库存情况作废成功");
        c.deleteFailed = QStringLiteral("员工库存情况作废失败");
        c.exportTitle = QStringLiteral("员工库存情况");
        break;
    // Takes the remaining page, business.
    default:
        c.caption = QStringLiteral("员工业务情况");
        c.table = QStringLiteral("CWGL_YuanGongYeWuJinExiangXi_SJB");
        // Business amounts keep the employee's number, not the row ID.
        c.ownerField = QStringLiteral("C_YuanGongID");
        c.columns = {gridColumn("C_YWDH", "业务单号", 130), gridColumn("C_YWLB", "业务类别", 100), gridColumn("M_YWZE", "业务总款", 80),
                     gridColumn("M_FHJE", "分红金额", 80),  gridColumn("C_XGSM", "相关说明", 120), gridColumn("C_BZ", "备注", 100),
                     gridColumn("T_FSSJ", "发生时间", 140)};
        // C_CZYG is searched and exported but not shown in the grid, so a row can match on an
        // operator the user does not see there.
        c.searchColumns = {QStringLiteral("C_YWLB"), QStringLiteral("C_YWDH"), QStringLiteral("C_XGSM"), QStringLiteral("T_FSSJ"),
                           QStringLiteral("C_CZYG")};
        // The range goes by the creation date D_CJRQ, while the grid shows the time T_FSSJ.
        c.dateColumn = QStringLiteral("D_CJRQ");
        c.rangeNames = {QStringLiteral("DateTimePicker5"), QStringLiteral("DateTimePicker6"), QStringLiteral("ToolButton4")};
        c.deleteQuestion = QStringLiteral("是否作废当前员工业务情况");
        c.deleted = QStringLiteral("员工业务情况作废成功");
        c.deleteFailed = QStringLiteral("员工业务情况作废失败");
        c.exportTitle = QStringLiteral("员工业务情况");
        c.exportColumns = {gridColumn("C_YWLB", "业务类别"), gridColumn("C_YWDH", "业务单号"), gridColumn("M_YWZE", "业务总款"),
                           gridColumn("M_FHJE", "分红金额"), gridColumn("C_XGSM", "相关说明"), gridColumn("T_FSSJ", "发生时间"),
                           gridColumn("C_CZYG", "操作员工"), gridColumn("D_CJRQ", "创建日期"), gridColumn("C_BZ", "备注")};
        break;
    }
    return c;
}

ListConfig ygzwglConfig() {
    ListConfig s;
    s.caption = kAccountsCaption;
    s.table = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
    s.noun = QStringLiteral("公司员工");
    s.fuzzyCaption = QStringLiteral("公司员工按模糊方式查询");
    s.exactCaption = QStringLiteral("公司员工按精确方式查询");
    // C_JianMa can be searched although the grid does not show it; the export does carry it.
    s.fuzzyColumns = {QStringLiteral("C_YuanGongID"), QStringLiteral("C_XingMing"), QStringLiteral("C_JianMa"),
                      QStringLiteral("C_ShenFenZhengHao"), QStringLiteral("C_HuKouSuoZaiDi")};
    s.dateColumn = QStringLiteral("T_ChuangJianRiQi");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 位公司员工");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 位公司员工。");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 位员工信息。");
    s.treeTab = QStringLiteral("部门查询");
    s.treeTable = QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB");
    s.treeKeyColumn = QStringLiteral("C_BuMenID");
    s.treeStatus = QStringLiteral("系统提示：当前部门 {n} 条员工信息。");
    s.searchesKeepTools = true;
    // Codes 5 to 9 stand for the pages and must equal the codes in kWords. Codes 1 to 3 are
    // handled in CL_GongNeng; 4, print, is hidden.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("详细"), true, QStringLiteral("ToolButton5")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("通信"), true, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::print(QStringLiteral("4"), printRefusal(PermissionGate::Refusal::FullWidth, 4)).hide(),
        ListOperation::sub(QStringLiteral("5"), QStringLiteral("现金收支情况处理")),
        ListOperation::sub(QStringLiteral("6"), QStringLiteral("现金借支情况处理")),
        ListOperation::sub(QStringLiteral("7"), QStringLiteral("员工奖罚处理处理")),
        ListOperation::sub(QStringLiteral("8"), QStringLiteral("员工库存情况处理")),
        ListOperation::sub(QStringLiteral("9"), QStringLiteral("员工业务情况处理")),
    };
    // The code of 详细 above, which CL_GongNeng answers with the employee's detail window.
    s.detailCode = QStringLiteral("1");
    s.columns = {gridColumn("C_YuanGongID", "编号", 110),        gridColumn("C_XingMing", "姓名", 80),
                 gridColumn("C_JiGuan", "籍贯", 80),             gridColumn("C_XingBie", "性别", 50),
                 gridColumn("C_MinZu", "民族", 50),              gridColumn("C_ShenFenZhengHao", "身份证号", 150),
                 gridColumn("C_HuKouSuoZaiDi", "户口所在地", 150), gridColumn("T_ChuangJianRiQi", "创建日期", 140)};
    // Adds 简码, 业务金额 and 备注 to what the grid shows.
    s.exportColumns = {gridColumn("C_YuanGongID", "员工编号"), gridColumn("C_XingMing", "姓名"),
                       gridColumn("C_JianMa", "简码"),         gridColumn("C_JiGuan", "籍贯"),
                       gridColumn("C_XingBie", "性别"),        gridColumn("C_MinZu", "民族"),
                       gridColumn("C_ShenFenZhengHao", "身份证号"), gridColumn("C_HuKouSuoZaiDi", "户口所在地"),
                       gridColumn("M_YeWuJinE", "业务金额"),   gridColumn("T_ChuangJianRiQi", "创建日期"),
                       gridColumn("C_BeiZhu", "备注")};
    return s;
}

// 合计 of a stock row: 数量 × 单价, each read as the kit reads a stored
// count and amount; money::Refused in words, naming the column, for one
// that is none or a product beyond the amounts.
qint64 stockLineCents(const ClientDataSet& d, int row) {
    // Works in whole cents: a quantity of 3 at 12.50 is 3 × 1250 = 3750 cents. The fields are
    // found by name, so the order of the query's columns does not matter.
    const qint64 n = money::storedQuantity(QStringLiteral("数量"), d.valueAt(row, d.fieldIndex(QStringLiteral("I_SL"))));
    const qint64 each = money::storedCents(QStringLiteral("单价"), d.valueAt(row, d.fieldIndex(QStringLiteral("M_DJ"))));
    qint64 cents = 0;
    // The false result is turned into the same exception the two reads raise, so callers need one
    // handler for a bad count, a bad price and a total out of range.
    if (!money::lineTotal(each, n, &cents)) throw money::Refused(money::outOfRange(QStringLiteral("合计")));
    return cents;
}

}  // namespace

// The pages are made in ascending order and appended, so that m_pages can be indexed by Page.
// Leaving one out of the loop would shift the later ones.
TCWGL_YGZWGL::TCWGL_YGZWGL(QWidget* parent) : ListWindow(ygzwglConfig(), parent) {
    // The pages after the first make their widgets when first shown or used;
    // each gets this window's own controls then.
    for (int i = Cash; i <= Business; ++i) {
        SubList* p = addSubList(pageConfig(i), {});
        m_pages << p;
        // A page that already has its widgets is fitted at once, since its widgetsMade signal may
        // be over before anyone could listen to it.
        if (p->built())
            fitPage(Page(i));
        else
            connect(p, &SubList::widgetsMade, this, [this, i] { fitPage(Page(i)); });
    }
    SubList* loans = m_pages[Loans];
    // The rows exist before the page's widgets, so a reset can arrive while the repayment button
    // has not been made; fitPage then sets the button's state from the rows.
    connect(loans->rows, &ClientDataSet::reset, this, [this] {
        if (ToolButton21) ToolButton21->setEnabled(m_pages[Loans]->rows->recordCount() > 0);
    });
    // A 合计 the stock page cannot show is told once as its rows are loaded,
    // the first by ID, as every sum tells a stored text that is none.
    SubList* stock = m_pages[Stock];
    connect(stock->rows, &ClientDataSet::reset, this, [stock] {
        const ClientDataSet& d = *stock->rows;
        // A reset without an open query has no rows to check.
        if (!d.active()) return;
        try {
            // The totals are thrown away; what counts is whether one is refused. The exception
            // leaves the loop, so a load with several bad rows brings one message and not a
            // series.
            for (int r = 0; r < d.recordCount(); ++r) stockLineCents(d, r);
        } catch (const money::Refused& refused) {
            ui::error(refused.message());
        }
    });
}

// Builds the page before handing it out, so the caller can use its widgets directly. An index out
// of range gives a null pointer, since value() returns a default for it.
SubList* TCWGL_YGZWGL::page(Page p) const {
    SubList* s = m_pages.value(p);
    if (s) s->build();
    return s;
}

// Needs the page's widgets and is meant to run once per page: a second run would connect the
// handlers again, so that one click deleted or searched twice, and would add the extra buttons
// again.
void TCWGL_YGZWGL::fitPage(Page which) {
    SubList* p = m_pages[which];
    const int i = which;
    // The page's search lists all the employee's rows for an empty text,
    // and its delete logs the page's own word: both are this window's.
    disconnect(p->searchButton, &QToolButton::clicked, p, &SubList::searchClick);
    ui::onGuarded(p->searchButton, &QToolButton::clicked, this, [this, i] { searchPage(Page(i)); });
    // Without the disconnect, the page's own handler would run besides deleteRow, and one click
    // would start two deletions.
    disconnect(p->deleteButton, &QToolButton::clicked, p, &SubList::deleteClick);
    ui::onGuarded(p->deleteButton, &QToolButton::clicked, this, [this, i] { deleteRow(Page(i)); });
    // The cash page keeps the button's own wording; the others void, as their questions and log
    // texts say.
    if (which != Cash) p->deleteButton->setText(QStringLiteral("作废"));
    if (which == Cash) {
        disconnect(p->clearButton, &QToolButton::clicked, p, &SubList::clearClick);
        ui::onGuarded(p->clearButton, &QToolButton::clicked, this, [this] { clearCash(); });
    } else if (which == Loans) {
        ToolButton21 = ui::addTextButton(p->bar, QStringLiteral("还款"), QStringLiteral("ToolButton21"));
        ui::onGuarded(ToolButton21, &QToolButton::clicked, this, &TCWGL_YGZWGL::ToolButton21Click);
        // The rows may have been loaded before this button existed, in which case no further reset
        // comes to set its state.
        ToolButton21->setEnabled(p->rows->active() && p->rows->recordCount() > 0);
    } else if (which == Stock) {
        // The stock page's 合计 is 数量 × 单价 of the row; its export keeps the
        // stored 合计.
        p->source->setComputed(6, [](const ClientDataSet& d, int row) -> QVariant {
            // The refusal is caught cell by cell, so a bad row shows an empty 合计 while the rows
            // around it still show theirs.
            try {
                return money::format(stockLineCents(d, row));
            } catch (const money::Refused&) {
                return QString();  // told as the rows were loaded
            }
        });
        // 结算 of the stock page is kept hidden.
        ui::setToolVisible(ui::addTextButton(p->bar, QStringLiteral("结算"), QStringLiteral("ToolButton31")), false);
    }
}

TCWGL_YGZWGL::~TCWGL_YGZWGL() {
    // Another window registered in the meantime keeps its place.
    if (CWGL_YGZWGL == this) CWGL_YGZWGL = nullptr;
}

// Handles the tools on the employee list itself; the page codes 5 to 9 have no branch here, as the
// pages act through their own buttons. The employee is passed on by the trimmed number
// C_YuanGongID and not by the row ID.
void TCWGL_YGZWGL::CL_GongNeng(const QString& code) {
    const QString number = current(QStringLiteral("C_YuanGongID")).trimmed();
    if (code == QLatin1String("1"))
        TYGJBZL_YGXXXX::open(this, QStringLiteral("0"), number, QStringLiteral("公司员工详细"));
    else if (code == QLatin1String("2"))
        TYGJBZL_YGLXGL::open(number);
    else if (code == QLatin1String("3"))
        CL_DaoChu();
}

void TCWGL_YGZWGL::rowsLoaded(Origin origin) {
    // A department chosen keeps the pages until a row is chosen.
    if (origin != Origin::Tree) reloadPages();
}

// Moving to another employee reloads the pages also after a department was chosen, which is when
// rowsLoaded has left them alone.
void TCWGL_YGZWGL::CL_HangGenSui() { reloadPages(); }

// Runs over the pages whether or not their widgets have been made, so handlers listening to their
// rows must not count on widgets.
void TCWGL_YGZWGL::reloadPages() {
    for (SubList* p : m_pages) p->reload();
}

// Reloads the loans page without touching the others; ToolButton21Click calls it after the
// repayment window.
void TCWGL_YGZWGL::CL_DaKaiSQL_b() { m_pages[Loans]->reload(); }

// Searches among all rows of the current employee on this page and does not apply the page's date
// range.
void TCWGL_YGZWGL::searchPage(Page which) {
    SubList* p = m_pages[which];
    const SubListConfig& c = p->config();
    if (!subAllowed(c.code)) return;
    // Text that searchFits turns down leaves the rows as they were.
    const QString text = p->searchBox->currentText().trimmed();
    if (!searchFits(p->searchBox, text)) return;
    // Table and column names come from pageConfig, while what the user typed is bound as a value.
    // Two values are bound, the owner and one pattern, so fuzzyWhere has to manage with a single
    // placeholder however many columns it is given.
    p->rows->query(QStringLiteral("SELECT * FROM ") + c.table + QStringLiteral(" WHERE ") + c.ownerColumn
                       + QStringLiteral(" = ? AND ") + fuzzyWhere(c.searchColumns) + QStringLiteral(" ORDER BY ID"),
                   {p->ownerNumber(), fuzzyPattern(text)});
    p->followRows();
}

// Removes the page's current row and logs it. The permission check comes first, then the test for
// a row, then the question, so the user is not asked about something that cannot happen.
void TCWGL_YGZWGL::deleteRow(Page which) {
    SubList* p = m_pages[which];
    const SubListConfig& c = p->config();
    if (!subAllowed(c.code)) return;
    if (!p->rows->active() || p->rows->recordCount() == 0) return;
    if (!ui::ask(c.deleteQuestion)) return;
    // ID and document number are read before the deletion, because the log line still needs the
    // number and the reload afterwards replaces the rows.
    const QString id = p->rows->fieldByName(QStringLiteral("ID")).asString();
    const QString key = p->rows->fieldByName(c.deleteActionField).asString().trimmed();
    bool gone = false;
    inTransaction([&] {
        // The owner is part of the condition, so a row that has since come to belong to another
        // employee is not removed by its ID alone.
        gone = deleteRowsChecked(c.table, QStringLiteral("ID = ? AND ") + c.ownerColumn + QStringLiteral(" = ?"),
                                 {id, p->ownerNumber()});
        // Written in the same transaction and only when the row went, so log and table agree. On
        // the rewards page the text is 作废员工奖罚金额 followed by the value of I_JFBH.
        if (gone) CL_CaoZuoJiLu(kAccountsCaption, c.deleteAction + key, u(kWords[which].logResult));
    });
    if (!gone) {
        // The page is not reloaded after a failure and goes on showing the rows it had.
        ui::error(c.deleteFailed);
        return;
    }
    ui::info(c.deleted);
    p->reload();
}

void TCWGL_YGZWGL::clearCash() {
    SubList* p = m_pages[Cash];
    const SubListConfig& c = p->config();
    if (!subAllowed(c.code)) return;
    // The test looks at the rows now shown, but the deletion below is not limited to them: with 3
    // of 10 rows in the chosen dates, all 10 go.
    if (!p->rows->active() || p->rows->recordCount() == 0) return;
    if (!ui::ask(c.clearQuestion)) return;
    // Every settlement row of the employee, whatever dates the page shows.
    bool gone = false;
    inTransaction([&] {
        gone = deleteRowsChecked(c.table, c.ownerColumn + QStringLiteral(" = ?"), {p->ownerNumber()});
        // The whole clearing leaves one log line without document numbers, unlike deleteRow, which
        // names the document.
        if (gone) CL_CaoZuoJiLu(kAccountsCaption, c.clearAction, QStringLiteral("清空成功"));
    });
    if (!gone) {
        ui::error(QStringLiteral("收支情况清空失败"));
        return;
    }
    ui::info(c.cleared);
    p->reload();
}

// Opens the loan window for repaying the current loan. Permission and rows are tested again here
// and do not rest on the button's enabled state.
void TCWGL_YGZWGL::ToolButton21Click() {
    SubList* p = m_pages[Loans];
    if (!subAllowed(p->config().code)) return;
    if (p->rows->recordCount() == 0) return;
    LoanPreset preset;
    preset.code = QStringLiteral("4");
    // The loan is handed over by its document number I_DH, not by its row ID.
    preset.loanNumber = p->rows->fieldByName(QStringLiteral("I_DH")).asString().trimmed();
    TCWGL_GSJZGL::open(this, preset);
    // Read again once open has returned, so that the page shows what has been booked by then.
    CL_DaKaiSQL_b();
}
