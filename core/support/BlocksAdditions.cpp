#include "support/BlocksAdditions.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QtGlobal>

#include <thread>

namespace BlocksAdditions {

namespace {

// An object that lives on the thread, to aim a queued call at: the
// application object for the main thread, the event dispatcher elsewhere.
QObject *contextOnThread(QThread *thread)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && application->thread() == thread)
        return application;
    return thread->eventDispatcher();
}

} // namespace

void performBlock(QThread *thread, Block block)
{
    if (thread == QThread::currentThread()) {
        runBlock(block);
        return;
    }
    performBlock(thread, std::move(block), false);
}

void performBlock(QThread *thread, Block block, bool waitUntilDone)
{
    if (!block || !thread)
        return;
    if (waitUntilDone && thread == QThread::currentThread()) {
        runBlock(block);
        return;
    }
    QObject *context = contextOnThread(thread);
    if (!context) {
        qWarning("performBlock: the target thread runs no event loop; the block is not run");
        return;
    }
    QMetaObject::invokeMethod(
        context, [block = std::move(block)] { runBlock(block); },
        waitUntilDone ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void runBlock(const Block &block)
{
    if (block)
        block();
}

void performBlockInBackground(Block block)
{
    if (!block)
        return;
    std::thread([block = std::move(block)] { runBlock(block); }).detach();
}

} // namespace BlocksAdditions
