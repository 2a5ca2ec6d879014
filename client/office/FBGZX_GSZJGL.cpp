/*
 * Shows the company rentals as a list window and answers its operations. A configuration passed to
 * the base class sets the searches, columns and operations, and the handler here turns their codes
 * into opening the editor, voiding or exporting. The editor is modal, and the list is read again
 * once it closes. For the current row the status line shows the deposit, the daily rent and the
 * rent run up to today, worked out afresh from the stored start date and not saved anywhere.
 */
#include "client/office/FBGZX_GSZJGL.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/RecordDialog.h"
#include "client/office/FBGZX_GSZJXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

TBGZX_GSZJGL* BGZX_GSZJGL = nullptr;

namespace {

ListConfig rentalsConfig() {
    ListConfig s;
    s.caption = QStringLiteral("公司租借管理");
    // The name comes from the editor's class, so the list and the editor cannot drift to different
    // tables.
    s.table = TBGZX_GSZJXX::kTable;
    s.noun = QStringLiteral("公司租借");
    s.searchTab = QStringLiteral("租借查询");
    s.fuzzyCaption = QStringLiteral("公司租借按模糊方式查询");
    s.exactCaption = QStringLiteral("公司租借按精确方式查询");
    s.fuzzyColumns = {QStringLiteral("C_ZuJieLeiBie"),     QStringLiteral("C_ZuJieFangShi"),
                      QStringLiteral("C_KeHuMingCheng"),   QStringLiteral("C_LianXiFangShi"),
                      QStringLiteral("C_XiangXiDiZhi"),    QStringLiteral("C_ZhengJiMingCheng"),
                      QStringLiteral("C_ZhengJianBaoma"),  QStringLiteral("C_ZujiePinZhong"),
                      QStringLiteral("C_XiangGuanFuJian"), QStringLiteral("C_CaoZuoYuan")};
    s.exactColumns = s.fuzzyColumns;
    // Adds the rental time just before the operator. The operator is at index 9 of the ten copied
    // columns, so the new one takes index 9 and the operator moves to 10. The search is by name,
    // so the operator's column must stay in the fuzzy list for the insertion point to exist.
    s.exactColumns.insert(s.exactColumns.indexOf(QStringLiteral("C_CaoZuoYuan")), QStringLiteral("T_ZuJieShiJian"));
    // Day and range lists go by the day the rental was registered, which need not be the day it
    // starts.
    s.dateColumn = QStringLiteral("D_DengJiRiQi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条租借信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条公司租借");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条公司租借。");
    // The page status repeats 30 as plain text; change both together.
    s.pageSize = 30;
    s.pageStatus = QStringLiteral("系统提示：操作记录共有 {n} 条，合计：{pages} 页，每页30条记录。");
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true, QStringLiteral("ToolButton2")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true, QStringLiteral("ToolButton3")),
        // The return of a rented item records nothing yet: the check alone.
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("回机"), true, QStringLiteral("ToolButton6"))
            .answeredWith(QString()),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("作废"), true, QStringLiteral("ToolButton9")),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::print(QStringLiteral("7"), QString()),
    };
    // Must stay equal to the code of the 详细 operation above.
    s.detailCode = QStringLiteral("3");
    s.popup = false;
    s.columns = {
        {QStringLiteral("C_ZuJieLeiBie"), QStringLiteral("租借类别"), 70},
        {QStringLiteral("C_ZuJieFangShi"), QStringLiteral("租借方式"), 70},
        {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称"), 90},
        {QStringLiteral("C_LianXiFangShi"), QStringLiteral("联系方式"), 100},
        {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("详细地址"), 140},
        {QStringLiteral("C_ZujiePinZhong"), QStringLiteral("租借品种"), 90},
        {QStringLiteral("T_ZuJieShiJian"), QStringLiteral("租借时间/天"), 80},
        {QStringLiteral("M_ZujieJinE"), QStringLiteral("租借金额/天"), 80},
        {QStringLiteral("M_ZuJieDingJin"), QStringLiteral("租借压金"), 80},
        {QStringLiteral("T_KaiShiShiJian"), QStringLiteral("开始时间"), 90},
        {QStringLiteral("T_JieShuShhiJian"), QStringLiteral("结束时间"), 90},
        {QStringLiteral("C_CaoZuoYuan"), QStringLiteral("操作员"), 70},
        {QStringLiteral("D_DengJiRiQi"), QStringLiteral("登记日期"), 90},
    };
    // Holds all the grid's columns and six more: customer number, the two identity paper fields,
    // attachments, T_FaShengShiJian and the remark. A column added to the grid has to be added
    // here as well to be exported.
    s.exportColumns = {
        {QStringLiteral("C_ZuJieLeiBie"), QStringLiteral("租借类别")},
        {QStringLiteral("C_ZuJieFangShi"), QStringLiteral("租借方式")},
        {QStringLiteral("C_KeHuBianHao"), QStringLiteral("客户编号")},
        {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称")},
        {QStringLiteral("C_LianXiFangShi"), QStringLiteral("联系方式")},
        {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("详细地址")},
        {QStringLiteral("C_ZhengJiMingCheng"), QStringLiteral("证件名称")},
        {QStringLiteral("C_ZhengJianBaoma"), QStringLiteral("证件号码")},
        {QStringLiteral("C_ZujiePinZhong"), QStringLiteral("租借品种")},
        {QStringLiteral("C_XiangGuanFuJian"), QStringLiteral("相关附件")},
        {QStringLiteral("T_ZuJieShiJian"), QStringLiteral("租借时间")},
        {QStringLiteral("M_ZujieJinE"), QStringLiteral("租借金额")},
        {QStringLiteral("M_ZuJieDingJin"), QStringLiteral("租借压金")},
        {QStringLiteral("T_KaiShiShiJian"), QStringLiteral("开始时间")},
        {QStringLiteral("T_JieShuShhiJian"), QStringLiteral("结束时间")},
        {QStringLiteral("T_FaShengShiJian"), QStringLiteral("发生时间")},
        {QStringLiteral("D_DengJiRiQi"), QStringLiteral("登记日期")},
        {QStringLiteral("C_CaoZuoYuan"), QStringLiteral("操作员")},
        {QStringLiteral("C_BeiZhu"), QStringLiteral("摘要")},
    };
    return s;
}

}  // namespace

TBGZX_GSZJGL::TBGZX_GSZJGL(QWidget* parent) : ListWindow(rentalsConfig(), parent) {}

TBGZX_GSZJGL::~TBGZX_GSZJGL() {
    // Only the instance the global points to clears it, so another window's end leaves it valid.
    if (BGZX_GSZJGL == this) BGZX_GSZJGL = nullptr;
}

// Codes 1 and 2 reach the editor as the same mode, while 3 (show) becomes mode "0". Codes without
// a branch here fall through and do nothing.
void TBGZX_GSZJGL::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        openRental(QStringLiteral("1"), QStringLiteral("公司租借添加"));
    else if (code == QLatin1String("2"))
        openRental(QStringLiteral("2"), QStringLiteral("公司租借修改"));
    else if (code == QLatin1String("3"))
        openRental(QStringLiteral("0"), QStringLiteral("公司租借详细"));
    else if (code == QLatin1String("5"))
        deleteCurrentRow({QStringLiteral("是否作废当前租借信息"), QStringLiteral("作废租借信息"), ui::Icon::Error, nullptr,
                          QStringLiteral("租借信息作废失败"), QStringLiteral("租借信息作废成功"),
                          QStringLiteral("作废成功")});
    else if (code == QLatin1String("6"))
        CL_DaoChu();
}

// Closed in any way, the editor leaves the list read again.
void TBGZX_GSZJGL::openRental(const QString& GongNeng, const QString& caption) {
    auto* d = new TBGZX_GSZJXX(this);
    // Unlike the affairs note, the editor gets its caption from the list, a different one for each
    // mode.
    d->setWindowTitle(caption);
    d->Var_GongNeng = GongNeng;
    d->Var_YinYong = QStringLiteral("0");
    // The ID is taken from the current row while it is still current, before the dialog opens.
    // Adding has no row, so none is passed.
    if (GongNeng != QLatin1String("1")) d->ID = current(QStringLiteral("ID"));
    ui::showModalOwned(d);
    ToolButton28Click();
}

void TBGZX_GSZJGL::CL_HangGenSui() {
    // A closed or empty set has no current row to read, so the status line is left as it was.
    if (!SQL->active() || SQL->recordCount() == 0) return;
    const QDate start = RecordDialog::readDate(current(QStringLiteral("T_KaiShiShiJian")));
    const QString rent = current(QStringLiteral("M_ZujieJinE"));
    // The rent is turned into whole cents, so multiplying by the days is exact: 12.50 becomes
    // 1250.
    const qint64 perDay = money::storedCents(QStringLiteral("每天租金"), rent);
    // Counts the midnights since the start: a rental begun today gives 0 and so no rent yet, one
    // begun on 1 May gives 10 on 11 May, and a start in the future gives a negative number. The
    // count runs to today whatever end date is stored.
    const qint64 days = start.daysTo(QDate::currentDate());
    // A large rent over many days goes beyond what an amount can hold.
    qint64 due = 0;
    // With 1250 cents and 10 days the total is 12500 cents, or 125 yuan. A product out of range is
    // reported by the return value and raised as an error before the status is set, so no wrong
    // amount is shown.
    if (!money::lineTotal(perDay, days, &due))
        throw AppError(
            QStringLiteral("每天租金“%1”乘以租用天数 %2 超出可计算的金额范围").arg(money::quoted(rent)).arg(days));
    // The deposit and the daily rent appear as they are stored, and only the total is formatted
    // from cents. The deposit is shown beside the total, not deducted from it.
    setStatus(QStringLiteral("系统提示：当前客户租借压金为：") + current(QStringLiteral("M_ZuJieDingJin"))
              + QStringLiteral(" 元,每天租金：") + rent + QStringLiteral(" 元，目前已租用 ") + QString::number(days)
              + QStringLiteral(" 天，合计金额： ") + money::format(due) + QStringLiteral(" 元"));
}
