#pragma once

#include <QRect>

#include <optional>

class QFont;
class QPainter;
class QPoint;
class QString;
class QStyleOptionViewItem;

// The Show, Edit and Delete buttons of a summary line painted inside a list
// row (a price-list item's packages, a product's price-list items): where
// they stand at the line's right end, Delete last, how they are drawn and
// which one a point hits.
namespace SummaryLineButtons {

enum Button { Show, Edit, Delete };

QString title(Button button);
// The button's place on the line, in the font its title is drawn in.
QRect rect(const QRect &line, const QFont &font, Button button);
// The line's three buttons; Edit and Delete are enabled only when editable.
void paint(QPainter *painter, const QStyleOptionViewItem &option, const QFont &font, const QRect &line,
           bool editable);
// The button under the point, if any.
std::optional<Button> buttonAt(const QRect &line, const QFont &font, const QPoint &point);

} // namespace SummaryLineButtons
