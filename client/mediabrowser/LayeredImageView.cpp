#include "mediabrowser/LayeredImageView.h"

#include <QImageReader>
#include <QPainter>

namespace {
constexpr double sheetInset = 10.0;
}

LayeredImageView::LayeredImageView(QWidget *parent)
    : QWidget(parent)
{ }

void LayeredImageView::setImageURL(const QUrl &url)
{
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
        ++m_loadCount;
        QImageReader reader(m_imageURL.toLocalFile());
        reader.setAutoTransform(true);
        QSize size = reader.size();
        // A full page is read at twice its size, so that it stays sharp
        // when the row is large.
        if (!m_isThumbnail && size.isValid()) {
            size *= 2;
            reader.setScaledSize(size);
        }
        m_image = reader.read();
        if (!m_image.isNull())
            m_fileImageSize = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    }
    update();
}

void LayeredImageView::reload()
{
    const QUrl url = m_imageURL;
    m_imageURL = QUrl();
    setImageURL(url);
}

void LayeredImageView::setRotationAngle(uint degrees)
{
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
    m_isThumbnail = thumbnail;
    if (!m_imageURL.isEmpty())
        reload();
}

QRectF LayeredImageView::bestImageLayerFrame(const QRectF &bounds, const QSizeF &size, uint rotationFactor)
{
    const QRectF inset = bounds.adjusted(sheetInset, sheetInset, -sheetInset, -sheetInset);
    if (size.isEmpty() || inset.isEmpty())
        return inset;
    const QSizeF turned = rotationFactor % 2 ? size.transposed() : size;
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
        const QSizeF drawn = m_rotationFactor % 2 ? frame.size().transposed() : frame.size();
        painter.drawImage(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), m_image);
        painter.restore();
    }
    painter.setPen(QPen(QColor(Qt::lightGray), 2.0));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
}

void LayeredImageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after being hidden: the file may have changed meanwhile.
    if (m_wasHidden)
        reload();
    m_wasHidden = true;
}
