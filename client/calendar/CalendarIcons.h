#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QRectF>

class QPainter;

// The calendar's drawn icons: a closed day and the trash can over a trashed
// appointment. Drawn as outlines in one colour, on whole device pixels at any
// scale, so they follow the palette (light or dark) instead of carrying
// colours of their own.
namespace CalendarIcons {

enum class Kind { Closed, TrashCan };

// Draws the icon into the square in the colour.
void draw(QPainter &painter, Kind kind, const QRectF &square, const QColor &color);
// The icon at 16 and 32 points, at the ratios 1 and 2, in the palette's
// window text colour (its disabled form in the disabled colour).
QIcon icon(Kind kind, const QPalette &palette);
// The template image of that name (a "_template" picture of the resources)
// as an icon of that many points, drawn for the ratios 1 and 2 and tinted
// like the drawn icons.
QIcon templateIcon(const QString &name, int points, const QPalette &palette);

} // namespace CalendarIcons
