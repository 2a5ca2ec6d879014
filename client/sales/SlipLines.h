#pragma once
// The line grid of the counter slips (sale slip, return slip, pick-up slip):
// 16 columns by 12 rows, row 0 the titles, rows 1 to 11 the lines; only
// unit price and quantity are typed into; every key release recomputes the
// line amounts and the total exactly.
#include <QString>
#include <QTableWidget>

#include <optional>

namespace sales {

// A line a line dialog hands to the slip that opened it.
struct SlipLine {
    QString code, name, spec, unit, price, quantity;
    QString column8;     // warehouse name (sale), remark (return)
    QString column9;     // warranty end date (sale), remark (pick-up)
    QString warehouseId; // column 12 (sale, pick-up)
    QString categoryId;  // column 11 (return)
};

// A slip that takes lines from a line dialog.
class LineTaker {
public:
    virtual ~LineTaker() = default;
    // Writes the line into the first empty line row and recomputes; false
    // when every line row is taken.
    virtual bool takeLine(const SlipLine& line) = 0;
};

class SlipGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kLines = 11;
    enum Column { Code = 1, Name, Spec, Unit, Price, Quantity, Amount, Col8, Col9, Col10, Col11, Col12 };

    explicit SlipGrid(QWidget* parent = nullptr);
    // Row 0 gets the titles of columns 1.., the rest of the columns hidden.
    void setTitles(const QStringList& titles);
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    // Code, unit price and quantity not blank.
    bool complete(int row) const;
    // Amounts of the complete rows ("%10.2f", width 10) and the line count
    // (the last complete row, 0 when none); the total in cents, or none when
    // a line or the sum of the lines leaves the amounts (a line's amount
    // then shows none): never a sum of some of the lines. A price or
    // quantity that is no amount counts 0.
    std::optional<qint64> recompute(int* lineCount);
    // The first line row whose code is blank; 0 when none.
    int firstEmptyRow() const;
    // Every row from row down takes the row below it.
    void removeLine(int row);
    void clearLines();

signals:
    void enterPressed();
    void keyReleased();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

}  // namespace sales
