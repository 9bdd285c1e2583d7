/*
 * Loads one picture by its URL and paints it on a bordered white sheet. A new URL, a call to set
 * the thumbnail flag or a repeated show leads to load(), which takes the picture from
 * renderedFile() and its cache shared by all views. Rotation leaves the loaded picture alone: it
 * changes a quarter-turn factor that the frame calculation and the painting read at the next
 * repaint.
 */
#include "mediabrowser/LayeredImageView.h"

#include "media/MediaPDFDocument.h"

#include <QCache>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {
constexpr double sheetInset = 10.0;
constexpr int LargestThumbnailSide = 1000;
} // namespace

LayeredImageView::LayeredImageView(QWidget *parent)
    : QWidget(parent)
{ }

void LayeredImageView::setImageURL(const QUrl &url)
{
    // An empty URL never counts as unchanged, so setting none clears the picture and emits the
    // signal even when none was set before.
    if (!url.isEmpty() && !m_imageURL.isEmpty() && url.toString() == m_imageURL.toString()) {
        m_imageURL = url;
        return;
    }
    m_imageURL = url;
    load();
    emit imageURLChanged();
}

void LayeredImageView::load()
{
    m_image = QImage();
    m_fileImageSize = QSizeF();
    if (!m_imageURL.isEmpty()) {
        // Goes up before the lookup, so a picture served from the cache counts as well.
        ++m_loadCount;
        m_image = renderedFile(m_imageURL, m_isThumbnail);
        if (!m_image.isNull())
            m_fileImageSize = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    }
    update();
}

QImage LayeredImageView::renderedFile(const QUrl &url, bool thumbnail)
{
    // Resources (the history's placeholder pages) by their resource path.
    const QString path =
        url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    // One view draws every row of a history list in turn: each row's page is
    // rendered once, and again only when its file changes.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(path, thumbnail ? QStringLiteral("t") : QStringLiteral("f"))
                            .arg(file.lastModified().toMSecsSinceEpoch())
                            .arg(file.size());
    // The limit is in bytes, since each entry's cost is its image's byte size.
    static QCache<QString, QImage> rendered(96 * 1024 * 1024);
    if (const QImage *cached = rendered.object(key))
        return *cached;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // A full page is read at twice its size, so that it stays sharp when
    // the row is large. A thumbnail of a camera's photograph needs no more
    // than a thousand pixels a side: a strip of them stays light.
    if (!thumbnail && size.isValid()) {
        size *= 2;
        reader.setScaledSize(size);
    } else if (thumbnail && size.isValid() && std::max(size.width(), size.height()) > LargestThumbnailSide) {
        // A 4000 by 3000 picture is read at 1000 by 750.
        reader.setScaledSize(size.scaled(LargestThumbnailSide, LargestThumbnailSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // A document's picture is its first page, at its size in points.
    if (image.isNull())
        if (const auto document = MediaPDFDocument::fromFile(path); document && document->pageCount() > 0)
            image = document->renderPage(0, thumbnail ? 72.0 : 144.0);
    // The cache owns the heap copy and deletes it at once if it alone exceeds the limit, so the
    // local image is what gets returned.
    if (!image.isNull())
        rendered.insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
    return image;
}

void LayeredImageView::reload()
{
    // The stored URL must be emptied first, or setImageURL() would see an equal one and return
    // without loading.
    const QUrl url = m_imageURL;
    m_imageURL = QUrl();
    setImageURL(url);
}

void LayeredImageView::setRotationAngle(uint degrees)
{
    // 45 gives 0, 46 gives 90, 225 gives 180 and 315 gives 270. Angles are not reduced by full
    // circles: 450 gives 0.
    uint factor = 0;
    if (degrees <= 45 || degrees >= 316)
        factor = 0;
    else if (degrees <= 135)
        factor = 1;
    else if (degrees <= 225)
        factor = 2;
    else
        factor = 3;
    m_rotationAngle = factor * 90;
    setRotationFactor(factor);
}

void LayeredImageView::setRotationFactor(uint factor)
{
    m_rotationFactor = factor % 4;
    update();
}

void LayeredImageView::setIsThumbnail(bool thumbnail)
{
    // Set before the reload, because load() passes the flag on to renderedFile().
    m_isThumbnail = thumbnail;
    if (!m_imageURL.isEmpty())
        reload();
}

QRectF LayeredImageView::bestImageLayerFrame(const QRectF &bounds, const QSizeF &size, uint rotationFactor)
{
    const QRectF inset = bounds.adjusted(sheetInset, sheetInset, -sheetInset, -sheetInset);
    // Also keeps the divisions below from meeting a zero height.
    if (size.isEmpty() || inset.isEmpty())
        return inset;
    const QSizeF turned = rotationFactor % 2 ? size.transposed() : size;
    // In a 160 by 200 view the inset is 140 by 180. A 600 by 800 picture becomes 135 by 180 at x
    // 12.5; turned once, it becomes 140 by 105 at y 47.5.
    if (turned.width() / turned.height() > inset.width() / inset.height()) {
        const double height = turned.height() * inset.width() / turned.width();
        return QRectF(inset.x(), inset.y() + (inset.height() - height) / 2, inset.width(), height);
    }
    const double width = turned.width() * inset.height() / turned.height();
    return QRectF(inset.x() + (inset.width() - width) / 2, inset.y(), width, inset.height());
}

QRectF LayeredImageView::bestImageLayerFrameForImageSize(const QSizeF &size, uint rotationFactor) const
{
    return bestImageLayerFrame(QRectF(rect()), size, rotationFactor);
}

void LayeredImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = bestImageLayerFrameForImageSize(m_fileImageSize, m_rotationFactor);
    painter.fillRect(frame, Qt::white);
    if (!m_image.isNull()) {
        painter.save();
        painter.translate(frame.center());
        painter.rotate(90.0 * m_rotationFactor);
        // The painter's axes are turned too, so an odd factor swaps the sides: 105 by 140 drawn
        // here covers a frame of 140 by 105.
        const QSizeF drawn = m_rotationFactor % 2 ? frame.size().transposed() : frame.size();
        painter.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), m_image);
        painter.restore();
    }
    painter.setPen(QPen(QColor(Qt::lightGray), 2.0));
    // Half the two-point pen falls on either side of its line, so moving in by one keeps the
    // border inside the frame.
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
}

void LayeredImageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after being hidden: the file may have changed meanwhile.
    if (m_wasHidden)
        reload();
    // Set on the first show, so only later ones reload; an unchanged file may then come from the
    // cache.
    m_wasHidden = true;
}
