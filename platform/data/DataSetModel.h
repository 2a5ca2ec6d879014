#pragma once
// Table model over a ClientDataSet for the grids; columns, titles, widths
// and visibility are set per grid.
#include "platform/data/ClientDataSet.h"

#include <QAbstractTableModel>
#include <QHash>

#include <functional>
#include <QPointer>

class QTableView;

struct GridColumn {
    QString field;
    QString title;
    int width = 0;  // 0 keeps the view's default
};

// A column from its field and its title (UTF-8), for the column tables.
inline GridColumn gridColumn(const char* field, const char* title, int width = 0) {
    return {QLatin1String(field), QString::fromUtf8(title), width};
}

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(ClientDataSet* ds, QObject* parent = nullptr);

    // A cell shows at most this many characters of a text, then "…"; its
    // tip shows the whole text, and the dataset keeps the whole value.
    static constexpr int kCellChars = 200;
    // A text as a cell shows it: at most kCellChars characters, then "…"
    // (cut between two characters). A question that quotes a stored name
    // quotes it so, never more than its grid shows.
    static QString cellText(const QString& text);

    // No columns set: every field of the dataset, titled by its name.
    void setColumns(const QVector<GridColumn>& cols);
    const QVector<GridColumn>& gridColumns() const { return m_cols; }
    // Column `column` shows what `value` computes from the row (dataset,
    // row index) in place of its field's stored value.
    using Compute = std::function<QVariant(const ClientDataSet&, int)>;
    void setComputed(int column, Compute value);
    ClientDataSet* dataSet() const { return m_ds; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Feeds a grid from the model and keeps the dataset's current row and
    // the grid's selection in step.
    static DataSetModel* bind(QTableView* grid, ClientDataSet* ds, const QVector<GridColumn>& cols = {});

private:
    int fieldOf(int column) const;
    QPointer<ClientDataSet> m_ds;
    QVector<GridColumn> m_cols;
    QHash<int, Compute> m_computed;
};
