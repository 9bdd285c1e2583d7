#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The calendar's mark of an e-mail confirmation that was sent: an envelope on
// a card with a check-mark disc at its lower right, drawn (not an image) into
// any rectangle of a painter whose y axis points down, from a 110 by 110
// design.
class Email_sent_image
{
public:
    static QRectF designRect() { return QRectF(0, 0, 110, 110); }

    static QColor symbolColorDefault(); // green
    static QColor fillColorDefault(); // black
    static QColor backgroundColorDefault(); // grey

    // Resizing is one of IconResizing (ResizedDesignRect.h).
    static void drawImageWithFrame(QPainter &painter, const QRectF &frame, int resizing,
                                   const QColor &symbolColor, const QColor &fillColor,
                                   const QColor &backgroundColor);
    // Into the design rectangle, aspect fit.
    static void drawImageWithSymbolColor(QPainter &painter, const QColor &symbolColor,
                                         const QColor &fillColor, const QColor &backgroundColor);
};
