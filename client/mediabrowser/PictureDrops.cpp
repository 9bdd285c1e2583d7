#include "mediabrowser/PictureDrops.h"

#include "media/MediaPDFDocument.h"
#include "support/CheckedFile.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace PictureDrops {

namespace {

// A tile printed at one and a half pixels per point, or shown at the zooms
// a page of tiles is looked at, needs no more: photographs are read about
// this large (no smaller), so that a layout of many of them does not hold
// each at full size.
constexpr int LargestPictureSide = 1000;

QImage limited(const QImage &image)
{
    return std::max(image.width(), image.height()) > LargestPictureSide ? image.scaled(
               LargestPictureSide, LargestPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                                                        : image;
}

} // namespace

QRectF maximalRectWithoutChangingAspect(const QSizeF &size, const QRectF &area)
{
    if (size.isEmpty() || area.isEmpty())
        return {};
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    const QSizeF fitted = size * scale;
    return QRectF(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2,
                  fitted.width(), fitted.height());
}

QImage pictureOfFile(const QString &path)
{
    // An ordinary file only, decoded from the descriptor that was checked:
    // a dropped link or pipe shows nothing (a pipe would never end).
    const std::optional<CheckedFile> checked = CheckedFile::inspect(path);
    const std::unique_ptr<QFile> file = checked ? checked->openFile() : nullptr;
    if (!file)
        return QImage();
    QImageReader reader(file.get());
    reader.setAutoTransform(true);
    // Halved as often as it stays at least that large: a JPEG decodes at a
    // half, quarter or eighth of its size as fast as it reads, where any
    // other scale costs a full decode and a resampling.
    const QSize size = reader.size();
    int divisor = 1;
    while (size.isValid() && divisor < 8
           && std::max(size.width(), size.height()) / (divisor * 2) >= LargestPictureSide)
        divisor *= 2;
    if (divisor > 1)
        reader.setScaledSize(size / divisor);
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    if (const auto document = MediaPDFDocument::fromData(checked->readAll());
        document && document->pageCount() > 0) {
        image = document->renderPage(0, 72);
        if (!image.isNull())
            return image.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QFileIconProvider().icon(QFileInfo(path)).pixmap(512, 512).toImage();
}

QImage pictureOfData(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasImage())
        return limited(qvariant_cast<QImage>(data->imageData()));
    if (data->hasFormat(QStringLiteral("application/pdf")))
        if (const auto document = MediaPDFDocument::fromData(data->data(QStringLiteral("application/pdf")));
            document && document->pageCount() > 0)
            return limited(document->renderPage(0, 144));
    return {};
}

QImage dragImage(const QImage &picture, const QSizeF &size)
{
    QImage image(std::max(1, int(size.width())), std::max(1, int(size.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(0.5);
    painter.drawImage(image.rect(), picture);
    return image;
}

} // namespace PictureDrops
