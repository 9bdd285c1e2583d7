#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QWidget>

// One page picture on a white sheet with a light-grey border, fitted into
// the view 10 points in from its edges with its aspect kept, and turned by
// whole quarter turns clockwise. The patient history shows its pages with
// it: thumbnails at their own size, full pages read at twice it so that they
// stay sharp. The file is an image or a PDF (its first page), on disk or a
// resource. Setting the file shown again does not read it again.
class LayeredImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QUrl imageURL READ imageURL WRITE setImageURL NOTIFY imageURLChanged)
    Q_PROPERTY(uint rotationAngle READ rotationAngle WRITE setRotationAngle)

public:
    explicit LayeredImageView(QWidget *parent = nullptr);

    const QUrl &imageURL() const { return m_imageURL; }
    // None shows the empty sheet; a file that is no picture too.
    void setImageURL(const QUrl &url);

    // Degrees, snapped to 0, 90, 180 or 270 (316 and above: 0).
    uint rotationAngle() const { return m_rotationAngle; }
    void setRotationAngle(uint degrees);
    // Clockwise quarter turns, 0 to 3.
    uint rotationFactor() const { return m_rotationFactor; }
    void setRotationFactor(uint factor);
    void turnAtRightAngleClockwise() { setRotationFactor((m_rotationFactor + 1) % 4); }
    void turnAtRightAngleCounterClockwise() { setRotationFactor((m_rotationFactor + 3) % 4); }

    bool isThumbnail() const { return m_isThumbnail; }
    // Reads the file again at the new size.
    void setIsThumbnail(bool thumbnail);

    // The picture's size as drawn (doubled for a full page); empty without
    // a picture.
    QSizeF fileImageSize() const { return m_fileImageSize; }
    // How often the view loaded its file (a test sees that the same file is
    // not loaded twice).
    int loadCount() const { return m_loadCount; }

    // The picture of an image file (turned as its camera recorded) or of a
    // PDF's first page, at twice its size for a full page; null for a file
    // that is neither. Shared by every view, rendered once per file.
    static QImage renderedFile(const QUrl &url, bool thumbnail);

    // The sheet's frame: the largest rectangle of the turned picture's
    // aspect, centred in the view's bounds less 10 points on each side; that
    // whole inset rectangle without a picture.
    QRectF bestImageLayerFrameForImageSize(const QSizeF &size, uint rotationFactor) const;
    static QRectF bestImageLayerFrame(const QRectF &bounds, const QSizeF &size, uint rotationFactor);

    QSize sizeHint() const override { return QSize(160, 200); }

signals:
    void imageURLChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void reload();

    QUrl m_imageURL;
    QImage m_image;
    QSizeF m_fileImageSize;
    uint m_rotationAngle = 0;
    uint m_rotationFactor = 0;
    bool m_isThumbnail = false;
    bool m_wasHidden = false;
    int m_loadCount = 0;
};
