/*
 * Configures the middle level of the appliance lists: a kind stands under a category by name, and
 * the model list in turn takes its kinds from this table. FlatList gets the whole configuration in
 * the constructor, which then fetches the controls and registers a writer for the order intake and
 * one for the archive detail.
 */
#include "client/masterdata/FWZYWPZ_DQPZGL.h"

#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "platform/data/ClientDataSet.h"

using K = FlatField::Kind;

const QString TWZYWPZ_DQPZGL::kTable = QStringLiteral("WXYWPZ_DianQiPinZhongXiangXi_SJB");

namespace {

FlatListConfig kindListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("电器品种管理");
    s.table = TWZYWPZ_DQPZGL::kTable;
    s.N = s.C = s.D = QStringLiteral("电器品种");
    s.S = QStringLiteral("品种");
    s.T = QStringLiteral(" 条电器品种信息");
    s.listPage = QStringLiteral("电器品种");
    s.detailPage = QStringLiteral("品种详细");
    s.searchHint = QStringLiteral("请输入或选择相关信息");
    // Category names come from the category list's own table, and the chosen name itself is stored
    // with the kind in a column also called C_LeiBieMingCheng. No row ID links the two tables
    // here.
    s.parentTable = TWZYWPZ_DQLBGL::kTable;
    s.parentColumn = QStringLiteral("C_LeiBieMingCheng");
    s.fields = {
        // A new kind starts under the category shown last, at amount 0.
        FlatField::make(K::ParentBox, QStringLiteral("ComboBox2"), QStringLiteral("类别名称"), QStringLiteral("C_LeiBieMingCheng"))
            .need(QStringLiteral("请选择电器类别"))
            .keep(),
        FlatField::make(K::Edit, QStringLiteral("Edit1"), QStringLiteral("电器品种"), QStringLiteral("C_PinZhongMingCheng"))
            .need(QStringLiteral("请输入电器品种")),
        FlatField::make(K::Amount, QStringLiteral("Edit2"), QStringLiteral("维修金额"), QStringLiteral("M_WeiXiuJinE"))
            .need(QStringLiteral("请输入维修金额"))
            .startWith(QStringLiteral("0")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("备注"), QStringLiteral("C_BeiZhu")),
    };
    s.grid = {{QStringLiteral("C_LeiBieMingCheng"), QStringLiteral("电器类别"), 120},
              {QStringLiteral("C_PinZhongMingCheng"), QStringLiteral("电器品种"), 140},
              {QStringLiteral("M_WeiXiuJinE"), QStringLiteral("维修金额"), 80},
              {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 200}};
    // The repair amount is shown in the grid but not searched; a number typed into the search is
    // looked for in the category, kind and remark only.
    s.searchColumns = {QStringLiteral("C_LeiBieMingCheng"), QStringLiteral("C_PinZhongMingCheng"), QStringLiteral("C_BeiZhu")};
    s.nameField = QStringLiteral("Edit1");
    s.focusField = QStringLiteral("ComboBox2");
    s.goneText = QStringLiteral("电器品种不存在或已删除");
    s.pickColumn = QStringLiteral("C_PinZhongMingCheng");
    // The noun is already part of this text, so no pickTail is set, unlike in the category and
    // fault lists.
    s.pickHead = QStringLiteral("是否选择品种");
    return s;
}

}  // namespace

TWZYWPZ_DQPZGL::TWZYWPZ_DQPZGL(QWidget* parent) : FlatList(kindListConfig(), parent) {
    ComboBox2 = comboBox(QStringLiteral("ComboBox2"));
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Edit2 = lineEdit(QStringLiteral("Edit2"));
    Memo1 = memo(QStringLiteral("Memo1"));

    // Only the kind is written; the opener's category box stays as it is.
    const QString name = QStringLiteral("C_PinZhongMingCheng");
    writesInto<TWXYW_QTYWJD>(QStringLiteral("0"), [name](TWXYW_QTYWJD& f, ClientDataSet& row) {
        // The standard repair amount of the kind is not handed over here; the intake receives the
        // name alone.
        setBoxText(f.ComboBox18, row.fieldByName(name).asString());
    });
    writesInto<TWXYW_DQDAXX>(QStringLiteral("1"), [name](TWXYW_DQDAXX& f, ClientDataSet& row) {
        setBoxText(f.ComboBox2, row.fieldByName(name).asString());
    });
}
