#pragma once
// The coloured squares of the order grids' kind and state columns.
#include <QColor>
#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

class QPainter;
class QStyleOptionViewItem;

namespace repair {

// The cell cleared (highlighted when selected), then a square of colour
// whose side is the cell's height less 6, 3 pixels in from top and bottom,
// centred; nothing more for an invalid colour.
void paintSquare(QPainter* p, const QStyleOptionViewItem& option, const QColor& colour);

// A colour for each name of a space-separated list: {{"等待检修 等待派工", red}, ...}.
QHash<QString, QColor> coloursByName(std::initializer_list<std::pair<const char*, QColor>> lists);

}  // namespace repair
