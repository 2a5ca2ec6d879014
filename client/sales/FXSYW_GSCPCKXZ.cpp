/*
 * Lets the user pick one warehouse and writes it into the slip that asked for it. The constructor
 * hands the base chooser its table, columns and texts, then registers a writer for each caller
 * code; the code given to open decides which writer receives the slip and the chosen row. The
 * status line is renewed when rows are loaded and when a search is left empty.
 */
#include "client/sales/FXSYW_GSCPCKXZ.h"
#include "client/kit/SearchText.h"

#include "client/kit/Data.h"
#include "client/sales/FXSLB_KHTHGL.h"
#include "client/sales/PurchaseSlip.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

Chooser::Config pickerConfig() {
    Chooser::Config c;
    c.caption = QStringLiteral("公司仓库选择");
    c.table = sales::kWarehouses;
    c.searchHint = QStringLiteral("请输入仓库相关信息");
    // The creation date is shown in the grid but not searched, unlike the other nine columns.
    c.fuzzyColumns = {QStringLiteral("C_CangKuBianBao"), QStringLiteral("C_CangKuMingCheng"), QStringLiteral("C_ZhuFuZeRen"),
                      QStringLiteral("I_LianXiFangShi"), QStringLiteral("I_YeWuDianHua"),     QStringLiteral("I_YeWuChuanZhen"),
                      QStringLiteral("C_XiangXiDiZhi"),  QStringLiteral("C_JingYingFanWei"),  QStringLiteral("C_BeiZhu")};
    c.columns = {gridColumn("C_CangKuBianBao", "仓库编号", 120), gridColumn("C_CangKuMingCheng", "仓库名称", 120),
                 gridColumn("C_ZhuFuZeRen", "主负责人", 70),     gridColumn("I_LianXiFangShi", "联系方式", 100),
                 gridColumn("I_YeWuDianHua", "业务电话", 100),   gridColumn("I_YeWuChuanZhen", "业务传真", 100),
                 gridColumn("C_XiangXiDiZhi", "详细地址", 160),  gridColumn("C_JingYingFanWei", "经营范围", 120),
                 gridColumn("D_ChuangJianRiQi", "创建日期", 90), gridColumn("C_BeiZhu", "备注", 120)};
    c.nameTreeColumn = QStringLiteral("C_CangKuMingCheng");
    c.allNode = QStringLiteral("全部仓库资料");
    c.nothingToChoose = QStringLiteral("当前没有仓库可选");
    return c;
}

}  // namespace

TXSYW_GSCPCKXZ::TXSYW_GSCPCKXZ(QWidget* parent) : Chooser(pickerConfig(), parent) {
    // The base chooser's own row set under a second name, not a separate query.
    SQL = rows();
    // The purchase slip ("0") and the stock-in slip ("1") take the warehouse by row ID.
    for (const char* code : {"0", "1"})
        writesInto<PurchaseSlip>(QLatin1String(code), [](PurchaseSlip& slip, ClientDataSet& row) {
            slip.setWarehouse(row.fieldByName(QStringLiteral("ID")).asString());
        });
    // The return slip ("2"): the warehouse taking the goods back.
    writesInto<TXSLB_KHTHGL>(QStringLiteral("2"), [](TXSLB_KHTHGL& slip, ClientDataSet& row) {
        const auto f = [&row](const char* name) { return row.fieldByName(QLatin1String(name)).asString(); };
        // The row ID is kept apart from the boxes, which receive only the name, telephone and
        // address as text.
        slip.I_CKID = f("ID");
        slip.Edit2->setText(f("C_CangKuMingCheng"));
        slip.Edit3->setText(f("I_YeWuDianHua"));
        slip.Edit4->setText(f("C_XiangXiDiZhi"));
    });
}

int TXSYW_GSCPCKXZ::open(QObject* opener, const QString& code) {
    return Chooser::open<TXSYW_GSCPCKXZ>(opener, code, QStringLiteral("公司仓库选择"));
}

void TXSYW_GSCPCKXZ::CL_XianShi() {
    // The base runs first because the position can only be set on loaded rows. Record numbers
    // start at 0, so of 5 warehouses the last is number 4; an empty list is left alone.
    Chooser::CL_XianShi();
    // The last warehouse is the one proposed.
    if (SQL->recordCount() > 0) SQL->setRecNo(SQL->recordCount() - 1);
}

void TXSYW_GSCPCKXZ::updateStatus() {
    // A closed data set counts as 0 and gets the text for no warehouses.
    const int n = SQL->active() ? SQL->recordCount() : 0;
    setStatus(n > 0 ? QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral(" 条仓库信息")
                    : QStringLiteral("系统提示：当前没有仓库信息"));
}

void TXSYW_GSCPCKXZ::rowsLoaded() { updateStatus(); }

void TXSYW_GSCPCKXZ::search() {
    const QString text = searchTerm(ComboBox1, searchText(), QStringLiteral("请输入要查询的信息"));
    // An empty term runs no query: the rows stay and only the status line is renewed.
    if (text.isEmpty()) {
        updateStatus();
        return;
    }
    // One pattern is bound for all the searched columns together.
    loadRows(fuzzyWhere(config().fuzzyColumns), {fuzzyPattern(text)});
}

QString TXSYW_GSCPCKXZ::chooseQuestion() const {
    return QStringLiteral("是否选择仓库") + DataSetModel::cellText(current(QStringLiteral("C_CangKuMingCheng")).trimmed());
}
