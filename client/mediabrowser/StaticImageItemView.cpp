/*
 * Holds one picture with its title and subtitle, draws them, and takes or gives them by drag and
 * drop. Most drops end at once in setImage, which stores the contents, starts the print reduction
 * and tells listeners; a media item is first loaded through a data object that reports back to the
 * tile as its delegate, and its picture is set once the file is cached. At most one such item is
 * pending, and a new drop abandons it. Screen and print sizes come from the same frame
 * calculation, so both show the same layout.
 */
#include "mediabrowser/StaticImageItemView.h"

#include "blobs/Blob.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/PictureDrops.h"
#include "mediabrowser/PrintableLayoutView.h"
#include "records/CorvanMetablob.h"
#include "text/LocalizedStrings.h"
#include "ui/ConnectionAware.h"
#include "uiimages/ImageReducer.h"
#include "uiimages/ImageResources.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

const QString StaticImageItemView::StaticImageItemViewPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanStaticImageItemViewPboardType");

namespace {

// The tile a drag of this program started from; the drag's data names no
// tile, so that nothing from another program can pose as one.
QPointer<StaticImageItemView> &draggedTile()
{
    // One pointer shared by all tiles, set only while a drag runs; a QPointer, so it clears itself
    // if the tile is destroyed meanwhile.
    static QPointer<StaticImageItemView> tile;
    return tile;
}

} // namespace

StaticImageItemView::StaticImageItemView(QGraphicsItem *parent)
    : QGraphicsWidget(parent)
{
    setAcceptDrops(true);
    resize(300, 300);
    // An empty tile's request is drawn in the language of the moment.
    if (LocalizedStrings *strings = LocalizedStrings::sharedInstance())
        connect(strings, &LocalizedStrings::currentLanguageCodeChanged, this, [this] { update(); });
}

StaticImageItemView::~StaticImageItemView()
{
    // The data object must not keep a destroyed tile as its delegate.
    abandonMediaItem();
}

MetablobDataObject *StaticImageItemView::metablobDataObject() const
{
    return m_metablob.data();
}

QVariantMap StaticImageItemView::values() const
{
    QVariantMap values;
    // Null, not empty, decides: an empty but non-null title is still included.
    if (!m_image.isNull())
        values.insert(QStringLiteral("image"), m_image);
    if (!m_title.isNull())
        values.insert(QStringLiteral("title"), m_title);
    if (!m_subtitle.isNull())
        values.insert(QStringLiteral("subtitle"), m_subtitle);
    return values;
}

void StaticImageItemView::setValues(const QVariantMap &values)
{
    // A missing key gives an invalid variant whose type matches nothing, so the present content
    // stays. The map is merged in, and contentChanged is sent even if nothing in it was taken.
    const QVariant image = values.value(QStringLiteral("image"));
    if (image.typeId() == QMetaType::QImage)
        m_image = image.value<QImage>();
    const QVariant title = values.value(QStringLiteral("title"));
    if (title.typeId() == QMetaType::QString)
        m_title = title.toString();
    const QVariant subtitle = values.value(QStringLiteral("subtitle"));
    if (subtitle.typeId() == QMetaType::QString)
        m_subtitle = subtitle.toString();
    preparePrintImage();
    update();
    emit contentChanged();
}

void StaticImageItemView::setImage(const QImage &image, const QString &title, const QString &subtitle)
{
    m_image = image;
    m_title = title;
    m_subtitle = subtitle;
    // Must follow the new m_image, which it reads; the signal comes last, so listeners find the
    // contents complete and the reduction under way.
    preparePrintImage();
    update();
    emit contentChanged();
}

int StaticImageItemView::printPixelsWide(const QImage &image, const QSizeF &tileSize)
{
    // A picture of 600 by 300 points on a 300 by 300 tile gets a frame 300 wide, hence 450 pixels.
    // Fractions are cut off.
    return int(frameForImage(image, tileSize).width() * 1.5);
}

QImage StaticImageItemView::reducedForPrint(const QImage &image, int pixelsWide)
{
    // Works on its arguments alone and touches no tile, which is what lets a pool thread run it.
    ImageReducer reducer;
    reducer.setScalesImage(true);
    reducer.setSharpensImage(false);
    reducer.setAddsShadow(false);
    reducer.setMaxPixelsWide(pixelsWide);
    reducer.setInputImage(image);
    return reducer.outputImage();
}

void StaticImageItemView::setPrintTileSize(const QSizeF &size)
{
    if (size == m_printTileSize)
        return;
    m_printTileSize = size;
    preparePrintImage();
}

void StaticImageItemView::preparePrintImage()
{
    // Until a print tile size is set, m_printTileSize is empty and nothing is reduced ahead. An
    // emptied tile also comes here with 0 and drops its old reduction.
    const int pixelsWide =
        m_image.isNull() || m_printTileSize.isEmpty() ? 0 : printPixelsWide(m_image, m_printTileSize);
    if (pixelsWide <= 0) {
        m_printReduction = {};
        return;
    }
    // The cache key names the image's contents, so a change of title alone does not repeat the
    // work.
    if (m_printReduction.imageKey == m_image.cacheKey() && m_printReduction.pixelsWide == pixelsWide)
        return;
    // The lambda holds its own implicitly shared copy of the image, so the tile may change or go
    // away while the task runs. A packaged_task cannot be copied; the shared pointer gives the
    // pool a callable that can.
    auto task = std::make_shared<std::packaged_task<QImage()>>(
        [image = m_image, pixelsWide] { return reducedForPrint(image, pixelsWide); });
    // The key and width are kept beside the future so that printImage can tell whether the result
    // still fits. Replacing an unfinished reduction does not wait for it: the old task runs to its
    // end and its result is dropped.
    m_printReduction = {m_image.cacheKey(), pixelsWide, task->get_future().share()};
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

QImage StaticImageItemView::printImage(int pixelsWide) const
{
    // An empty reduction has no shared state, and get() must not be called on it, hence valid()
    // first. On a mismatch the work is done on the calling thread.
    if (m_printReduction.image.valid() && m_printReduction.imageKey == m_image.cacheKey()
        && m_printReduction.pixelsWide == pixelsWide)
        return m_printReduction.image.get();
    return reducedForPrint(m_image, pixelsWide);
}

void StaticImageItemView::flush()
{
    setImage(QImage(), QString(), QString());
}

QRectF StaticImageItemView::frameForImage(const QImage &image, const QSizeF &tileSize)
{
    // On a tile 300 high the picture has the upper 236; even a picture reaching down to 236 leaves
    // room for the caption from 240 to 270.
    const QRectF area(0, 0, tileSize.width(), 236.0 * tileSize.height() / 300.0);
    return PictureDrops::maximalRectWithoutChangingAspect(ImageResources::pointSize(image), area);
}

QRectF StaticImageItemView::drawnTextFrameForImageFrame(const QRectF &imageFrame)
{
    // The caption follows the picture, not the tile's lower edge: a frame 300 by 150 centred in
    // the 236 runs from 43 to 193, so its caption runs from 197 to 227.
    return QRectF(imageFrame.x(), imageFrame.bottom() + 4, imageFrame.width(), textHeight);
}

// --- Drawing ---------------------------------------------------------------

void StaticImageItemView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF bounds = rect();
    painter->fillRect(option ? option->exposedRect : bounds, Qt::white);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image.isNull()) {
        // The placeholder, on screen only: nothing of it is printed.
        if (m_highlighted) {
            // The rim is filled over the whole tile and the grey well then covers all but 4 units
            // at each side, which leaves a red border.
            QPainterPath rim;
            rim.addRoundedRect(bounds, bounds.width() / 30, bounds.height() / 30);
            painter->fillPath(rim, QColor(128, 0, 0));
        }
        const QRectF well = bounds.adjusted(4, 4, -4, -4);
        QPainterPath path;
        path.addRoundedRect(well, well.width() / 30, well.height() / 30);
        painter->fillPath(path, QColor(170, 170, 170));
        // The middle half of the well each way: on a 300 tile the well is 292 wide and this area
        // 146, from 77 to 223.
        const QRectF area =
            well.adjusted(well.width() / 4, well.height() / 4, -well.width() / 4, -well.height() / 4);
        const QImage placeholder = ImageResources::imageNamed(QStringLiteral("generic_photo_image"), 4);
        painter->drawImage(
            PictureDrops::maximalRectWithoutChangingAspect(ImageResources::pointSize(placeholder), area),
            placeholder);
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        // Without the strings object the request falls back to English.
        PrintableLayoutView::drawCaption(*painter, drawnTextFrameForImageFrame(area),
                                         strings ? strings->textForKey(QStringLiteral("dragImageHere"))
                                                 : QStringLiteral("Drag Image Here"),
                                         QString(), Qt::white, Qt::white);
        return;
    }
    const QRectF imageFrame = frameForImage(m_image);
    painter->setOpacity(m_highlighted ? 0.8 : 1.0);
    painter->drawImage(imageFrame, m_image);
    // Opacity goes back to full before the caption, so that only the picture fades under a drag.
    painter->setOpacity(1.0);
    const QRectF textFrame = drawnTextFrameForImageFrame(imageFrame);
    if (m_highlighted) {
        // Half the shorter side rounds the ends fully: 15 for a caption 30 high. It is filled
        // before the text, which would otherwise lie under it.
        const double radius = std::min(textFrame.width(), textFrame.height()) / 2;
        QPainterPath path;
        path.addRoundedRect(textFrame, radius, radius);
        painter->fillPath(path, QColor(204, 204, 204, 128));
    }
    PrintableLayoutView::drawCaption(*painter, textFrame, m_title, m_subtitle, Qt::black,
                                     QColor(0, 0, 0, 128));
}

void StaticImageItemView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

// --- Drops -----------------------------------------------------------------

namespace {

// The first local file the data names (file names and URLs alike); other
// addresses are never fetched.
QString firstLocalFile(const QMimeData *data)
{
    if (!data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Only the first address counts: if it is remote, the result is empty even when a local file
    // follows it.
    return !urls.isEmpty() && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

} // namespace

bool StaticImageItemView::canTakeDrop(const QMimeData *data, QObject *source) const
{
    if (!data)
        return false;
    // The program's own formats are decided first and alone, whatever else the data offers. Qt
    // gives a null source for a drag from another program, so such data is refused even if it
    // carries the format's name. A tile also refuses its own drag.
    if (data->hasFormat(StaticImageItemViewPboardType))
        return source && draggedTile() && draggedTile() != this;
    if (data->hasFormat(MetablobBrowserViewController::MetablobArchivedArrayPboardType))
        return source != nullptr; // a record drag is taken only from this program
    return !firstLocalFile(data).isEmpty() || data->hasFormat(QStringLiteral("application/pdf"))
           || data->hasImage();
}

bool StaticImageItemView::takeDrop(const QMimeData *data, QObject *source)
{
    if (!canTakeDrop(data, source))
        return false;
    // Otherwise an item still loading from an earlier drop could later replace the picture taken
    // now.
    abandonMediaItem();
    if (data->hasFormat(StaticImageItemViewPboardType)) {
        // Not null here: canTakeDrop has just checked it. The source tile keeps its contents.
        const StaticImageItemView *from = draggedTile();
        setImage(from->m_image, from->m_title, from->m_subtitle);
        return true;
    }
    if (data->hasFormat(MetablobBrowserViewController::MetablobArchivedArrayPboardType)) {
        const std::optional<QList<CorvanMetablob>> metablobs = CorvanMetablob::unarchiveArray(
            data->data(MetablobBrowserViewController::MetablobArchivedArrayPboardType));
        // Only the first record of the drag is used, and it needs a rowID to be loaded by.
        if (!metablobs || metablobs->isEmpty() || !metablobs->first().rowID)
            return false;
        // The tile keeps what it shows until the item's file is cached.
        m_metablob = create<MetablobDataObject>();
        // Being a child, the data object goes with the tile. The delegate is set before loading
        // starts, so that no update is missed.
        m_metablob->setParent(this);
        m_metablob->setAutomaticallyGenerateBlobImages(false);
        m_metablob->setDelegate(this);
        m_metablob->loadWithMetablobRowID(metablobs->first().rowID);
        // If loading has already called the delegate and finished, m_metablob is null again.
        // Otherwise this call picks up a file that was in the cache from the start. The drop
        // counts as taken although the picture may come later.
        if (m_metablob)
            metablobDataObjectDidUpdate(m_metablob);
        return true;
    }
    // Files are tried before raw data because only a file gives a name and a date for the caption.
    if (const QString path = firstLocalFile(data); !path.isEmpty())
        return takeFile(path);
    const QImage picture = PictureDrops::pictureOfData(data);
    if (picture.isNull())
        return false;
    setImage(picture, QString(), QString());
    return true;
}

bool StaticImageItemView::takeFile(const QString &path)
{
    const QImage picture = PictureDrops::pictureOfFile(path);
    if (picture.isNull())
        return false;
    setImage(picture, QFileInfo(path).fileName(),
             CorvanStringAdditions::exifCreationDateAtPath(path).value_or(QString()));
    return true;
}

void StaticImageItemView::metablobDataObjectDidUpdate(MetablobDataObject *dataObject)
{
    // Ignores updates from an object that is no longer the pending one.
    if (!dataObject || dataObject != m_metablob)
        return;
    const std::shared_ptr<Blob> &blob =
        dataObject->isEdited() ? dataObject->editedDataBlob() : dataObject->fileDataBlob();
    // No blob yet: the item stays pending and a later update tries again.
    if (!blob)
        return;
    const QUrl cached = blob->cachedURL();
    if (!cached.isLocalFile() || !QFileInfo::exists(cached.toLocalFile()))
        return; // the next update, once the file is in the cache
    const QString path = cached.toLocalFile();
    const QImage picture = PictureDrops::pictureOfFile(path);
    if (!picture.isNull())
        setImage(picture, dataObject->fileNameString(),
                 CorvanStringAdditions::exifCreationDateAtPath(path).value_or(QString()));
    // The file has arrived, so the item is done with, even if no picture could be made of it; the
    // tile then keeps what it showed.
    abandonMediaItem();
}

void StaticImageItemView::abandonMediaItem()
{
    if (!m_metablob)
        return;
    // This can run inside the data object's own update call, so the object is deleted later, not
    // at once. Clearing the delegate stops further calls until then, and clearing the pointer
    // marks the tile as having nothing pending.
    m_metablob->setDelegate(nullptr);
    m_metablob->deleteLater();
    m_metablob = nullptr;
}

void StaticImageItemView::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    const bool fromItself =
        draggedTile() == this && event->mimeData()->hasFormat(StaticImageItemViewPboardType);
    // The scene passes over an item that refused the enter event, so dragMoveEvent can accept
    // without testing the data again.
    if (fromItself || !canTakeDrop(event->mimeData(), event->source())) {
        event->ignore();
        return;
    }
    setHighlighted(true);
    // Copying is forced, so that a source which proposed a move does not remove its original.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void StaticImageItemView::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void StaticImageItemView::dragLeaveEvent(QGraphicsSceneDragDropEvent *)
{
    setHighlighted(false);
}

void StaticImageItemView::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    const bool taken = takeDrop(event->mimeData(), event->source());
    // A drop is not followed by a leave event, so the highlight has to end here, whether or not
    // the data was taken.
    setHighlighted(false);
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// --- Dragging from a tile ----------------------------------------------------

void StaticImageItemView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_image.isNull()) {
        QGraphicsWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressedAt = event->pos();
    // Accepting the press makes this tile the mouse grabber; without that it would get no move
    // events to start a drag from.
    event->accept();
}

void StaticImageItemView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // With a start distance of 10, a move by 6 and 3 is still a click, and one by 6 and 4 starts
    // the drag.
    if (!m_pressed || m_image.isNull()
        || (event->pos() - m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
        QGraphicsWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag, so that one press starts no more than one.
    m_pressed = false;
    auto *data = new QMimeData;
    data->setData(StaticImageItemViewPboardType, QByteArray());
    // The drag image: the picture at half opacity, at its size on screen.
    const QRectF frame = frameForImage(m_image);
    // The frame is in tile units, so the first view's zoom is applied: 300 by 150 at 0.4 gives an
    // image of 120 by 60. A tile shown in no view uses 1.
    const double scale =
        scene() && !scene()->views().isEmpty() ? scene()->views().first()->transform().m11() : 1;
    const QImage dragImage = PictureDrops::dragImage(m_image, frame.size() * scale);
    // The widget given here is the source the receiving tile sees, which canTakeDrop requires. The
    // drag takes over the data, and Qt deletes the drag itself.
    auto *drag = new QDrag(event->widget());
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(dragImage));
    // Set before exec, which returns only when the drag is over: the receiving tile reads its
    // contents through this pointer during the drop. Clearing it afterwards makes canTakeDrop
    // refuse tile data once no drag is running.
    draggedTile() = this;
    drag->exec(Qt::CopyAction);
    draggedTile() = nullptr;
}
