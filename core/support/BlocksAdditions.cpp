#include "support/BlocksAdditions.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace BlocksAdditions {

namespace {

// The blocks waiting for one thread, and the object on that thread that runs
// them. A queued call by name wakes it; the blocks themselves pass through
// this mailbox's lock, so what the sender wrote before queueing is seen
// (by the thread sanitizer too) by the block when it runs.
class Mailbox : public QObject
{
    Q_OBJECT

public:
    void post(Block block)
    {
        {
            std::lock_guard lock(m_mutex);
            m_blocks.push_back(std::move(block));
        }
        QMetaObject::invokeMethod(this, "runOne", Qt::QueuedConnection);
    }

    Q_INVOKABLE void runOne()
    {
        Block block;
        {
            std::lock_guard lock(m_mutex);
            if (m_blocks.empty())
                return;
            block = std::move(m_blocks.front());
            m_blocks.pop_front();
        }
        runBlock(block);
    }

private:
    std::mutex m_mutex;
    std::deque<Block> m_blocks;
};

std::mutex registryMutex;
QHash<QThread *, Mailbox *> &registry()
{
    static QHash<QThread *, Mailbox *> mailboxes;
    return mailboxes;
}

// Whether the thread has wholly ended. isFinished() already answers true
// while the thread still announces its end: its finished handler may be
// about to take and destroy the mailbox itself, so nobody else may destroy
// it before the announcement is over.
bool hasEnded(QThread *thread)
{
    return thread->wait(QDeadlineTimer(0));
}

// Lets go of the mailbox of a thread that has finished, with the blocks it
// still holds: nothing runs them any more. Whoever takes a mailbox out of
// the registry (under its lock) destroys it.
void dropMailboxOfFinishedThread(QThread *thread)
{
    Mailbox *stale = nullptr;
    {
        std::lock_guard lock(registryMutex);
        if (hasEnded(thread))
            stale = registry().take(thread);
    }
    delete stale;
}

// Queues the block in the thread's mailbox, made on first use and destroyed
// on the thread itself when it finishes. The registry's lock is held until
// the block is in: a thread that finishes meanwhile cannot destroy the
// mailbox under the sender. False for a thread that has finished.
bool postToMailbox(QThread *thread, Block block)
{
    Mailbox *stale = nullptr;
    {
        std::lock_guard lock(registryMutex);
        if (thread->isFinished()) {
            // A mailbox made while the thread was finishing, after its end
            // was announced, would otherwise be kept for ever.
            if (hasEnded(thread))
                stale = registry().take(thread);
        } else {
            Mailbox *&mailbox = registry()[thread];
            if (!mailbox) {
                mailbox = new Mailbox;
                mailbox->moveToThread(thread);
                QObject::connect(
                    thread, &QThread::finished, mailbox,
                    [thread] {
                        Mailbox *finished;
                        {
                            std::lock_guard lock(registryMutex);
                            finished = registry().take(thread);
                        }
                        delete finished;
                    },
                    Qt::DirectConnection);
            }
            mailbox->post(std::move(block));
            return true;
        }
    }
    delete stale;
    return false;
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
    std::future<void> finished;
    if (waitUntilDone) {
        // A block its thread never runs (the thread finished first) is let
        // go unrun, which ends the wait as well.
        auto done = std::make_shared<std::promise<void>>();
        finished = done->get_future();
        block = [block = std::move(block), done] {
            runBlock(block);
            done->set_value();
        };
    }
    if (!postToMailbox(thread, std::move(block))) {
        qWarning("performBlock: the target thread is not running; the block is not run");
        return;
    }
    if (!finished.valid())
        return;
    // A block let go unrun ends the wait as well; one that reached the
    // thread as it finished is let go once the thread has ended.
    while (finished.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        dropMailboxOfFinishedThread(thread);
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

#include "BlocksAdditions.moc"
