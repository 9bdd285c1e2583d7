#pragma once

#include <QGraphicsObject>
#include <QGraphicsView>
#include <QPointer>

// A scroll view that zooms its document (a page stack) between 0.1 and 3
// times, keeping the middle of what is seen in place, and keeps a document
// smaller than the view centred in it: it cannot be scrolled away from the
// middle, and a larger one not past its edges. Scroll bars show only when
// needed. The document is a graphics item of its own scene; its changes of
// size are followed.
class ScalingScrollView : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue NOTIFY zoomValueChanged)

public:
    explicit ScalingScrollView(QWidget *parent = nullptr);
    ~ScalingScrollView() override;

    QGraphicsObject *documentView() const { return m_document.data(); }
    // Shows the item (its scene becomes this view's, made if it has none)
    // and centres it.
    void setDocumentView(QGraphicsObject *document);
    void centerDocument();

    double zoomValue() const { return m_zoomValue; }
    // Clamped to the bounds; an unchanged value changes nothing.
    void setZoomValue(double value);
    double minZoomValue() const { return m_minZoomValue; }
    double maxZoomValue() const { return m_maxZoomValue; }
    // Store the bound, then apply the zoom again within it.
    void setMinZoomValue(double value);
    void setMaxZoomValue(double value);

    // A tenth more or less of the present zoom.
    void zoomIn() { setZoomValue(m_zoomValue + m_zoomValue * 0.1); }
    void zoomOut() { setZoomValue(m_zoomValue - m_zoomValue * 0.1); }
    // Always 0.4: no fitting is worked out.
    void zoomToFit() { setZoomValue(double(0.4f)); }
    // A pinch: the magnification added to the zoom.
    void magnify(double magnification) { setZoomValue(m_zoomValue + magnification); }

signals:
    void zoomValueChanged(double zoomValue);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    QPointer<QGraphicsObject> m_document;
    QMetaObject::Connection m_documentSize;
    double m_zoomValue = 1.0;
    double m_minZoomValue = 0.1;
    double m_maxZoomValue = 3.0;
};
