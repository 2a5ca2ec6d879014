/*
 * Shows finished documents as a list of slips with a pane of lines below it, and lets the user
 * search, export and delete both. One factory per Kind fills a Member with tables, columns, texts
 * and a map from operation codes to actions; the rest of the code reads that Member and hardly
 * ever asks which kind it serves. Toolbar codes arrive in CL_GongNeng and pane buttons in
 * lineClick, and both end in run. SQL holds the slips and SQL_a the lines; each line load goes
 * through loadLines, which also brings buttons and status texts up to date.
 */
#include "client/finance/SlipHistory.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Frame.h"
#include "client/kit/Money.h"
#include "client/kit/References.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "client/office/FTXPT_DNBH.h"
#include "client/sales/FXSYW_CPJBXXZL.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Action = SlipHistory::Action;
using Kind = SlipHistory::Kind;

const QString kReturns = QStringLiteral("CXZX_KeHuChanPinTuiHuoDan_SJB");
const QString kReturnLines = QStringLiteral("CXZX_KeHuChanPinTuiHuoXiangXi_SJB");
// Read only by showContact, to find the phone number that belongs to a stock-in slip.
const QString kMerchants = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");

// The pairs keep the order they are written in, for grids and exports alike.
QVector<GridColumn> columns(std::initializer_list<std::pair<const char*, const char*>> list) {
    QVector<GridColumn> out;
    for (const auto& [field, title] : list) out << gridColumn(field, title);
    return out;
}

// Latin-1 is enough here because the lists hold plain ASCII column names; Chinese text would be
// garbled and has to go through fromUtf8, as the caption in op does.
QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list) out << QLatin1String(n);
    return out;
}

ListOperation op(const char* code, const char* caption, const char* name) {
    return ListOperation::tool(QLatin1String(code), QString::fromUtf8(caption), true, QLatin1String(name));
}

// A code carried out by a button of the line pane: checked like the list's
// operations, with no button of its own in the toolbar.
ListOperation paneOp(const char* code) {
    return ListOperation::tool(QLatin1String(code), QString(), false).hide();
}

// Puts a kind's noun and verb into the three status texts and leaves the marks in braces to be
// filled in later. For 销售单 and 有 the day text becomes "系统提示：{date}日共有 {n} 条销售单"; dayStop only
// decides whether that text ends in a full stop, the other two have one in every case.
void statuses(ListConfig& s, const QString& noun, const QString& verb, bool dayStop) {
    s.dayStatus = QStringLiteral("系统提示：{date}日共") + verb + QStringLiteral(" {n} 条") + noun +
                  (dayStop ? QStringLiteral("。") : QString());
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共") + verb + QStringLiteral(" {n} 条") + noun + QStringLiteral("。");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条") + noun + QStringLiteral("。");
}

SlipHistory::Member salesMember() {
    SlipHistory::Member m;
    ListConfig& s = m.list;
    s.caption = QStringLiteral("销售记录查询");
    s.table = sales::kSales;
    s.noun = QStringLiteral("销售单");
    s.searchTab = QStringLiteral("销售查询");
    s.fuzzyColumns = names({"I_XSDH", "C_KHMC", "C_FHFS", "C_ZFFS", "C_ZY", "M_FSSJ", "C_BZ"});
    s.dateColumn = QStringLiteral("D_CJRQ");
    statuses(s, QStringLiteral("销售单"), QStringLiteral("有"), false);
    // Code 4 has no entry in m.actions: it is the permission that the three pane buttons below ask
    // for through subAllowed.
    s.operations = {op("1", "删除", "ToolButton9"), op("2", "导出", "ToolButton7"),
                    op("3", "打印", "ToolButton8").withIssue(3), ListOperation::sub(QStringLiteral("4"), QStringLiteral("详细管理"))};
    s.columns = columns({{"I_XSDH", "销售单号"}, {"C_KHMC", "客户名称"}, {"C_FHFS", "发货方式"}, {"M_HJJE", "合计金额"},
                         {"M_SFJE", "实付金额"}, {"C_ZFFS", "支付方式"}, {"C_ZY", "摘要"}, {"M_FSSJ", "发生时间"}});
    s.exportTitle = QStringLiteral("销售记录产品");
    // These are fields of the line table, not of the slips: exportLines keeps its default of true,
    // so run exports SQL_a with them.
    s.exportColumns = columns({{"C_XSDH", "销售单号"}, {"I_CPBH", "产品编号"}, {"C_CPMC", "产品名称"}, {"C_CPGG", "产品规格"},
                               {"C_CPDW", "产品单位"}, {"M_XSDJ", "销售单价"}, {"I_XSSL", "销售数量"}, {"M_HJJE", "合计金额"},
                               {"C_FHCK", "发货仓库"}, {"C_BZ", "备注"}});
    m.actions = {{QStringLiteral("1"), Action::DeleteSlip}, {QStringLiteral("2"), Action::Export}};
    m.lineTable = sales::kSaleLines;
    // The two tables name the slip number differently: I_XSDH in the slips, C_XSDH in the lines.
    // The value is read from the first and compared with the second, so swapping them breaks both
    // the pane and the slip delete.
    m.slipNumber = QStringLiteral("I_XSDH");
    m.lineLink = QStringLiteral("C_XSDH");
    m.lineTab = QStringLiteral("销售详细产品");
    m.lineColumns = columns({{"I_CPBH", "产品编号"}, {"C_CPMC", "产品名称"}, {"C_CPGG", "产品规格"}, {"C_CPDW", "产品单位"},
                             {"M_XSDJ", "销售单价"}, {"I_XSSL", "销售数量"}, {"M_HJJE", "合计金额"}, {"C_FHCK", "发货仓库"},
                             {"D_BXRQ", "保修日期"}});
    // With sub set, a button runs its own action once code 4 is allowed; m.actions is not
    // consulted.
    m.lineButtons = {{Action::LineSearch, QStringLiteral("查询"), QStringLiteral("ToolButton4"), QStringLiteral("4"), true},
                     {Action::LineDetail, QStringLiteral("详细"), QStringLiteral("ToolButton30"), QStringLiteral("4"), true},
                     {Action::LineDelete, QStringLiteral("删除"), QStringLiteral("ToolButton16"), QStringLiteral("4"), true}};
    m.lineSearchColumns = names({"I_CPBH", "C_CPMC", "C_CPGG", "C_CPDW", "C_FHCK", "C_BZ"});
    m.deleteQuestion = QStringLiteral("是否删除当前销售记录");
    m.linesLeft = QStringLiteral("销售历史产品没有删除完成，销售记录删除失败");
    m.deleteFailed = QStringLiteral("销售记录删除失败");
    m.deleteAction = QStringLiteral("删除销售记录");
    m.deleted = QStringLiteral("销售记录删除成功");
    m.lineQuestion = QStringLiteral("是否删除当前销售产品");
    m.lineFailed = QStringLiteral("销售产品删除失败");
    m.lineDeleted = QStringLiteral("销售产品删除成功");
    return m;
}

// Differs from the sales in how the pane is guarded: detail and delete are operations with codes
// of their own, 4 and 5, which have no toolbar button, and the line search needs no permission at
// all.
SlipHistory::Member returns() {
    SlipHistory::Member m;
    ListConfig& s = m.list;
    s.caption = QStringLiteral("退货记录查询");
    s.table = kReturns;
    s.noun = QStringLiteral("退货单");
    s.searchTab = QStringLiteral("退货查询");
    s.fuzzyColumns = names({"C_THDH", "C_KHMC", "C_CKMC", "C_ZFFS", "C_ZY", "M_FSSJ", "C_BZ"});
    s.dateColumn = QStringLiteral("D_CJRQ");
    statuses(s, QStringLiteral("退货单"), QStringLiteral("有"), false);
    s.operations = {op("1", "删除", "ToolButton9"), op("2", "导出", "ToolButton7"), paneOp("4"), paneOp("5")};
    // The line delete reads the flag of the slip delete.
    s.positions = {{QStringLiteral("5"), 1}};
    s.columns = columns({{"C_THDH", "退货单号"}, {"C_KHMC", "客户名称"}, {"C_CKMC", "仓库名称"}, {"C_ZFFS", "支付方式"},
                         {"M_TKJE", "退款金额"}, {"M_STJE", "实退金额"}, {"C_ZY", "摘要"}, {"M_FSSJ", "发生时间"}});
    s.exportTitle = QStringLiteral("退货记录产品");
    s.exportColumns = columns({{"C_THDH", "退货单号"}, {"I_CPBH", "产品编号"}, {"C_CPMC", "产品名称"}, {"C_CPGG", "产品规格"},
                               {"C_CPDW", "产品单位"}, {"M_XSDJ", "退货单价"}, {"I_XSSL", "退货数量"}, {"M_HJJE", "合计金额"},
                               {"C_BZ", "备注"}});
    // Codes 4 and 5 must be mapped here although only pane buttons send them: lineClick passes on
    // the code alone, and a code without an entry ends in Action::None and does nothing.
    m.actions = {{QStringLiteral("1"), Action::DeleteSlip}, {QStringLiteral("2"), Action::Export},
                 {QStringLiteral("4"), Action::LineDetail}, {QStringLiteral("5"), Action::LineDelete}};
    m.lineTable = kReturnLines;
    m.slipNumber = QStringLiteral("C_THDH");
    m.lineLink = QStringLiteral("C_THDH");
    m.lineTab = QStringLiteral("退货详细产品");
    m.lineColumns = columns({{"I_CPBH", "产品编号"}, {"C_CPMC", "产品名称"}, {"C_CPGG", "产品规格"}, {"C_CPDW", "产品单位"},
                             {"M_XSDJ", "退货单价"}, {"I_XSSL", "退货数量"}, {"M_HJJE", "合计金额"}, {"C_BZ", "备注"}});
    m.lineButtons = {{Action::LineSearch, QStringLiteral("查询"), QStringLiteral("ToolButton4"), QString()},
                     {Action::LineDetail, QStringLiteral("详细"), QStringLiteral("ToolButton30"), QStringLiteral("4")},
                     {Action::LineDelete, QStringLiteral("删除"), QStringLiteral("ToolButton16"), QStringLiteral("5")}};
    m.lineSearchColumns = names({"I_CPBH", "C_CPMC", "C_CPGG", "C_CPDW", "C_BZ"});
    m.deleteQuestion = QStringLiteral("是否删除当前退货记录");
    m.linesLeft = QStringLiteral("退货历史产品没有删除完成，退货记录删除失败");
    m.deleteFailed = QStringLiteral("退货记录删除失败");
    m.deleteAction = QStringLiteral("删除退货记录");
    m.deleted = QStringLiteral("退货记录删除成功");
    m.lineQuestion = QStringLiteral("是否是否删除当前退货产品");
    m.lineFailed = QStringLiteral("退货产品删除失败");
    m.lineDeleted = QStringLiteral("退货产品删除成功");
    return m;
}

// The kind with two exports, one for the slips from the toolbar and one for the lines from the
// pane. It is also the one that refuses an empty line search, has a status bar under its lines and
// logs each line it deletes.
SlipHistory::Member pickUps() {
    SlipHistory::Member m;
    ListConfig& s = m.list;
    s.caption = QStringLiteral("员工取件查询");
    s.table = sales::kPickUps;
    s.noun = QStringLiteral("取件信息");
    s.fuzzyColumns = names({"C_DH", "C_CKID", "C_YGXM", "C_LXFS", "T_FSSJ"});
    s.dateColumn = QStringLiteral("D_QJRQ");
    statuses(s, QStringLiteral("取件信息"), QStringLiteral("登记"), false);
    s.operations = {op("1", "删除", "ToolButton9"), op("2", "员工", "ToolButton7"), op("3", "导出", "ToolButton8"),
                    ListOperation::sub(QStringLiteral("4"), QStringLiteral("取件详细管理"))};
    s.columns = columns({{"C_DH", "单号"}, {"C_CKID", "员工编号"}, {"C_YGXM", "员工姓名"}, {"C_LXFS", "联系方式"},
                         {"M_HJJE", "合计金额"}, {"T_FSSJ", "发生时间"}, {"D_QJRQ", "取件日期"}, {"C_BZ", "备注"}});
    s.exportTitle = QStringLiteral("员工取件单");
    // Fields of the slip table this time, since exportLines is switched off below and the list's
    // export writes slips.
    s.exportColumns = columns({{"C_DH", "单号"}, {"C_CKID", "员工编号"}, {"C_YGXM", "员工姓名"}, {"C_LXFS", "联系方式"},
                               {"M_HJJE", "合计金额"}, {"D_QJRQ", "取件日期"}, {"T_FSSJ", "发生时间"}, {"C_BZ", "备注"}});
    m.actions = {{QStringLiteral("1"), Action::DeleteSlip}, {QStringLiteral("2"), Action::Employee},
                 {QStringLiteral("3"), Action::Export}};
    m.lineTable = sales::kPickUpLines;
    m.slipNumber = QStringLiteral("C_DH");
    m.lineLink = QStringLiteral("C_DH");
    m.lineTab = QStringLiteral("取件产品详细");
    m.lineColumns = columns({{"C_BH", "编号"}, {"C_MC", "名称"}, {"C_GG", "规格"}, {"C_DW", "单位"},
                             {"M_DJ", "单价"}, {"I_SL", "数量"}, {"C_BZ", "备注"}});
    m.lineButtons = {{Action::LineSearch, QStringLiteral("查询"), QStringLiteral("ToolButton4"), QStringLiteral("4"), true},
                     {Action::LineDelete, QStringLiteral("删除"), QStringLiteral("ToolButton16"), QStringLiteral("4"), true},
                     {Action::LineExport, QStringLiteral("导出"), QStringLiteral("ToolButton1"), QStringLiteral("4"), true}};
    m.lineSearchColumns = names({"C_CKID", "C_BH", "C_MC", "C_GG", "C_DW"});
    m.lineSearchEmpty = QStringLiteral("请输入产品信息");
    m.lineNotFound = QStringLiteral("没有查询到您要查询的信息");
    m.slipLoadStatus = QStringLiteral("系统提示：系统共有 {n} 条员工取件信息。");
    m.lineStatus = QStringLiteral("系统提示：当前取件单共有 {n} 条员工取件信息。");
    // deleteSlip replaces {no} with the slip's number; the questions of the other kinds have no
    // such mark and are shown as they stand.
    m.deleteQuestion = QStringLiteral("是否确定删除取件《单号：{no}》的信息吗?");
    m.linesLeft = QStringLiteral("员工取件信息删除失败");
    m.deleteFailed = QStringLiteral("员工取件信息删除失败");
    m.deleteAction = QStringLiteral("删除员工取件");
    m.deleted = QStringLiteral("员工取件资料删除成功");
    m.lineQuestion = QStringLiteral("是否删除当前产品信息");
    m.lineFailed = QStringLiteral("删除产品信息失败");
    m.lineDeleted = QStringLiteral("删除产品信息成功");
    // A deleted line is logged as this text followed by its C_MC value. Leaving lineLogAction
    // empty, as the other kinds do, means no log row is written for a line.
    m.lineLogAction = QStringLiteral("删除产品信息");
    m.lineLogField = QStringLiteral("C_MC");
    m.exportLines = false;
    // Read from the current slip, not from a line, and put in front of the title below.
    m.lineExportOwnerField = QStringLiteral("C_YGXM");
    m.lineExportTitle = QStringLiteral("员工取件");
    m.lineExportColumns = columns({{"C_DH", "单号"}, {"C_CKID", "员工编号"}, {"C_BH", "编号"}, {"C_MC", "名称"},
                                   {"C_GG", "规格"}, {"C_DW", "单位"}, {"M_DJ", "单价"}, {"I_SL", "数量"},
                                   {"M_HJ", "合计"}, {"C_BZ", "备注"}});
    return m;
}

// Searching works the other way round here: the search box looks through the lines of all slips
// and fills the pane, while the list of slips keeps its rows.
SlipHistory::Member stockIns() {
    SlipHistory::Member m;
    ListConfig& s = m.list;
    s.caption = QStringLiteral("入库记录查询");
    s.table = sales::kStockIns;
    s.noun = QStringLiteral("入库单");
    s.searchTab = QStringLiteral("入库查询");
    s.fuzzyCaption = QStringLiteral("入库产品模糊方式查询");
    s.exactCaption = QStringLiteral("入库产品精确方式查询");
    // The fuzzy and exact columns belong to the line table, because searchRows hands the finished
    // condition to loadLines. The slip number I_CGDH is searched only in the exact way.
    s.fuzzyColumns = names({"I_CPBH", "C_CPMC", "C_CPGG", "C_CPDW", "C_CZYZ", "C_BZ"});
    s.exactColumns = names({"I_CGDH", "I_CPBH", "C_CPMC", "C_CPGG", "C_CPDW", "C_CZYZ", "C_BZ"});
    s.dateColumn = QStringLiteral("D_CJRQ");
    statuses(s, QStringLiteral("入库单"), QStringLiteral("有"), true);
    // Must follow the call to statuses, which has just set a text that counts slips; a search of
    // this kind counts products.
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条入库产品。");
    s.operations = {op("1", "作废", "ToolButton1"), op("2", "删除", "ToolButton3"), op("3", "联系", "ToolButton9"),
                    op("4", "导出", "ToolButton7"), op("5", "打印", "ToolButton8").withIssue(5), paneOp("6"), paneOp("7")};
    // The line delete reads the flag of the slip delete.
    s.positions = {{QStringLiteral("7"), 2}};
    s.columns = columns({{"C_CGDH", "入库单号"}, {"C_CGFS", "入库方式"}, {"C_ZFFS", "支付方式"}, {"C_ZY", "摘要"},
                         {"D_CJRQ", "创建日期"}});
    s.exportTitle = QStringLiteral("入库记录产品");
    s.exportColumns = columns({{"I_CGDH", "入库单号"}, {"I_CPBH", "产品编号"}, {"C_CPMC", "产品名称"}, {"C_CPGG", "产品规格"},
                               {"C_CPDW", "产品单位"}, {"M_CPJJ", "产品进价"}, {"I_JHSL", "进货数量"}, {"M_HJJE", "合计金额"},
                               {"C_CZYZ", "操作员工"}, {"C_BZ", "备注"}});
    // Code 1 leads to the virtual CL_ZuoFei, which is empty in SlipHistory, so voiding does
    // something only in a subclass that overrides it.
    m.actions = {{QStringLiteral("1"), Action::Void},       {QStringLiteral("2"), Action::DeleteSlip},
                 {QStringLiteral("3"), Action::Contact},    {QStringLiteral("4"), Action::Export},
                 {QStringLiteral("6"), Action::LineDetail}, {QStringLiteral("7"), Action::LineDelete}};
    m.lineTable = sales::kStockInLines;
    m.slipNumber = QStringLiteral("C_CGDH");
    // The slips keep the number in C_CGDH and the lines in I_CGDH.
    m.lineLink = QStringLiteral("I_CGDH");
    m.lineTab = QStringLiteral("入库详细产品");
    m.lineColumns = columns({{"I_CPBH", "产品编号"}, {"C_CPMC", "产品名称"}, {"C_CPGG", "产品规格"}, {"C_CPDW", "产品单位"},
                             {"M_CPJJ", "产品进价"}, {"I_JHSL", "进货数量"}, {"M_HJJE", "合计金额"}, {"C_CZYZ", "操作员工"},
                             {"C_BZ", "备注"}});
    m.lineButtons = {{Action::LineSearch, QStringLiteral("查询"), QStringLiteral("ToolButton4"), QString()},
                     {Action::LineDetail, QStringLiteral("详细"), QStringLiteral("ToolButton30"), QStringLiteral("6")},
                     {Action::LineDelete, QStringLiteral("删除"), QStringLiteral("ToolButton16"), QStringLiteral("7")}};
    m.lineSearchColumns = names({"I_CPBH", "C_CPMC", "C_CPGG", "C_CPDW", "C_CZYZ", "C_BZ"});
    m.searchesLines = true;
    // Makes loadLines add up I_JHSL and M_HJJE by name, so the line table of a kind that sets this
    // must have both columns.
    m.lineSummary = true;
    m.deleteQuestion = QStringLiteral("是否删除当前入库记录");
    m.linesLeft = QStringLiteral("入库历史产品没有删除完成，入库记录单删除失败");
    m.deleteFailed = QStringLiteral("入库记录单删除失败");
    m.deleteAction = QStringLiteral("删除入库记录单");
    m.deleted = QStringLiteral("入库记录单删除成功");
    m.lineQuestion = QStringLiteral("是否是否删除当前入库产品");
    m.lineFailed = QStringLiteral("入库产品删除失败");
    m.lineDeleted = QStringLiteral("入库产品删除成功");
    return m;
}

}  // namespace

// Builds the description afresh on each call and returns it by value, so a caller may change its
// copy without touching other windows.
SlipHistory::Member SlipHistory::member(Kind kind) {
    Member m;
    switch (kind) {
    case Kind::Sales: m = salesMember(); break;
    case Kind::Returns: m = returns(); break;
    case Kind::PickUps: m = pickUps(); break;
    case Kind::StockIns: m = stockIns(); break;
    }
    // Shared by the four: no pop-up, nothing on a double click.
    m.list.popup = false;
    return m;
}

// The description is built twice because the base class needs its list before m_member exists.
// SQL_a has to be created before buildLinePane, which binds the grid to it, and followLines comes
// last because it needs the buttons made there.
SlipHistory::SlipHistory(Kind kind, QWidget* parent) : ListWindow(member(kind).list, parent), m_member(member(kind)) {
    SQL_a = newFormDataSet(this);
    buildLinePane();
    followLines();
}

void SlipHistory::buildLinePane() {
    lineTabs = new QTabWidget(this);
    // Created without a parent; addTab at the end hands the page, with all that sits on it, to
    // lineTabs.
    auto* page = new QWidget;
    auto* bar = new QToolBar(page);
    ComboBox1 = ui::searchBox(bar, QStringLiteral("ComboBox1"), QStringLiteral("请输入产品相关信息"));
    for (const LineButton& b : m_member.lineButtons) {
        QToolButton* button = ui::addTextButton(bar, b.caption, b.name);
        // The button description is captured by value, so the handler does not depend on the
        // loop's reference.
        connect(button, &QToolButton::clicked, this, [this, b] { lineClick(b); });
        // Keyed by action, so a member can have one button per action; a second one would push the
        // first out of the map and followLines would no longer reach it.
        m_lineButtons.insert(int(b.action), button);
        if (b.action == Action::LineSearch) {
            // Enter goes through the button and not straight to the search, so it takes the same
            // permission path and does nothing while the button is disabled.
            ui::setEnterHandler(ComboBox1, [button] { button->click(); });
            // Searching needs a slip to search in.
            addRowWidget(button);
        }
    }
    DBGrid2 = new QTableView(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(22);
    TSQL_a = DataSetModel::bind(DBGrid2, SQL_a, m_member.lineColumns);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(DBGrid2, 1);
    // Without a lineStatus text neither the bar nor its label is made, so m_lineStatus stays null
    // and its users have to test for that.
    if (!m_member.lineStatus.isEmpty()) {
        StatusBar2 = new QStatusBar(page);
        StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
        StatusBar2->setSizeGripEnabled(false);
        m_lineStatus = new QLabel(QStringLiteral("系统提示："), StatusBar2);
        StatusBar2->addWidget(m_lineStatus, 1);
        column->addWidget(StatusBar2);
    }
    lineTabs->addTab(page, m_member.lineTab);
    setLowerPane(lineTabs);
}

QString SlipHistory::lineStatusText() const { return m_lineStatus ? m_lineStatus->text() : QString(); }

// Trimmed because the number is compared for equality with the lines' column, where stray blanks
// would find nothing.
QString SlipHistory::slipNo() const { return current(m_member.slipNumber).trimmed(); }

// The lines are loaded first because loadLines may write the status itself; the text set
// afterwards is the one that stays. Only a load of the whole list sets it, so 12 pick-ups give
// "系统共有 12 条", while other loads leave the status alone.
void SlipHistory::rowsLoaded(Origin origin) {
    CL_DaKaiSQL_a();
    if ((origin == Origin::Initial || origin == Origin::All) && !m_member.slipLoadStatus.isEmpty())
        setStatus(statusText(m_member.slipLoadStatus, {{"n", SQL->recordCount()}}));
}

// Shows the lines of the current slip; for a sale the condition is "C_XSDH = ?" with the slip's
// number. With no slip, "1 = 0" matches no row, so the query still runs and empties the pane
// instead of leaving the last slip's lines in it.
void SlipHistory::CL_DaKaiSQL_a() {
    if (SQL->active() && SQL->recordCount() > 0)
        loadLines(m_member.lineLink + QStringLiteral(" = ?"), {slipNo()});
    else
        loadLines(QStringLiteral("1 = 0"), {});
}

// The line pane's rows, its buttons and its status texts; the summary sums
// exactly the lines listed.
int SlipHistory::loadLines(const QString& where, const QVariantList& params) {
    // The table and the condition become part of the SQL text, so where may hold only column names
    // and ? marks; typed or stored values belong in params, in the order of the marks.
    SQL_a->query(QStringLiteral("SELECT * FROM ") + m_member.lineTable + QStringLiteral(" WHERE ") + where +
                     QStringLiteral(" ORDER BY ID"),
                 params);
    // Buttons and pane status are updated before the summary, since the summary can leave the
    // method early.
    followLines();
    const int n = SQL_a->recordCount();
    if (m_lineStatus) m_lineStatus->setText(statusText(m_member.lineStatus, {{"n", n}}));
    if (m_member.lineSummary) {
        if (n == 0) {
            setStatus(QStringLiteral("系统提示：当前没有产品记录。"));
        } else {
            // The lines listed, each count and amount read as the windows
            // read them; one that is none, or a sum cents cannot hold, is
            // told instead of the sums.
            const int quantityColumn = SQL_a->fieldIndex(QStringLiteral("I_JHSL"));
            // Both columns are looked up once, before the loop, which then reads each row by index
            // without moving the current row.
            const int amountColumn = SQL_a->fieldIndex(QStringLiteral("M_HJJE"));
            const QString quantityName = QStringLiteral("进货数量"), amountName = QStringLiteral("合计金额");
            money::Sum quantities, amounts;
            qint64 quantity = 0, cents = 0;
            // Quantities and amounts use the same exact integer sum. Lines of 3 and 5 pieces at
            // 1250 and 2000 cents give 8 and 3250; the quantity is printed as the plain number,
            // only the amount goes through money::format.
            try {
                for (int r = 0; r < n; ++r) {
                    quantities.add(money::storedQuantity(quantityName, SQL_a->valueAt(r, quantityColumn)));
                    amounts.add(money::storedCents(amountName, SQL_a->valueAt(r, amountColumn)));
                }
                quantity = quantities.cents(quantityName);
                cents = amounts.cents(amountName);
            } catch (const money::Refused& refused) {
                // The status is cleared so that the sums of an earlier load do not stand beside
                // the new lines. The count is still returned, as the lines themselves are loaded
                // and shown.
                setStatus(QString());
                ui::error(refused.message());
                return n;
            }
            setStatus(QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral(" 条产品记录。其中总数量：") +
                      QString::number(quantity) + QStringLiteral(" ，总金额：") + money::format(cents) + QStringLiteral("元。"));
        }
    }
    return n;
}

// These three actions work on lines, so their buttons are on only while the pane has some. A kind
// may lack one of them, in which case lineButton gives nullptr. The line search is left out
// because it depends on a slip, not on lines: an unsuccessful search must not switch off the
// button for the next one.
void SlipHistory::followLines() {
    const bool any = SQL_a->active() && SQL_a->recordCount() > 0;
    for (Action a : {Action::LineDetail, Action::LineDelete, Action::LineExport})
        if (QToolButton* b = lineButton(a)) b->setEnabled(any);
}

// Returns the number of rows found, which are lines when searchesLines is set. Those lines can
// come from several slips and stay only until the next CL_DaKaiSQL_a, which shows the current
// slip's lines again.
int SlipHistory::searchRows(const QString& where, const QVariantList& params) {
    if (!m_member.searchesLines) return ListWindow::searchRows(where, params);
    return loadLines(where, params);
}

// Three ways in: without a code the action runs at once, with sub it runs if subAllowed agrees,
// and otherwise only the code is passed on. In the last case b.action is not used, so it has to
// match the entry in m_member.actions; the returns' 删除 button, for instance, carries code 5 and
// LineDelete, and the map says the same.
void SlipHistory::lineClick(const LineButton& b) {
    if (b.code.isEmpty()) {
        ui::guarded([this, &b] { run(b.action); });
    } else if (b.sub) {
        if (subAllowed(b.code)) ui::guarded([this, &b] { run(b.action); });
    } else {
        operationClick(b.code);
    }
}

// A code that has no entry becomes Action::None, which run ignores.
void SlipHistory::CL_GongNeng(const QString& code) { run(m_member.actions.value(code, Action::None)); }

void SlipHistory::run(Action a) {
    switch (a) {
    case Action::DeleteSlip: deleteSlip(); break;
    case Action::Export:
        // SQL_a is exported as it stands, so after a line search only the lines found are written.
        if (m_member.exportLines)
            TGGMK_ExceDC::DaoChuXieYi(config().exportTitle, SQL_a, config().exportColumns);
        else
            CL_DaoChu();
        break;
    case Action::Employee: showEmployee(); break;
    case Action::Contact: showContact(); break;
    case Action::Void: CL_ZuoFei(); break;
    case Action::LineSearch: searchLines(); break;
    case Action::LineDelete: deleteLine(); break;
    case Action::LineExport: exportLines(); break;
    case Action::LineDetail: showProduct(); break;
    case Action::None: break;
    }
}

// The current line's product, to look at only.
void SlipHistory::showProduct() {
    // Without a current line there is no product number to read.
    if (!SQL_a->active() || SQL_a->recordCount() == 0) return;
    TXSYW_CPJBXXZL::open(this, QStringLiteral("0"), QString(), SQL_a->fieldByName(QStringLiteral("I_CPBH")).asString());
}

// The slip with its lines, and the log row: all of it or nothing.
void SlipHistory::deleteSlip() {
    // Read once before anything is deleted, and captured by value below, so that question, log
    // text and line delete all speak of the same slip.
    const QString no = slipNo();
    RowDelete how;
    how.question = statusText(m_member.deleteQuestion, {{"no", no}});
    how.logAction = m_member.deleteAction + no;
    how.failIcon = ui::Icon::Warning;
    how.failed = m_member.deleteFailed;
    how.done = m_member.deleted;
    // A slip may have no lines left (its last one deleted): it goes all the same.
    how.first = [this, no] { return deleteDependents({m_member.lineTable}, m_member.lineLink, no, m_member.linesLeft); };
    deleteCurrentRow(how);
}

void SlipHistory::deleteLine() {
    if (!SQL_a->active() || SQL_a->recordCount() == 0) return;
    if (!ui::ask(m_member.lineQuestion)) return;
    // The ID and the logged field are read before the delete, while the line is still the current
    // row.
    const QVariant id = SQL_a->fieldByName(QStringLiteral("ID")).value();
    const QString logged =
        m_member.lineLogField.isEmpty() ? QString() : SQL_a->fieldByName(m_member.lineLogField).asString().trimmed();
    bool gone = false;
    // The delete and its log row share one transaction so that they are stored together. The
    // result leaves the block through gone, and nothing is logged when the delete did not succeed.
    inTransaction([&] {
        gone = deleteRowsChecked(m_member.lineTable, QStringLiteral("ID = ?"), {id});
        if (gone && !m_member.lineLogAction.isEmpty())
            CL_CaoZuoJiLu(windowTitle(), m_member.lineLogAction + logged, QStringLiteral("删除成功"));
    });
    if (!gone) {
        ui::error(m_member.lineFailed);
        return;
    }
    ui::info(m_member.lineDeleted);
    // Loads the current slip's lines again, which also ends a line search: the pane then shows the
    // whole slip and not the earlier matches.
    CL_DaKaiSQL_a();
}

void SlipHistory::searchLines() {
    // Without a refusal of its own an empty search lists every line.
    const QString text = m_member.lineSearchEmpty.isEmpty()
                             ? ComboBox1->currentText().trimmed()
                             : searchTerm(ComboBox1, ComboBox1->currentText(), m_member.lineSearchEmpty);
    // For a kind with a refusal text, an empty result means that searchTerm did not accept the
    // input, so the lines on show are left as they are.
    if (text.isEmpty() && !m_member.lineSearchEmpty.isEmpty()) return;
    if (!searchFits(ComboBox1, text)) return;
    // Searches only within the current slip. The parameters follow the order of the marks, first
    // the slip's number and then one pattern that serves all the search columns.
    const int n = loadLines(m_member.lineLink + QStringLiteral(" = ? AND ") + fuzzyWhere(m_member.lineSearchColumns),
                            {slipNo(), fuzzyPattern(text)});
    if (n == 0 && !m_member.lineNotFound.isEmpty()) ui::warn(m_member.lineNotFound);
}

void SlipHistory::exportLines() {
    // The title is the employee's name from the slip followed by lineExportTitle. Like the list's
    // export of lines, it writes what the pane shows at the moment.
    TGGMK_ExceDC::DaoChuXieYi(current(m_member.lineExportOwnerField) + m_member.lineExportTitle, SQL_a,
                              m_member.lineExportColumns);
}

void SlipHistory::showEmployee() {
    // C_CKID is the slip column shown as 员工编号, and it picks the employee to open.
    TYGJBZL_YGXXXX::open(this, QStringLiteral("0"), current(QStringLiteral("C_CKID")), QStringLiteral("公司员工详细"));
}

// The dialling pad with the supplier's number when the supplier is found;
// no dial request is made here.
void SlipHistory::showContact() {
    // A data set shared through Tdata, so an earlier result in it is closed here and lost; do not
    // keep rows in it across this call.
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // The stored text is trimmed and turned into a number, so " 15 " looks up 15. Empty or
    // non-numeric text becomes 0, and when no row matches the pad opens with an empty number.
    q->query(QStringLiteral("SELECT C_DianHua FROM ") + kMerchants + QStringLiteral(" WHERE ID = ?"),
             {current(QStringLiteral("I_SJID")).trimmed().toLongLong()});
    TTXPT_DNBH::showPad(q->recordCount() > 0 ? q->fieldByName(QStringLiteral("C_DianHua")).asString() : QString());
}
