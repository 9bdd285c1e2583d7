#pragma once

#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QWidget>

// The image view of the image editor: shows one picture file aspect-fitted
// or at a chosen zoom, turns it by quarter turns and crops it to a
// rectangle the user drags in the select tool. The edits apply to the
// picture in memory only; image() is the picture as edited, which the
// editor writes out. Every edit zooms to fit again.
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

    // The picture with the edits made; null without a picture.
    const QImage &image() const { return m_image; }
    bool hasEdits() const { return m_hasEdits; }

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

    // The selection in image pixels (empty: none); set by dragging in the
    // select tool.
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
    QRectF imageRectInView() const;
    QPointF clampedOffset(const QPointF &offset) const;
    QPointF viewToImage(const QPointF &point) const;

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
};
