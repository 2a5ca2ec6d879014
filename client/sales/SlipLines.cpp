/*
 * Keeps a slip's lines as the texts of a fixed table: lines are written, shifted up and blanked in
 * place, and recompute reads them back into exact cents. The constructor gives every cell an item,
 * and setCell relies on that. Changing cells updates no total by itself; the owner calls
 * recompute, for which keyReleased is the cue.
 */
#include "client/sales/SlipLines.h"

#include "client/kit/Money.h"
#include "client/sales/Stock.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace sales {

namespace {
// Only unit price and quantity are typed into, digits and '.' alone.
class CellFilter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        auto* e = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, o, i));
        // This limits the characters, not the form: "1.2.3" still passes, so recompute has to
        // parse the text again.
        if (e) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
        return e;
    }
};
}  // namespace

SlipGrid::SlipGrid(QWidget* parent) : QTableWidget(kLines + 1, 16, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setColumnWidth(0, 12);
    for (int r = 0; r <= kLines; ++r)
        for (int c = 0; c < 16; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || (c != Price && c != Quantity)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            setItem(r, c, item);
        }
    setItemDelegate(new CellFilter(this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void SlipGrid::setTitles(const QStringList& titles) {
    for (int c = 1; c < 16; ++c) {
        setCell(0, c, titles.value(c - 1));
        // Nine titles show columns 1 to 9 and hide 10 to 15. Hidden cells still hold text, which
        // is how a warehouse ID travels in column 12.
        setColumnHidden(c, c > titles.size());
    }
}

QString SlipGrid::cell(int row, int col) const {
    const QTableWidgetItem* i = item(row, col);
    return i ? i->text() : QString();
}

void SlipGrid::setCell(int row, int col, const QString& text) { item(row, col)->setText(text); }

bool SlipGrid::complete(int row) const {
    return !cell(row, Code).trimmed().isEmpty() && !cell(row, Price).trimmed().isEmpty()
           && !cell(row, Quantity).trimmed().isEmpty();
}

std::optional<qint64> SlipGrid::recompute(int* lineCount) {
    qint64 total = 0;
    bool past = false;
    int last = 0;
    for (int r = 1; r <= kLines; ++r) {
        if (!complete(r)) continue;
        // Set before parsing, so a complete row with an unreadable price still counts. With rows 1
        // and 3 complete the result is 3, not 2.
        last = r;
        qint64 price = 0, n = 0, amount = 0;
        if (!money::parseUnsigned(cell(r, Price), &price) || !Stock::quantity(cell(r, Quantity), &n)) {
            setCell(r, Amount, QString());
            continue;
        }
        // A line beyond the amounts has no amount to show, and the total
        // none either: the sale refuses it before anything is written.
        const bool read = money::lineTotal(price, n, &amount);
        setCell(r, Amount, read ? money::format(amount).rightJustified(10, QLatin1Char(' ')) : QString());
        // The loop goes on after an overflow so that the later rows still get their amounts; only
        // the total is given up.
        if (!read || !money::addTo(&total, amount)) past = true;
    }
    if (lineCount) *lineCount = last;
    if (past) return std::nullopt;
    return total;
}

int SlipGrid::firstEmptyRow() const {
    for (int r = 1; r <= kLines; ++r)
        if (cell(r, Code).trimmed().isEmpty()) return r;
    // Row 0 holds the titles, so 0 can never be mistaken for a free line.
    return 0;
}

void SlipGrid::removeLine(int row) {
    // Protects the title row. A row beyond kLines needs no test, as the loop then does not run.
    if (row < 1) return;
    // Going downwards, each row is read before it is overwritten; the last row has none below it
    // and is blanked.
    for (int r = row; r <= kLines; ++r)
        for (int c = 1; c < 16; ++c) setCell(r, c, r < kLines ? cell(r + 1, c) : QString());
}

void SlipGrid::clearLines() {
    for (int r = 1; r <= kLines; ++r)
        for (int c = 1; c < 16; ++c) setCell(r, c, QString());
}

void SlipGrid::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter stops here and does not reach the table's own key handling.
        emit enterPressed();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void SlipGrid::keyReleaseEvent(QKeyEvent* e) {
    QTableWidget::keyReleaseEvent(e);
    emit keyReleased();
}

}  // namespace sales
