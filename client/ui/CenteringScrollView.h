#pragma once

#include <QScrollArea>
#include <QSize>

// A scroll view for documents (pages, images) that the user can magnify: a
// document smaller than the visible area stays centred in it, a larger one
// scrolls. Magnification resizes the document widget from the size it had
// when it was installed, so the widget paints itself at the new size.
class CenteringScrollView : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(double magnification READ magnification WRITE setMagnification NOTIFY magnificationChanged)

public:
    explicit CenteringScrollView(QWidget *parent = nullptr);

    // Installs the document at its current size (its size hint when it has
    // not been sized yet), magnified by the current magnification. The view
    // takes the widget over, as QScrollArea::setWidget does.
    void setDocumentView(QWidget *document);
    QWidget *documentView() const { return widget(); }

    double magnification() const { return m_magnification; }
    // Clamped to the limits below.
    void setMagnification(double magnification);
    double minMagnification() const { return m_minMagnification; }
    double maxMagnification() const { return m_maxMagnification; }
    void setMagnificationLimits(double minimum, double maximum);

public slots:
    // One step of 10 % up or down, never past the limits.
    void zoomIn();
    void zoomOut();

signals:
    void magnificationChanged(double magnification);

protected:
    // Pinch gestures of a touchpad magnify live.
    bool viewportEvent(QEvent *event) override;

private:
    QSize m_documentSize;
    double m_magnification = 1.0;
    double m_minMagnification = 0.25;
    double m_maxMagnification = 4.0;
};
