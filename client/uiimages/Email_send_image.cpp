/*
 * Paints an envelope with an "@" badge as flat layers, each covering the one before: the plate and
 * disc, then the envelope, then the sign. drawImageWithFrame does all the drawing in design
 * coordinates, and drawImageWithSymbolColor calls it with the design rectangle as the frame. The
 * three default colours are for callers to pass in; neither drawing method falls back on them.
 */
#include "uiimages/Email_send_image.h"

#include "uiimages/ResizedDesignRect.h"

#include <QPainter>
#include <QPainterPath>

QColor Email_send_image::symbolColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0.6f, 0.086f, 1);
    return color;
}

QColor Email_send_image::fillColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0, 0, 1);
    return color;
}

QColor Email_send_image::backgroundColorDefault()
{
    static const QColor color = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1);
    return color;
}

void Email_send_image::drawImageWithFrame(QPainter &painter, const QRectF &frame, int resizing,
                                          const QColor &symbolColor, const QColor &fillColor,
                                          const QColor &backgroundColor)
{
    // Paired with the restore at the end, so the caller's transform and render hints come back
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    TransformPainterToResizedUpwardDesignRect(painter, resizing, designRect(), frame);

    // The badge's rim and the envelope's plate.
    const QPointF badge(78.8, 75.06);
    painter.fillPath(DesignDisc(badge, 25.25), backgroundColor);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(2.15, 11.52, 105.7, 72.6), 12.8, 12.8);
    painter.fillPath(plate, backgroundColor);

    // The four parts of the envelope, apart by thin gaps; the flap and the
    // right side stop short of the badge's rim.
    const QPainterPath clearOfBadge = DesignDisc(badge, 28.5);
    // The cut radius of 28.5 against the disc's 25.25 leaves a 3.25 wide band of plate around the
    // badge. The lower triangle stays about 31 from the badge's centre and needs no cut. The parts
    // do not overlap, so they can share one path.
    QPainterPath envelope;
    envelope.addPath(DesignPolygon({{10, 77.3}, {100, 77.3}, {55, 62}}).subtracted(clearOfBadge));
    envelope.addPath(DesignPolygon({{8, 72}, {8, 21}, {31, 47}}));
    envelope.addPath(DesignPolygon({{102, 72}, {102, 21}, {79, 47}}).subtracted(clearOfBadge));
    envelope.addPath(DesignPolygon({{10, 16}, {100, 16}, {55, 54.6}}));
    painter.fillPath(envelope, fillColor);

    // The "@": a ring open at its lower right, the inner ring and the stem
    // that joins them.
    const QPointF at(78.8, 75.6);
    QPainterPath outer = DesignDisc(at, 18).subtracted(DesignDisc(at, 14.5));
    // The wedge reaches past the ring's radius of 18 and so cuts right through it. It is taken out
    // before the inner ring is joined, which would otherwise be cut too.
    outer = outer.subtracted(DesignPolygon({at, at + QPointF(30, -4), at + QPointF(30, -22)}));
    QPainterPath sign = outer.united(DesignDisc(at, 8).subtracted(DesignDisc(at, 4.5)));
    QPainterPath stem;
    stem.addRoundedRect(QRectF(at.x() + 4.5, at.y() - 9, 3.5, 17), 1.5, 1.5);
    QPainterPath tail;
    // Runs from the stem's foot to the lower cut end of the outer ring. The pieces are united
    // because overlaps in a path with the default odd-even fill would show as holes.
    tail.addRoundedRect(QRectF(at.x() + 4.5, at.y() - 9, 11.5, 3.5), 1.5, 1.5);
    painter.fillPath(sign.united(stem).united(tail), symbolColor);

    painter.restore();
}

void Email_send_image::drawImageWithSymbolColor(QPainter &painter, const QColor &symbolColor,
                                                const QColor &fillColor, const QColor &backgroundColor)
{
    drawImageWithFrame(painter, designRect(), static_cast<int>(IconResizing::AspectFit), symbolColor,
                       fillColor, backgroundColor);
}
