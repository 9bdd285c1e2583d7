#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The calendar's mark of a confirmation to send by text message: a speech
// bubble with three dots, drawn into any rectangle of a painter whose y axis
// points down, from a 110 by 108 design.
class Sms_send_image
{
public:
    static QRectF designRect() { return QRectF(0, 0, 110, 108); }

    // The symbol colour is offered beside the others but the bubble has no
    // symbol to draw with it.
    static QColor symbolColorDefault();
    static QColor fillColorDefault();
    static QColor backgroundColorDefault();

    // Resizing is one of IconResizing (ResizedDesignRect.h).
    static void drawImageWithFrame(QPainter &painter, const QRectF &frame, int resizing,
                                   const QColor &fillColor, const QColor &backgroundColor);
    // Into the design rectangle, aspect fit.
    static void drawImageWithFillColor(QPainter &painter, const QColor &fillColor,
                                       const QColor &backgroundColor);
};
