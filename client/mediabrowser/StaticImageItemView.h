#pragma once

#include "media/MetablobDataObjectDelegate.h"

#include <QGraphicsWidget>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <future>

class MetablobDataObject;

// One tile of a picture layout page: a square holding a picture with a
// two-line caption (file name and date) below it, or, empty, a grey
// placeholder asking for a picture. Pictures arrive by drops: media items
// from the media browser (shown once their file is in the cache), files,
// image or PDF data from other programs, or another tile (copied). A tile
// with a picture can be dragged onto another tile of this program.
class StaticImageItemView : public QGraphicsWidget, public MetablobDataObjectDelegate
{
    Q_OBJECT

public:
    // Tiles of this program only: the format carries no data, the drop
    // copies from the tile being dragged.
    static const QString StaticImageItemViewPboardType;
    static constexpr double textHeight = 30.0;

    explicit StaticImageItemView(QGraphicsItem *parent = nullptr);
    ~StaticImageItemView() override;

    const QImage &imageRepresentation() const { return m_image; }
    const QString &imageTitle() const { return m_title; }
    const QString &imageSubtitle() const { return m_subtitle; }
    bool hasImage() const { return !m_image.isNull(); }
    bool isHighlighted() const { return m_highlighted; }
    // The media item being fetched for a drop; none once its file arrived.
    MetablobDataObject *metablobDataObject() const;

    // "image", "title", "subtitle": only the contents present.
    QVariantMap values() const;
    // Takes each value that is present and of its kind.
    void setValues(const QVariantMap &values);
    void setImage(const QImage &image, const QString &title, const QString &subtitle);
    // Empty again.
    void flush();

    // In the tile's own coordinates (y down): the largest rectangle of the
    // picture's proportions in the upper 236/300 of the tile, centred; and
    // the caption's frame 4 points below a picture frame, as wide as it.
    QRectF frameForImage(const QImage &image) const { return frameForImage(image, size()); }
    static QRectF frameForImage(const QImage &image, const QSizeF &tileSize);
    static QRectF drawnTextFrameForImageFrame(const QRectF &imageFrame);

    // Printed, a picture is reduced to one and a half pixels per point of
    // its frame's width (Lanczos, no sharpening).
    static int printPixelsWide(const QImage &image, const QSizeF &tileSize);
    static QImage reducedForPrint(const QImage &image, int pixelsWide);
    // The size the tile is printed at: its picture's reduction for print is
    // then made ahead on the global thread pool (again for each new picture
    // or size), so that a laid-out page is ready to print by the time it is
    // asked for. printImage hands that reduction when it is of this picture
    // at this width (waiting for it when still under way), else reduces
    // now. Safe from any thread while the tile is not changed.
    void setPrintTileSize(const QSizeF &size);
    QImage printImage(int pixelsWide) const;

    // What a drop of this data would do, and doing it; false: refused.
    bool canTakeDrop(const QMimeData *data, QObject *source) const;
    bool takeDrop(const QMimeData *data, QObject *source);

    void metablobDataObjectDidUpdate(MetablobDataObject *dataObject) override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void contentChanged();

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void setHighlighted(bool highlighted);
    void abandonMediaItem();
    bool takeFile(const QString &path);
    void preparePrintImage();

    QImage m_image;
    QString m_title;
    QString m_subtitle;
    QPointer<MetablobDataObject> m_metablob;
    bool m_highlighted = false;
    QPointF m_pressedAt;
    bool m_pressed = false;
    QSizeF m_printTileSize;
    struct PrintReduction
    {
        qint64 imageKey = 0;
        int pixelsWide = 0;
        std::shared_future<QImage> image;
    };
    PrintReduction m_printReduction;
};
