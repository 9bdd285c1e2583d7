/*
 * Builds plain-text labels; the bold one copies the plain one's font and changes only its weight,
 * keeping family and size.
 */
#include "ui/PlainLabels.h"

#include <QLabel>

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *boldLabel(QWidget *parent)
{
    QLabel *label = plainLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
