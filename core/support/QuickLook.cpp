/*
 * Turns a file into a small picture by its content: contentThumbnail() sends files with a PDF
 * header to Poppler and the rest to QImageReader, and both paths end in fittedDown(). A null image
 * stands for no picture at every stage, and it is what makes the URL and path functions fall back
 * to the desktop icon when asked to. The immediate functions do all this on the calling thread,
 * while the others read the content on a pool thread and then queue the icon lookup and the
 * completion to the application's thread.
 */
#include "support/QuickLook.h"

#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QThread>
#include <QThreadPool>

#include <poppler-qt6.h>

#include <algorithm>

namespace {

bool fits(const QSize &size, const QSize &bound)
{
    return size.width() <= bound.width() && size.height() <= bound.height();
}

// Only ever shrinks: 100 by 50 in a bound of 256 by 256 comes back unchanged, while 1000 by 500
// becomes 256 by 128.
QImage fittedDown(QImage image, const QSize &bound)
{
    if (image.isNull() || fits(image.size(), bound))
        return image;
    return image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage imageThumbnail(const QString &path, const QSize &bound)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return QImage();
    // Let the decoder scale down while it reads (a JPEG decodes at a fraction
    // of its size); the scaled size applies before the EXIF rotation.
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        // The reader reports and scales the stored size, while the bound applies to the picture as
        // shown. A photo stored as 4000 by 3000 and shown turned is 3000 by 4000, fits as 192 by
        // 256, and the decoder is therefore given 256 by 192.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize shown = turned ? stored.transposed() : stored;
        if (!fits(shown, bound)) {
            // A very long, thin picture could round to a side of 0, as 10000 by 10 does in 256 by
            // 256; expandedTo() keeps at least one pixel.
            const QSize target = shown.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            reader.setScaledSize(turned ? target.transposed() : target);
        }
    }
    return fittedDown(reader.read(), bound);
}

QImage pdfThumbnail(const QString &path, const QSize &bound)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QImage();
    const QSizeF points = page->pageSizeF();
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
    // before the divisions below.
    if (!(points.width() > 0) || !(points.height() > 0))
        return QImage();
    // A page is measured in points of 1/72 inch, so 72 dpi gives one pixel per point. For 595 by
    // 842 points in 256 by 256 the height decides: the scale is about 0.304 and the resolution
    // about 21.9 dpi.
    const double scale = std::min(bound.width() / points.width(), bound.height() / points.height());
    const double resolution = 72.0 * scale;
    return fittedDown(page->renderToImage(resolution, resolution), bound);
}

// A PDF by its content: the header "%PDF-" within the first kilobyte, where
// readers look for it.
bool isPdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1024).contains("%PDF-");
}

QImage contentThumbnail(const QString &path, const QSize &bound)
{
    if (path.isEmpty() || bound.isEmpty())
        return QImage();
    const QFileInfo info(path);
    if (!info.isFile())
        return QImage();
    if (isPdf(path))
        return pdfThumbnail(path, bound);
    return imageThumbnail(path, bound);
}

// A plain page with a folded corner, for a desktop without an icon theme
// (servers, the offscreen platform) or a theme without an icon for the type.
QImage plainPageIcon(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(size.width(), size.height());
    // The page is centred; at 64 by 64 it is 48 by 60.8 with its top left corner at (8, 1.6) and a
    // fold of 12.8.
    const QRectF page(QPointF((size.width() - side * 0.75) / 2, (size.height() - side * 0.95) / 2),
                      QSizeF(side * 0.75, side * 0.95));
    const qreal fold = side * 0.2;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    const qreal pen = std::max<qreal>(1.0, side / 64);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), pen));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    painter.setBrush(QColor(0xE0, 0xE0, 0xE0));
    painter.drawPath(corner);
    return image;
}

QImage desktopIconOnThisThread(const QString &path, const QSize &size)
{
    const QIcon icon = QAbstractFileIconProvider().icon(QFileInfo(path));
    QImage image = icon.isNull() ? QImage() : icon.pixmap(size).toImage();
    if (image.isNull())
        return plainPageIcon(size);
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage desktopIcon(const QString &path, const QSize &size)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (path.isEmpty() || size.isEmpty() || !qobject_cast<QGuiApplication *>(application))
        return QImage();
    // A blocking queued call to the thread it is made from would deadlock, so the main thread
    // makes the icon directly.
    if (QThread::currentThread() == application->thread())
        return desktopIconOnThisThread(path, size);
    // Qt ends the wait also when the call is dropped unrun (the application
    // ends first).
    QImage image;
    // The lambda can use the arguments and image by reference because this thread stays blocked
    // until it has run; if it is dropped, image stays null.
    QMetaObject::invokeMethod(
        application, [&] { image = desktopIconOnThisThread(path, size); }, Qt::BlockingQueuedConnection);
    return image;
}

} // namespace

namespace QuickLook {

QSize sizeForCorvanThumbnailSize(qint64)
{
    return QSize(256, 256);
}

QImage imageWithPreviewOfFileAtURL(const QUrl &url, const QSize &size, bool, bool systemIconOnFailure)
{
    if (url.isEmpty())
        return QImage();
    // A URL that is not a local file gives an empty path, for which both the content and the icon
    // step return a null image.
    const QString path = url.toLocalFile();
    QImage image = contentThumbnail(path, size);
    if (image.isNull() && systemIconOnFailure)
        image = desktopIcon(path, size);
    return image;
}

QImage imageWithPreviewOfFileAtPath(const QString &path, const QSize &size, bool asIcon,
                                    bool systemIconOnFailure)
{
    if (path.isEmpty())
        return QImage();
    return imageWithPreviewOfFileAtURL(QUrl::fromLocalFile(path), size, asIcon, systemIconOnFailure);
}

QImage blobThumbnailOfOfFileAtURL(const QUrl &url, qint64 sizeType)
{
    return imageWithPreviewOfFileAtURL(url, sizeForCorvanThumbnailSize(sizeType), false, false);
}

void makeImageWithPreviewOfFileAtURL(const QUrl &url, const QSize &size, bool, bool systemIconOnFailure,
                                     CompletionHandler completion)
{
    if (!completion)
        return;
    if (url.isEmpty()) {
        completion(QImage());
        return;
    }
    const QString path = url.toLocalFile();
    // Everything is captured by value, since the caller's arguments may be gone by the time the
    // pool thread runs.
    QThreadPool::globalInstance()->start([path, size, systemIconOnFailure, completion] {
        const QImage content = contentThumbnail(path, size);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [path, size, systemIconOnFailure, completion, content] {
                // The icon comes from the desktop's theme, which only the
                // main thread may use.
                completion(content.isNull() && systemIconOnFailure ? desktopIcon(path, size) : content);
            },
            Qt::QueuedConnection);
    });
}

void makeBlobThumbnailOfFileAtURL(const QUrl &url, qint64 sizeType, CompletionHandler completion)
{
    makeImageWithPreviewOfFileAtURL(url, sizeForCorvanThumbnailSize(sizeType), false, false,
                                    std::move(completion));
}

} // namespace QuickLook
