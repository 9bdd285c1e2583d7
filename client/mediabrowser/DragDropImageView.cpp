/*
 * Paints one picture with its caption and handles both ends of a drag. A press followed by enough
 * movement starts a drag that carries an empty marker format, while a static pointer remembers the
 * well it came from. On the receiving side welcomes judges the data, and takeDrop passes it with
 * that source to the owner's handler. The well does not change its own picture on a drop; new
 * content comes in through setItem.
 */
#include "mediabrowser/DragDropImageView.h"

#include "mediabrowser/PictureDrops.h"
#include "mediabrowser/PrintableLayoutView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

const QString DragDropImageView::CollectionViewItemPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanCollectionViewItemPboardType");

namespace {

// The source of the drag in progress, shared by the wells and null outside a drag. As a QPointer
// it also turns null if that well is deleted meanwhile.
QPointer<DragDropImageView> &draggedWell()
{
    static QPointer<DragDropImageView> well;
    return well;
}

constexpr double CaptionHeight = 30;

} // namespace

DragDropImageView::DragDropImageView(int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(60, 60);
}

DragDropImageView::~DragDropImageView() = default;

void DragDropImageView::setItem(const QImage &image, const QString &title, const QString &subtitle)
{
    m_image = image;
    m_title = title;
    m_subtitle = subtitle;
    update();
}

QRectF DragDropImageView::pictureArea() const
{
    // A well of 200 by 150 leaves 192 by 112 for the picture: 4 at each edge, and 30 more at the
    // bottom for the caption.
    return QRectF(rect()).adjusted(4, 4, -4, -4 - CaptionHeight);
}

QRectF DragDropImageView::displayedImageRect() const
{
    return PictureDrops::maximalRectWithoutChangingAspect(
        QSizeF(m_image.size()) / std::max(1.0, m_image.devicePixelRatio()), pictureArea());
}

bool DragDropImageView::welcomes(const QMimeData *data) const
{
    if (!data)
        return false;
    // The marker settles the answer before other formats are looked at: a well refuses its own
    // drag, and a marker without a known source.
    if (data->hasFormat(CollectionViewItemPboardType))
        return draggedWell() && draggedWell() != this;
    if (data->hasImage() || data->hasFormat(QStringLiteral("application/pdf")))
        return true;
    if (data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                return true;
    return false;
}

bool DragDropImageView::takeDrop(const QMimeData *data)
{
    if (!welcomes(data) || !m_dropHandler)
        return false;
    // The handler gets a source only with the marker format; for data from elsewhere it is null.
    return m_dropHandler(m_index, data,
                         data->hasFormat(CollectionViewItemPboardType) ? draggedWell().data() : nullptr);
}

void DragDropImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture = displayedImageRect();
    if (!m_image.isNull())
        painter.drawImage(picture, m_image);
    if (m_highlight && !picture.isEmpty())
        painter.fillRect(picture, QColor(0, 0, 0, 128));
    const QRectF caption(4, height() - 4 - CaptionHeight, width() - 8, CaptionHeight);
    const QColor text = palette().color(QPalette::WindowText);
    QColor secondary = text;
    secondary.setAlphaF(0.6);
    PrintableLayoutView::drawCaption(painter, caption, m_title, m_subtitle, text, secondary);
}

void DragDropImageView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends no drop to a widget that ignored the drag's entry, so the refusal here also spares
    // dropEvent.
    if (draggedWell() == this || !welcomes(event->mimeData())) {
        event->ignore();
        return;
    }
    m_highlight = true;
    update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DragDropImageView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_highlight = false;
    update();
}

void DragDropImageView::dropEvent(QDropEvent *event)
{
    m_highlight = false;
    update();
    if (takeDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DragDropImageView::mousePressEvent(QMouseEvent *event)
{
    // An empty well takes the press but cannot start a drag.
    m_pressed = !m_image.isNull();
    m_pressedAt = event->position().toPoint();
    event->accept();
}

void DragDropImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed
        || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which runs an event loop of its own, so that one press starts one drag.
    m_pressed = false;
    const QRectF frame = displayedImageRect();
    const QImage dragImage = PictureDrops::dragImage(m_image, frame.size());
    auto *data = new QMimeData;
    data->setData(CollectionViewItemPboardType, QByteArray());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(dragImage));
    // Keeps the grabbed spot under the pointer: a press at (50, 40) on a picture whose corner is
    // at (10, 20) gives (40, 20).
    drag->setHotSpot(m_pressedAt - frame.topLeft().toPoint());
    // Set around exec, which returns when the drag is over: the receiving well reads it during the
    // drop.
    draggedWell() = this;
    drag->exec(Qt::CopyAction);
    draggedWell() = nullptr;
}

void DragDropImageView::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the well to the window (which leaves full screen).
    if (event->key() == Qt::Key_Escape) {
        clearFocus();
        event->ignore();
        return;
    }
    event->accept();
}
