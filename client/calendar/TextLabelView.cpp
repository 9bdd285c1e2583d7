/*
 * Paints one centred, word-wrapped text over an optional fill and emits doubleClicked on the
 * release that ends a double click. The text colour is worked out when a text is set, and again on
 * a palette change if the background follows the Button colour. m_controlColor keeps the Button
 * colour last seen, which tells such a background from a different one set by a caller.
 */
#include "TextLabelView.h"

#include "ui/CalendarColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <cmath>

TextLabelView::TextLabelView(QWidget *parent)
    : QWidget(parent)
    , m_controlColor(palette().color(QPalette::Button))
{
    m_backgroundColor = m_controlColor;
    m_font = font();
    m_font.setPointSizeF(18);
}

void TextLabelView::setBackgroundColor(std::optional<QColor> color)
{
    m_backgroundColor = std::move(color);
    update();
}

void TextLabelView::setString(const QString &text)
{
    m_text = text;
    if (!text.isNull()) {
        m_textColor = m_backgroundColor && *m_backgroundColor == m_controlColor
                          ? palette().color(QPalette::ButtonText)
                          : ContrastingLabelColor(m_backgroundColor.value_or(m_controlColor));
    }
    update();
}

void TextLabelView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_backgroundColor)
        painter.fillRect(event->rect(), *m_backgroundColor);
    if (m_text.isNull())
        return;
    painter.setFont(m_font);
    painter.setPen(m_textColor);
    // Measures the wrapped text at the widget's width with ample height, then centres it: a height
    // of 200 and a text of 51 give floor(74.5), so y is 74.
    const QRectF bounds =
        painter.boundingRect(QRectF(0, 0, width(), 100000), Qt::AlignHCenter | Qt::TextWordWrap, m_text);
    const double y = std::floor((height() - bounds.height()) * 0.5);
    painter.drawText(QRectF(0, y, width(), bounds.height()), Qt::AlignHCenter | Qt::TextWordWrap, m_text);
}

void TextLabelView::mousePressEvent(QMouseEvent *event)
{
    m_clicks.press(event);
    QWidget::mousePressEvent(event);
}

void TextLabelView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt reports the second press of a run here instead of as a press.
    m_clicks.press(event);
}

void TextLabelView::mouseReleaseEvent(QMouseEvent *event)
{
    // Moving off the widget before the second release cancels the double click.
    if (rect().contains(event->position().toPoint()) && m_clicks.count() == 2)
        emit doubleClicked();
    QWidget::mouseReleaseEvent(event);
}

void TextLabelView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        const QColor control = palette().color(QPalette::Button);
        if (control != m_controlColor) {
            // Must be compared before m_controlColor is overwritten, since only the old colour
            // shows whether the background was following the palette.
            const bool onControl = m_backgroundColor && *m_backgroundColor == m_controlColor;
            m_controlColor = control;
            if (onControl)
                m_backgroundColor = control;
            if (onControl && !m_text.isNull())
                m_textColor = palette().color(QPalette::ButtonText);
            update();
        }
    }
    QWidget::changeEvent(event);
}
