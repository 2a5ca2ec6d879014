/*
 * Configures the top level of the appliance lists: the fault and kind lists take their categories
 * from this table by name. The constructor hands the configuration to FlatList, fetches the
 * controls and registers one writer for each of two opener codes. Each writer copies only the
 * category name into its form; the warranty days and their explanation stay here.
 */
#include "client/masterdata/FWZYWPZ_DQLBGL.h"

#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "platform/data/ClientDataSet.h"

using K = FlatField::Kind;

// Also the parentTable of TWZYWPZ_DQGZGL and TWZYWPZ_DQPZGL, which read C_LeiBieMingCheng from it;
// a change of table or column has to be carried into both.
const QString TWZYWPZ_DQLBGL::kTable = QStringLiteral("WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB");

namespace {

FlatListConfig categoryListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("电器类别管理");
    s.table = TWZYWPZ_DQLBGL::kTable;
    s.N = s.C = s.D = QStringLiteral("电器类别");
    s.S = QStringLiteral("类别");
    s.T = QStringLiteral(" 条电器类别信息");
    s.listPage = QStringLiteral("电器类别");
    s.detailPage = QStringLiteral("类别详细");
    s.searchHint = QStringLiteral("请输入电器类别相关信息");
    s.searchTip = QStringLiteral("提示：双击可清除输入信息");
    s.fields = {
        FlatField::make(K::Edit, QStringLiteral("Edit1"), QStringLiteral("类别名称"), QStringLiteral("C_LeiBieMingCheng"))
            .need(QStringLiteral("请输入电器类别")),
        FlatField::make(K::Amount, QStringLiteral("Edit2"), QStringLiteral("保修时间"), QStringLiteral("T_BaoXiuShiJian"))
            .need(QStringLiteral("请输入保修时间"))
            .withUnit(QStringLiteral("天")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("保修说明"), QStringLiteral("C_BaoXiuShuoMing")),
        FlatField::make(K::Memo, QStringLiteral("Memo2"), QStringLiteral("备注"), QStringLiteral("C_BeiZhu")),
    };
    s.grid = {{QStringLiteral("C_LeiBieMingCheng"), QStringLiteral("电器类别"), 140},
              {QStringLiteral("T_BaoXiuShiJian"), QStringLiteral("保修时间"), 80},
              {QStringLiteral("C_BaoXiuShuoMing"), QStringLiteral("保修说明"), 300}};
    // The days of warranty are searched along with the texts, and so is the remark, which the grid
    // does not show.
    s.searchColumns = {QStringLiteral("C_LeiBieMingCheng"), QStringLiteral("T_BaoXiuShiJian"),
                       QStringLiteral("C_BaoXiuShuoMing"), QStringLiteral("C_BeiZhu")};
    s.nameField = s.focusField = QStringLiteral("Edit1");
    s.pickColumn = QStringLiteral("C_LeiBieMingCheng");
    s.pickHead = QStringLiteral("是否选择");
    s.pickTail = QStringLiteral("类别");
    return s;
}

}  // namespace

TWZYWPZ_DQLBGL::TWZYWPZ_DQLBGL(QWidget* parent) : FlatList(categoryListConfig(), parent) {
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Edit2 = lineEdit(QStringLiteral("Edit2"));
    Memo1 = memo(QStringLiteral("Memo1"));
    Memo2 = memo(QStringLiteral("Memo2"));

    const QString name = QStringLiteral("C_LeiBieMingCheng");
    // The lambda takes name by value because it runs long after the constructor has returned; a
    // reference to the local would dangle by then.
    writesInto<TWXYW_QTYWJD>(QStringLiteral("0"), [name](TWXYW_QTYWJD& f, ClientDataSet& row) {
        setBoxText(f.ComboBox17, row.fieldByName(name).asString());
    });
    // The code and the form class belong together: an opener that passes "1" has to be the archive
    // detail, whose category box is ComboBox1.
    writesInto<TWXYW_DQDAXX>(QStringLiteral("1"), [name](TWXYW_DQDAXX& f, ClientDataSet& row) {
        setBoxText(f.ComboBox1, row.fieldByName(name).asString());
    });
}
