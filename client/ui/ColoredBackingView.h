#pragma once

#include <QColor>
#include <QGradientStops>
#include <QWidget>

// A view that paints a flat colour or a vertical gradient behind its children.
// At most one of the two is set: setting one drops the other. The setters do
// not repaint; the owner sets the backing before the view is shown or calls
// update() itself.
class ColoredBackingView : public QWidget
{
    Q_OBJECT

public:
    explicit ColoredBackingView(QWidget *parent = nullptr);

    // An invalid colour when none is set.
    QColor backingColor() const { return m_backingColor; }
    void setBackingColor(const QColor &color);
    // Empty when no gradient is set. The first stop is painted at the bottom
    // edge, the last at the top.
    QGradientStops backingGradient() const { return m_backingGradient; }
    void setBackingGradient(const QGradientStops &gradient);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backingColor;
    QGradientStops m_backingGradient;
};
