/*
 * Builds the window that lists the company accounts with the money flows of the current account
 * below. Two config functions describe the list and the flow pane; the constructor hands them to
 * the ListWindow base, which works through the overrides here. Loading the whole list or moving to
 * another row reads the flows again, and an operation code is turned into the account dialog, a
 * deletion, a dial or an export. A code in the config and its branch in CL_GongNeng must change
 * together. Deleting an account looks for flows twice, before the question and again through a
 * callback.
 */
#include "client/finance/FCWGL_GSZHGL.h"

#include "client/finance/FCWGL_GSZHXX.h"
#include "client/office/BoHao.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"

#include <QAction>

// The destructor sets this back to null, so a user of the pointer has to test it first.
TCWGL_GSZHGL* CWGL_GSZHGL = nullptr;

namespace {

// Names both the sub operation in gszhglConfig() and the flow pane in flowConfig(); one constant
// keeps the permission and the pane it governs on the same number.
const QString kFlowCode = QStringLiteral("8");
// Shown by the first check in deleteAccount() and returned as the refusal by the second, so both
// moments give the same words.
const QString kHasFlows = QStringLiteral("当前账户有资金流动情况，请先删除后再删除账户信息");

ListConfig gszhglConfig() {
    ListConfig s;
    s.caption = QStringLiteral("公司账户管理");
    s.table = TCWGL_GSZHXX::kTable;
    s.noun = QStringLiteral("公司账户");
    s.searchTab = QStringLiteral("账户查询");
    s.fuzzyCaption = QStringLiteral("公司账户按模糊方式查询");
    s.exactCaption = QStringLiteral("公司账户按精确方式查询");
    s.fuzzyColumns = TCWGL_GSZHXX::searchColumns();
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    // The flags in the permission editor's order: 添加 修改 详细 删除 联系 导出 打印 资金流动管理.
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true, QStringLiteral("ToolButton2")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("删除"), true, QStringLiteral("ToolButton9")),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("联系"), true, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("打印"), true, QStringLiteral("ToolButton8")),
        ListOperation::sub(kFlowCode, QStringLiteral("资金流动管理")),
    };
    // Has to stay the code that 详细 carries in the operations above.
    s.detailCode = QStringLiteral("3");
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.flagRefusal = PermissionGate::Refusal::FullWidth;
    s.columns = {gridColumn("C_GongSiZhangHao", "公司账号", 150), gridColumn("C_ZhangHuMingCheng", "账户名称", 130),
                 gridColumn("C_ZhangHuWangZhi", "账户网址", 150), gridColumn("I_FuWuReXian", "服务热线", 110),
                 gridColumn("C_BeiZhu", "备注", 180),             gridColumn("D_ChuangJianRiQi", "创建日期", 90)};
    // The export carries two columns the grid leaves out, the holder and the balance, so a column
    // added to one list does not appear in the other.
    s.exportColumns = {gridColumn("C_GongSiZhangHao", "公司账号"), gridColumn("C_ZhangHuMingCheng", "账户名称"),
                       gridColumn("C_KaiHuXingMing", "开户姓名"),  gridColumn("M_ZhanghuZiJin", "账户资金"),
                       gridColumn("C_ZhangHuWangZhi", "账户网址"), gridColumn("I_FuWuReXian", "服务热线"),
                       gridColumn("C_BeiZhu", "备注"),             gridColumn("D_ChuangJianRiQi", "创建日期")};
    return s;
}

SubListConfig flowConfig() {
    SubListConfig s;
    s.caption = QStringLiteral("资金流动情况");
    s.code = kFlowCode;
    s.table = TCWGL_GSZHXX::kFlowTable;
    // A flow belongs to its account by the account's row ID, not by the 公司账号; deleteAccount()
    // looks for flows through the same column.
    s.ownerColumn = QStringLiteral("C_ZhangHuID");
    s.ownerField = QStringLiteral("ID");
    s.columns = {gridColumn("I_ZhiLiuBianHao", "支流编号", 140), gridColumn("C_ZhiLiuLeiBie", "支流类别", 100),
                 gridColumn("C_ZhiLiuShuoMing", "支流说明", 140), gridColumn("M_ZhiChuJinE", "支出金额", 80),
                 gridColumn("M_LiuRuJine", "流入金额", 80),       gridColumn("C_CaoZuoYuanGong", "操作员工", 80),
                 gridColumn("C_BeiZhu", "备注", 260),             gridColumn("T_FaShengShiJian", "发生时间", 140)};
    s.emptySearch = QStringLiteral("请输入相关信息");
    s.searchColumns = {QStringLiteral("I_ZhiLiuBianHao"), QStringLiteral("C_ZhiLiuLeiBie"),
                       QStringLiteral("C_ZhiLiuShuoMing"), QStringLiteral("C_CaoZuoYuanGong"), QStringLiteral("C_BeiZhu")};
    s.deleteQuestion = QStringLiteral("是否删除当前资金流动情况");
    s.deleted = QStringLiteral("资金流动情况删除成功");
    s.deleteFailed = QStringLiteral("资金流动情况删除失败");
    s.deleteAction = QStringLiteral("删除资金流动情况");
    s.deleteActionField = QStringLiteral("C_BeiZhu");
    s.clearQuestion = QStringLiteral("是否清空当前资金流动情况");
    s.cleared = QStringLiteral("资金流动情况清空成功");
    s.clearAction = QStringLiteral("删除资金流动情况");
    s.exportTitle = QStringLiteral("公司账户资金流动情况");
    // Unlike the grid, the export also carries 创建日期.
    s.exportColumns = {gridColumn("I_ZhiLiuBianHao", "支流编号"),  gridColumn("C_ZhiLiuLeiBie", "支流类别"),
                       gridColumn("C_ZhiLiuShuoMing", "支流说明"), gridColumn("M_ZhiChuJinE", "支出金额"),
                       gridColumn("M_LiuRuJine", "流入金额"),      gridColumn("T_FaShengShiJian", "发生时间"),
                       gridColumn("C_CaoZuoYuanGong", "操作员工"), gridColumn("D_ChuangJianRiQi", "创建日期"),
                       gridColumn("C_BeiZhu", "备注")};
    // The range goes by the creation date, which the grid does not show; the time seen there is
    // T_FaShengShiJian.
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    s.rangeNames = {QStringLiteral("DateTimePicker3"), QStringLiteral("DateTimePicker4"), QStringLiteral("ToolButton13")};
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条资金流动。合计流入金额：{sum1}元，支出金额：{sum2}元。");
    s.emptyRangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条资金流动。合计流入金额：0.00元，，支出金额：0.00元。");
    // The order matters: inflow first, outflow second, as {sum1} and {sum2} stand in rangeStatus.
    s.sumColumns = {QStringLiteral("M_LiuRuJine"), QStringLiteral("M_ZhiChuJinE")};
    s.boxName = QStringLiteral("ComboBox1");
    // The list goes by position: 查询 first, three places without a name, then 删除, 导出 and 打印.
    s.buttonNames = {QStringLiteral("ToolButton4"), QString(), QString(), QString(), QStringLiteral("ToolButton30"),
                     QStringLiteral("ToolButton19"), QStringLiteral("ToolButton20")};
    s.clearButtonName = QStringLiteral("ToolButton16");
    s.showPrint = true;
    s.reloadListAfterDelete = true;
    s.popupWord = QStringLiteral("资金流动");
    return s;
}

}  // namespace

TCWGL_GSZHGL::TCWGL_GSZHGL(QWidget* parent) : ListWindow(gszhglConfig(), parent) {
    // The pop-up items name the record.
    const char* items[][2] = {{"1", "账户添加"}, {"2", "账户修改"}, {"3", "账户详细"}, {"4", "账户删除"},
                              {"5", "联系相关"}, {"6", "数据导出"}, {"7", "账户打印"}};
    // Items are found by operation code, and a code without a pop-up item is passed over.
    for (const auto& item : items)
        if (QAction* a = popupItem(QLatin1String(item[0]))) a->setText(QString::fromUtf8(item[1]));
    // rowsLoaded() and CL_HangGenSui() use flows without a null test, so no rows may be loaded
    // before this line has run.
    flows = addSubList(flowConfig(), nullptr);
}

// The global may already point to another window, so it is cleared only when it still names this
// one.
TCWGL_GSZHGL::~TCWGL_GSZHGL() {
    if (CWGL_GSZHGL == this) CWGL_GSZHGL = nullptr;
}

void TCWGL_GSZHGL::CL_ChuShi() { ListWindow::CL_ChuShi(); }

// The whole list brings the flows of its current account; a search, a day
// or a range leaves the flows shown before and only follows their count.
void TCWGL_GSZHGL::rowsLoaded(Origin origin) {
    if (origin == Origin::Initial || origin == Origin::All)
        flows->reload();
    else
        flows->followRows();
}

void TCWGL_GSZHGL::CL_HangGenSui() { flows->reload(); }

// The dialog's mode is not the operation code: 详细 is operation 3 but opens mode "0", while add and
// modify happen to use 1 and 2 for both. The refresh passed along captures this window, which
// therefore has to outlive the dialog; it reloads the whole list on every close, also after a mere
// view.
void TCWGL_GSZHGL::CL_GongNeng(const QString& code) {
    const auto refresh = [this](RecordDialog&) { CL_ChuShi(); };
    const QString number = current(QStringLiteral("C_GongSiZhangHao"));
    if (code == QLatin1String("1"))
        TCWGL_GSZHXX::open(this, QStringLiteral("1"), QStringLiteral("0"), QString(), refresh);
    else if (code == QLatin1String("2"))
        TCWGL_GSZHXX::open(this, QStringLiteral("2"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("3"))
        TCWGL_GSZHXX::open(this, QStringLiteral("0"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("4"))
        deleteAccount();
    else if (code == QLatin1String("5"))
        CL_BoHao(current(QStringLiteral("I_FuWuReXian")));
    else if (code == QLatin1String("6"))
        CL_DaoChu();
    else if (code == QLatin1String("7"))
        refusePrint(PermissionGate::Refusal::Ascii);
}

void TCWGL_GSZHGL::deleteAccount() {
    if (!SQL->active() || SQL->recordCount() == 0) return;
    // Copied into the lambda below, so the second check asks about the same account even if the
    // current row has moved by then.
    const QString id = current(QStringLiteral("ID")).trimmed();
    // Flows of any date keep the account, also one booked after this check.
    const auto hasFlows = [id] {
        // GOSQL is shared, and closing it drops whatever rows it held; code that calls this must
        // not be in the middle of reading them.
        ClientDataSet* q = Tdata->GOSQL;
        q->close();
        q->query(QStringLiteral("SELECT ID FROM ") + TCWGL_GSZHXX::kFlowTable + QStringLiteral(" WHERE C_ZhangHuID = ? LIMIT 1"),
                 {id});
        return q->recordCount() > 0;
    };
    // Asked first so that an account with flows is refused before the person is asked to confirm
    // anything.
    if (hasFlows()) {
        ui::error(kHasFlows);
        return;
    }
    // The log text is put together here, while the row still exists to be read. The callback runs
    // the check anew: a text refuses the deletion, an empty one lets it go on.
    deleteCurrentRow({deleteQuestion(), QStringLiteral("删除公司账户") + current(QStringLiteral("C_GongSiZhangHao")).trimmed(),
                      ui::Icon::Error, [hasFlows]() { return hasFlows() ? kHasFlows : QString(); }});
}
