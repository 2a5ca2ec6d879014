#include "client/masterdata/FWZYWPZ_XMJEGL.h"

#include "client/kit/Data.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"

using K = FlatField::Kind;

const QString TWZYWPZ_XMJEGL::kTable = QStringLiteral("WXYWPZ_XiangMuJinEXiangXi_SJB");
const QString TWZYWPZ_XMJEGL::kOrders = QStringLiteral("WXYW_WeiXiuanZhungYeWuXiangXi_SJB");
const QString TWZYWPZ_XMJEGL::kOrderItems = QStringLiteral("WXYW_WeiXiuXiangMuXiangXi_SJB");

namespace {

const QStringList kOrderCodes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};

FlatListConfig chargeItemListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("项目金额管理");
    s.table = TWZYWPZ_XMJEGL::kTable;
    s.N = s.S = s.D = QStringLiteral("项目");
    s.C = QStringLiteral("项目金额");
    s.T = QStringLiteral(" 条项目信息");
    s.listPage = QStringLiteral("项目");
    s.detailPage = QStringLiteral("详细");
    s.searchHint = QStringLiteral("请输入项目相关信息");
    s.searchTip = QStringLiteral("提示：双击可清除输入信息");
    s.fields = {
        FlatField::make(K::Edit, QStringLiteral("Edit1"), QStringLiteral("项目名称"), QStringLiteral("C_MC"))
            .need(QStringLiteral("请输入项目名称")),
        // The price is stored as typed; its box has no filter.
        FlatField::make(K::Edit, QStringLiteral("Edit2"), QStringLiteral("项目金额"), QStringLiteral("M_JE"))
            .need(QStringLiteral("请输入金额")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("说明"), QStringLiteral("C_SM")),
        FlatField::make(K::Memo, QStringLiteral("Memo2"), QStringLiteral("备注"), QStringLiteral("C_BZ")),
    };
    s.grid = {{QStringLiteral("C_MC"), QStringLiteral("名称"), 180},
              {QStringLiteral("M_JE"), QStringLiteral("金额"), 90},
              {QStringLiteral("C_SM"), QStringLiteral("说明"), 260}};
    s.searchColumns = {QStringLiteral("C_MC"), QStringLiteral("C_SM")};
    s.nameField = s.focusField = QStringLiteral("Edit1");
    s.pickColumn = QStringLiteral("C_MC");
    s.pickHead = QStringLiteral("是否选择");
    s.pickTail = QStringLiteral("项目");
    // The arrow keys move the detail along; the wheel does not.
    s.followKeys = true;
    s.followWheel = false;
    return s;
}

}  // namespace

TWZYWPZ_XMJEGL::TWZYWPZ_XMJEGL(QWidget* parent) : FlatList(chargeItemListConfig(), parent) {
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Edit2 = lineEdit(QStringLiteral("Edit2"));
    Memo1 = memo(QStringLiteral("Memo1"));
    Memo2 = memo(QStringLiteral("Memo2"));

    // Every work and receipt form adds to the order it passed in DH. The
    // item belongs to the order, not to the form: it is added also when the
    // form has closed meanwhile.
    for (const QString& code : kOrderCodes)
        addWriter(code, [this](QObject*, ClientDataSet& row) { return addOrderItem(row); }, false);
}

// A copy of the price-list row as it is now: later price changes do not
// reach orders already charged. Choosing an item twice adds it twice. Only
// an open order takes it, checked by the insert itself: an order settled
// or cancelled meanwhile elsewhere is charged nothing.
bool TWZYWPZ_XMJEGL::addOrderItem(ClientDataSet& row) {
    const QString order = DH.trimmed();
    ClientDataSet* q = Tdata->GOSQL;
    q->exec(QStringLiteral("insert into ") + kOrderItems +
                QStringLiteral(" (I_YWBH, C_XMMC, M_XMJE, C_XGSM) select I_YWBH, ?, ?, ? from ") + kOrders +
                QStringLiteral(" where I_YWBH = ? and CTQX = ?"),
            {row.fieldByName(QStringLiteral("C_MC")).asString().trimmed(),
             row.fieldByName(QStringLiteral("M_JE")).asString().trimmed(),
             row.fieldByName(QStringLiteral("C_SM")).asString().trimmed(), order, repair::kOpen});
    if (q->rowsAffected() == 1) return true;
    q->query(QStringLiteral("select I_YWBH from ") + kOrders + QStringLiteral(" where I_YWBH = ?"), {order});
    const bool there = q->recordCount() > 0;
    q->close();
    ui::warn(there ? QStringLiteral("当前工单不存在或已处理完成") : QStringLiteral("当前业务单号不存在或已删除"));
    return false;
}

// However the dialog closes, the opener of an order code reloads its items.
void TWZYWPZ_XMJEGL::formClosed() {
    QObject* o = opener();
    if (!o) return;
    const QString& c = Var_YinYong;
    if (c == QLatin1String("0")) {
        if (auto* f = qobject_cast<TWXYW_SXYWJX*>(o)) f->CL_TongJiSQL_c();
    } else if (c == QLatin1String("1")) {
        if (auto* f = qobject_cast<TWXYW_SXYWQJ*>(o)) f->CL_TongJiSQL_c();
    } else if (c == QLatin1String("2")) {
        if (auto* f = qobject_cast<TWXYW_YYWXYW*>(o)) f->CL_TongJiSQL_c();
    } else if (c == QLatin1String("3")) {
        if (auto* f = qobject_cast<TWXYW_AZCJYW*>(o)) f->CL_TongJiSQL_c();
    } else if (c == QLatin1String("4")) {
        if (auto* f = qobject_cast<TWXYW_AZCJHD*>(o)) f->CL_TongJiSQL_c();
    } else if (c == QLatin1String("5")) {
        if (auto* f = qobject_cast<TWXYW_YYWXHD*>(o)) f->CL_TongJiSQL_c();
    }
}
