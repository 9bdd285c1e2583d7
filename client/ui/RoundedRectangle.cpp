/*
 * Paints one antialiased rounded fill; the setters only store a value and schedule a repaint, and
 * painting combines colour, opacity and the transparent flag.
 */
#include "ui/RoundedRectangle.h"

#include <QPainter>

RoundedRectangle::RoundedRectangle(QWidget *parent)
    : QWidget(parent)
    , m_fillColor(Qt::gray)
{ }

void RoundedRectangle::setFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void RoundedRectangle::setAlpha(double alpha)
{
    m_alpha = alpha;
    update();
}

void RoundedRectangle::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

QPainterPath RoundedRectangle::roundedShape() const
{
    const QRectF inset = QRectF(rect()).adjusted(4, 4, -4, -4);
    QPainterPath path;
    // Each axis has its own radius: a 308 by 68 widget leaves a 300 by 60 inset, with radii 10 and
    // 2.
    path.addRoundedRect(inset, inset.width() / 30.0, inset.height() / 30.0);
    return path;
}

void RoundedRectangle::paintEvent(QPaintEvent *)
{
    QColor color = m_fillColor;
    color.setAlphaF(m_transparent ? 0.0 : m_alpha);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(), color);
}
