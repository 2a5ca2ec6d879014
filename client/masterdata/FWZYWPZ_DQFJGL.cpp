/*
 * Sets up a plain single-table list window on FlatList. One function gathers the captions, edit
 * fields, grid and search columns into a FlatListConfig, the base class is constructed from it,
 * and the constructor then fetches the controls by name. No writer into another form is registered
 * and no pick column set.
 */
#include "client/masterdata/FWZYWPZ_DQFJGL.h"

using K = FlatField::Kind;

const QString TWZYWPZ_DQFJGL::kTable = QStringLiteral("WXYWPZ_DianQiFuXiangXi_SJB");

namespace {

FlatListConfig accessoryListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("电器附件管理");
    s.table = TWZYWPZ_DQFJGL::kTable;
    s.N = s.C = s.D = QStringLiteral("电器附件");
    s.S = QStringLiteral("附件");
    s.T = QStringLiteral(" 条附件信息");
    s.listPage = QStringLiteral("电器附件");
    s.detailPage = QStringLiteral("附件详细");
    s.searchHint = QStringLiteral("请输入附件相关信息");
    s.fields = {
        FlatField::make(K::Edit, QStringLiteral("Edit1"), QStringLiteral("附件名称"), QStringLiteral("C_FuJianMingCheng"))
            .need(QStringLiteral("请输入附件名称")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("备注"), QStringLiteral("C_BeiZhu")),
    };
    s.grid = {{QStringLiteral("C_FuJianMingCheng"), QStringLiteral("附件名称"), 200},
              {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 320}};
    s.searchColumns = {QStringLiteral("C_FuJianMingCheng"), QStringLiteral("C_BeiZhu")};
    s.nameField = s.focusField = QStringLiteral("Edit1");
    return s;
}

}  // namespace

TWZYWPZ_DQFJGL::TWZYWPZ_DQFJGL(QWidget* parent) : FlatList(accessoryListConfig(), parent) {
    // These names are the ones given to the fields in accessoryListConfig; rename a control in
    // both places together.
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Memo1 = memo(QStringLiteral("Memo1"));
}
