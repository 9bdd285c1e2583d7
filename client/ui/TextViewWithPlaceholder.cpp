#include "ui/TextViewWithPlaceholder.h"

#include <QPainter>
#include <QTextDocument>

TextViewWithPlaceholder::TextViewWithPlaceholder(QWidget *parent)
    : QPlainTextEdit(parent)
{ }

void TextViewWithPlaceholder::setPlaceholderString(const QString &placeholder)
{
    m_placeholderString = placeholder.isNull() ? QStringLiteral("") : placeholder;
    viewport()->update();
}

bool TextViewWithPlaceholder::isShowingPlaceholder() const
{
    // The window's focus field keeps its caret while another window is
    // active: the hint stays away until the focus moves to another field.
    const bool isFocusField = hasFocus() || window()->focusWidget() == this;
    return document()->isEmpty() && !isFocusField && !m_placeholderString.isEmpty();
}

void TextViewWithPlaceholder::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!isShowingPlaceholder())
        return;
    // Drawn where the first typed line would start, in the palette's hint
    // colour (which follows a dark palette too).
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const qreal margin = document()->documentMargin();
    const QRectF area = QRectF(viewport()->rect()).adjusted(margin, margin, -margin, -margin);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    painter.drawText(area.translated(contentOffset()), m_placeholderString, option);
}

void TextViewWithPlaceholder::focusInEvent(QFocusEvent *event)
{
    viewport()->update();
    QPlainTextEdit::focusInEvent(event);
}

void TextViewWithPlaceholder::focusOutEvent(QFocusEvent *event)
{
    viewport()->update();
    QPlainTextEdit::focusOutEvent(event);
}
