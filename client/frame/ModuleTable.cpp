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

template<class T>
using Preset = std::function<void(T*)>;

template<class T>
QString className()
{
    return QString::fromLatin1(T::staticMetaObject.className());
}

template<class T>
ModuleEntry modal(const QString& module, Preset<T> preset = {})
{
    return {module, OpenStyle::Modal, className<T>(), [preset](TQV* qv) -> QWidget* {
                T* w = new T(qv);
                if (preset)
                    preset(w);
                ui::showModalOwned(w);
                return nullptr;
            }};
}

template<class T>
ModuleEntry mdi(const QString& module, T*& instance)
{
    return {module, OpenStyle::Mdi, className<T>(), [&instance](TQV* qv) -> QWidget* {
                // An open window keeps its place and state: not even activated.
                if (instance)
                    return instance;
                T* w = ui::showSingleMdi<T>(qv->MDIArea, instance, [] { return new T; });
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                    sub->showMaximized();
                return w;
            }};
}

template<class T>
ModuleEntry start(const QString& module, T*& instance)
{
    return {module, OpenStyle::Start, className<T>(), [&instance](TQV* qv) -> QWidget* {
                if (!instance)
                    makeLongLived(instance, qv);
                ui::showStartupWindow(instance);
                return instance;
            }};
}

template<class T>
ModuleEntry newWindow(const QString& module, T*& instance, Preset<T> preset = {})
{
    return {module, OpenStyle::New, className<T>(), [&instance, preset](TQV* qv) -> QWidget* {
                T* w = ui::showNewTopLevel<T>([qv] { return new T(qv); });
                // The reference holds the one made last; earlier ones stay open.
                instance = w;
                QObject::connect(w, &QObject::destroyed, [&instance, w] {
                    if (instance == w)
                        instance = nullptr;
                });
                if (preset)
                    preset(w);
                return w;
            }};
}

QVector<ModuleEntry> buildTable()
{
    return {
        modal<TXTWH_GSJBXX>(QStringLiteral("公司基本信息")),
        modal<TWTWH_XTQTSZ>(QStringLiteral("系统基本设置")),
        modal<TXTWH_TXPTPZ>(QStringLiteral("通信平台配置")),
        mdi<TWTWH_DYMBPZ>(QStringLiteral("打印模板配置"), WTWH_DYMBPZ),
        modal<TBGZX_GSSWSJ>(QStringLiteral("公司事务速记"), [](TBGZX_GSSWSJ* w) {
                  w->Var_GongNeng = QStringLiteral("1");
                  w->Var_YinYong = QStringLiteral("0");
              }),
        mdi<TBGZX_GSSWGL>(QStringLiteral("公司事务管理"), BGZX_GSSWGL),
        mdi<TBGZX_GSZJGL>(QStringLiteral("公司租借管理"), BGZX_GSZJGL),
        mdi<TBGZX_KHLDGL>(QStringLiteral("客户来电管理"), BGZX_KHLDGL),
        mdi<TBGZX_DXFSGL>(QStringLiteral("短信发送管理"), BGZX_DXFSGL),
        modal<TTXPT_DXFS>(QStringLiteral("在线短信发送")),
        newWindow<TXSLB_CPXSGL>(QStringLiteral("产品销售管理"), XSLB_CPXSGL),
        mdi<TXSLB_DDXSGL>(QStringLiteral("订单销售管理"), XSLB_DDXSGL),
        mdi<TXSLB_CPDQGL>(QStringLiteral("产品短缺管理"), XSLB_CPDQGL),
        mdi<TXSLB_CPCGGL>(QStringLiteral("产品采购管理"), XSLB_CPCGGL),
        mdi<TXSLB_CPRKSH>(QStringLiteral("产品入库审核"), XSLB_CPRKSH),
        start<TXSLB_KHTHGL>(QStringLiteral("客户退货管理"), XSLB_KHTHGL),
        newWindow<TWXYW_QTYWJD>(QStringLiteral("前台业务接单"), WXYW_QTYWJD, [](TWXYW_QTYWJD* w) { w->Var_YinYong = QStringLiteral("0"); }),
        mdi<TWXYW_WXYWGL>(QStringLiteral("维修安装管理"), WXYW_WXYWGL),
        mdi<TWXYW_GSYWGZ>(QStringLiteral("公司业务跟踪"), WXYW_GSYWGZ),
        mdi<TWXYW_QJDQGL>(QStringLiteral("弃机电器管理"), WXYW_QJDQGL),
        mdi<TWXYW_DQDAGL>(QStringLiteral("电器档案管理"), WXYW_DQDAGL),
        modal<TWXYW_YGQJGL>(QStringLiteral("员工取件管理")),
        modal<TCWGL_ZJSZ>(QStringLiteral("现金收支"), [](TCWGL_ZJSZ* w) { w->Var_CanShu.clear(); }),
        mdi<TCWGL_SZSH>(QStringLiteral("收支审核"), CWGL_SZSH),
        mdi<TCWGL_XJYX>(QStringLiteral("现金银行"), CWGL_XJYX),
        mdi<TCWGL_GSZHGL>(QStringLiteral("公司账户管理"), CWGL_GSZHGL),
        modal<TCWGL_GSYWZZ>(QStringLiteral("公司业务转账")),
        modal<TCWGL_ZJDBGL>(QStringLiteral("资金调拨管理")),
        modal<TCWGL_GSJZGL>(QStringLiteral("公司借支管理"), [](TCWGL_GSJZGL* w) { w->LB = QStringLiteral("客户"); }),
        mdi<TCWGL_YGZWGL>(QStringLiteral("员工账务管理"), CWGL_YGZWGL),
        modal<TCWGL_YGJFGL>(QStringLiteral("员工奖罚管理")),
        mdi<TCWGL_GZFFGL>(QStringLiteral("工资发放管理"), CWGL_GZFFGL),
        mdi<TCWGL_SJYWDZ>(QStringLiteral("商家业务对账"), CWGL_SJYWDZ),
        mdi<TCWGL_SJDZJS>(QStringLiteral("商家对账结算"), CWGL_SJDZJS),
        mdi<TCWGL_KHYWDZ>(QStringLiteral("客户业务对账"), CWGL_KHYWDZ),
        mdi<TCWGL_KHDZJS>(QStringLiteral("客户对账结算"), CWGL_KHDZJS),
        mdi<TYGJL_CZJLCX>(QStringLiteral("操作记录查询"), YGJL_CZJLCX),
        mdi<TCXZX_SZJLCX>(QStringLiteral("收支记录查询"), CXZX_SZJLCX),
        mdi<TCXZX_YGQJCX>(QStringLiteral("员工取件查询"), CXZX_YGQJCX),
        mdi<TCXZX_XSJLCX>(QStringLiteral("销售记录查询"), CXZX_XSJLCX),
        mdi<TCXZX_THJLCX>(QStringLiteral("退货记录查询"), CXZX_THJLCX),
        mdi<TCXZX_RKJLCX>(QStringLiteral("入库记录查询"), CXZX_RKJLCX),
        mdi<TJCFX_JRCWFX>(QStringLiteral("今日财务分析"), JCFX_JRCWFX),
        mdi<TJCFX_BYCWFX>(QStringLiteral("本月财务分析"), JCFX_BYCWFX),
        mdi<TJCFX_NDCWFX>(QStringLiteral("年度财务分析"), JCFX_NDCWFX),
        mdi<TJCFX_YGFBQK>(QStringLiteral("员工分布情况"), JCFX_YGFBQK),
        mdi<TJCFX_KHFBQK>(QStringLiteral("客户分布情况"), JCFX_KHFBQK),
        start<TYGJBZL_GSBMGL>(QStringLiteral("公司部门管理"), YGJBZL_GSBMGL),
        mdi<TYGJBZL_GSYGGL>(QStringLiteral("公司员工管理"), YGJBZL_GSYGGL),
        mdi<TKHZL_KHZLGL>(QStringLiteral("客户资料管理"), KHZL_KHZLGL),
        modal<TKHZL_KHLBGL>(QStringLiteral("客户类别管理")),
        start<TKHZL_KHQYGL>(QStringLiteral("客户区域管理"), KHZL_KHQYGL),
        mdi<TSJGL_WLSJGL>(QStringLiteral("往来商家管理"), SJGL_WLSJGL),
        mdi<TXSYW_GSCPCKGL>(QStringLiteral("公司仓库管理"), XSYW_GSCPCKGL),
        modal<TXSYW_CPLBPZGL>(QStringLiteral("类别品种管理")),
        mdi<TXSYW_CPJBZLGL>(QStringLiteral("基本资料管理"), XSYW_CPJBZLGL),
        modal<TWZYWPZ_FHFSGL>(QStringLiteral("发货方式管理")),
        modal<TWZYWPZ_DQLBGL>(QStringLiteral("电器类别管理")),
        modal<TWZYWPZ_DQPZGL>(QStringLiteral("电器品种管理")),
        modal<TWZYWPZ_DQXHGL>(QStringLiteral("电器型号管理")),
        modal<TWZYWPZ_DQFJGL>(QStringLiteral("电器附件管理")),
        modal<TWZYWPZ_DQGZGL>(QStringLiteral("电器故障管理")),
        modal<TWZYWPZ_XMJEGL>(QStringLiteral("项目金额管理")),
        start<TSJZD_SZLBGL>(QStringLiteral("收支类别管理"), SJZD_SZLBGL),
        start<TSJZD_SJKZPZ>(QStringLiteral("数据扩展配置"), SJZD_SJKZPZ),
    };
}

} // namespace

const QVector<ModuleEntry>& moduleTable()
{
    static const QVector<ModuleEntry> table = buildTable();
    return table;
}

const ModuleEntry* findModule(const QString& module)
{
    for (const ModuleEntry& e : moduleTable())
        if (e.module == module)
            return &e;
    return nullptr;
}
