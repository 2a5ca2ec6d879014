#include "client/finance/PartyLists.h"

#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace party {

const QString kMerchants = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kMerchantStatements = QStringLiteral("CWGL_ShangJiaWeiXiuAnZhuangYeWuDuiZhang_SJB");
const QString kCustomerStatements = QStringLiteral("CWGL_KeHuWeiXiuAnZhuangYeWuDuiZhang_SJB");

namespace {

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
    s.fuzzyColumns = {QStringLiteral("C_BuMenID"),     QStringLiteral("C_ShangJiaMingCheng"), QStringLiteral("C_DianHua"),
                      QStringLiteral("C_ShouJi"),      QStringLiteral("C_ChuanZhen"),         QStringLiteral("I_QQ"),
                      QStringLiteral("C_WangZhi"),     QStringLiteral("C_XinXiang"),          QStringLiteral("C_YinXingZhangHao"),
                      QStringLiteral("C_FaRenDaiBiao"), QStringLiteral("I_YouZhengBianMa"),   QStringLiteral("C_DiZhi")};
    s.dateColumn = QStringLiteral("T_ChuangJianRiQi");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条商家信息。");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条商家信息。");
    s.operations = mainOperations(printAnswer, subs);
    s.detailCode = QStringLiteral("1");
    s.popup = false;
    s.columns = {gridColumn("C_BuMenID", "编号", 90),          gridColumn("C_ShangJiaMingCheng", "商家名称", 140),
                 gridColumn("C_DianHua", "电话", 100),         gridColumn("C_ShouJi", "手机", 100),
                 gridColumn("C_ChuanZhen", "传真", 100),       gridColumn("I_QQ", "QQ", 80),
                 gridColumn("C_WangZhi", "网址", 120),         gridColumn("C_XinXiang", "信箱", 120),
                 gridColumn("C_FaRenDaiBiao", "法人代表", 80), gridColumn("I_YouZhengBianMa", "邮政编码", 70),
                 gridColumn("C_DiZhi", "地址", 160),           gridColumn("T_ChuangJianRiQi", "创建日期", 90),
                 gridColumn("C_BeiZhu", "备注", 160)};
    s.exportTitle = QStringLiteral("商家资料");
    s.exportColumns = {gridColumn("C_BuMenID", "编号"),          gridColumn("C_ShangJiaMingCheng", "商家名称"),
                       gridColumn("C_DianHua", "电话"),          gridColumn("C_ShouJi", "手机"),
                       gridColumn("C_ChuanZhen", "传真"),        gridColumn("I_QQ", "QQ"),
                       gridColumn("C_WangZhi", "网址"),          gridColumn("C_XinXiang", "信箱"),
                       gridColumn("C_YinXingZhangHao", "银行账号"), gridColumn("C_FaRenDaiBiao", "法人代表"),
                       gridColumn("I_YouZhengBianMa", "邮政编码"), gridColumn("C_DiZhi", "地址"),
                       gridColumn("C_JingYingFanWei", "经营范围"), gridColumn("T_ChuangJianRiQi", "创建日期"),
                       gridColumn("C_BeiZhu", "备注")};
    s.treeTab = QStringLiteral("商家名称");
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
    s.fuzzyColumns = {QStringLiteral("C_BianHaoID"), QStringLiteral("C_KeHuLeiBie"),   QStringLiteral("C_KeHuMingCheng"),
                      QStringLiteral("C_ZhulianXiRen"), QStringLiteral("I_DianHua"),   QStringLiteral("I_ChuanZhen"),
                      QStringLiteral("I_ShouJi"),    QStringLiteral("I_QQ"),           QStringLiteral("I_MSN"),
                      QStringLiteral("C_Email"),     QStringLiteral("C_YouZhengBianMa"), QStringLiteral("C_XiangXiDiZhi"),
                      QStringLiteral("C_BeiZhu")};
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条客户信息。");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条客户信息。");
    s.pageSize = 20;
    s.pageStatus = QStringLiteral("系统提示：共有客户 {n} 位，合计：{pages} 页，每页20位。");
    s.operations = mainOperations(printAnswer, subs);
    s.detailCode = QStringLiteral("1");
    s.popup = false;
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
    q->query(QStringLiteral("SELECT ID, C_ShangJiaMingCheng FROM ") + kMerchants + QStringLiteral(" ORDER BY ID"));
    const QSignalBlocker quiet(tree);
    tree->clear();
    for (q->first(); !q->eof(); q->next()) {
        auto* item = new QTreeWidgetItem(tree);
        const QString name = q->fieldByName(QStringLiteral("C_ShangJiaMingCheng")).asString();
        item->setText(0, name);
        // The frame's tree filter reads the key from the item's data.
        item->setData(0, Qt::UserRole, name);
    }
    tree->expandAll();
}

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
        QString text = l.search ? QStringLiteral("系统提示：共查询到 %1 条业务记录。合计配件费用：").arg(l.n)
                                : QStringLiteral("系统提示：从%1到%2日共登记 %3 条业务记录。合计配件费用：").arg(l.from, l.to).arg(l.n);
        if (l.n == 0)
            return text + QStringLiteral("0.00元，项目金额：0.00元，服务金额：0.00元，其它金额：0.00元，合计金额：0.00元，实收金额：0.00元。");
        const QVector<qint64> s = sumCents(table,
                                           {QStringLiteral("M_PJFY"), QStringLiteral("M_XMJE"), QStringLiteral("M_FWJE"),
                                            QStringLiteral("M_QTFY"), QStringLiteral("M_HJJE"), QStringLiteral("M_SSJE")},
                                           l.where, l.params);
        return text + generalNumber(s[0]) + QStringLiteral("元，项目金额：") + generalNumber(s[1]) +
               QStringLiteral("元，服务金额：") + generalNumber(s[2]) + QStringLiteral("元，其它金额：") + generalNumber(s[3]) +
               QStringLiteral("元，合计金额：") + generalNumber(s[4]) + QStringLiteral("元，实收金额：") + generalNumber(s[5]) +
               QStringLiteral("元。");
    };
    return s;
}

QVector<GridColumn> statementExportColumns() {
    QVector<GridColumn> c = statementTab(QString(), QString()).columns;
    for (GridColumn& g : c) g.width = 0;
    c << gridColumn("D_CJRQ", "创建日期") << gridColumn("C_BZ", "备注");
    return c;
}

}  // namespace party
