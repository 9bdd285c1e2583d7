/*
 * Finds the login manager behind a connection-aware object and builds the common head of a sheet;
 * loginManagerOf() gives null when the object's source is missing or of another class, so callers
 * must test it.
 */
#include "shell/ConnectionSheets.h"

#include "shell/LoginManager.h"

#include "ui/ConnectionAware.h"
#include "ui/PlainLabels.h"

#include <QLabel>
#include <QVBoxLayout>

LoginManager *ConnectionSheets::loginManagerOf(const ConnectionAware &object)
{
    return qobject_cast<LoginManager *>(object.loginManager());
}

QVBoxLayout *ConnectionSheets::sheetLayout(QWidget *panel, QLabel **title)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    *title = boldLabel(panel);
    QFont font = (*title)->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    (*title)->setFont(font);
    layout->addWidget(*title);
    return layout;
}
