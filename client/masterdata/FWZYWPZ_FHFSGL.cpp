/*
 * Configures the freight company list on FlatList, without a parent table, and lets a sale slip
 * pick from it. The configuration also changes several window settings that the appliance lists
 * leave at their defaults. After the base is constructed from it, the constructor fetches the
 * controls by name and registers one writer, which fills three boxes of the slip from the chosen
 * row.
 */
#include "client/masterdata/FWZYWPZ_FHFSGL.h"

#include "client/sales/FXSLB_CPXSGL.h"
#include "platform/data/ClientDataSet.h"

using K = FlatField::Kind;

const QString TWZYWPZ_FHFSGL::kTable = QStringLiteral("WXYWPZ_FaHuoGongSiXiangXi_SJB");

namespace {

FlatListConfig freightListConfig() {
    FlatListConfig s;
    s.module = QStringLiteral("发货方式管理");
    s.table = TWZYWPZ_FHFSGL::kTable;
    // Three of the nouns are the same; D alone carries the longer wording, so it is assigned
    // separately.
    s.N = s.S = s.C = QStringLiteral("货运公司");
    s.D = QStringLiteral("货运公司信息");
    s.T = QStringLiteral(" 条货运公司信息");
    s.listPage = QStringLiteral("货运公司");
    s.detailPage = QStringLiteral("公司详细");
    s.searchHint = QStringLiteral("请输入相关信息");
    // Only the company name is required. Telephone, address and the other details may be stored
    // empty, and whoever reads a row has to expect that.
    s.fields = {
        FlatField::make(K::Box, QStringLiteral("ComboBox2"), QStringLiteral("公司名称"), QStringLiteral("C_GSMC"))
            .need(QStringLiteral("请输入公司名称")),
        FlatField::make(K::Box, QStringLiteral("ComboBox3"), QStringLiteral("公司电话"), QStringLiteral("I_GSDH")),
        FlatField::make(K::Box, QStringLiteral("ComboBox4"), QStringLiteral("公司传真"), QStringLiteral("I_GSCX")),
        FlatField::make(K::Box, QStringLiteral("ComboBox5"), QStringLiteral("业务手机"), QStringLiteral("I_YWSJ")),
        FlatField::make(K::Box, QStringLiteral("ComboBox6"), QStringLiteral("业务QQ"), QStringLiteral("I_YWQQ")),
        FlatField::make(K::Box, QStringLiteral("ComboBox7"), QStringLiteral("电子信箱"), QStringLiteral("C_DZXX")),
        FlatField::make(K::Box, QStringLiteral("ComboBox8"), QStringLiteral("公司网址"), QStringLiteral("C_WZ")),
        FlatField::make(K::Box, QStringLiteral("ComboBox9"), QStringLiteral("公司地址"), QStringLiteral("C_DZ")),
        FlatField::make(K::Memo, QStringLiteral("Memo1"), QStringLiteral("说明"), QStringLiteral("C_SM")),
        FlatField::make(K::Memo, QStringLiteral("Memo2"), QStringLiteral("备注"), QStringLiteral("C_ZY")),
    };
    // Website, address and remark have no grid column. Website and remark are searched all the
    // same, so a row may match on text that is not visible in its line.
    s.grid = {{QStringLiteral("C_GSMC"), QStringLiteral("公司名称"), 140}, {QStringLiteral("I_GSDH"), QStringLiteral("公司电话"), 100},
              {QStringLiteral("I_GSCX"), QStringLiteral("公司传真"), 100}, {QStringLiteral("I_YWSJ"), QStringLiteral("业务手机"), 100},
              {QStringLiteral("C_DZXX"), QStringLiteral("电子信箱"), 120}, {QStringLiteral("I_YWQQ"), QStringLiteral("业务QQ"), 90},
              {QStringLiteral("C_SM"), QStringLiteral("说明"), 160}};
    // The address is not searched.
    s.searchColumns = {QStringLiteral("C_GSMC"), QStringLiteral("I_GSDH"), QStringLiteral("I_GSCX"),
                       QStringLiteral("I_YWSJ"), QStringLiteral("C_DZXX"), QStringLiteral("I_YWQQ"),
                       QStringLiteral("C_WZ"),   QStringLiteral("C_SM"),   QStringLiteral("C_ZY")};
    s.nameField = s.focusField = QStringLiteral("ComboBox2");
    // One text serves both cases: with no companies the status line still gives the count, as 当前共
    // 0 条货运公司.
    s.rowsStatus = s.noRowsStatus = QStringLiteral("系统提示：当前共 %1 条货运公司");
    s.goneText = QStringLiteral("货运公司不存在或已删除");
    s.requiredIcon = ui::Icon::Error;
    s.pickColumn = QStringLiteral("C_GSMC");
    s.pickHead = QStringLiteral("是否选择货运公司");
    // None of the appliance lists sets these switches or a window size; a changed default in
    // FlatList would reach them but not the values fixed here.
    s.toolbarAlwaysOn = true;
    s.closeAtOnce = true;
    s.clearEmptiesSearch = true;
    s.size = QSize(720, 520);
    return s;
}

}  // namespace

TWZYWPZ_FHFSGL::TWZYWPZ_FHFSGL(QWidget* parent) : FlatList(freightListConfig(), parent) {
    ComboBox2 = comboBox(QStringLiteral("ComboBox2"));
    ComboBox3 = comboBox(QStringLiteral("ComboBox3"));
    ComboBox4 = comboBox(QStringLiteral("ComboBox4"));
    ComboBox5 = comboBox(QStringLiteral("ComboBox5"));
    ComboBox6 = comboBox(QStringLiteral("ComboBox6"));
    ComboBox7 = comboBox(QStringLiteral("ComboBox7"));
    ComboBox8 = comboBox(QStringLiteral("ComboBox8"));
    ComboBox9 = comboBox(QStringLiteral("ComboBox9"));
    Memo1 = memo(QStringLiteral("Memo1"));
    Memo2 = memo(QStringLiteral("Memo2"));

    // Delivery way, contact and address of the slip that opened the picker.
    writesInto<TXSLB_CPXSGL>(QStringLiteral("0"), [](TXSLB_CPXSGL& slip, ClientDataSet& row) {
        // The slip's box numbers do not follow this window's: the name goes from ComboBox2 here to
        // ComboBox4 there, the telephone from ComboBox3 to ComboBox5.
        setBoxText(slip.ComboBox4, row.fieldByName(QStringLiteral("C_GSMC")).asString());
        setBoxText(slip.ComboBox5, row.fieldByName(QStringLiteral("I_GSDH")).asString());
        // C_DZ comes from the row, not from the grid, so the list has to go on loading it although
        // no column shows it. A company without an address passes an empty text.
        setBoxText(slip.ComboBox6, row.fieldByName(QStringLiteral("C_DZ")).asString());
    });
}
