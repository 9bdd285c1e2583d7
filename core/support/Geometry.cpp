/*
 * Computes placements of sizes in rectangles and builds outlines from arcs and straight edges. The
 * placement functions are independent of one another and keep no state; they differ mainly in
 * whether they scale and whether they round the origin. The two outline builders rely on AppendArc
 * to draw the straight edges, since it joins each new arc to the current point, so the order of
 * their calls shapes the path.
 */
#include "support/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Half of a value, converted to single precision and rounded down, as the
// centring has always been computed.
qreal floorHalf(qreal value)
{
    // Flooring goes towards minus infinity, so -2.5 becomes -3. The step through float comes first
    // and absorbs tiny errors: 2.99999999 turns into 3 and stays 3.
    return std::floor(static_cast<float>(value * 0.5));
}

} // namespace

// Qt measures its angles the other way round, so both are negated.
void AppendArc(QPainterPath &path, const QPointF &center, qreal radius, qreal startAngle, qreal endAngle)
{
    // An end angle below the start means passing through 360: from 270 to 90 gives -180, which
    // becomes a sweep of 180. Equal angles give no sweep, not a full circle.
    qreal sweep = endAngle - startAngle;
    while (sweep < 0)
        sweep += 360;
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    if (path.elementCount() == 0)
        path.arcMoveTo(box, -startAngle);
    path.arcTo(box, -startAngle, -sweep);
}

QRectF MaximalRectWithoutChangingAspect(const QSizeF &size, const QRectF &rect)
{
    const qreal w = size.width(), h = size.height();
    const qreal x = rect.x(), y = rect.y(), W = rect.width(), H = rect.height();
    // Written as a negated test so that NaN is caught along with zero and negative sizes, before
    // the divisions below.
    if (!(w > 0) || !(h > 0))
        return QRectF(CenterOfRect(rect), QSizeF(0, 0));
    // The relatively wider size is bound by the width, the other by the height. For 400 x 200 in
    // 100 x 100, 2 > 1, so the height is 200 * 100 / 400 = 50, with 25 left free on either side.
    if (w / h > W / H) {
        const qreal height = h * W / w;
        return QRectF(x, y + (H - height) * 0.5, W, height);
    }
    const qreal width = w * H / h;
    return QRectF(x + (W - width) * 0.5, y, width, H);
}

QPointF CenterOfRect(const QRectF &rect)
{
    return QPointF(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
}

QPainterPath BezierPathForRoundedRect(qreal radius, const QRectF &rect)
{
    const qreal r = std::min(radius, std::min(rect.width(), rect.height()) * 0.5);
    if (!(r > 0)) {
        // Arcs of no radius are the corners themselves; Qt draws no arc in an
        // empty box, which would leave the path empty.
        QPainterPath corners;
        corners.moveTo(rect.x(), rect.y());
        corners.lineTo(rect.x() + rect.width(), rect.y());
        corners.lineTo(rect.x() + rect.width(), rect.y() + rect.height());
        corners.lineTo(rect.x(), rect.y() + rect.height());
        corners.closeSubpath();
        return corners;
    }
    // The centres of the four corner arcs span this inner box. A radius of 30 in a 100 x 40
    // rectangle is cut to 20, which leaves the box 60 wide and 0 high.
    const qreal ix = rect.x() + r, iy = rect.y() + r;
    const qreal iw = rect.width() - 2 * r, ih = rect.height() - 2 * r;
    QPainterPath path;
    AppendArc(path, QPointF(ix, iy), r, 180, 270);
    AppendArc(path, QPointF(ix + iw, iy), r, 270, 360);
    AppendArc(path, QPointF(ix + iw, iy + ih), r, 0, 90);
    AppendArc(path, QPointF(ix, iy + ih), r, 90, 180);
    // Draws the last straight edge, from the end of the fourth arc back to the start of the first.
    path.closeSubpath();
    return path;
}

QPainterPath BezierPathWithRoundEndedRectInRect(const QRectF &rect)
{
    const qreal x = rect.x(), y = rect.y(), W = rect.width(), H = rect.height();
    QPainterPath path;
    if (W == H) {
        path.addEllipse(rect);
        return path;
    }
    const qreal r = std::min(W, H) * 0.5;
    if (W > H) {
        // With a current point set, AppendArc draws a line to the start of the first arc, which is
        // one long side; the second arc's joining line is the other.
        path.moveTo(x + r, y);
        AppendArc(path, QPointF(x + W - r, y + r), r, 270, 90);
        AppendArc(path, QPointF(x + r, y + r), r, 90, 270);
    } else {
        path.moveTo(x + W, y + r);
        AppendArc(path, QPointF(x + r, y + H - r), r, 0, 180);
        AppendArc(path, QPointF(x + r, y + r), r, 180, 0);
    }
    path.closeSubpath();
    return path;
}

QRectF RectByCenteringSizeInRect(const QSizeF &size, const QRectF &rect)
{
    const qreal w = size.width(), h = size.height();
    const qreal W = rect.width(), H = rect.height();
    QRectF result = rect;
    qreal dx = W - w;
    qreal dy = H - h;
    if (dx < 0 || dy < 0) {
        const qreal scale = std::max(W / w, H / h);
        dx = W - std::floor(scale * w);
        dy = H - std::floor(scale * h);
    }
    // Each axis is handled by itself: one without spare room keeps the rectangle's origin and
    // extent. A 40 x 20 size in a 100 x 51 rectangle at the origin lands at (30, 15).
    if (dx > 0) {
        result.moveLeft(rect.x() + floorHalf(dx));
        result.setWidth(w);
    }
    if (dy > 0) {
        result.moveTop(rect.y() + floorHalf(dy));
        result.setHeight(h);
    }
    return result;
}

QRectF RectByCenteringSizeInRectWithoutScaling(const QSizeF &size, const QRectF &rect)
{
    return QRectF(rect.x() + floorHalf(rect.width() - size.width()),
                  rect.y() + floorHalf(rect.height() - size.height()), size.width(), size.height());
}

QRectF ResizeSheetFrame(const QSizeF &newSize, const QRectF &oldFrame)
{
    // Each half is floored separately, so growing from 4 to 5 wide leaves x in place. The top edge
    // is y + height: going from y 100 and height 200 to height 250 gives y 50, and the top stays
    // at 300.
    return QRectF(std::floor(oldFrame.width() * 0.5) + oldFrame.x() - std::floor(newSize.width() * 0.5),
                  oldFrame.y() + oldFrame.height() - newSize.height(), newSize.width(), newSize.height());
}

QRectF RectByCenteringSizeAroundCenterPoint(const QSizeF &size, const QPointF &center)
{
    // Nothing is rounded here: a 5 x 5 size around (10, 10) starts at (7.5, 7.5).
    return QRectF(center.x() - size.width() * 0.5, center.y() - size.height() * 0.5, size.width(),
                  size.height());
}
