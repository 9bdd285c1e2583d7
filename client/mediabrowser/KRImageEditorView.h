#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <QUrl>
#include <QWidget>

class QScrollBar;

// The image view of the image editor: shows one picture file aspect-fitted
// or at a chosen zoom, turns it by quarter turns or by any angle, crops it
// to a rectangle the user drags in the select tool and takes strokes drawn
// in the annotate tool. The edits apply to the picture in memory only:
// quarter turns, crops and strokes change image() at once, losslessly; a
// free angle is kept beside it and applied once, when renderedImage() is
// made for writing. Every turn and crop zooms to fit again. Zoomed past the
// view, scroll bars over its edges show and move the part in sight.
class KRImageEditorView : public QWidget
{
    Q_OBJECT

public:
    enum ToolMode { Move = 0, Select = 1, Rotate = 2, Crop = 3, Annotate = 4 };

    explicit KRImageEditorView(QWidget *parent = nullptr);

    // Loading the same file again does nothing; another file (or none)
    // drops the edits of the previous one.
    const QUrl &displayedURL() const { return m_displayedURL; }
    void setDisplayedURL(const QUrl &url);

    // The picture with its quarter turns, crops and strokes; null without
    // a picture. The free angle is not applied to it.
    const QImage &image() const { return m_image; }
    // What is written out: image() turned by the free angle onto a canvas
    // that holds all of it, the corners transparent for a picture with an
    // alpha channel and white for one without.
    QImage renderedImage() const;
    bool hasEdits() const;

    ToolMode toolMode() const { return m_toolMode; }
    void setToolMode(ToolMode mode);

    // View points per image pixel. A new zoom keeps the image point in the
    // middle of the view where it is.
    double zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(double zoom);
    // How far the picture is moved from the middle of the view (the move
    // tool's drag, the wheel), in view points; kept so that a picture larger
    // than the view always fills it.
    QPointF panOffset() const { return m_offset; }
    void setPanOffset(const QPointF &offset);
    double calculatedZoomToFitFactor() const;
    void zoomImageToFit();

    // Clockwise, in quarter turns (negative: counter-clockwise).
    void rotateByQuarterTurns(int turns);
    void rotateImageLeft() { rotateByQuarterTurns(-1); }
    void rotateImageRight() { rotateByQuarterTurns(1); }
    // The free angle, clockwise in degrees, set by dragging about the middle
    // of the view in the rotate tool. A new angle zooms to fit once the drag
    // ends.
    double rotationAngle() const { return m_rotation; }
    void setRotationAngle(double degrees);

    // Strokes of the annotate tool, in this colour, as wide as three view
    // points at the zoom they are drawn at.
    QColor annotationColor() const { return m_annotationColor; }
    void setAnnotationColor(const QColor &color) { m_annotationColor = color; }
    // Draws the stroke (in image pixels) into the picture.
    void addAnnotation(const QPainterPath &stroke, double width);

    QScrollBar *horizontalScrollBar() const { return m_horizontalBar; }
    QScrollBar *verticalScrollBar() const { return m_verticalBar; }

    // The selection in image pixels (empty: none); set by dragging in the
    // select tool, and in the crop tool, which then crops to it.
    QRect selection() const { return m_selection; }
    void setSelection(const QRect &selection);
    // Crops the picture to the selection; false without one.
    bool crop();

signals:
    void displayedURLChanged();
    void imageChanged();
    void zoomFactorChanged(double zoom);
    void selectionChanged();
    // A pinch (or Ctrl and the wheel) asks the owner to step the zoom; the
    // view does not zoom by itself.
    void magnified(double step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The free angle's canvas: the size that holds the turned picture, and
    // the map from the picture's pixels onto it.
    QSizeF canvasSize() const;
    QTransform canvasTransform() const;
    QRectF imageRectInView() const;
    QPointF clampedOffset(const QPointF &offset) const;
    QPointF viewToImage(const QPointF &point) const;
    double angleAboutMiddle(const QPointF &point) const;
    void updateScrollBars();
    void scrollBarMoved();

    QUrl m_displayedURL;
    QImage m_image;
    bool m_hasEdits = false;
    ToolMode m_toolMode = Move;
    double m_zoomFactor = 1.0;
    bool m_fitting = true;
    QRect m_selection;
    QPointF m_dragStart;
    bool m_dragging = false;
    QPointF m_offset;
    QPointF m_panStart;
    QPointF m_panOffsetAtStart;
    bool m_panning = false;
    double m_rotation = 0.0;
    bool m_rotating = false;
    double m_rotationAtStart = 0.0;
    double m_pressAngle = 0.0;
    QColor m_annotationColor = Qt::red;
    QPainterPath m_stroke;
    bool m_annotating = false;
    QScrollBar *m_horizontalBar = nullptr;
    QScrollBar *m_verticalBar = nullptr;
    bool m_updatingBars = false;
};
