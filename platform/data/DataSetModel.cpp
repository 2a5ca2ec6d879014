/*
 * Shows a ClientDataSet as a flat, read-only table and ties a grid to it. The model stores no
 * rows: data() takes each value from the dataset, through a computed column or a field found by
 * name, and shortens long text for display. Dataset signals become model resets and row updates.
 * bind() joins the two cursors, so a click moves the dataset and a dataset move selects the grid
 * row.
 */
#include "platform/data/DataSetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

DataSetModel::DataSetModel(ClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds) {
    // The dataset has already changed when this signal arrives. The empty reset makes the views
    // drop their indexes and read row and column counts again.
    connect(ds, &ClientDataSet::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(ds, &ClientDataSet::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DataSetModel::setColumns(const QVector<GridColumn>& cols) {
    beginResetModel();
    m_cols = cols;
    endResetModel();
}

// Keyed by the grid's column position, not by field name, so the number must follow any reordering
// of the column list.
void DataSetModel::setComputed(int column, Compute value) {
    beginResetModel();
    m_computed.insert(column, std::move(value));
    endResetModel();
}

// The name is looked up on each call, so the columns still match after the dataset reopens with
// its fields in another order. A missing field gives -1, which data() shows as an empty cell.
int DataSetModel::fieldOf(int column) const {
    if (!m_ds) return -1;
    if (m_cols.isEmpty()) return column;
    return m_ds->fieldIndex(m_cols.value(column).field);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_ds) return 0;
    return m_cols.isEmpty() ? m_ds->fieldCount() : int(m_cols.size());
}

namespace {

// A cell shows the start of a long text: laying out and eliding thousands
// of characters in every cell makes a page of long notes slow to paint,
// and no column is wide enough to show more. The row holds the whole value.
QVariant cellValue(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return v;
    const QString& text = *static_cast<const QString*>(v.constData());
    if (text.size() <= DataSetModel::kCellChars) return v;
    return DataSetModel::cellText(text);
}

}  // namespace

QString DataSetModel::cellText(const QString& text) {
    if (text.size() <= kCellChars) return text;
    qsizetype n = kCellChars;
    // Characters outside the 16-bit range take two units. If unit 200 is the first half of such a
    // pair, the cut moves to 199, so no half character is left before the ellipsis.
    if (text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n) + QChar(0x2026);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!m_ds || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    // The tip is asked for one cell, when the pointer rests on it: the whole text.
    const auto shown = [role](const QVariant& v) { return role == Qt::ToolTipRole ? v : cellValue(v); };
    // Checked before the field lookup, so a computed column works even when its field is not in
    // the dataset.
    if (const auto c = m_computed.constFind(index.column()); c != m_computed.constEnd())
        return shown((*c)(*m_ds, index.row()));
    const int f = fieldOf(index.column());
    if (f < 0) return {};
    const QVariant v = m_ds->valueAt(index.row(), f);
    if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("(图片)");
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return shown(v);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Vertical) return section + 1;
    if (!m_cols.isEmpty()) return m_cols.value(section).title;
    return m_ds ? m_ds->fieldName(section) : QVariant();
}

DataSetModel* DataSetModel::bind(QTableView* grid, ClientDataSet* ds, const QVector<GridColumn>& cols) {
    // The grid is the parent, so the model is deleted with it.
    auto* model = new DataSetModel(ds, grid);
    model->setColumns(cols);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto applyWidths = [grid, model] {
        for (int i = 0; i < model->gridColumns().size(); ++i)
            if (model->gridColumns()[i].width > 0) grid->setColumnWidth(i, model->gridColumns()[i].width);
    };
    applyWidths();
    // A reset can rebuild the header sections, so the widths are set again after it.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, applyWidths);
    // This must follow setModel(), which gives the grid a new selection model. The comparison with
    // recNo() ends the round trip: a click on row 4 calls setRecNo(4), currentChanged(4) comes
    // back, and the grid is already there. Moving this way also posts an open edit.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, ds,
                     [ds](const QModelIndex& cur) {
                         if (cur.isValid() && ds->active() && cur.row() != ds->recNo()) ds->setRecNo(cur.row());
                     });
    QObject::connect(ds, &ClientDataSet::currentChanged, grid, [grid, model](int row) {
        if (row < 0 || !grid->selectionModel()) return;
        const QModelIndex cur = grid->selectionModel()->currentIndex();
        if (cur.row() != row)
            grid->selectionModel()->setCurrentIndex(model->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    return model;
}
