/*
 * Works out the keyboard target from Qt's focus state and any open sheet.
 */
#include "ui/FirstResponder.h"

#include "ui/KRWindowController.h"

#include <QApplication>
#include <QWidget>

QObject *FirstResponder::currentFirstResponder()
{
    if (QWidget *focused = focusedWidget())
        return focused;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return QCoreApplication::instance();
}

QWidget *FirstResponder::focusedWidget()
{
    QWidget *active = QApplication::activeWindow();
    // QWidget::focusWidget() remembers the sheet's focus child even while another window is
    // active; it is null if none was set.
    if (QWidget *front = KRWindowController::innermostSheetOf(active); front && front != active)
        return front->focusWidget();
    return QApplication::focusWidget();
}
