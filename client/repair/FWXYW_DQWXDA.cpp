#include "client/repair/FWXYW_DQWXDA.h"

#include "client/kit/Data.h"
#include "client/repair/FWXYW_DQDAXX.h"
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

int TWXYW_DQWXDA::open(QWidget* opener, const QString& orderNumber) {
    auto* d = new TWXYW_DQWXDA(opener);
    d->Edit1->setText(orderNumber);
    ui::guarded([d] { d->SpeedButton1Click(); });
    return ui::showModalOwned(d);
}

TWXYW_DQWXDA::TWXYW_DQWXDA(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("电器维修档案"));
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this);
    SQL_b = newFormDataSet(this);
    SQL_c = newFormDataSet(this);

    Edit1 = new QLineEdit(this);
    Edit1->setPlaceholderText(QStringLiteral("请输入相关信息"));
    Edit1->setToolTip(QStringLiteral("提示：双击可清除输入信息，查询可根据业务编号、客户编号、客户电话、客户手机、电器编号、机心编码查询"));
    ui::clearOnDoubleClick(Edit1);
    ui::setEnterHandler(Edit1, [this] { SpeedButton1Click(); });
    SpeedButton1 = new QPushButton(QStringLiteral("查询"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("电器详细"), this);
    SpeedButton2->setEnabled(false);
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

    PageControl1 = new QTabWidget(this);
    DBGrid2 = new QTableView;
    DataSetModel::bind(DBGrid2, SQL_a,
                       {{QStringLiteral("C_PJMC"), QStringLiteral("配件名称"), 120},
                        {QStringLiteral("M_XGSM"), QStringLiteral("配件金额"), 70},
                        {QStringLiteral("I_PJSL"), QStringLiteral("配件数量"), 70},
                        {QStringLiteral("M_HJJE"), QStringLiteral("合计金额"), 70},
                        {QStringLiteral("C_PJLY"), QStringLiteral("配件来源"), 80}});
    DBGrid3 = new QTableView;
    DataSetModel::bind(DBGrid3, SQL_b,
                       {{QStringLiteral("C_XMMC"), QStringLiteral("项目名称"), 120},
                        {QStringLiteral("M_XMJE"), QStringLiteral("项目金额"), 70},
                        {QStringLiteral("C_XGSM"), QStringLiteral("相关说明"), 200}});
    DBGrid4 = new QTableView;
    DataSetModel::bind(DBGrid4, SQL_c,
                       {{QStringLiteral("C_YGBH"), QStringLiteral("员工编号"), 90},
                        {QStringLiteral("C_YGXM"), QStringLiteral("员工姓名"), 80},
                        {QStringLiteral("C_LXFS"), QStringLiteral("联系方式"), 110},
                        {QStringLiteral("M_YWJE"), QStringLiteral("业务金额"), 70}});
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    auto* warranty = new QWidget;
    Edit2 = new QLineEdit(warranty);
    Edit3 = new QLineEdit(warranty);
    for (QLineEdit* e : {Edit2, Edit3}) e->setReadOnly(true);
    Memo2 = new QPlainTextEdit(warranty);
    Memo2->setReadOnly(true);
    auto* w = new QGridLayout(warranty);
    w->addWidget(new QLabel(QStringLiteral("保修时间"), warranty), 0, 0);
    w->addWidget(Edit2, 0, 1);
    w->addWidget(new QLabel(QStringLiteral("到"), warranty), 0, 2);
    w->addWidget(Edit3, 0, 3);
    w->addWidget(Memo2, 1, 0, 1, 4);
    PageControl1->addTab(DBGrid2, QStringLiteral("损坏元件"));
    PageControl1->addTab(DBGrid3, QStringLiteral("维修项目"));
    PageControl1->addTab(DBGrid4, QStringLiteral("维修员工"));
    PageControl1->addTab(Memo1, QStringLiteral("维修记要"));
    PageControl1->addTab(warranty, QStringLiteral("保修说明"));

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
        if (!m_searching) CL_XiangXi();
    });
}

void TWXYW_DQWXDA::SpeedButton1Click() {
    if (Edit1->text().isEmpty()) {
        ui::error(QStringLiteral("请输入查询信息"));
        Edit1->setFocus();
        return;
    }
    const QString text = Edit1->text().trimmed();
    QStringList any;
    QVariantList params;
    for (const QString& c : kSearched) {
        any << c + QStringLiteral(" = ?");
        params << text;
    }
    {
        const QScopedValueRollback<bool> quiet(m_searching, true);
        SQL->query(QStringLiteral("select * from ") + repair::kOrders + QStringLiteral(" where ")
                       + any.join(QStringLiteral(" or ")) + QStringLiteral(" ORDER BY ID"),
                   params);
    }
    m_shownRow = -2;
    CL_XiangXi();
}

void TWXYW_DQWXDA::CL_XiangXi() {
    const int row = SQL->active() ? SQL->recNo() : -1;
    if (row == m_shownRow) return;
    m_shownRow = row;
    const bool any = SQL->active() && SQL->recordCount() > 0 && row >= 0;
    SpeedButton2->setEnabled(any);
    const QString order = any ? SQL->fieldByName(QStringLiteral("I_YWBH")).asString() : QString();
    const auto children = [&](ClientDataSet* ds, const QString& table) {
        if (any)
            ds->query(QStringLiteral("select * from ") + table + QStringLiteral(" where I_YWBH = ? ORDER BY ID"), {order});
        else
            ds->close();
    };
    children(SQL_a, repair::kParts);
    children(SQL_b, repair::kItems);
    children(SQL_c, repair::kStaff);

    // No order listed: nothing of an earlier search may stay on show.
    const QString table = any ? repair::detailTableOf(SQL->fieldByName(QStringLiteral("C_YWLB")).asString()) : QString();
    if (any && table.isEmpty()) return;  // a kind without a detail table keeps what was shown
    QString notes, from, to, text;
    if (any) {
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("select C_WXJY, T_WCSJ, D_BXSJ, C_BXSM from ") + table + QStringLiteral(" where I_YWBH = ?"),
                 {order});
        if (q->recordCount() > 0) {
            q->first();
            notes = q->fieldByName(QStringLiteral("C_WXJY")).asString().trimmed();
            from = q->fieldByName(QStringLiteral("T_WCSJ")).asString().trimmed();
            to = q->fieldByName(QStringLiteral("D_BXSJ")).asString().trimmed();
            text = q->fieldByName(QStringLiteral("C_BXSM")).asString().trimmed();
        }
    }
    Memo1->setPlainText(notes);
    Edit2->setText(from);
    Edit3->setText(to);
    Memo2->setPlainText(text);
}

void TWXYW_DQWXDA::SpeedButton2Click() {
    if (!SQL->active() || SQL->recNo() < 0) return;
    TWXYW_DQDAXX::open(this, QStringLiteral("0"), QString(), SQL->fieldByName(QStringLiteral("I_DQBH")).asString().trimmed());
}
