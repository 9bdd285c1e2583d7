#include "ui/FirstResponder.h"

#include <QApplication>
#include <QWidget>

QObject *FirstResponder::currentFirstResponder()
{
    if (QWidget *focused = QApplication::focusWidget())
        return focused;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return QCoreApplication::instance();
}
