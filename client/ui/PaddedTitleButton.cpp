/*
 * Pads a title before handing it to setText(); text set through setText() directly gets no
 * padding.
 */
#include "ui/PaddedTitleButton.h"

PaddedTitleButton::PaddedTitleButton(QWidget *parent)
    : QPushButton(parent)
{ }

void PaddedTitleButton::setTitle(const QString &title)
{
    setText(QLatin1Char(' ') + title + QLatin1Char(' '));
}
