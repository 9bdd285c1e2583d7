#include "ui/ClickableView.h"

ClickableView::ClickableView(QWidget *parent)
    : QWidget(parent)
{ }

void ClickableView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The window itself takes the focus: whichever field was being edited
    // loses it and finishes its editing.
    window()->setFocus(Qt::MouseFocusReason);
}
