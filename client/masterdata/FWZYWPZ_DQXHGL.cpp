/*
 * Configures the lowest level of the appliance lists, below category and kind. FlatList is
 * constructed from the configuration, with the kind names of TWZYWPZ_DQPZGL as the parent choices;
 * the constructor then fetches the controls and registers two writers, which copy the chosen model
 * name into the order intake or the archive detail.
 */
#include "client/masterdata/FWZYWPZ_DQXHGL.h"

#include "client/masterdata/FWZYWPZ_DQPZGL.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "platform/data/ClientDataSet.h"

using K = FlatField::Kind;

const QString TWZYWPZ_DQXHGL::kTable = QStringLiteral("WXYWPZ_DianQiXingHaoXiangXi_SJB");

namespace {

FlatListConfig modelListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("电器型号管理");
    s.table = TWZYWPZ_DQXHGL::kTable;
    s.N = s.C = s.D = QStringLiteral("电器型号");
    s.S = QStringLiteral("型号");
    s.T = QStringLiteral(" 条电器型号信息");
    s.listPage = QStringLiteral("电器型号");
    s.detailPage = QStringLiteral("型号详细");
    s.searchHint = QStringLiteral("请输入或选择相关信息");
    // A model refers to its kind by name, and its fields hold no category. If two categories each
    // had a kind of the same name, their models could not be told apart by this column.
    s.parentTable = TWZYWPZ_DQPZGL::kTable;
    s.parentColumn = QStringLiteral("C_PinZhongMingCheng");
    s.fields = {
        FlatField::make(K::ParentBox, QStringLiteral("ComboBox2"), QStringLiteral("电器品种"), QStringLiteral("C_PinZhongMingCheng"))
            .need(QStringLiteral("请选择电器品种"))
            .keep(),
        FlatField::make(K::Edit, QStringLiteral("Edit1"), QStringLiteral("电器型号"), QStringLiteral("C_XingHaoMingCheng"))
            .need(QStringLiteral("请输入电器型号")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("备注"), QStringLiteral("C_BeiZhu")),
    };
    s.grid = {{QStringLiteral("C_PinZhongMingCheng"), QStringLiteral("电器品种"), 140},
              {QStringLiteral("C_XingHaoMingCheng"), QStringLiteral("电器型号"), 160},
              {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 220}};
    s.searchColumns = {QStringLiteral("C_PinZhongMingCheng"), QStringLiteral("C_XingHaoMingCheng"), QStringLiteral("C_BeiZhu")};
    // Typing starts at the model name although the kind box comes before it; the kind and fault
    // lists start at their parent box instead.
    s.nameField = s.focusField = QStringLiteral("Edit1");
    s.pickColumn = QStringLiteral("C_XingHaoMingCheng");
    s.pickHead = QStringLiteral("是否选择型号");
    return s;
}

}  // namespace

TWZYWPZ_DQXHGL::TWZYWPZ_DQXHGL(QWidget* parent) : FlatList(modelListConfig(), parent) {
    ComboBox2 = comboBox(QStringLiteral("ComboBox2"));
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Memo1 = memo(QStringLiteral("Memo1"));

    // Only the model is written; the opener's kind box stays as it is.
    const QString name = QStringLiteral("C_XingHaoMingCheng");
    writesInto<TWXYW_QTYWJD>(QStringLiteral("0"), [name](TWXYW_QTYWJD& f, ClientDataSet& row) {
        // On the intake, ComboBox17, 18 and 19 take category, kind and model, each from its own
        // picker. None of the pickers compares its choice with the other two boxes.
        setBoxText(f.ComboBox19, row.fieldByName(name).asString());
    });
    writesInto<TWXYW_DQDAXX>(QStringLiteral("1"), [name](TWXYW_DQDAXX& f, ClientDataSet& row) {
        // The archive detail has the same three in ComboBox1, 2 and 3.
        setBoxText(f.ComboBox3, row.fieldByName(name).asString());
    });
}
