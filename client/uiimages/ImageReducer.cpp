/*
 * Reduces an image to fit a pixel limit, optionally sharpens it and, on request, frames it with a
 * shadow and a border. outputImage does the scaling and sharpening and caches the result;
 * outputBitmapImage draws that picture into a larger bitmap with the decorations. The setters here
 * drop the cache through invalidate when a value really changes, and the work is done at the next
 * read.
 */
#include "uiimages/ImageReducer.h"

#include "uiimages/ImageResampling.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ImageReducer::ImageReducer(QObject *parent)
    : QObject(parent)
{ }

ImageReducer::~ImageReducer() = default;

void ImageReducer::invalidate()
{
    // The cache is cleared before the signal, so a slot that reads the output at once gets a fresh
    // one.
    m_outputIsCurrent = false;
    m_output = QImage();
    emit outputChanged();
}

void ImageReducer::setInputImage(const QImage &image)
{
    // Equal cache keys mean the same pixel data, so the cached output still holds. A null input
    // never counts as unchanged.
    if (image.cacheKey() == m_input.cacheKey() && !m_input.isNull())
        return;
    m_input = image;
    invalidate();
}

void ImageReducer::setUnsharpMask(double radius, double intensity)
{
    if (radius == m_unsharpRadius && intensity == m_unsharpIntensity)
        return;
    m_unsharpRadius = radius;
    m_unsharpIntensity = intensity;
    invalidate();
}

void ImageReducer::setShadow(const Shadow &shadow)
{
    if (shadow.offset == m_shadow.offset && shadow.blurRadius == m_shadow.blurRadius
        && shadow.color == m_shadow.color)
        return;
    m_shadow = shadow;
    invalidate();
}

float ImageReducer::scaleFactor() const
{
    if (m_input.isNull() || !m_scalesImage)
        return 1.0f;
    const float wide = float(m_maxPixelsWide) / float(m_input.width());
    const float high = float(m_maxPixelsHigh) / float(m_input.height());
    // The smaller ratio keeps both limits, and 1 rules out enlarging: 2048 by 1000 with limits of
    // 256 and 1000 gives 0.125 and 1, so 0.125 is used.
    return std::min(1.0f, std::min(wide, high));
}

int ImageReducer::outputPixelsWide() const
{
    const float scaled = float(m_input.width()) * scaleFactor();
    // The shadow needs room for its offset, whichever its sign, and its blur: 256 with an offset
    // of -3 and a blur of 5 gives 264.
    return m_addsShadow ? int(std::ceil(double(scaled) + std::abs(m_shadow.offset.x()) + m_shadow.blurRadius))
                        : int(std::floor(scaled));
}

int ImageReducer::outputPixelsHigh() const
{
    const float scaled = float(m_input.height()) * scaleFactor();
    return m_addsShadow ? int(std::ceil(double(scaled) + std::abs(m_shadow.offset.y()) + m_shadow.blurRadius))
                        : int(std::floor(scaled));
}

namespace {

// The unsharp mask: the picture plus intensity times its difference from a
// blurred copy, channel by channel, clamped.
QImage unsharpMasked(const QImage &image, double radius, double intensity)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The blur reads past the picture's edges as transparent (right for a
    // shadow); here the edges are repeated outwards instead, so that a flat
    // border stays flat.
    const int blurRadius = std::max(1, int(std::lround(radius)));
    const int pad = 3 * blurRadius + 1;
    QImage padded(source.width() + 2 * pad, source.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < padded.height(); ++y) {
        const auto *in =
            reinterpret_cast<const QRgb *>(source.constScanLine(std::clamp(y - pad, 0, source.height() - 1)));
        auto *out = reinterpret_cast<QRgb *>(padded.scanLine(y));
        for (int x = 0; x < padded.width(); ++x)
            out[x] = in[std::clamp(x - pad, 0, source.width() - 1)];
    }
    // Cutting the padding off again lines the blurred copy up with the source, pixel for pixel.
    const QImage blurred = ImageResampling::boxBlurred(padded, blurRadius)
                               .copy(pad, pad, source.width(), source.height())
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        const auto *soft = reinterpret_cast<const QRgb *>(blurred.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            const auto channel = [&](int value, int softValue) {
                // Premultiplied channels may not exceed alpha, so that is the upper limit, not
                // 255. Value 100 over a blurred 80 at intensity 0.5 gives 110, or 105 where alpha
                // is 105.
                return std::clamp(int(std::lround(value + intensity * (value - softValue))), 0, alpha);
            };
            out[x] = qRgba(channel(qRed(in[x]), qRed(soft[x])), channel(qGreen(in[x]), qGreen(soft[x])),
                           channel(qBlue(in[x]), qBlue(soft[x])), alpha);
        }
    }
    return result;
}

} // namespace

// Although const, this writes the cache, so one object must not be read from two threads at once.
QImage ImageReducer::outputImage() const
{
    if (m_input.isNull())
        return {};
    if (m_outputIsCurrent)
        return m_output;
    QImage output = m_input;
    if (m_scalesImage) {
        const float factor = scaleFactor();
        if (factor < 1.0f) {
            // At factor 0.25, 1024 by 768 becomes 256 by 192, reached by way of 512 by 384. The
            // minimum of 1 saves very flat pictures: 4096 by 8 at 0.0625 would otherwise have
            // height 0.
            const QSize size(std::max(1, int(std::floor(float(m_input.width()) * factor))),
                             std::max(1, int(std::floor(float(m_input.height()) * factor))));
            // A strong reduction first averages down to twice the size with
            // Qt's smooth scaling, which is an area filter there: the Lanczos
            // filter then works on a quarter of the pixels or fewer, alike
            // in the result.
            const QImage source =
                factor < 0.5f ? m_input.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              : m_input;
            output = ImageResampling::lanczosScaled(source, size);
        }
    }
    // Sharpening comes after the reduction, so its radius counts pixels of the result.
    if (m_sharpensImage && !output.isNull())
        output = unsharpMasked(output, m_unsharpRadius, m_unsharpIntensity);
    m_output = output;
    m_outputIsCurrent = true;
    return output;
}

QImage ImageReducer::outputBitmapImage() const
{
    // Only this picture is cached; the decorations are drawn anew at each call.
    const QImage picture = outputImage();
    if (picture.isNull())
        return {};
    const int wide = std::max(1, outputPixelsWide());
    const int high = std::max(1, outputPixelsHigh());
    QImage bitmap(wide, high, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    // The picture at the top left; the room right and below is the shadow's.
    const QRectF frame(0, 0, picture.width(), picture.height());
    QPainterPath path;
    // A pen strokes half its width to either side of the path, so the path is inset by half the
    // thickness: a border of 2 runs along 1 and covers 0 to 2, inside the frame.
    if (m_drawBorder)
        path.addRoundedRect(frame.adjusted(m_borderThickness / 2, m_borderThickness / 2,
                                           -m_borderThickness / 2, -m_borderThickness / 2),
                            m_borderCornerRadius, m_borderCornerRadius);
    else if (m_addsShadow)
        path.addRect(frame);

    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_addsShadow) {
        // The shadow: the shape in the shadow's colour, blurred, offset.
        QImage shadow(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            // A painter of its own, closed by the scope before the shadow is blurred.
            QPainter shade(&shadow);
            shade.setRenderHint(QPainter::Antialiasing);
            shade.fillPath(path.translated(m_shadow.offset), m_shadow.color);
        }
        // The blur gets half the radius, rounded: 5 becomes 3.
        painter.drawImage(0, 0,
                          ImageResampling::boxBlurred(shadow, int(std::lround(m_shadow.blurRadius / 2))));
        // White under the picture keeps the shadow from showing through its translucent parts.
        painter.fillPath(path, Qt::white);
    }
    // Trims the picture to the rounded corners.
    if (m_drawBorder)
        painter.setClipPath(path);
    painter.drawImage(frame, picture);
    // The clip has to go before the border is drawn, or it would cut off the stroke's outer half.
    painter.setClipping(false);
    // A pen of width 0 would still draw a line one pixel wide in Qt, hence the test of the
    // thickness.
    if (m_drawBorder && m_borderThickness > 0) {
        painter.setPen(QPen(m_borderColor, m_borderThickness));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    return bitmap;
}
