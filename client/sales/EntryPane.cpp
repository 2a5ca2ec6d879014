/*
 * Shows the custom entries of one owner code in a small read-only grid and hides itself when there
 * are none. The list calls reload when its current row changes, and reads currentId or sets
 * onDoubleClick to act on an entry.
 */
#include "client/sales/EntryPane.h"

#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Guard.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

EntryPane::EntryPane(const QString& entryTable, QWidget* parent) : QWidget(parent), m_table(entryTable) {
    rows = newFormDataSet(this);
    grid = new QTableView(this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(grid, rows, {gridColumn("C_MingCheng", "自定名称", 90), gridColumn("C_ShuoMing", "说明", 120)});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid);
    setFixedWidth(230);
    hide();
    ui::onGuarded(grid, &QTableView::doubleClicked, this, [this] {
        // Calling an unset std::function would throw, so a pane without a handler ignores the
        // double click.
        if (count() > 0 && onDoubleClick) onDoubleClick();
    });
}

void EntryPane::reload(const QString& ownerCode) {
    // A table name cannot be a bound parameter, so it is joined into the text; the owner code is
    // bound.
    rows->query(QStringLiteral("select * from ") + m_table + QStringLiteral(" where C_BianHaoID = ? order by ID"),
                {ownerCode.trimmed()});
    setVisible(count() > 0);
}

// Gives 0 while the data set is not open, as before the first reload.
int EntryPane::count() const { return rows->active() ? rows->recordCount() : 0; }

QString EntryPane::currentId() const {
    if (count() == 0 || rows->recNo() < 0) return QString();
    return rows->fieldByName(QStringLiteral("ID")).asString();
}
