/*
 * Holds the table of the program's modules: for each one its name, how its window opens, its
 * operations and its place in the permission tree. Four templates, modal(), mdi(), start() and
 * newWindow(), each build an entry whose stored function opens the window in one particular way;
 * under() then adds the tree position. buildTable() joins the groups, moduleTable() keeps the
 * result, and the two find functions look a module up by name. The permission editor draws its
 * tree and check boxes from the same entries, so order and wording here matter for stored
 * permission rows too.
 */
#include "client/frame/ModuleTable.h"

#include "client/frame/TQVDESK.h"
#include "platform/ui/Opening.h"

#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_GSYWZZ.h"
#include "client/finance/FCWGL_GSZHGL.h"
#include "client/finance/FCWGL_GZFFGL.h"
#include "client/finance/FCWGL_KHDZJS.h"
#include "client/finance/FCWGL_KHYWDZ.h"
#include "client/finance/FCWGL_SJDZJS.h"
#include "client/finance/FCWGL_SJYWDZ.h"
#include "client/finance/FCWGL_SZSH.h"
#include "client/finance/FCWGL_XJYX.h"
#include "client/finance/FCWGL_YGJFGL.h"
#include "client/finance/FCWGL_YGZWGL.h"
#include "client/finance/FCWGL_ZJDBGL.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/finance/FCXZX_RKJLCX.h"
#include "client/finance/FCXZX_SZJLCX.h"
#include "client/finance/FCXZX_THJLCX.h"
#include "client/finance/FCXZX_XSJLCX.h"
#include "client/finance/FCXZX_YGQJCX.h"
#include "client/finance/FJCFX_BYCWFX.h"
#include "client/finance/FJCFX_JRCWFX.h"
#include "client/finance/FJCFX_KHFBQK.h"
#include "client/finance/FJCFX_NDCWFX.h"
#include "client/finance/FJCFX_YGFBQK.h"
#include "client/frame/FSJZD_SJKZPZ.h"
#include "client/frame/FSJZD_SZLBGL.h"
#include "client/frame/FWTWH_DYMBPZ.h"
#include "client/frame/FWTWH_XTQTSZ.h"
#include "client/frame/FXTWH_GSJBXX.h"
#include "client/frame/FYGJL_CZJLCX.h"
#include "client/masterdata/FKHZL_KHLBGL.h"
#include "client/masterdata/FKHZL_KHQYGL.h"
#include "client/masterdata/FKHZL_KHZLGL.h"
#include "client/masterdata/FSJGL_WLSJGL.h"
#include "client/masterdata/FWZYWPZ_DQFJGL.h"
#include "client/masterdata/FWZYWPZ_DQGZGL.h"
#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/masterdata/FWZYWPZ_DQPZGL.h"
#include "client/masterdata/FWZYWPZ_DQXHGL.h"
#include "client/masterdata/FWZYWPZ_FHFSGL.h"
#include "client/masterdata/FWZYWPZ_XMJEGL.h"
#include "client/masterdata/FYGJBZL_GSBMGL.h"
#include "client/masterdata/FYGJBZL_GSYGGL.h"
#include "client/office/FBGZX_DXFSGL.h"
#include "client/office/FBGZX_GSSWGL.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/office/FBGZX_GSZJGL.h"
#include "client/office/FBGZX_KHLDGL.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/office/FXTWH_TXPTPZ.h"
#include "client/repair/FWXYW_DQDAGL.h"
#include "client/repair/FWXYW_GSYWGZ.h"
#include "client/repair/FWXYW_QJDQGL.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/FWXYW_YGQJGL.h"
#include "client/sales/FXSLB_CPCGGL.h"
#include "client/sales/FXSLB_CPDQGL.h"
#include "client/sales/FXSLB_CPRKSH.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "client/sales/FXSLB_DDXSGL.h"
#include "client/sales/FXSLB_KHTHGL.h"
#include "client/sales/FXSYW_CPJBZLGL.h"
#include "client/sales/FXSYW_CPLBPZGL.h"
#include "client/sales/FXSYW_GSCPCKGL.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// An empty Preset is allowed and means that the window needs no values set before use.
template<class T>
using Preset = std::function<void(T*)>;

template<class T>
QString className()
{
    // The name comes from the meta object, so T needs Q_OBJECT; without it the name of the base
    // class would stand in the entry.
    return QString::fromLatin1(T::staticMetaObject.className());
}

// Makes a new window at each opening. The fields left empty in the entry, among them operations,
// root and group, are filled by withOperations() and under().
template<class T>
ModuleEntry modal(const QString& module, Preset<T> preset = {})
{
    // The preset is captured by value, because the entry stays in the table long after this
    // function has returned.
    return {module, OpenStyle::Modal, className<T>(), [preset](TQV* qv) -> QWidget* {
                T* w = new T(qv);
                // Runs before the window is shown, so its show code already finds the values.
                if (preset)
                    preset(w);
                ui::showModalOwned(w);
                // There is no window to hand back to the caller for a modal module.
                return nullptr;
            }, {}, {}, {}};
}

// Keeps at most one window per module. The reference must name a variable that lives as long as
// the table, such as the global WTWH_DYMBPZ, because the stored function reads and sets it at each
// opening. That variable has to be null again once the window is gone, as the destructor of
// TYGJL_CZJLCX sees to; otherwise the next opening would return a deleted window.
template<class T>
ModuleEntry mdi(const QString& module, T*& instance)
{
    return {module, OpenStyle::Mdi, className<T>(), [&instance](TQV* qv) -> QWidget* {
                // An open window keeps its place and state: not even activated.
                if (instance)
                    return instance;
                T* w = ui::showSingleMdi<T>(qv->MDIArea, instance, [] { return new T; });
                // Inside an MDI area the parent of the widget is its sub-window, and that is what
                // has to be maximized. The cast gives null if the parent is something else, and
                // the step is skipped.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                    sub->showMaximized();
                return w;
            }, {}, {}, {}};
}

// The window is made at the first opening and kept; later openings show the same object, with
// whatever state it still has.
template<class T>
ModuleEntry start(const QString& module, T*& instance)
{
    return {module, OpenStyle::Start, className<T>(), [&instance](TQV* qv) -> QWidget* {
                if (!instance)
                    makeLongLived(instance, qv);
                ui::showStartupWindow(instance);
                return instance;
            }, {}, {}, {}};
}

// Each opening makes one more window, so several can stand side by side, unlike with mdi() and
// start().
template<class T>
ModuleEntry newWindow(const QString& module, T*& instance, Preset<T> preset = {})
{
    return {module, OpenStyle::New, className<T>(), [&instance, preset](TQV* qv) -> QWidget* {
                T* w = ui::showNewTopLevel<T>([qv] { return new T(qv); });
                // The reference holds the one made last; earlier ones stay open.
                instance = w;
                // With A opened and then B, the reference holds B. Closing A changes nothing;
                // closing B sets it to null even if A is still open. The handler only compares the
                // address of w and must not use the object, which is already being destroyed.
                QObject::connect(w, &QObject::destroyed, [&instance, w] {
                    if (instance == w)
                        instance = nullptr;
                });
                // Unlike in modal(), the preset runs after showNewTopLevel() has returned, so code
                // that ran during that call has not seen its values yet.
                if (preset)
                    preset(w);
                return w;
            }, {}, {}, {}};
}

// The modules of one node of the permission editor's tree, in menu order.
QVector<ModuleEntry> under(const QString& root, const QString& group, QVector<ModuleEntry> entries)
{
    // The entries came in by value, so the positions are written into this function's own copy. An
    // empty group puts the modules directly below the root.
    for (ModuleEntry& e : entries) {
        e.root = root;
        e.group = group;
    }
    return entries;
}

// The order of the captions is part of the stored data: caption i labels box i in the permission
// editor, and its mark is character i of the flag string. For 添加 修改 删除 a string that begins with
// 011 grants 修改 and 删除. Putting a caption in front or in the middle would shift the meaning of
// rows already stored; one added at the end leaves them as they are.
QStringList ops(const char* captions)
{
    // Captions are parted by exactly one space and cannot contain one. Two spaces in a row would
    // give an empty caption with a box of its own, and a list written as two joined literals needs
    // the space at the seam, or two captions become one.
    return QString::fromUtf8(captions).split(QLatin1Char(' '));
}

QVector<ModuleEntry> buildTable()
{
    // Operation lists that several modules share.
    const QStringList addModifyDelete = ops("添加 修改 删除");
    // Shared by 商家业务对账 and 客户业务对账, so a change here reaches the boxes of both.
    const QStringList reconcile = ops("详细 通信 导出 打印 维修业务管理");
    // Used for the day and the month analysis; 年度财务分析 has no operations and shows no box in the
    // editor.
    const QStringList todayMonth = ops("统计 详细 导出 打印");
    const QString none;

    // Kept out of the long sum below so that one entry can be inserted without passing through
    // under(). At index 2 it lands between 系统基本设置 and 打印模板配置, with an empty root: findModule()
    // finds it, while findGrantableModule() and the tree leave it out.
    QVector<ModuleEntry> system = under(QStringLiteral("【系统维护】"), none, {
        modal<TXTWH_GSJBXX>(QStringLiteral("公司基本信息")).withOperations(ops("保存")),
        modal<TWTWH_XTQTSZ>(QStringLiteral("系统基本设置")).withOperations(ops("保存")),
        mdi<TWTWH_DYMBPZ>(QStringLiteral("打印模板配置"), WTWH_DYMBPZ).withOperations(ops("预览 应用 保存")),
    });
    // 通信平台配置 has no node in the editor: only the super administrator opens it.
    system.insert(2, modal<TXTWH_TXPTPZ>(QStringLiteral("通信平台配置")));

    // The sum keeps the order in which the groups are written, and the editor's tree follows it;
    // the several groups below 【财务管理】 share one root node there. The module name is the key:
    // findModule() takes the first match, so names must be unique, and the editor stores the name
    // in its permission rows, so a renamed module no longer finds the rows saved under the old
    // name. An entry without withOperations() can still be chosen in the editor, but shows no
    // boxes.
    return system
        + under(QStringLiteral("【办公中心】"), none, {
            modal<TBGZX_GSSWSJ>(QStringLiteral("公司事务速记"), [](TBGZX_GSSWSJ* w) {
                w->Var_GongNeng = QStringLiteral("1");
                w->Var_YinYong = QStringLiteral("0");
            }),
            mdi<TBGZX_GSSWGL>(QStringLiteral("公司事务管理"), BGZX_GSSWGL).withOperations(ops("添加 修改 详细 处理 作废 导出 打印")),
            mdi<TBGZX_GSZJGL>(QStringLiteral("公司租借管理"), BGZX_GSZJGL).withOperations(ops("添加 修改 详细 回机 作废 导出 打印")),
            mdi<TBGZX_KHLDGL>(QStringLiteral("客户来电管理"), BGZX_KHLDGL).withOperations(ops("删除 清空 详细 导出 打印")),
            mdi<TBGZX_DXFSGL>(QStringLiteral("短信发送管理"), BGZX_DXFSGL).withOperations(ops("短信 清空 删除 导出 打印")),
            modal<TTXPT_DXFS>(QStringLiteral("在线短信发送")),
        })
        + under(QStringLiteral("【销售业务】"), none, {
            newWindow<TXSLB_CPXSGL>(QStringLiteral("产品销售管理"), XSLB_CPXSGL),
            mdi<TXSLB_DDXSGL>(QStringLiteral("订单销售管理"), XSLB_DDXSGL).withOperations(ops("销售 作废 联系 导出 打印 添加 详细 删除")),
            mdi<TXSLB_CPDQGL>(QStringLiteral("产品短缺管理"), XSLB_CPDQGL).withOperations(ops("添加 修改 详细 删除 导出 打印")),
            mdi<TXSLB_CPCGGL>(QStringLiteral("产品采购管理"), XSLB_CPCGGL).withOperations(ops("开单 采购 修改 删除 联系 导出 打印 添加 详细")),
            mdi<TXSLB_CPRKSH>(QStringLiteral("产品入库审核"), XSLB_CPRKSH).withOperations(ops("开单 入库 修改 删除 联系 导出 打印 添加 详细")),
            start<TXSLB_KHTHGL>(QStringLiteral("客户退货管理"), XSLB_KHTHGL),
        })
        + under(QStringLiteral("【维修业务】"), none, {
            newWindow<TWXYW_QTYWJD>(QStringLiteral("前台业务接单"), WXYW_QTYWJD, [](TWXYW_QTYWJD* w) { w->Var_YinYong = QStringLiteral("0"); }),
            mdi<TWXYW_WXYWGL>(QStringLiteral("维修安装管理"), WXYW_WXYWGL).withOperations(ops("接单 修改 详细 客户 电话 导出 打印 处理")),
            mdi<TWXYW_GSYWGZ>(QStringLiteral("公司业务跟踪"), WXYW_GSYWGZ).withOperations(ops("添加 修改 详细 处理 删除 导出 打印")),
            mdi<TWXYW_QJDQGL>(QStringLiteral("弃机电器管理"), WXYW_QJDQGL).withOperations(ops("添加 修改 详细 客户 出售 退机 导出 打印")),
            mdi<TWXYW_DQDAGL>(QStringLiteral("电器档案管理"), WXYW_DQDAGL).withOperations(ops("添加 修改 详细 删除 客户 导出 打印")),
            modal<TWXYW_YGQJGL>(QStringLiteral("员工取件管理")),
        })
        + under(QStringLiteral("【财务管理】"), none, {
            modal<TCWGL_ZJSZ>(QStringLiteral("现金收支"), [](TCWGL_ZJSZ* w) { w->Var_CanShu.clear(); }),
            mdi<TCWGL_SZSH>(QStringLiteral("收支审核"), CWGL_SZSH).withOperations(ops("审核 详细 作废 导出 打印")),
            mdi<TCWGL_XJYX>(QStringLiteral("现金银行"), CWGL_XJYX),
        })
        + under(QStringLiteral("【财务管理】"), QStringLiteral("公司财务"), {
            mdi<TCWGL_GSZHGL>(QStringLiteral("公司账户管理"), CWGL_GSZHGL).withOperations(ops("添加 修改 详细 删除 联系 导出 打印 资金流动管理")),
            modal<TCWGL_GSYWZZ>(QStringLiteral("公司业务转账")),
            modal<TCWGL_ZJDBGL>(QStringLiteral("资金调拨管理")),
            modal<TCWGL_GSJZGL>(QStringLiteral("公司借支管理"), [](TCWGL_GSJZGL* w) { w->LB = QStringLiteral("客户"); }),
        })
        + under(QStringLiteral("【财务管理】"), QStringLiteral("员工财务"), {
            mdi<TCWGL_YGZWGL>(QStringLiteral("员工账务管理"), CWGL_YGZWGL)
                .withOperations(ops("详细 通信 导出 打印 收支情况处理 借支情况处理 奖罚情况处理 库存情况处理 业务情况处理")),
            modal<TCWGL_YGJFGL>(QStringLiteral("员工奖罚管理")),
            mdi<TCWGL_GZFFGL>(QStringLiteral("工资发放管理"), CWGL_GZFFGL).withOperations(ops("生成 发放 导出 打印 生成情况管理")),
        })
        + under(QStringLiteral("【财务管理】"), QStringLiteral("商家对账"), {
            mdi<TCWGL_SJYWDZ>(QStringLiteral("商家业务对账"), CWGL_SJYWDZ).withOperations(reconcile),
            mdi<TCWGL_SJDZJS>(QStringLiteral("商家对账结算"), CWGL_SJDZJS)
                .withOperations(ops("详细 通信 导出 打印 收支情况管理 转账情况管理 借支情况管理")),
        })
        + under(QStringLiteral("【财务管理】"), QStringLiteral("客户对账"), {
            mdi<TCWGL_KHYWDZ>(QStringLiteral("客户业务对账"), CWGL_KHYWDZ).withOperations(reconcile),
            mdi<TCWGL_KHDZJS>(QStringLiteral("客户对账结算"), CWGL_KHDZJS)
                .withOperations(ops("详细 通信 导出 打印 收支情况管理 借支情况管理 订购情况管理")),
        })
        + under(QStringLiteral("【查询中心】"), none, {
            mdi<TYGJL_CZJLCX>(QStringLiteral("操作记录查询"), YGJL_CZJLCX).withOperations(ops("删除 清空 员工 导出 打印")),
            mdi<TCXZX_SZJLCX>(QStringLiteral("收支记录查询"), CXZX_SZJLCX).withOperations(ops("删除 清空 导出 打印")),
            mdi<TCXZX_YGQJCX>(QStringLiteral("员工取件查询"), CXZX_YGQJCX).withOperations(ops("删除 员工 导出 取件详细管理")),
            mdi<TCXZX_XSJLCX>(QStringLiteral("销售记录查询"), CXZX_XSJLCX).withOperations(ops("删除 导出 打印 详细产品管理")),
            mdi<TCXZX_THJLCX>(QStringLiteral("退货记录查询"), CXZX_THJLCX).withOperations(ops("删除 导出 打印 详细")),
            mdi<TCXZX_RKJLCX>(QStringLiteral("入库记录查询"), CXZX_RKJLCX).withOperations(ops("作废 删除 联系 导出 打印 详细")),
        })
        + under(QStringLiteral("【决策分析】"), none, {
            mdi<TJCFX_JRCWFX>(QStringLiteral("今日财务分析"), JCFX_JRCWFX).withOperations(todayMonth),
            mdi<TJCFX_BYCWFX>(QStringLiteral("本月财务分析"), JCFX_BYCWFX).withOperations(todayMonth),
            mdi<TJCFX_NDCWFX>(QStringLiteral("年度财务分析"), JCFX_NDCWFX),
            mdi<TJCFX_YGFBQK>(QStringLiteral("员工分布情况"), JCFX_YGFBQK),
            mdi<TJCFX_KHFBQK>(QStringLiteral("客户分布情况"), JCFX_KHFBQK),
        })
        + under(QStringLiteral("【基本资料】"), QStringLiteral("员工基本资料"), {
            start<TYGJBZL_GSBMGL>(QStringLiteral("公司部门管理"), YGJBZL_GSBMGL),
            mdi<TYGJBZL_GSYGGL>(QStringLiteral("公司员工管理"), YGJBZL_GSYGGL)
                .withOperations(ops("添加 修改 删除 详细 权限 通信 导出 打印 联系方式管理 居住地址管理 教育培训管理 "
                                    "工作履历管理 工资配置管理 业务提成管理")),
        })
        + under(QStringLiteral("【基本资料】"), QStringLiteral("客户基本资料"), {
            mdi<TKHZL_KHZLGL>(QStringLiteral("客户资料管理"), KHZL_KHZLGL).withOperations(ops("添加 修改 删除 详细 通信 导出 打印 联系人管理")),
            modal<TKHZL_KHLBGL>(QStringLiteral("客户类别管理")).withOperations(addModifyDelete),
            start<TKHZL_KHQYGL>(QStringLiteral("客户区域管理"), KHZL_KHQYGL),
        })
        + under(QStringLiteral("【基本资料】"), QStringLiteral("商家基本资料"), {
            mdi<TSJGL_WLSJGL>(QStringLiteral("往来商家管理"), SJGL_WLSJGL).withOperations(ops("添加 修改 详细 删除 通信 导出 打印 商家员工管理")),
        })
        + under(QStringLiteral("【基本资料】"), QStringLiteral("销售业务配置"), {
            mdi<TXSYW_GSCPCKGL>(QStringLiteral("公司仓库管理"), XSYW_GSCPCKGL).withOperations(ops("添加 修改 详细 删除 导出 打印 库存情况管理")),
            modal<TXSYW_CPLBPZGL>(QStringLiteral("类别品种管理")),
            mdi<TXSYW_CPJBZLGL>(QStringLiteral("基本资料管理"), XSYW_CPJBZLGL).withOperations(ops("添加 修改 详细 删除 导出 打印")),
            modal<TWZYWPZ_FHFSGL>(QStringLiteral("发货方式管理")).withOperations(addModifyDelete),
        })
        + under(QStringLiteral("【基本资料】"), QStringLiteral("维修业务配置"), {
            modal<TWZYWPZ_DQLBGL>(QStringLiteral("电器类别管理")).withOperations(addModifyDelete),
            modal<TWZYWPZ_DQPZGL>(QStringLiteral("电器品种管理")).withOperations(addModifyDelete),
            modal<TWZYWPZ_DQXHGL>(QStringLiteral("电器型号管理")).withOperations(addModifyDelete),
            modal<TWZYWPZ_DQFJGL>(QStringLiteral("电器附件管理")).withOperations(addModifyDelete),
            modal<TWZYWPZ_DQGZGL>(QStringLiteral("电器故障管理")).withOperations(addModifyDelete),
            modal<TWZYWPZ_XMJEGL>(QStringLiteral("项目金额管理")).withOperations(addModifyDelete),
        })
        + under(QStringLiteral("【基本资料】"), QStringLiteral("数据字典管理"), {
            start<TSJZD_SZLBGL>(QStringLiteral("收支类别管理"), SJZD_SZLBGL),
            start<TSJZD_SJKZPZ>(QStringLiteral("数据扩展配置"), SJZD_SJKZPZ),
        });
}

} // namespace

const QVector<ModuleEntry>& moduleTable()
{
    // Built at the first call and constant from then on. The pointers that findModule() and
    // findGrantableModule() return lead into this vector and stay valid because it is not changed
    // again.
    static const QVector<ModuleEntry> table = buildTable();
    return table;
}

// Compares the whole name, character for character, and returns null when no module has it, so
// callers must check the result.
const ModuleEntry* findModule(const QString& module)
{
    for (const ModuleEntry& e : moduleTable())
        if (e.module == module)
            return &e;
    return nullptr;
}

const ModuleEntry* findGrantableModule(const QString& module)
{
    // An entry without a root, such as 通信平台配置, is treated like an unknown name. TreeView1Click()
    // gets null for it and resets the editor.
    const ModuleEntry* e = findModule(module);
    return e && !e->root.isEmpty() ? e : nullptr;
}
