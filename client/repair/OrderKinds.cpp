/*
 * Builds the fixed lists of states and the table of business kinds, and answers lookups into that
 * table. Each list is a function-local static, filled on the first call and then handed out by
 * const reference, so callers share one read-only copy. Both orderKind overloads scan orderKinds()
 * from the front, one by name and one by enum value, and detailTableOf goes through the name
 * lookup. The kinds are plain data: behaviour that differs per kind is expressed by which fields a
 * block fills and with what.
 */
#include "client/repair/OrderKinds.h"

namespace repair {

// A state used in one of the kinds below must also be in this list. The last five entries are
// those of closingStates() in the same order, so a new closing state has to go into both.
const QStringList& allStates() {
    using namespace state;
    static const QStringList s{DengDaiJianXiu,  DengDaiPaiGong, YiPaiGong,     ZhengZaiJianXiu,  ZhengZaiTuZhong,
                               ZhengZaiAnZhuang, ZhengZaiChaiJi, DengDaiPeiJian, DengDaiGongJu,    SongChangWeiXiu,
                               ChaiJiHuiXiu,     KeHuJuXiu,      KeHuJuZhuang,   KeHuJuChai,       WuFaWeiXiu,
                               WuFaAnZhuang,     WuFaChaiJi,     WeiXiuWanCheng, AnZhuangWanCheng, ChaiJiWanCheng,
                               QuJiWanCheng,     HuiDanWanCheng, YeWuZuoFei,     KeHuQiJi,         QiJiChuShou};
    return s;
}

const QStringList& closingStates() {
    using namespace state;
    static const QStringList s{QuJiWanCheng, HuiDanWanCheng, YeWuZuoFei, KeHuQiJi, QiJiChuShou};
    return s;
}

// The union of the cannotDoWays of the four kinds. The texts are written out again in each kind's
// block, with no shared constant, so a changed wording has to be changed in both places.
const QStringList& cannotDoWays() {
    static const QStringList s{QStringLiteral("报废处理"), QStringLiteral("放弃维修"), QStringLiteral("放弃安装"),
                               QStringLiteral("放弃拆机"), QStringLiteral("等待安装")};
    return s;
}

// Returns the finished table. Its order is visible to callers and also decides the fallback of
// orderKind(Kind), which takes the front entry.
const QVector<OrderKind>& orderKinds() {
    using namespace state;
    // The lambda runs once, on the first call, and its result becomes const. No entry is added or
    // moved later, which is what lets the lookups below return pointers and references into the
    // table.
    static const QVector<OrderKind> kinds = [] {
        QVector<OrderKind> v;
        OrderKind k;

        // Value-initialises every field, so a text the block does not set is empty. This carry-in
        // kind relies on that for summaryLabel, refusedState, visitWords and dispatchCaption.
        k = OrderKind{};
        k.kind = Kind::SongXiu;
        // This is the lookup key: orderKind(name) trims its argument but not this text, so the
        // name must have no outer spaces.
        k.name = QStringLiteral("送修维修业务");
        k.word = QStringLiteral("维修");
        k.appointment = false;
        // The table names do not follow one pattern across the four kinds, so none can be derived
        // from another; each has to be kept letter for letter.
        k.detailTable = QStringLiteral("WXYW_SongXiuWeiXiuYeWuXiangxXi_SJB");
        k.jobColumn = QStringLiteral("C_SXGZ");
        k.jobLabel = QStringLiteral("送修故障");
        k.orderKinds = {gdlb::XinJie, gdlb::ShangJiaBaoXiu, gdlb::DianQiFanXiu};
        k.colour = QColor(0, 255, 255);
        k.createdState = DengDaiJianXiu;
        k.startStates = {ZhengZaiJianXiu};
        k.workStates = {DengDaiPeiJian, SongChangWeiXiu, WeiXiuWanCheng};
        k.cannotDoState = WuFaWeiXiu;
        k.cannotDoWays = {QStringLiteral("报废处理"), QStringLiteral("放弃维修")};
        // In every kind the done state is also one of workStates, so it can be picked from the
        // work form's list.
        k.doneState = WeiXiuWanCheng;
        // Has to be one of closingStates(); both values used in this table, 取机完成 and 回单完成, are.
        k.settledState = QuJiWanCheng;
        k.addQuestion = QStringLiteral("是否添加当前送修维修业务工单");
        k.addFailure = QStringLiteral("送修维修业务工单添加失败");
        k.addLogAction = QStringLiteral("添加送修电器");
        k.printQuestion = QStringLiteral("当前送修维修业务工单添加成功，是否打印当前工单");
        k.slipTemplate = QStringLiteral("送修维修业务打印模板");
        k.alwaysKeepsCustomer = false;
        k.workCaption = QStringLiteral("检测维修");
        k.cancelQuestion = QStringLiteral("是否确定当前维修业务作废");
        k.cancelDoneQuestion = QStringLiteral("当前业务已维修完成，是否确定当前维修业务作废");
        k.cancelLogAction = QStringLiteral("维修业务作废");
        k.cancelSuccess = QStringLiteral("维修业务作废提交成功");
        k.receiptTemplate = QStringLiteral("送修业务保修打印模板");
        k.staffNote = QStringLiteral("送修维修业维修完成并客户已取机");
        k.statementKind = QStringLiteral("电器送修业务");
        k.settleLogAction = QStringLiteral("处理客户取机业务");
        k.settleLogResult = QStringLiteral("取机成功");
        // Filled by position in the order of FormCodes: parts "0", items "0" with its caption,
        // staff "6" with its caption, archive "2", then three empty settlement codes. All members
        // are strings, so two swapped values still compile.
        k.work = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("送修项目金额添加"), QStringLiteral("6"), QStringLiteral("维修员工选择"), QStringLiteral("2"), {}, {}, {}};
        // Here the parts code is the empty one, and the last three are merchant "5", debt "1" and
        // payment "1". A code has meaning only together with its dialog: "1" stands here for
        // items, debt and payment alike.
        k.settle = {{}, QStringLiteral("1"), QStringLiteral("送修项目金额添加"), QStringLiteral("8"), QStringLiteral("维修员工选择"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1")};
        v << k;

        // Without this reset, a field left out of this block would silently keep the carry-in
        // repair's value.
        k = OrderKind{};
        k.kind = Kind::YuYueWeiXiu;
        k.name = QStringLiteral("预约维修业务");
        // The same word as the carry-in repair, so it cannot tell the two kinds apart; name or
        // kind can.
        k.word = QStringLiteral("维修");
        k.appointment = true;
        k.detailTable = QStringLiteral("WXYW_YuYueWeiXiuYeWuXiongXi_SJB");
        k.jobColumn = QStringLiteral("C_BXGZ");
        k.jobLabel = QStringLiteral("报修故障");
        k.summaryLabel = QStringLiteral("维修摘要");
        k.orderKinds = {gdlb::XinJie, gdlb::ShangJiaBaoXiu, gdlb::DianQiFanXiu};
        k.colour = QColor(128, 0, 128);
        k.createdState = DengDaiPaiGong;
        k.startStates = {ZhengZaiTuZhong, ZhengZaiJianXiu};
        k.workStates = {ChaiJiHuiXiu, DengDaiPeiJian, KeHuJuXiu, SongChangWeiXiu, WeiXiuWanCheng};
        k.cannotDoState = WuFaWeiXiu;
        k.cannotDoWays = {QStringLiteral("报废处理"), QStringLiteral("放弃维修")};
        // For the three appointment kinds the refused state is also listed in workStates.
        k.refusedState = KeHuJuXiu;
        k.doneState = WeiXiuWanCheng;
        k.settledState = HuiDanWanCheng;
        k.addQuestion = QStringLiteral("是否添加当前预约维修业务工单");
        k.addFailure = QStringLiteral("预约维修业务工单添加失败");
        k.addLogAction = QStringLiteral("预约维修电器");
        k.printQuestion = QStringLiteral("当前预约维修业务工单添加成功，是否打印当前工单");
        k.slipTemplate = QStringLiteral("预约维修业务打印模板");
        k.visitWords = QStringLiteral("上门维修，在此时间");
        k.alwaysKeepsCustomer = false;
        k.dispatchCaption = QStringLiteral("维修派工");
        k.workCaption = QStringLiteral("检测确认");
        k.cancelQuestion = QStringLiteral("是否确定当前预约维修业务作废");
        k.cancelDoneQuestion = QStringLiteral("当前业务已维修完成，是否确定当前预约维修业务作废");
        k.cancelLogAction = QStringLiteral("预约维修业务作废");
        k.cancelSuccess = QStringLiteral("预约维修业务作废提交成功");
        k.receiptTemplate = QStringLiteral("预约维修回单打印模板");
        k.staffNote = QStringLiteral("预约维修业务完成并回单");
        k.statementKind = QStringLiteral("预约维修业务");
        k.settleLogAction = QStringLiteral("处理预约维修业务回单");
        k.settleLogResult = QStringLiteral("回单成功");
        k.work = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("预约维修项目金额添加"), QStringLiteral("11"), QStringLiteral("维修员工选择"), QStringLiteral("4"), {}, {}, {}};
        k.settle = {{}, QStringLiteral("5"), QStringLiteral("项目金额添加"), QStringLiteral("12"), QStringLiteral("维修员工选择"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("5")};
        v << k;

        k = OrderKind{};
        k.kind = Kind::YuYueAnZhuang;
        k.name = QStringLiteral("预约安装业务");
        k.word = QStringLiteral("安装");
        k.appointment = true;
        k.detailTable = QStringLiteral("WXYW_YuYueAnZhuangYeWuXiongXi_SJB");
        k.jobColumn = QStringLiteral("C_AZNR");
        k.jobLabel = QStringLiteral("安装内容");
        k.summaryLabel = QStringLiteral("安装摘要");
        k.orderKinds = {gdlb::XinJie, gdlb::ShangJiaAnZhuang};
        k.colour = QColor(0, 128, 128);
        k.createdState = DengDaiPaiGong;
        k.startStates = {ZhengZaiTuZhong, ZhengZaiAnZhuang};
        k.workStates = {AnZhuangWanCheng, DengDaiPeiJian, KeHuJuZhuang};
        k.cannotDoState = WuFaAnZhuang;
        // 等待安装 reads like a state but is not in allStates(); it is only a way of the cannot-do
        // step.
        k.cannotDoWays = {QStringLiteral("放弃安装"), QStringLiteral("等待安装"), QStringLiteral("报废处理")};
        k.refusedState = KeHuJuZhuang;
        k.doneState = AnZhuangWanCheng;
        k.settledState = HuiDanWanCheng;
        k.addQuestion = QStringLiteral("是否添加当前预约安装业务工单");
        k.addFailure = QStringLiteral("预约安装业务工单添加失败");
        k.addLogAction = QStringLiteral("预约安装电器");
        k.printQuestion = QStringLiteral("当前预约安装业务工单添加成功，是否打印当前工单");
        k.slipTemplate = QStringLiteral("预约安装业务打印模板");
        k.visitWords = QStringLiteral("上门安装，在此时间");
        k.alwaysKeepsCustomer = true;
        k.dispatchCaption = QStringLiteral("安装派工");
        k.workCaption = QStringLiteral("安装确认");
        k.cancelQuestion = QStringLiteral("是否确定当前预约安装业务作废");
        k.cancelDoneQuestion = QStringLiteral("当前业务已安装完成，是否确定当前预约安装业务作废");
        k.cancelLogAction = QStringLiteral("预约安装业务作废");
        k.cancelSuccess = QStringLiteral("预约安装业务作废提交成功");
        k.receiptTemplate = QStringLiteral("预约安装回单打印模板");
        k.staffNote = QStringLiteral("预约安装业务完成并回单");
        k.statementKind = QStringLiteral("预约安装业务");
        k.settleLogAction = QStringLiteral("处理预约安装拆机业务回单");
        k.settleLogResult = QStringLiteral("回单成功");
        k.work = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("预约项目金额添加"), QStringLiteral("13"), QStringLiteral("派出员工选择"), QStringLiteral("6"), {}, {}, {}};
        k.settle = {{}, QStringLiteral("4"), QStringLiteral("项目金额添加"), QStringLiteral("14"), QStringLiteral("员工选择"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("6")};
        v << k;

        k = OrderKind{};
        k.kind = Kind::YuYueChaiJi;
        k.name = QStringLiteral("预约拆机业务");
        k.word = QStringLiteral("拆机");
        k.appointment = true;
        k.detailTable = QStringLiteral("WXYW_YuYueChoiLiYeWuXiongXi_SJB");
        k.jobColumn = QStringLiteral("C_CJNR");
        k.jobLabel = QStringLiteral("拆机内容");
        k.summaryLabel = QStringLiteral("拆机摘要");
        k.orderKinds = {gdlb::XinJie, gdlb::ShangJiaChaiJi};
        k.colour = QColor(255, 0, 255);
        k.createdState = DengDaiPaiGong;
        k.startStates = {ZhengZaiTuZhong, ZhengZaiChaiJi};
        // Removal waits for tools (等待工具), where the other three kinds wait for parts (等待配件).
        k.workStates = {ChaiJiWanCheng, DengDaiGongJu, KeHuJuChai};
        k.cannotDoState = WuFaChaiJi;
        k.cannotDoWays = {QStringLiteral("放弃拆机"), QStringLiteral("报废处理")};
        k.refusedState = KeHuJuChai;
        k.doneState = ChaiJiWanCheng;
        k.settledState = HuiDanWanCheng;
        k.addQuestion = QStringLiteral("是否添加当前预约拆机业务工单");
        k.addFailure = QStringLiteral("预约拆机业务工单添加失败");
        k.addLogAction = QStringLiteral("预约拆机电器");
        k.printQuestion = QStringLiteral("当前预约拆机业务工单添加成功，是否打印当前工单");
        k.slipTemplate = QStringLiteral("预约拆机业务打印模板");
        k.visitWords = QStringLiteral("上门拆机，在此时间");
        k.alwaysKeepsCustomer = true;
        k.dispatchCaption = QStringLiteral("拆机派工");
        k.workCaption = QStringLiteral("拆机确认");
        k.cancelQuestion = QStringLiteral("是否确定当前预约拆机业务作废");
        k.cancelDoneQuestion = QStringLiteral("当前业务已拆机完成，是否确定当前预约拆机业务作废");
        k.cancelLogAction = QStringLiteral("预约拆机业务作废");
        k.cancelSuccess = QStringLiteral("预约拆机业务作废提交成功");
        k.receiptTemplate = QStringLiteral("预约拆机回单打印模板");
        k.staffNote = QStringLiteral("预约拆机业务完成并回单");
        k.statementKind = QStringLiteral("预约拆机业务");
        // The same text as for installation, so this log action alone does not tell which of the
        // two was settled.
        k.settleLogAction = QStringLiteral("处理预约安装拆机业务回单");
        k.settleLogResult = QStringLiteral("回单成功");
        // Both code sets equal those of installation, so a dialog cannot tell these two kinds
        // apart by its caller code.
        k.work = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("预约项目金额添加"), QStringLiteral("13"), QStringLiteral("派出员工选择"), QStringLiteral("6"), {}, {}, {}};
        k.settle = {{}, QStringLiteral("4"), QStringLiteral("项目金额添加"), QStringLiteral("14"), QStringLiteral("员工选择"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("6")};
        v << k;
        return v;
    }();
    return kinds;
}

// The match is exact after trimming: " 预约安装业务 " finds the third entry, while "预约安装" or an empty
// text gives nullptr. The pointer refers into the static table, so the caller must not delete it.
const OrderKind* orderKind(const QString& name) {
    const QString n = name.trimmed();
    // Iterates by reference because the address of k is returned; a copy would be gone after the
    // loop.
    for (const OrderKind& k : orderKinds())
        if (k.name == n) return &k;
    return nullptr;
}

const OrderKind& orderKind(Kind kind) {
    for (const OrderKind& k : orderKinds())
        if (k.kind == kind) return k;
    // Each of the four enumerators has its entry, so the loop finds it. A new enumerator needs a
    // block in orderKinds(), otherwise it would be answered here with the carry-in repair.
    return orderKinds().front();
}

// Check the result for empty before building a statement from it, since an unknown name gives no
// table instead of an error.
QString detailTableOf(const QString& name) {
    const OrderKind* k = orderKind(name);
    return k ? k->detailTable : QString();
}

}  // namespace repair
