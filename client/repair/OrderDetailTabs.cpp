/*
 * Builds the five detail pages of one order and fills them on request. Three pages are grids bound
 * to data sets of their own, so running or closing a query is what changes them; the other two are
 * text boxes written by hand. load() reads the grid rows by order number, then picks the detail
 * table by business kind for the texts, and clear() empties both sorts of page.
 */
#include "client/repair/OrderDetailTabs.h"

#include "client/kit/Data.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

OrderDetailTabs::OrderDetailTabs(QWidget* parent) : QTabWidget(parent) {
    // The data sets are bound to the grids for the life of the widget, so load() and clear() reuse
    // these objects and never replace them.
    parts = newFormDataSet(this);
    items = newFormDataSet(this);
    staff = newFormDataSet(this);
    // Made without a parent: addTab() below hands the grids, the notes box and the warranty page
    // to the tab widget, which then owns them.
    partsGrid = new QTableView;
    DataSetModel::bind(partsGrid, parts,
                       {{QStringLiteral("C_PJMC"), QStringLiteral("配件名称"), 120},
                        {QStringLiteral("M_XGSM"), QStringLiteral("配件金额"), 70},
                        {QStringLiteral("I_PJSL"), QStringLiteral("配件数量"), 70},
                        {QStringLiteral("M_HJJE"), QStringLiteral("合计金额"), 70},
                        {QStringLiteral("C_PJLY"), QStringLiteral("配件来源"), 80}});
    itemsGrid = new QTableView;
    DataSetModel::bind(itemsGrid, items,
                       {{QStringLiteral("C_XMMC"), QStringLiteral("项目名称"), 120},
                        {QStringLiteral("M_XMJE"), QStringLiteral("项目金额"), 70},
                        {QStringLiteral("C_XGSM"), QStringLiteral("相关说明"), 200}});
    staffGrid = new QTableView;
    DataSetModel::bind(staffGrid, staff,
                       {{QStringLiteral("C_YGBH"), QStringLiteral("员工编号"), 90},
                        {QStringLiteral("C_YGXM"), QStringLiteral("员工姓名"), 80},
                        {QStringLiteral("C_LXFS"), QStringLiteral("联系方式"), 110},
                        {QStringLiteral("M_YWJE"), QStringLiteral("业务金额"), 70}});
    notes = new QPlainTextEdit;
    notes->setReadOnly(true);
    auto* page = new QWidget;
    warrantyFrom = new QLineEdit(page);
    warrantyTo = new QLineEdit(page);
    for (QLineEdit* e : {warrantyFrom, warrantyTo}) e->setReadOnly(true);
    warranty = new QPlainTextEdit(page);
    warranty->setReadOnly(true);
    auto* w = new QGridLayout(page);
    w->addWidget(new QLabel(QStringLiteral("保修时间"), page), 0, 0);
    w->addWidget(warrantyFrom, 0, 1);
    w->addWidget(new QLabel(QStringLiteral("到"), page), 0, 2);
    w->addWidget(warrantyTo, 0, 3);
    w->addWidget(warranty, 1, 0, 1, 4);
    addTab(partsGrid, QStringLiteral("损坏元件"));
    addTab(itemsGrid, QStringLiteral("维修项目"));
    addTab(staffGrid, QStringLiteral("维修员工"));
    addTab(notes, QStringLiteral("维修记要"));
    addTab(page, QStringLiteral("保修说明"));
}

void OrderDetailTabs::load(const QString& orderNumber, const QString& kind) {
    const QString order = orderNumber.trimmed();
    // The table names come from constants and can be joined into the statement; the order number
    // is bound as a parameter. ORDER BY ID keeps the lines in a stable order from one load to the
    // next.
    for (const auto& [ds, table] : {std::pair{parts, repair::kParts}, std::pair{items, repair::kItems},
                                    std::pair{staff, repair::kStaff}})
        ds->query(QStringLiteral("select * from ") + table + QStringLiteral(" where I_YWBH = ? ORDER BY ID"), {order});
    const QString table = repair::detailTableOf(kind);
    if (table.isEmpty()) return;
    QString n, from, to, text;
    // This data set belongs to the data module and is shared, so the query replaces whatever rows
    // it held. The fields are copied into local strings and nothing here stays bound to it.
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("select C_WXJY, T_WCSJ, D_BXSJ, C_BXSM from ") + table + QStringLiteral(" where I_YWBH = ?"),
             {order});
    // Without a row the four strings stay empty, and the setters below then wipe what the previous
    // order left in the boxes.
    if (q->recordCount() > 0) {
        q->first();
        n = q->fieldByName(QStringLiteral("C_WXJY")).asString().trimmed();
        from = q->fieldByName(QStringLiteral("T_WCSJ")).asString().trimmed();
        to = q->fieldByName(QStringLiteral("D_BXSJ")).asString().trimmed();
        text = q->fieldByName(QStringLiteral("C_BXSM")).asString().trimmed();
    }
    notes->setPlainText(n);
    warrantyFrom->setText(from);
    warrantyTo->setText(to);
    warranty->setPlainText(text);
}

void OrderDetailTabs::clear() {
    // Closing the data sets is what empties the bound grids; the text boxes have no data set
    // behind them and are cleared one by one.
    for (ClientDataSet* ds : {parts, items, staff}) ds->close();
    notes->clear();
    warrantyFrom->clear();
    warrantyTo->clear();
    warranty->clear();
}
