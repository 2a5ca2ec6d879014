/*
 * Builds the settings of the merchant and customer lists and of the three kinds of row tabs below
 * them, and supplies the deletes, clears and export of those tabs. The configuration functions
 * only fill a struct; PartyTab reads its part later and calls the status function after a load, to
 * sum the rows just listed. The delete and clear functions hand their texts to the tab, which
 * asks, deletes and reloads; for loans the stored amounts are read first, to pick the question or
 * the rows. These reads and the tree fill share Tdata->GOSQL, so a result still open there is
 * lost.
 */
#include "client/finance/PartyLists.h"

#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Money.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/office/BoHao.h"
#include "platform/data/ClientDataSet.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace party {

// Table names go into SQL text as they stand, because a table name cannot be a bound parameter.
// They must match the stored tables exactly.
const QString kMerchants = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kMerchantStatements = QStringLiteral("CWGL_ShangJiaWeiXiuAnZhuangYeWuDuiZhang_SJB");
const QString kCustomerStatements = QStringLiteral("CWGL_KeHuWeiXiuAnZhuangYeWuDuiZhang_SJB");

namespace {

// Codes 1 to 3 are the ones both CL_GongNeng overrides compare with, so a code changed here must
// change there too. The management codes follow the four main operations in the order given.
QVector<ListOperation> mainOperations(const QString& printAnswer, const QVector<std::pair<QString, QString>>& subs) {
    QVector<ListOperation> ops{
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("详细"), true, QStringLiteral("ToolButton5")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("通信"), true, QStringLiteral("ToolButton6")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::print(QStringLiteral("4"), printAnswer).hide(),
    };
    for (const auto& [code, name] : subs) ops << ListOperation::sub(code, name);
    return ops;
}

}  // namespace

ListConfig merchantList(const QString& caption, const QString& printAnswer,
                        const QVector<std::pair<QString, QString>>& subs) {
    ListConfig s;
    s.caption = caption;
    s.table = kMerchants;
    s.noun = QStringLiteral("商家");
    s.searchTab = QStringLiteral("商家查询");
    s.fuzzyCaption = QStringLiteral("往来商家按模糊方式查询");
    s.exactCaption = QStringLiteral("往来商家按精确方式查询");
    s.fuzzyColumns = TSJGL_SJXXXX::searchColumns();
    // Column names differ between the two tables: the creation date is T_ here and D_ in
    // customerList. The marks {date}, {n}, {from} and {to} in the texts below are left unfilled
    // here and must keep their spelling.
    s.dateColumn = QStringLiteral("T_ChuangJianRiQi");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条商家信息。");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条商家信息。");
    s.operations = mainOperations(printAnswer, subs);
    // The same code as the 详细 operation in mainOperations; the two must agree.
    s.detailCode = QStringLiteral("1");
    s.popup = false;
    s.columns = TSJGL_SJXXXX::listColumns();
    s.exportTitle = QStringLiteral("商家资料");
    s.exportColumns = TSJGL_SJXXXX::exportColumns();
    s.treeTab = QStringLiteral("商家名称");
    // The nodes made by fillMerchantTree carry the merchant's name as their key, so this must be
    // the column of names. No treeTable is set, because the window fills this tree itself.
    s.treeKeyColumn = QStringLiteral("C_ShangJiaMingCheng");
    return s;
}

ListConfig customerList(const QString& caption, const QString& printAnswer, PermissionGate::Refusal spelling,
                        const QVector<std::pair<QString, QString>>& subs) {
    ListConfig s;
    s.caption = caption;
    s.table = kCustomers;
    s.noun = QStringLiteral("客户");
    s.searchTab = QStringLiteral("客户查询");
    s.fuzzyCaption = QStringLiteral("客户信息模糊方式查询");
    s.exactCaption = QStringLiteral("客户信息精确方式查询");
    // The remark is searched although the grid does not show it; a match on it alone can look
    // unexplained on screen. The export does list it.
    s.fuzzyColumns = TKHZL_KHXXXX::searchColumns() << QStringLiteral("C_BeiZhu");
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条客户信息。");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条客户信息。");
    // The text below spells out 20 as well, so both must change together. At this size 45
    // customers make 3 pages.
    s.pageSize = 20;
    s.pageStatus = QStringLiteral("系统提示：共有客户 {n} 位，合计：{pages} 页，每页20位。");
    s.operations = mainOperations(printAnswer, subs);
    s.detailCode = QStringLiteral("1");
    s.popup = false;
    // Both refusals take the caller's spelling; merchantList leaves them at their defaults.
    s.noRowRefusal = spelling;
    s.flagRefusal = spelling;
    s.columns = {gridColumn("C_BianHaoID", "编号", 130),         gridColumn("C_KeHuLeiBie", "客户类别", 80),
                 gridColumn("C_KeHuMingCheng", "客户名称", 140), gridColumn("C_ZhulianXiRen", "主要联系人", 80),
                 gridColumn("I_DianHua", "电话", 100),           gridColumn("I_ChuanZhen", "传真", 100),
                 gridColumn("I_ShouJi", "手机", 100),            gridColumn("I_QQ", "QQ", 80),
                 gridColumn("I_MSN", "MSN", 80),                 gridColumn("C_Email", "Email", 120),
                 gridColumn("C_YouZhengBianMa", "邮政编码", 70), gridColumn("C_XiangXiDiZhi", "详细地址", 160),
                 gridColumn("D_ChuangJianRiQi", "创建日期", 90)};
    s.exportTitle = QStringLiteral("客户基本信息");
    // The export starts as a copy of the 13 grid columns and gains the remark as the 14th. The
    // widths are then set to 0 in the copy alone, so the grid keeps its own.
    s.exportColumns = s.columns;
    s.exportColumns << gridColumn("C_BeiZhu", "备注");
    for (GridColumn& c : s.exportColumns) c.width = 0;
    s.treeTab = QStringLiteral("客户区域");
    s.treeTable = QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB");
    s.treeKeyColumn = QStringLiteral("C_QuYuID");
    return s;
}

void fillMerchantTree(QTreeWidget* tree) {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // The query runs before the tree is touched, so one that throws leaves the old nodes in place.
    q->query(QStringLiteral("SELECT ID, C_ShangJiaMingCheng FROM ") + kMerchants + QStringLiteral(" ORDER BY ID"));
    // Clearing and filling could otherwise emit selection signals, and a listener would act on a
    // half-filled tree. The blocker lives to the end of the function, so expandAll is covered too.
    const QSignalBlocker quiet(tree);
    tree->clear();
    for (q->first(); !q->eof(); q->next()) {
        // Giving the tree as parent both appends the node at the top level and makes the tree its
        // owner, so tree->clear() deletes it.
        auto* item = new QTreeWidgetItem(tree);
        const QString name = q->fieldByName(QStringLiteral("C_ShangJiaMingCheng")).asString();
        item->setText(0, name);
        // The frame's tree filter reads the key from the item's data.
        item->setData(0, Qt::UserRole, name);
    }
    tree->expandAll();
}

// Both arguments end up in the SQL text PartyTab builds, so they must be fixed names.
// statementExportColumns passes empty ones, as it only wants the columns.
PartyTabConfig statementTab(const QString& table, const QString& ownerColumn) {
    PartyTabConfig s;
    s.caption = QStringLiteral("维修安装业务");
    s.table = table;
    s.ownerColumn = ownerColumn;
    s.columns = {gridColumn("C_YWBH", "业务编号", 120), gridColumn("C_YWLB", "业务类别", 100),
                 gridColumn("C_DQBH", "电器编号", 90),  gridColumn("C_DQLB", "电器类别", 80),
                 gridColumn("C_DQPZ", "电器品种", 80),  gridColumn("C_DQXH", "电器型号", 80),
                 gridColumn("C_JXBM", "机心编码", 80),  gridColumn("C_YWNR", "业务内容", 140),
                 gridColumn("C_XGZYT", "相关摘要", 140), gridColumn("M_PJFY", "配件费用", 70),
                 gridColumn("M_XMJE", "项目金额", 70),  gridColumn("M_FWJE", "服务金额", 70),
                 gridColumn("M_QTFY", "其它费用", 70),  gridColumn("M_HJJE", "合计金额", 70),
                 gridColumn("M_SSJE", "实收金额", 70),  gridColumn("T_FSSJ", "发生时间", 140)};
    // The range filters on D_CJRQ, while the grid shows T_FSSJ as the time; D_CJRQ itself can be
    // seen only in the export.
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.rangeNames = {QStringLiteral("DateTimePicker3"), QStringLiteral("DateTimePicker4"), QStringLiteral("ToolButton1")};
    s.boxName = QStringLiteral("ComboBox1");
    s.searchHint = QStringLiteral("请输入相关业务");
    s.searchButtonName = QStringLiteral("ToolButton12");
    s.emptySearch = QStringLiteral("请输入相关业务信息");
    s.searchColumns = {QStringLiteral("C_YWBH"), QStringLiteral("C_YWLB"), QStringLiteral("C_DQBH"),
                       QStringLiteral("C_DQLB"), QStringLiteral("C_DQPZ"), QStringLiteral("C_DQXH"),
                       QStringLiteral("C_JXBM"), QStringLiteral("C_YWNR"), QStringLiteral("C_XGZYT")};
    s.gridName = QStringLiteral("DBGrid1");
    s.statusName = QStringLiteral("StatusBar2");
    // The six totals over exactly the rows listed.
    s.status = [table](const PartyTabLoad& l) {
        // A search ignores the range, so its text names no dates. In the other text arg(l.from,
        // l.to) fills %1 and %2 in one pass, and the count then takes the lowest mark left, %3.
        QString text = l.search ? QStringLiteral("系统提示：共查询到 %1 条业务记录。合计配件费用：").arg(l.n)
                                : QStringLiteral("系统提示：从%1到%2日共登记 %3 条业务记录。合计配件费用：").arg(l.from, l.to).arg(l.n);
        // Without rows the sums are not queried. The zeros are fixed text written 0.00, where
        // generalNumber would give 0.
        if (l.n == 0)
            return text + QStringLiteral("0.00元，项目金额：0.00元，服务金额：0.00元，其它金额：0.00元，合计金额：0.00元，实收金额：0.00元。");
        // The sums come back in the order of this list, and the text below picks them by index, so
        // a column inserted here shifts what follows. Passing the load's own condition and
        // parameters keeps the sums to the rows of that load. Sums of 12000 and 12345 cents read
        // 120元 and 123.45元.
        const QVector<qint64> s = sumCents(table,
                                           {{QStringLiteral("M_PJFY"), QStringLiteral("配件费用")},
                                            {QStringLiteral("M_XMJE"), QStringLiteral("项目金额")},
                                            {QStringLiteral("M_FWJE"), QStringLiteral("服务金额")},
                                            {QStringLiteral("M_QTFY"), QStringLiteral("其它费用")},
                                            {QStringLiteral("M_HJJE"), QStringLiteral("合计金额")},
                                            {QStringLiteral("M_SSJE"), QStringLiteral("实收金额")}},
                                           l.where, l.params);
        return text + generalNumber(s[0]) + QStringLiteral("元，项目金额：") + generalNumber(s[1]) +
               QStringLiteral("元，服务金额：") + generalNumber(s[2]) + QStringLiteral("元，其它金额：") + generalNumber(s[3]) +
               QStringLiteral("元，合计金额：") + generalNumber(s[4]) + QStringLiteral("元，实收金额：") + generalNumber(s[5]) +
               QStringLiteral("元。");
    };
    return s;
}

// Derived from the tab's 16 columns, so a column added to the grid is exported too. D_CJRQ and
// C_BZ are not in the grid, but the tab selects whole rows, so its dataset has them.
QVector<GridColumn> statementExportColumns() {
    QVector<GridColumn> c = statementTab(QString(), QString()).columns;
    for (GridColumn& g : c) g.width = 0;
    c << gridColumn("D_CJRQ", "创建日期") << gridColumn("C_BZ", "备注");
    return c;
}

}  // namespace party

namespace party {

namespace {
// Compared with the stored C_JHFS and bound in the query of clearLoans, so it must equal the
// stored text exactly.
const QString kRepaid = QStringLiteral("借支还款");

// A loan repaid in full: flagged repaid (the flag comes with any
// repayment, a part of it too) and its repaid amount at least its lent
// one, as the row read through q (C_JHFS, M_JCJE, M_HRJE) stores them.
bool repaidInFull(ClientDataSet* q) {
    if (q->fieldByName(QStringLiteral("C_JHFS")).asString() != kRepaid) return false;
    // Whole cents are compared, so no fraction can tip the result, and equal amounts count as
    // repaid: 50000 repaid of 50000 lent is in full, 20000 of 50000 is not.
    return money::storedCents(QStringLiteral("还款金额"), q->fieldByName(QStringLiteral("M_HRJE")).value()) >=
           money::storedCents(QStringLiteral("借款金额"), q->fieldByName(QStringLiteral("M_JCJE")).value());
}
}  // namespace

PartyTabConfig cashTab(const QString& table, const QString& ownerColumn, const QString& rangeButton,
                       const QString& searchHint) {
    PartyTabConfig s;
    s.caption = QStringLiteral("现金收支情况");
    s.table = table;
    s.ownerColumn = ownerColumn;
    s.columns = {gridColumn("C_DH", "单号", 130),       gridColumn("C_XMMC", "项目名称", 120),
                 gridColumn("C_ZY", "摘要", 160),       gridColumn("M_SRJE", "收入金额", 80),
                 gridColumn("M_ZCJE", "支出金额", 80),  gridColumn("C_JSFS", "结算方式", 80),
                 gridColumn("T_CZSJ", "操作时间", 140), gridColumn("T_KPRQ", "开票日期", 90),
                 gridColumn("M_KPJE", "开票金额", 80),  gridColumn("C_FPHM", "发票号码", 100),
                 gridColumn("C_JSR", "经手人", 70),     gridColumn("C_BZ", "备注", 140)};
    // The range filters on T_FSRQ, which the grid does not show; cashExportColumns lists it. A
    // row's visible T_CZSJ may therefore lie outside the chosen dates.
    s.dateColumn = QStringLiteral("T_FSRQ");
    s.rangeNames = {QStringLiteral("DateTimePicker3"), QStringLiteral("DateTimePicker4"), rangeButton};
    s.boxName = QStringLiteral("ComboBox1");
    s.searchHint = searchHint;
    s.searchButtonName = QStringLiteral("ToolButton12");
    s.searchColumns = {QStringLiteral("C_DH"),   QStringLiteral("C_XMMC"), QStringLiteral("C_ZY"),  QStringLiteral("T_CZSJ"),
                       QStringLiteral("C_JSFS"), QStringLiteral("C_FPHM"), QStringLiteral("C_JSR"), QStringLiteral("C_BZ")};
    s.gridName = QStringLiteral("DBGrid1");
    s.statusName = QStringLiteral("StatusBar2");
    s.status = [table](const PartyTabLoad& l) {
        if (l.n == 0) return QStringLiteral("系统提示：当前没有收支记录。");
        const QVector<qint64> s = sumCents(table,
                                           {{QStringLiteral("M_SRJE"), QStringLiteral("收入金额")},
                                            {QStringLiteral("M_ZCJE"), QStringLiteral("支出金额")}},
                                           l.where, l.params);
        // One arg call fills the three marks together, so text put in for one mark is not searched
        // for the next. The amounts keep their two decimals here, unlike those of the statement
        // tab.
        return QStringLiteral("系统提示：当前共有%1 条收支记录。其中收入：%2 元，支出：%3元。")
            .arg(QString::number(l.n), money::format(s[0]), money::format(s[1]));
    };
    return s;
}

PartyTabConfig loanTab(const QString& table, const QString& ownerColumn, const QStringList& rangeNames,
                       const QString& noneStatus) {
    PartyTabConfig s;
    s.caption = QStringLiteral("现金借支情况");
    s.table = table;
    s.ownerColumn = ownerColumn;
    s.columns = {gridColumn("I_DH", "单号", 130),       gridColumn("C_JHFS", "借还方式", 80),
                 gridColumn("C_SY", "事由", 120),       gridColumn("C_SM", "说明", 140),
                 gridColumn("M_JCJE", "借款金额", 80),  gridColumn("M_HRJE", "还款金额", 80),
                 gridColumn("C_JHQM", "电子签名", 80),  gridColumn("C_BZ", "备注", 120),
                 gridColumn("C_CZYG", "操作员工", 70),  gridColumn("T_FSSJ", "发生时间", 140)};
    // Column and names are set together or not at all. With dateColumn empty PartyTab builds no
    // pickers, and reload lists the party's loans of every date.
    if (!rangeNames.isEmpty()) {
        s.dateColumn = QStringLiteral("D_CJRQ");
        s.rangeNames = rangeNames;
    }
    s.boxName = QStringLiteral("ComboBox3");
    s.searchHint = QStringLiteral("请输入相关借支情况");
    s.searchButtonName = QStringLiteral("ToolButton13");
    s.searchColumns = {QStringLiteral("I_DH"), QStringLiteral("C_JHFS"), QStringLiteral("C_JHQM"), QStringLiteral("C_SY"),
                       QStringLiteral("C_SM"), QStringLiteral("T_FSSJ"), QStringLiteral("C_CZYG"), QStringLiteral("C_BZ")};
    s.gridName = QStringLiteral("DBGrid4");
    s.statusName = rangeNames.isEmpty() ? QStringLiteral("StatusBar4") : QStringLiteral("StatusBar3");
    // Both strings are captured by value, since the function outlives this call. With no rows the
    // caller's own text is shown and nothing is summed.
    s.status = [table, noneStatus](const PartyTabLoad& l) {
        if (l.n == 0) return noneStatus;
        const QVector<qint64> s = sumCents(table,
                                           {{QStringLiteral("M_JCJE"), QStringLiteral("借款金额")},
                                            {QStringLiteral("M_HRJE"), QStringLiteral("还款金额")}},
                                           l.where, l.params);
        // Lent less repaid: 50000 and 20000 cents leave 30000, shown as 300.00. Both sums cover
        // the rows listed, so after a range or a search this is the debt of those rows, not the
        // party's whole debt.
        const qint64 owed = money::difference(s[0], s[1], QStringLiteral("还欠款"));
        return QStringLiteral("系统提示：当前共有%1 条借还记录。其中借款：%2 元，还款：%3元。还欠款：%4元。")
            .arg(QString::number(l.n), money::format(s[0]), money::format(s[1]), money::format(owed));
    };
    return s;
}

// Written out rather than derived from cashTab, so a column added to that grid must be added here
// as well to be exported.
QVector<GridColumn> cashExportColumns() {
    return {gridColumn("C_DH", "单号"),       gridColumn("T_FSRQ", "发生日期"), gridColumn("C_XMMC", "项目名称"),
            gridColumn("C_ZY", "摘要"),       gridColumn("M_SRJE", "收入金额"), gridColumn("M_ZCJE", "支出金额"),
            gridColumn("C_JSFS", "结算方式"), gridColumn("T_KPRQ", "开票日期"), gridColumn("M_KPJE", "开票金额"),
            gridColumn("C_FPHM", "发票号码"), gridColumn("C_JSR", "经手人"),    gridColumn("C_BZ", "备注"),
            gridColumn("T_CZSJ", "操作时间")};
}

// Also a list of its own, apart from loanTab. It adds D_CJRQ and heads C_JHQM as 借还签名, where the
// grid says 电子签名.
QVector<GridColumn> loanExportColumns() {
    return {gridColumn("I_DH", "单号"),       gridColumn("C_JHFS", "借还方式"), gridColumn("C_JHQM", "借还签名"),
            gridColumn("C_SY", "事由"),       gridColumn("C_SM", "说明"),       gridColumn("M_JCJE", "借款金额"),
            gridColumn("M_HRJE", "还款金额"), gridColumn("T_FSSJ", "发生时间"), gridColumn("C_CZYG", "操作员工"),
            gridColumn("D_CJRQ", "创建日期"), gridColumn("C_BZ", "备注")};
}

// The texts go by position: question, failure, success, log action, log field. deleteClick appends
// the row's trimmed C_DH to the log action, so the log tells which settlement went.
void deleteCash(PartyTab* tab) {
    tab->deleteClick({QStringLiteral("是否删除当前现金收支情况"), QStringLiteral("现金收支情况删除失败"),
                      QStringLiteral("现金收支删除成功"), QStringLiteral("删除现金收支情况"), QStringLiteral("C_DH")});
}

// Every cash settlement of the party, whatever the range shows.
void clearCash(PartyTab* tab, const QString& logAction) {
    // No row choice is passed, so clearClick deletes by the party's key alone. The log field stays
    // empty because a clear has no single row to name.
    tab->clearClick({QStringLiteral("是否清空当前现金收支情况"), QStringLiteral("现金收支情况清空失败"),
                     QStringLiteral("现金收支情况清空成功"), logAction, QString()});
}

// The loan is read before the person is asked, because the answer decides the question. A loan
// still owed can be deleted too; it only gets the sterner wording.
void deleteLoan(PartyTab* tab) {
    bool repaid = false;
    // The return inside the lambda ends the reading, not deleteLoan: with no rows deleteClick
    // still runs and stops by itself. If the read fails, the function ends here, so no question is
    // asked on an unknown state.
    if (!ui::guarded([&] {
            if (!tab->hasRows()) return;
            // Asked of the loan as it is stored now.
            ClientDataSet* q = Tdata->GOSQL;
            q->close();
            q->query(QStringLiteral("SELECT C_JHFS, M_JCJE, M_HRJE FROM ") + tab->config().table +
                         QStringLiteral(" WHERE ID = ?"),
                     {tab->rows->fieldByName(QStringLiteral("ID")).value()});
            // A loan that is no longer stored gives no record and counts as not repaid.
            repaid = q->recordCount() > 0 && repaidInFull(q);
            // Closed before deleteClick starts its own work, as GOSQL is shared.
            q->close();
        }))
        return;
    tab->deleteClick({repaid ? QStringLiteral("是否确定删除当前业务借款")
                             : QStringLiteral("当前借款还没有还款，是否确定删除当前业务借款"),
                      QStringLiteral("业务借款删除失败"), QStringLiteral("业务借款删除成功"), QStringLiteral("删除业务借款"),
                      QStringLiteral("I_DH")});
}

// Loans repaid in full only, of every date; loans still owed, partly
// repaid ones too, stay.
void clearLoans(PartyTab* tab, const QString& logAction) {
    // When no loan is repaid in full the choice is empty, clearRows returns false, and the person
    // is told the failure text.
    tab->clearClick({QStringLiteral("当前只清空借支还款单号，是否确定清空"), QStringLiteral("借款清空失败"),
                     QStringLiteral("借款清空成功"), logAction, QString()},
                    [tab](ClientDataSet* q) {
                        // This runs inside the clearing transaction, so the amounts judged are
                        // those stored at the time of the delete. The query narrows to the party's
                        // flagged loans and repaidInFull drops those repaid in part: of three
                        // loans of 500.00 with 500.00, 200.00 and 500.00 repaid, the first and
                        // third IDs are returned.
                        q->close();
                        q->query(QStringLiteral("SELECT ID, C_JHFS, M_JCJE, M_HRJE FROM ") + tab->config().table +
                                     QStringLiteral(" WHERE ") + tab->config().ownerColumn +
                                     QStringLiteral(" = ? AND C_JHFS = ? ORDER BY ID"),
                                 {tab->ownerKey(), kRepaid});
                        QVariantList ids;
                        for (q->first(); !q->eof(); q->next())
                            if (repaidInFull(q)) ids << q->fieldByName(QStringLiteral("ID")).value();
                        q->close();
                        return ids;
                    });
}

// The log names the deleted row by its C_YWBH.
void deleteStatement(PartyTab* tab) {
    tab->deleteClick({QStringLiteral("是否删除当前维修安装业务"), QStringLiteral("删除维修安装业务失败"),
                      QStringLiteral("删除维修安装业务成功"), QStringLiteral("删除维修安装业务"), QStringLiteral("C_YWBH")});
}

// The tab's dataset is exported as it stands, so the last range or search also limits the export.
void exportStatements(PartyTab* tab, const QString& partyName) {
    if (!tab->allowed()) return;
    ui::guarded([tab, partyName] {
        TGGMK_ExceDC::DaoChuXieYi(partyName + QStringLiteral("维修安装业务"), tab->rows, statementExportColumns());
    });
}

}  // namespace party

// The values come from the list's current row. A code other than these three passes without
// effect.
void MerchantListWindow::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        TSJGL_SJXXXX::open(this, QStringLiteral("0"), QString(), current(QStringLiteral("C_BuMenID")));
    else if (code == QLatin1String("2"))
        CL_BoHao(current(QStringLiteral("C_DianHua")));
    else if (code == QLatin1String("3"))
        CL_DaoChu();
}

void MerchantListWindow::CL_XianShi() {
    // The flag is set before the fill, so a fill that throws is not tried again. While there is no
    // tree it stays false, and a later call can still fill one.
    if (m_treeFilled || !TreeView1) return;
    m_treeFilled = true;
    party::fillMerchantTree(TreeView1);
}

// The codes match those of the merchant window, but the key and telephone columns are the customer
// table's own.
void CustomerListWindow::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        TKHZL_KHXXXX::open(this, QStringLiteral("0"), QString(), current(QStringLiteral("C_BianHaoID")));
    else if (code == QLatin1String("2"))
        CL_BoHao(current(QStringLiteral("I_DianHua")));
    else if (code == QLatin1String("3"))
        CL_DaoChu();
}
