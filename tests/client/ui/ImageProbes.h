#pragma once

// Pixel probes of drawn images: the colour under a point given in points, so
// that one probe holds at every device pixel ratio.

#include <QColor>
#include <QImage>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace ImageProbes {

// Every drawing is probed at both pixel ratios.
inline constexpr qreal ratios[] = {1, 2};

// y pointing down, as the image's rows.
inline QColor at(const QImage &image, const QPointF &point)
{
    const qreal ratio = image.devicePixelRatio();
    const int x = std::clamp(int(std::floor(point.x() * ratio)), 0, image.width() - 1);
    const int y = std::clamp(int(std::floor(point.y() * ratio)), 0, image.height() - 1);
    return image.pixelColor(x, y);
}

// y pointing up, as the layout reasons.
inline QColor atUp(const QImage &image, const QPointF &point)
{
    return at(image, QPointF(point.x(), image.deviceIndependentSize().height() - point.y()));
}

inline bool isClose(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline bool isRed(const QColor &c)
{
    return c.alpha() > 200 && c.red() > 90 && c.red() > 2 * c.green() && c.red() > 2 * c.blue();
}

inline bool isOrange(const QColor &c)
{
    return c.alpha() > 200 && c.red() > 120 && c.green() > 0.3 * c.red() && c.green() < 0.8 * c.red()
           && c.blue() < 0.3 * c.red();
}

inline bool isTransparent(const QColor &c)
{
    return c.alpha() < 8;
}

// A solid image of the size in points at the pixel ratio.
inline QImage solid(const QSizeF &points, qreal ratio, const QColor &color)
{
    QImage image(qRound(points.width() * ratio), qRound(points.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(color);
    return image;
}

} // namespace ImageProbes
