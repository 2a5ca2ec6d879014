/*
 * Paints a grid cell as a coloured square and turns lists of names into a lookup of colours; a
 * name without an entry gives an invalid QColor, which leaves the cell bare.
 */
#include "client/repair/SquareCells.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace repair {

void paintSquare(QPainter* p, const QStyleOptionViewItem& option, const QColor& colour) {
    p->fillRect(option.rect, option.state & QStyle::State_Selected ? option.palette.highlight() : option.palette.base());
    const QRect r = option.rect;
    const int side = r.height() - 6;
    // A cell 22 pixels high gets a square of 16.
    if (!colour.isValid() || side <= 0) return;
    p->fillRect(QRect(r.left() + (r.width() - side) / 2, r.top() + 3, side, side), colour);
}

QHash<QString, QColor> coloursByName(std::initializer_list<std::pair<const char*, QColor>> lists) {
    QHash<QString, QColor> c;
    for (const auto& [names, colour] : lists)
        for (const QString& s : QString::fromUtf8(names).split(QLatin1Char(' '))) c.insert(s, colour);
    return c;
}

}  // namespace repair
