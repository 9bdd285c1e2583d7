/*
 * Widens the button's size hint by the style's menu indicator width, and uses that as the minimum
 * too.
 */
#include "ui/MenuToolButton.h"

#include <QStyle>

MenuToolButton::MenuToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

QSize MenuToolButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    return size;
}

QSize MenuToolButton::minimumSizeHint() const
{
    // Keeps layouts from squeezing out the arrow's room.
    return sizeHint();
}
