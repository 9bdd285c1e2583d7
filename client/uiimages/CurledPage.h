#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;
class QPalette;

// A card of a tall list drawn as a sheet of paper: the page inset by 16
// points from the cell's edges, filled with the control background; on the
// screen (not in print) it lies on a shadow that curls up under its lower
// edge and glows when its row is selected, both in the separator colour.
// An outlined page is also stroked with a hairline of the text colour at 0.7
// (the history's pages; the quote cards have none).
namespace CurledPage {

inline constexpr int Margin = 16;

// The system's separator colour: the text colour at a tenth of its
// strength, dark on a light palette and light on a dark one. The cards'
// shadows and halos take it.
QColor separatorColor(const QPalette &palette);

enum class Outline { None, Hairline };

void paint(QPainter &painter, const QSizeF &size, const QPalette &palette, bool forScreen, bool selected,
           Outline outline = Outline::None);

} // namespace CurledPage
