#pragma once

#include <functional>

class QThread;

// Runs closures on a given thread or on a new background thread: printouts,
// media work and document merges leave the main thread this way and come
// back to it with their results. The target thread must run an event loop
// (the main thread always does; a QThread does unless run() is overridden).
namespace BlocksAdditions {

using Block = std::function<void()>;

// On the current thread: runs the block now and returns after it. On another
// thread: queues it there and returns at once.
void performBlock(QThread *thread, Block block);

// Queues the block on the thread's event loop; with waitUntilDone the caller
// waits until it has run. Waiting on the current thread runs the block now.
// Blocks queued on one thread run in the order they were queued.
void performBlock(QThread *thread, Block block, bool waitUntilDone);

// Runs the block (the form in which queued blocks are run).
void runBlock(const Block &block);

// Runs the block on a new background thread, without waiting.
void performBlockInBackground(Block block);

} // namespace BlocksAdditions
