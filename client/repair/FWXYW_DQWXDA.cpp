/*
 * Finds repair orders by one typed text and shows the details of the order under the cursor.
 * SpeedButton1Click() runs the query, and CL_XiangXi() loads or clears the detail pages, both
 * after a search and on a move of the cursor. Two fields keep these in step: m_searching silences
 * cursor signals while the query refills the list, and m_shownRow holds the row already shown, so
 * the same row is not loaded twice.
 */
#include "client/repair/FWXYW_DQWXDA.h"
#include "client/kit/SearchText.h"

#include "client/kit/Data.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/OrderDetailTabs.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TWXYW_DQWXDA* WXYW_DQWXDA = nullptr;

namespace {
// The numbers an order is found by.
const QStringList kSearched = {QStringLiteral("I_YWBH"), QStringLiteral("I_KHBH"), QStringLiteral("C_KHXM"),
                               QStringLiteral("I_KHDH"), QStringLiteral("I_KHSJ"), QStringLiteral("I_DQBH"),
                               QStringLiteral("C_JXBM")};
}  // namespace

// The number must be in the box before the search, which reads its text from there. The search
// runs before the dialog is shown, so the order is already listed when it appears. The dialog is
// freed on closing; callers get only the result code.
int TWXYW_DQWXDA::open(QWidget* opener, const QString& orderNumber) {
    auto* d = new TWXYW_DQWXDA(opener);
    d->Edit1->setText(orderNumber);
    ui::guarded([d] { d->SpeedButton1Click(); });
    return ui::showModalOwned(d);
}

TWXYW_DQWXDA::TWXYW_DQWXDA(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("电器维修档案"));
    SQL = newFormDataSet(this);

    Edit1 = new QLineEdit(this);
    Edit1->setPlaceholderText(QStringLiteral("请输入相关信息"));
    Edit1->setToolTip(QStringLiteral("提示：双击可清除输入信息，查询可根据业务编号、客户编号、客户电话、客户手机、电器编号、机心编码查询"));
    ui::clearOnDoubleClick(Edit1);
    ui::setEnterHandler(Edit1, [this] { SpeedButton1Click(); });
    SpeedButton1 = new QPushButton(QStringLiteral("查询"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("电器详细"), this);
    SpeedButton2->setEnabled(false);
    // In a QDialog, Enter presses an auto-default button. Switched off, Enter in the search box
    // runs just the handler set above.
    for (QPushButton* b : {SpeedButton1, SpeedButton2}) b->setAutoDefault(false);

    DBGrid1 = new QTableView(this);
    DataSetModel::bind(DBGrid1, SQL,
                       {{QStringLiteral("I_YWBH"), QStringLiteral("业务编号"), 130},
                        {QStringLiteral("C_YWLB"), QStringLiteral("业务类别"), 90},
                        {QStringLiteral("C_GDLB"), QStringLiteral("工单类别"), 70},
                        {QStringLiteral("C_CLQK"), QStringLiteral("处理情况"), 80},
                        {QStringLiteral("C_CLSM"), QStringLiteral("处理说明"), 200},
                        {QStringLiteral("C_CZYG"), QStringLiteral("操作员工"), 70},
                        {QStringLiteral("T_FSSJ"), QStringLiteral("发生时间"), 130},
                        {QStringLiteral("T_DJSJ"), QStringLiteral("登记日期"), 80}});

    // The detail grids, memos and data sets belong to OrderDetailTabs; the members below only
    // point to them and must not be deleted here. PageControl1 has to stay this very object, since
    // CL_XiangXi() casts it back.
    auto* tabs = new OrderDetailTabs(this);
    PageControl1 = tabs;
    DBGrid2 = tabs->partsGrid;
    DBGrid3 = tabs->itemsGrid;
    DBGrid4 = tabs->staffGrid;
    Memo1 = tabs->notes;
    Edit2 = tabs->warrantyFrom;
    Edit3 = tabs->warrantyTo;
    Memo2 = tabs->warranty;
    SQL_a = tabs->parts;
    SQL_b = tabs->items;
    SQL_c = tabs->staff;

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("维修信息"), this));
    bar->addWidget(Edit1, 1);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    auto* top = new QVBoxLayout(this);
    top->addLayout(bar);
    top->addWidget(DBGrid1, 3);
    top->addWidget(PageControl1, 2);
    resize(760, 520);

    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    // The details follow the row under the cursor, however it moved there.
    ui::onGuarded(SQL, &ClientDataSet::currentChanged, this, [this] {
        // During a query the cursor moves as the rows are replaced; loading details then would
        // fetch them for rows nobody chose.
        if (!m_searching) CL_XiangXi();
    });
}

// An empty term ends here and leaves the present list and details as they are.
void TWXYW_DQWXDA::SpeedButton1Click() {
    const QString text = searchTerm(Edit1, Edit1->text(), QStringLiteral("请输入查询信息"));
    if (text.isEmpty()) return;
    QStringList any;
    QVariantList params;
    // Builds one equality per column and one copy of the text for each. "123" gives "I_YWBH = ? or
    // I_KHBH = ? or …" with seven values "123". The match is exact, so part of a number finds
    // nothing. The typed text travels only as a parameter, never inside the statement.
    for (const QString& c : kSearched) {
        any << c + QStringLiteral(" = ?");
        params << text;
    }
    {
        // The inner block ends the silence right after the query, and the rollback restores the
        // flag even if the query throws; otherwise the details would stop following the cursor.
        const QScopedValueRollback<bool> quiet(m_searching, true);
        SQL->query(QStringLiteral("select * from ") + repair::kOrders + QStringLiteral(" where ")
                       + any.join(QStringLiteral(" or ")) + QStringLiteral(" ORDER BY ID"),
                   params);
    }
    // Forgets the shown row. Two searches can both end on the same row number with different
    // orders, and without this CL_XiangXi() would return early and keep the old details.
    m_shownRow = -2;
    CL_XiangXi();
}

void TWXYW_DQWXDA::CL_XiangXi() {
    // A closed set counts as row -1, which differs from the -2 of "nothing shown yet", so the
    // first call always gets past the comparison.
    const int row = SQL->active() ? SQL->recNo() : -1;
    if (row == m_shownRow) return;
    m_shownRow = row;
    const bool any = SQL->active() && SQL->recordCount() > 0 && row >= 0;
    SpeedButton2->setEnabled(any);
    // No order listed: nothing of an earlier search may stay on show.
    auto* tabs = static_cast<OrderDetailTabs*>(PageControl1);
    if (any)
        tabs->load(SQL->fieldByName(QStringLiteral("I_YWBH")).asString(),
                   SQL->fieldByName(QStringLiteral("C_YWLB")).asString());
    else
        tabs->clear();
}

void TWXYW_DQWXDA::SpeedButton2Click() {
    if (!SQL->active() || SQL->recNo() < 0) return;
    // Mode "0" only views the archive, so no refresh is passed and the list stays as it is.
    TWXYW_DQDAXX::open(this, QStringLiteral("0"), QString(), SQL->fieldByName(QStringLiteral("I_DQBH")).asString().trimmed());
}
