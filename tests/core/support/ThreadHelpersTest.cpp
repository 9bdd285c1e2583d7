/*
 * Checks the two ways work crosses threads here: blocks handed to a given or a new thread, and
 * notifications that reach their observers on the main thread. Work sent to another thread waits
 * in that thread's event loop, so the tests either pump the main loop with processEventsUntil() or
 * run a WorkerThread whose loop is already going. Blocks and observers capture locals by
 * reference, so each test has to see them finished or removed before those locals go out of scope.
 * The tests need a running QCoreApplication and must themselves run on its thread.
 */
#include "support/BlocksAdditions.h"
#include "support/NotificationCenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The thread the application object lives in; the application must exist before this is called.
QThread *mainThread()
{
    return QCoreApplication::instance()->thread();
}

// Runs the main event loop until the condition holds or 5 s have passed.
template<class Condition> bool processEventsUntil(Condition condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met by the last batch of events counts even
    // if the deadline passed meanwhile.
    return condition();
}

// A thread whose event loop is ready once the constructor returns. The destructor ends the loop
// and waits, because destroying a QThread that is still running aborts the program.
struct WorkerThread
{
    QThread thread;
    WorkerThread()
    {
        thread.start();
        // The event dispatcher exists once the thread's loop is running.
        while (!thread.eventDispatcher())
            QThread::yieldCurrentThread();
    }
    ~WorkerThread()
    {
        thread.quit();
        thread.wait();
    }
};

} // namespace

TEST(BlocksAdditions, performBlockOnTheCurrentThreadRunsBeforeReturning)
{
    bool ran = false;
    // The test is already on the main thread, so the block is called directly; no event loop turns
    // between this call and the check.
    BlocksAdditions::performBlock(mainThread(), [&] { ran = true; });
    EXPECT_TRUE(ran);

    bool ranWaiting = false;
    // Waiting for one's own thread must also run the block directly, since a queued block could
    // not start while its thread waits for it.
    BlocksAdditions::performBlock(
        QThread::currentThread(), [&] { ranWaiting = true; }, true);
    EXPECT_TRUE(ranWaiting);
}

TEST(BlocksAdditions, performBlockFromABackgroundThreadReturnsAtOnceAndRunsLaterOnTheMainThread)
{
    // Atomic because the background thread reads the flag that the main thread's block sets.
    std::atomic<bool> ran {false};
    std::atomic<QThread *> ranOn {nullptr};
    bool ranBeforeReturning = true;
    std::thread background([&] {
        BlocksAdditions::performBlock(mainThread(), [&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
        ranBeforeReturning = ran; // the main thread is blocked in join()
    });
    // The main thread processes no events while it joins, so the block cannot have run when the
    // background thread copies the flag. The join also makes the plain bool readable here.
    background.join();
    EXPECT_FALSE(ranBeforeReturning);
    ASSERT_TRUE(processEventsUntil([&] { return ran.load(); }));
    EXPECT_EQ(ranOn.load(), mainThread());
}

TEST(BlocksAdditions, blocksQueuedOnOneThreadRunInOrderAndWaitingSeesThemDone)
{
    WorkerThread worker;
    // Neither vector has a lock: the blocks fill them on the worker alone, and this thread reads
    // them after the waiting call has returned.
    std::vector<int> order;
    std::vector<QThread *> threads;
    for (int i = 0; i < 50; ++i) {
        // The index is captured by value, as the block may run after the loop has moved on.
        BlocksAdditions::performBlock(&worker.thread, [&, i] {
            order.push_back(i);
            threads.push_back(QThread::currentThread());
        });
    }
    // The waiting block runs after the fifty queued before it.
    size_t seenWhenWaitingBlockRan = 0;
    BlocksAdditions::performBlock(
        &worker.thread, [&] { seenWhenWaitingBlockRan = order.size(); }, true);
    EXPECT_EQ(seenWhenWaitingBlockRan, 50u);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[size_t(i)], i);
        EXPECT_EQ(threads[size_t(i)], &worker.thread);
    }
}

TEST(BlocksAdditions, blocksSentToAThreadAsItFinishesRunThereOrAreLetGoWithoutHangingTheSender)
{
    // The sender races the thread's end: each block runs on the thread or is
    // let go unrun, and a sender waiting for one is never left waiting.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        auto worker = std::make_unique<WorkerThread>();
        QThread *target = &worker->thread;
        // A block that ran on the sender's thread, in place of the target's, would show up in
        // wrongThread.
        std::atomic<int> ran {0}, wrongThread {0};
        std::atomic<bool> sent {false};
        std::thread sender([&] {
            for (int i = 0; i < 40; ++i) {
                // Even numbers wait for their block and odd ones do not, so each round sends
                // twenty of each kind into the closing thread.
                BlocksAdditions::performBlock(
                    target,
                    [&] {
                        ++ran;
                        if (QThread::currentThread() != target)
                            ++wrongThread;
                    },
                    i % 2 == 0);
            }
            sent = true;
        });
        // Every second round gives the sender a chance to start first, which varies where in the
        // sequence the thread ends.
        if (round % 2 == 0)
            QThread::yieldCurrentThread();
        target->quit();
        target->wait();
        // The sender may still be sending after the target has finished, so the worker object has
        // to outlive it. If a waiting send were never released, this join would hang.
        sender.join();
        EXPECT_TRUE(sent);
        // How many blocks run depends on the race, so just the upper bound is fixed.
        EXPECT_LE(ran.load(), 40);
        EXPECT_EQ(wrongThread.load(), 0);
        worker.reset();
    }
}

TEST(BlocksAdditions, performBlockInBackgroundRunsOnANewThreadWithWhatItCaptured)
{
    auto payload = std::make_shared<int>(42);
    std::weak_ptr<int> watch = payload;
    std::atomic<int> seen {0};
    std::atomic<QThread *> ranOn {nullptr};
    // Moving the pointer in makes the block its sole owner. Once the weak pointer expires, the
    // block has been destroyed as well as run, so captured values are not kept after the work is
    // done.
    BlocksAdditions::performBlockInBackground([payload = std::move(payload), &seen, &ranOn] {
        ranOn = QThread::currentThread();
        seen = *payload;
    });
    ASSERT_TRUE(processEventsUntil([&] { return seen.load() == 42 && watch.expired(); }));
    EXPECT_NE(ranOn.load(), mainThread());
}

TEST(NotificationCenter, deliversByNameAndObjectToLiveObserversOnly)
{
    // The center is shared by the whole program, so observers left registered would still be
    // called by later tests, with references to dead locals.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject poster, otherPoster;
    auto byName = std::make_unique<QObject>();
    QObject byObject, everything;
    QStringList heardByName, heardByObject, heardByEverything;
    // A null object accepts any poster, and below an empty name accepts any notification name; an
    // observer with both hears everything.
    center.addObserver(byName.get(), "Alpha", nullptr,
                       [&](const Notification &n) { heardByName.append(n.name); });
    center.addObserver(&byObject, QString(), &poster,
                       [&](const Notification &n) { heardByObject.append(n.name); });
    center.addObserver(&everything, QString(), nullptr, [&](const Notification &n) {
        heardByEverything.append(n.userInfo.value("k").toString());
    });

    center.post("Alpha", &poster, {{"k", "1"}});
    center.post("Beta", &otherPoster, {{"k", "2"}});
    // The lists are checked without turning the event loop: a post from the main thread delivers
    // before it returns.
    EXPECT_EQ(heardByName, QStringList({"Alpha"}));
    EXPECT_EQ(heardByObject, QStringList({"Alpha"}));
    EXPECT_EQ(heardByEverything, QStringList({"1", "2"}));

    // Destroying the observer object is enough to stop its deliveries; removeObserver() does the
    // same for one that lives on.
    byName.reset();
    center.removeObserver(&byObject);
    center.post("Alpha", &poster, {{"k", "3"}});
    EXPECT_EQ(heardByName, QStringList({"Alpha"}));
    EXPECT_EQ(heardByObject, QStringList({"Alpha"}));
    EXPECT_EQ(heardByEverything, QStringList({"1", "2", "3"}));
    center.removeObserver(&everything);
}

TEST(NotificationCenter, aPostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject observer;
    std::atomic<QThread *> deliveredOn {nullptr};
    center.addObserver(&observer, "FromBackground", nullptr,
                       [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    // The temporary thread is joined before the next line. No events are processed meanwhile, so
    // the notification is still queued and nothing has been delivered.
    std::thread([&] { center.post("FromBackground"); }).join();
    EXPECT_EQ(deliveredOn.load(), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return deliveredOn.load() != nullptr; }));
    EXPECT_EQ(deliveredOn.load(), mainThread());
    center.removeObserver(&observer);
}
