/*
 * Configures the fault list as a child list on FlatList: each fault row carries the name of its
 * category, and the category box takes its choices from the table of TWZYWPZ_DQLBGL. The
 * constructor passes the configuration to the base, fetches the controls by name and registers one
 * writer, which copies a chosen fault into the order intake.
 */
#include "client/masterdata/FWZYWPZ_DQGZGL.h"

#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "platform/data/ClientDataSet.h"

using K = FlatField::Kind;

const QString TWZYWPZ_DQGZGL::kTable = QStringLiteral("WXYWPZ_DianQiGuZhangXiangXi_SJB");

namespace {

FlatListConfig faultListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("电器故障管理");
    s.table = TWZYWPZ_DQGZGL::kTable;
    s.N = s.C = s.D = QStringLiteral("电器故障");
    s.S = QStringLiteral("故障");
    s.T = QStringLiteral(" 条电器故障信息");
    s.listPage = QStringLiteral("电器类别");
    s.detailPage = QStringLiteral("类别详细");
    s.searchHint = QStringLiteral("请输入或选择相关信息");
    // Reads a constant defined in another source file. C++ leaves the initialization order between
    // source files open, so this configuration is built in a function when a window is created; as
    // a file-level object it could copy a name that is still empty.
    s.parentTable = TWZYWPZ_DQLBGL::kTable;
    s.parentColumn = QStringLiteral("C_LeiBieMingCheng");
    s.fields = {
        FlatField::make(K::ParentBox, QStringLiteral("ComboBox2"), QStringLiteral("电器类别"), QStringLiteral("C_LeiBieMingCheng"))
            .need(QStringLiteral("请选择电器类别"))
            .keep(),
        FlatField::make(K::Edit, QStringLiteral("Edit2"), QStringLiteral("故障名称"), QStringLiteral("C_GuZhangMingCheng"))
            .need(QStringLiteral("请输入故障名称")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("故障说明"), QStringLiteral("C_GuZhangShuoMing")),
        FlatField::make(K::Memo, QStringLiteral("Memo2"), QStringLiteral("备注"), QStringLiteral("C_BeiZhu")),
    };
    s.grid = {{QStringLiteral("C_LeiBieMingCheng"), QStringLiteral("电器类别"), 120},
              {QStringLiteral("C_GuZhangMingCheng"), QStringLiteral("故障名称"), 160},
              {QStringLiteral("C_GuZhangShuoMing"), QStringLiteral("故障说明"), 240}};
    // The remark is searched but has no grid column, so a row can match on text its grid line does
    // not show.
    s.searchColumns = {QStringLiteral("C_LeiBieMingCheng"), QStringLiteral("C_GuZhangMingCheng"),
                       QStringLiteral("C_GuZhangShuoMing"), QStringLiteral("C_BeiZhu")};
    // The fault's own name is in Edit2, while typing starts one field earlier, at the category the
    // fault belongs to.
    s.nameField = QStringLiteral("Edit2");
    s.focusField = QStringLiteral("ComboBox2");
    s.goneText = QStringLiteral("电器故障不存在或已删除");
    s.pickColumn = QStringLiteral("C_GuZhangMingCheng");
    s.pickHead = QStringLiteral("是否选择");
    s.pickTail = QStringLiteral("故障现象");
    return s;
}

}  // namespace

TWZYWPZ_DQGZGL::TWZYWPZ_DQGZGL(QWidget* parent) : FlatList(faultListConfig(), parent) {
    ComboBox2 = comboBox(QStringLiteral("ComboBox2"));
    Edit2 = lineEdit(QStringLiteral("Edit2"));
    Memo1 = memo(QStringLiteral("Memo1"));
    Memo2 = memo(QStringLiteral("Memo2"));

    // Only the fault name; its category is not compared with the intake's.
    writesInto<TWXYW_QTYWJD>(QStringLiteral("0"), [](TWXYW_QTYWJD& f, ClientDataSet& row) {
        setBoxText(f.ComboBox22, row.fieldByName(QStringLiteral("C_GuZhangMingCheng")).asString());
    });
}
