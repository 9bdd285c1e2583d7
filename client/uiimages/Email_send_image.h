#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The calendar's mark of an appointment whose confirmation e-mail is still
// to send: an envelope on a plate with an "@" on a disc at its upper right,
// drawn (not an image) into any rectangle of a painter whose y axis points
// down, from a 110 by 110 design whose y axis points up.
class Email_send_image
{
public:
    static QRectF designRect() { return QRectF(0, 0, 110, 110); }

    static QColor symbolColorDefault(); // green: the "@"
    static QColor fillColorDefault(); // black: the envelope
    static QColor backgroundColorDefault(); // grey: the plate and the disc

    // Resizing is one of IconResizing (ResizedDesignRect.h).
    static void drawImageWithFrame(QPainter &painter, const QRectF &frame, int resizing,
                                   const QColor &symbolColor, const QColor &fillColor,
                                   const QColor &backgroundColor);
    // At design size.
    static void drawImageWithSymbolColor(QPainter &painter, const QColor &symbolColor,
                                         const QColor &fillColor, const QColor &backgroundColor);
};
