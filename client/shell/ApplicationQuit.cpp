/*
 * Leaves through the event loop if the current thread is running one, otherwise through std::exit.
 */
#include "shell/ApplicationQuit.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>

void quitApplication()
{
    if (!QCoreApplication::instance() || QThread::currentThread()->loopLevel() == 0)
        std::exit(0);
    QCoreApplication::exit(0);
}
