/*
 * Describes the customer category table to FlatList, which builds the window from that
 * description. The constructor then only fetches the two controls by name.
 */
#include "client/masterdata/FKHZL_KHLBGL.h"

using K = FlatField::Kind;

const QString TKHZL_KHLBGL::kTable = QStringLiteral("KHZL_KeHuLeiBieXiangXi_SJB");

namespace {

FlatListConfig customerCategoryListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("客户类别管理");
    s.table = TKHZL_KHLBGL::kTable;
    s.N = s.C = s.D = QStringLiteral("客户类别");
    s.S = QStringLiteral("类别");
    s.T = QStringLiteral(" 条客户类别");
    s.listPage = QStringLiteral("客户类别");
    s.detailPage = QStringLiteral("类别详细");
    s.searchHint = QStringLiteral("请输入相关信息");
    // The names "Edit1" and "Memo1" are keys: nameField, focusField and the constructor's lookups
    // refer to them, so a rename has to be made in all of these places.
    s.fields = {
        FlatField::make(K::Edit, QStringLiteral("Edit1"), QStringLiteral("类别名称"), QStringLiteral("C_LBMC"))
            .need(QStringLiteral("请输入类别名称")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("备注"), QStringLiteral("C_BZ")),
    };
    s.grid = {{QStringLiteral("C_LBMC"), QStringLiteral("类别名称"), 200}, {QStringLiteral("C_BZ"), QStringLiteral("备注"), 320}};
    s.searchColumns = {QStringLiteral("C_LBMC"), QStringLiteral("C_BZ")};
    s.nameField = s.focusField = QStringLiteral("Edit1");
    return s;
}

}  // namespace

TKHZL_KHLBGL::TKHZL_KHLBGL(QWidget* parent) : FlatList(customerCategoryListConfig(), parent) {
    // Works only after the base constructor has run, since that receives the fields.
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Memo1 = memo(QStringLiteral("Memo1"));
}
