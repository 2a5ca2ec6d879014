/*
 * Describes the company cash table to ListWindow and leaves the querying, searching and display to
 * that base class. Beyond the configuration there is just the upkeep of the global pointer.
 */
#include "client/finance/FCWGL_XJYX.h"

TCWGL_XJYX* CWGL_XJYX = nullptr;

namespace {

ListConfig xjyxConfig() {
    ListConfig s;
    s.caption = QStringLiteral("现金银行");
    s.table = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
    s.noun = QStringLiteral("收支记录");
    s.searchTab = QStringLiteral("现金查询");
    s.dateGroup = QStringLiteral("查询方式");
    s.fuzzyCaption = QStringLiteral("收支收录模糊方式查询");
    s.exactCaption = QStringLiteral("收支记录精确方式查询");
    // The fuzzy search covers 结算编号-style and handler columns (C_JSBH, C_JSF) that the grid below
    // does not show, so a row can match without a visible reason.
    s.fuzzyColumns = {QStringLiteral("C_DB"),   QStringLiteral("C_XMMC"), QStringLiteral("C_SZLB"),
                      QStringLiteral("C_ZY"),   QStringLiteral("C_JSFS"), QStringLiteral("C_JSBH"),
                      QStringLiteral("C_JSMC"), QStringLiteral("C_JSF")};
    s.dateColumn = QStringLiteral("T_FaShengRiQi");
    s.todayAtStart = true;
    // No sums are configured here, so the status texts may use {n}, {date}, {from} and {to} but
    // not sum names as in the audit list.
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条收支记录");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条收支记录。");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条收记录。");
    // No operations are set, in keeping with the empty CL_GongNeng of the header; adding one means
    // giving that method a body.
    s.popup = false;
    s.reconnectOnActivate = true;
    s.columns = {
        {QStringLiteral("T_FaShengRiQi"), QStringLiteral("日期"), 90},
        {QStringLiteral("C_XMMC"), QStringLiteral("名称"), 120},
        {QStringLiteral("C_ZY"), QStringLiteral("摘要"), 160},
        {QStringLiteral("C_SZLB"), QStringLiteral("收支类别"), 90},
        {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额"), 90},
        {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额"), 90},
        {QStringLiteral("C_JSFS"), QStringLiteral("结算方式"), 100},
        {QStringLiteral("C_JSMC"), QStringLiteral("结算名称"), 120},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期"), 90},
        {QStringLiteral("M_KPJE"), QStringLiteral("开票金额"), 90},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码"), 110},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间"), 140},
    };
    return s;
}

}  // namespace

TCWGL_XJYX::TCWGL_XJYX(QWidget* parent) : ListWindow(xjyxConfig(), parent) {}

TCWGL_XJYX::~TCWGL_XJYX() {
    // A window that is no longer the registered one leaves the pointer alone.
    if (CWGL_XJYX == this) CWGL_XJYX = nullptr;
}
