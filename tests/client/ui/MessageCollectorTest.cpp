// The processing report's line list: what a long operation adds is what the
// report shows, in order, and a copy handed out stays as it was.

#include "ui/MessageCollector.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(MessageCollector, KeepsLinesInOrderAndHandsOutStableCopies)
{
    MessageCollector collector;
    QSignalSpy changes(&collector, &MessageCollector::currentMessagesChanged);
    EXPECT_TRUE(collector.messages().isEmpty());

    collector.addMessage(QString()); // ignored: no line, no notice
    collector.addMessage(QStringLiteral("first"));
    collector.addMessage(QString("")); // an empty line is still a line
    collector.addMessage(QStringLiteral("third"));
    const QStringList before = collector.messages();
    EXPECT_EQ(before, (QStringList {"first", "", "third"}));
    EXPECT_EQ(changes.count(), 3);

    collector.addMessage(QStringLiteral("fourth"));
    collector.resetMessages();
    EXPECT_EQ(before, (QStringList {"first", "", "third"}));
    EXPECT_TRUE(collector.messages().isEmpty());
    EXPECT_EQ(changes.count(), 5);
}

TEST(MessageCollector, SharedCollectorTakesLinesFromWorkerThreads)
{
    MessageCollector *shared = MessageCollector::sharedMessageCollector();
    ASSERT_EQ(shared, MessageCollector::sharedMessageCollector());
    shared->resetMessages();
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([shared, t] {
            for (int i = 0; i < 500; ++i)
                shared->addMessage(QStringLiteral("%1/%2").arg(t).arg(i));
        });
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(shared->messages().size(), 2000);
    shared->resetMessages();
}
