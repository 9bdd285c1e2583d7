/*
 * Wraps a view in a margin-free widget, which becomes the view's parent and takes its place in the
 * layout.
 */
#include "ui/ViewSpace.h"

#include <QBoxLayout>
#include <QWidget>

QWidget *addViewSpace(QBoxLayout *layout, QWidget *view, int stretch)
{
    auto *space = new QWidget(layout->parentWidget());
    auto *spaceLayout = new QVBoxLayout(space);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    spaceLayout->addWidget(view);
    layout->addWidget(space, stretch);
    return space;
}
