#pragma once

// What the live-update benchmarks share: a listener that stamps its calls, a
// wait that sleeps in the main event loop as a workstation's client does,
// stamps of the engine's stages taken by the result class, and the raw
// LISTEN/NOTIFY round trip that every figure stands beside.

#include "TestDatabase.h"

#include "database/QDQuery.h"
#include "database/QDQueryListener.h"
#include "database/QDResult.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <poll.h>

namespace CorvanBench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// A listener that remembers when it was last called.
class StampingListener : public QObject, public QDQueryListener
{
public:
    void queryDidUpdate(const std::shared_ptr<QDQuery> &) override
    {
        last = Clock::now();
        ++calls;
        if (m_loop)
            m_loop->quit();
    }

    // Sleeps in the main event loop until the listener has been called more
    // than `before` times (true), or the time is up.
    bool waitForCallAfter(int before, int milliseconds = 5000)
    {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(milliseconds);
        m_loop = &loop;
        while (calls <= before && timeout.isActive())
            loop.exec();
        m_loop = nullptr;
        return calls > before;
    }

    Clock::time_point last;
    int calls = 0;

private:
    QEventLoop *m_loop = nullptr;
};

// Stamps of a run's stages, set from the engine's thread by the result class:
// when the mapping of a result begins (the statement has run and the digest
// differed) and when its last object was built.
struct StageStamps
{
    std::atomic<Clock::rep> mappingStart {0};
    std::atomic<Clock::rep> lastObject {0};
    static Clock::time_point at(const std::atomic<Clock::rep> &stamp)
    {
        return Clock::time_point(Clock::duration(stamp.load()));
    }
    static void set(std::atomic<Clock::rep> &stamp) { stamp.store(Clock::now().time_since_epoch().count()); }
};

template<class Base> StageStamps &stagesOf()
{
    static StageStamps stamps;
    return stamps;
}

// A result class that builds a Base from each row and stamps the engine's
// stages.
template<class Base> class StampedResult : public QDResult
{
public:
    StampedResult(const QDSessionResultProtocol &result, quint64 row, const QDResult_FieldIndexes &indexes)
        : built(result, row, indexes)
    {
        StageStamps::set(stagesOf<Base>().lastObject);
    }
    static const QList<QDResult_FieldDescription> &desiredFieldDescriptions()
    {
        StageStamps::set(stagesOf<Base>().mappingStart);
        return Base::desiredFieldDescriptions();
    }
    Base built;
};

// Figures of one stage over the samples, in milliseconds.
class Stages
{
public:
    void add(const char *stage, double value) { m_values[stage].push_back(value); }
    // <stage>_median_ms and <stage>_p95_ms for every stage.
    void report(benchmark::State &state) const
    {
        for (const auto &[stage, values] : m_values) {
            state.counters[stage + "_median_ms"] = percentile(values, 0.5);
            state.counters[stage + "_p95_ms"] = percentile(values, 0.95);
        }
    }
    double median(const char *stage) const
    {
        const auto it = m_values.find(stage);
        return it == m_values.end() ? 0 : percentile(it->second, 0.5);
    }

private:
    std::map<std::string, std::vector<double>> m_values;
};

// The raw round trip: a libpq connection LISTENing on a channel of its own,
// woken by poll() when a commit on another connection notifies it.
class RawNotifyRoundTrip
{
public:
    RawNotifyRoundTrip(CorvanTest::TestDatabase &database, const QString &channel)
        : m_listener(database.connect())
        , m_sender(database.connect())
        , m_channel(channel)
    {
        if (m_listener && m_sender)
            exec(m_listener.get(), QStringLiteral("LISTEN %1").arg(channel));
    }

    bool isValid() const { return m_listener && m_sender; }

    // One round trip: a transaction that notifies the channel commits, then
    // the listener waits until the notification is there. Milliseconds from
    // the commit's return to the notification.
    double sample()
    {
        drain();
        exec(m_sender.get(),
             QStringLiteral("BEGIN; SELECT pg_notify('%1', '%2'); COMMIT").arg(m_channel).arg(++m_counter));
        const Clock::time_point committed = Clock::now();
        for (;;) {
            pollfd fd {PQsocket(m_listener.get()), POLLIN, 0};
            ::poll(&fd, 1, 1000);
            PQconsumeInput(m_listener.get());
            if (drain())
                return ms(Clock::now() - committed);
        }
    }

private:
    static void exec(PGconn *connection, const QString &sql)
    {
        PQclear(PQexec(connection, sql.toUtf8().constData()));
    }
    bool drain()
    {
        bool any = false;
        while (PGnotify *n = PQnotifies(m_listener.get())) {
            any = true;
            PQfreemem(n);
        }
        return any;
    }

    CorvanTest::Connection m_listener;
    CorvanTest::Connection m_sender;
    QString m_channel;
    int m_counter = 0;
};

// One sample of a change that reached the listener: commit -> the engine
// has run the statement and found its result changed (to_mapping) -> the
// objects are built (mapping) -> the listener has been called (to_listener);
// then a raw round trip beside it.
inline void addSample(Stages &stages, const StampingListener &listener, const StageStamps &stamps,
                      Clock::time_point committed, RawNotifyRoundTrip &raw)
{
    const Clock::time_point mapping = StageStamps::at(stamps.mappingStart);
    const Clock::time_point built = StageStamps::at(stamps.lastObject);
    stages.add("engine", ms(listener.last - committed));
    stages.add("to_mapping", ms(mapping - committed));
    stages.add("mapping", ms(built - mapping));
    stages.add("to_listener", ms(listener.last - built));
    stages.add("raw_notify", raw.sample());
}

} // namespace CorvanBench
