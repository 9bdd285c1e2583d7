/*
 * Fills the widget with the flat colour if that is valid, else with the gradient if it has stops,
 * and otherwise paints nothing.
 */
#include "ui/ColoredBackingView.h"

#include <QLinearGradient>
#include <QPainter>

ColoredBackingView::ColoredBackingView(QWidget *parent)
    : QWidget(parent)
{ }

void ColoredBackingView::setBackingColor(const QColor &color)
{
    m_backingColor = color;
    m_backingGradient.clear();
}

void ColoredBackingView::setBackingGradient(const QGradientStops &gradient)
{
    m_backingGradient = gradient;
    m_backingColor = QColor();
}

void ColoredBackingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backingColor.isValid()) {
        painter.fillRect(rect(), m_backingColor);
    } else if (!m_backingGradient.isEmpty()) {
        // Widget y grows downwards, so starting at height() puts the first stop at the bottom.
        QLinearGradient gradient(QPointF(0, height()), QPointF(0, 0));
        gradient.setStops(m_backingGradient);
        painter.fillRect(rect(), gradient);
    }
}
