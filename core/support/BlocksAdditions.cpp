#include "support/BlocksAdditions.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtGlobal>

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

// The thread's mailbox, made on first use and destroyed on the thread itself
// when it finishes. Null for a thread that has finished.
Mailbox *mailboxFor(QThread *thread)
{
    std::lock_guard lock(registryMutex);
    Mailbox *&mailbox = registry()[thread];
    if (!mailbox) {
        if (thread->isFinished()) {
            registry().remove(thread);
            return nullptr;
        }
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
    return mailbox;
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
    Mailbox *mailbox = mailboxFor(thread);
    if (!mailbox) {
        qWarning("performBlock: the target thread is not running; the block is not run");
        return;
    }
    if (!waitUntilDone) {
        mailbox->post(std::move(block));
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    mailbox->post([block = std::move(block), done] {
        runBlock(block);
        done->set_value();
    });
    finished.wait();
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
