#include "ui/PlainToolTip.h"

#include <QString>
#include <QTextDocument>

QString plainToolTip(const QString &text)
{
    // Plain text that does not look like HTML stays as it is, so that a tool
    // tip keeps its own plain layout.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
