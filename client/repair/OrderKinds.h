#pragma once
// The four business kinds of a repair order and everything a window looks up
// per kind: the detail table and its job column, the states, the order kinds
// offered, the texts of the intake, the desk, the work and settlement forms,
// and the print templates. Every repair window reads this one table instead
// of spelling the kinds out, so a form serving several kinds is one class.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

namespace repair {

// The order tables (every one keyed by the order number I_YWBH).
inline const QString kOrders = QStringLiteral("WXYW_WeiXiuanZhungYeWuXiangXi_SJB");
inline const QString kParts = QStringLiteral("WXYW_SunHuaiPeiJianXiangXi_SJB");
inline const QString kItems = QStringLiteral("WXYW_WeiXiuXiangMuXiangXi_SJB");
inline const QString kStaff = QStringLiteral("WXYW_WeiXiuYuanGongXiangXi_SJB");
// The appliance archive (keyed by I_DQBH) and its custom entries.
inline const QString kArchive = QStringLiteral("WXYW_DianQiDangAnXiangXi_SJB");
inline const QString kArchiveEntries = QStringLiteral("WXYW_DianQiDangZnZiDianXinXi_SJB");
// Told when a charge item to delete was removed meanwhile elsewhere.
inline const QString kItemGone = QStringLiteral("当前收费项目不存在或已被其它操作员处理");

// Order numbers "KH" + time; archive numbers made by the archive editor "DA" + time.
inline const QString kOrderPrefix = QStringLiteral("KH");
inline const QString kArchivePrefix = QStringLiteral("DA");

// States (C_CLQK).
namespace state {
inline const QString DengDaiJianXiu = QStringLiteral("等待检修");
inline const QString DengDaiPaiGong = QStringLiteral("等待派工");
inline const QString YiPaiGong = QStringLiteral("已派工，等待员工确认");
inline const QString ZhengZaiJianXiu = QStringLiteral("正在检修");
inline const QString ZhengZaiTuZhong = QStringLiteral("正在途中");
inline const QString ZhengZaiAnZhuang = QStringLiteral("正在安装");
inline const QString ZhengZaiChaiJi = QStringLiteral("正在拆机");
inline const QString DengDaiPeiJian = QStringLiteral("等待配件");
inline const QString DengDaiGongJu = QStringLiteral("等待工具");
inline const QString SongChangWeiXiu = QStringLiteral("送厂维修");
inline const QString ChaiJiHuiXiu = QStringLiteral("拆机回修");
inline const QString KeHuJuXiu = QStringLiteral("客户拒修");
inline const QString KeHuJuZhuang = QStringLiteral("客户拒装");
inline const QString KeHuJuChai = QStringLiteral("客户拒拆");
inline const QString WuFaWeiXiu = QStringLiteral("无法维修");
inline const QString WuFaAnZhuang = QStringLiteral("无法安装");
inline const QString WuFaChaiJi = QStringLiteral("无法拆机");
inline const QString WeiXiuWanCheng = QStringLiteral("维修完成");
inline const QString AnZhuangWanCheng = QStringLiteral("安装完成");
inline const QString ChaiJiWanCheng = QStringLiteral("拆机完成");
inline const QString QuJiWanCheng = QStringLiteral("取机完成");
inline const QString HuiDanWanCheng = QStringLiteral("回单完成");
inline const QString YeWuZuoFei = QStringLiteral("业务作废");
inline const QString KeHuQiJi = QStringLiteral("客户弃机");
inline const QString QiJiChuShou = QStringLiteral("弃机出售");
}  // namespace state

// Every state an order can be stored with, in the order of its life.
const QStringList& allStates();
// The states that close an order (set together with CTQX "0").
const QStringList& closingStates();
// The ways of the cannot-do step; written into the state note, never stored
// as a state, though the desk still colours three of them.
const QStringList& cannotDoWays();

// CTQX of an open and of a closed order.
inline const QString kOpen = QStringLiteral("1");
inline const QString kClosed = QStringLiteral("0");

// Order kinds (C_GDLB).
namespace gdlb {
inline const QString XinJie = QStringLiteral("新接工单");
inline const QString ShangJiaBaoXiu = QStringLiteral("商家保修");
inline const QString DianQiFanXiu = QStringLiteral("电器返修");
inline const QString ShangJiaAnZhuang = QStringLiteral("商家安装");
inline const QString ShangJiaChaiJi = QStringLiteral("商家拆机");
}  // namespace gdlb

// Caller codes and captions a work or settlement form gives the dialogs it
// opens (the dialogs write back into their opener by these codes).
struct FormCodes {
    QString parts;          // parts dialog (work forms only)
    QString items;          // charge-item picker
    QString itemsCaption;
    QString staff;          // employee picker
    QString staffCaption;
    QString archive;        // appliance archive editor
    QString merchant;       // merchant picker (settlement only)
    QString debt;           // debt form (settlement only)
    QString payment;        // payment dialog (settlement only)
};

enum class Kind { SongXiu, YuYueWeiXiu, YuYueAnZhuang, YuYueChaiJi };

struct OrderKind {
    Kind kind;
    QString name;          // C_YWLB: "送修维修业务" ...
    QString word;          // the job in one word: 维修, 维修, 安装, 拆机
    bool appointment;      // false only for the carry-in repair
    QString detailTable;   // the one detail row of an order of this kind
    QString jobColumn;     // its job column: C_SXGZ, C_BXGZ, C_AZNR, C_CJNR
    QString jobLabel;      // 送修故障, 报修故障, 安装内容, 拆机内容
    QString summaryLabel;  // slip line after the job: empty, 维修摘要, 安装摘要, 拆机摘要
    QStringList orderKinds;  // C_GDLB offered at the intake, the first preselected
    QColor colour;           // the desk's square of the kind

    // States of the kind's life.
    QString createdState;      // 等待检修 or 等待派工
    QStringList startStates;   // offered by the work form's start step
    QStringList workStates;    // offered by the work form's state list
    QString cannotDoState;     // 无法维修, 无法安装, 无法拆机
    QStringList cannotDoWays;  // offered by the cannot-do step, the default first
    QString refusedState;      // 客户拒修, 客户拒装, 客户拒拆 (none for a carry-in)
    QString doneState;         // 维修完成, 安装完成, 拆机完成: waiting for settlement
    QString settledState;      // 取机完成 or 回单完成

    // Intake.
    QString addQuestion;    // "是否添加当前…工单"
    QString addFailure;     // "…工单添加失败"
    QString addLogAction;   // "添加送修电器", "预约维修电器" ...
    QString printQuestion;  // "当前…工单添加成功，是否打印当前工单"
    QString slipTemplate;   // the order slip's print template
    QString visitWords;     // in the appointment's state note: "上门维修，在此时间" ...
    bool alwaysKeepsCustomer;  // creates or updates the customer even without 自动添加客户

    // Desk.
    QString dispatchCaption;  // action while 等待派工 (none for a carry-in)
    QString workCaption;      // action opening the work form
    QString cancelQuestion;      // "是否确定当前…业务作废"
    QString cancelDoneQuestion;  // the same once the work is done
    QString cancelLogAction;     // "维修业务作废" ...
    QString cancelSuccess;       // "…业务作废提交成功"

    // Settlement.
    QString receiptTemplate;   // the settlement slip's print template
    QString staffNote;         // C_BZ of the employees' amount rows
    QString statementKind;     // C_YWLB of the statement rows
    QString settleLogAction;   // log action of the settlement
    QString settleLogResult;   // its result text

    FormCodes work;
    FormCodes settle;
};

// The four kinds in the desk's and the intake's order.
const QVector<OrderKind>& orderKinds();
// The kind of a C_YWLB value; nullptr for any other text.
const OrderKind* orderKind(const QString& name);
const OrderKind& orderKind(Kind kind);
// Detail table of a C_YWLB value; empty for an unknown kind.
QString detailTableOf(const QString& name);

}  // namespace repair
