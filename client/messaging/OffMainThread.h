#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

// Runs work on the pool and hands its result to done on the target's
// thread, unless the target is gone by then: a sender or a list may be
// closed while a send or a read is under way, and done may then touch it.
template<typename Work, typename Done> void runOffMainThread(QObject *target, Work work, Done done)
{
    QPointer<QObject> guard(target);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        auto result = work();
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done, result = std::move(result)] {
                if (guard)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}
