#pragma once

// What the live-update benchmarks share: a listener that stamps its calls, a
// wait that sleeps in the main event loop as a workstation's client does,
// stamps of the engine's stages taken by the result class, and the raw
// LISTEN/NOTIFY round trip that every figure stands beside.

#include "BenchTiming.h"
#include "TestDatabase.h"

#include "database/QDQuery.h"
#include "database/QDResult.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace CorvanBench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A list's statement run with raw libpq, every value of every row read as a
// client would: milliseconds, or a negative value when it failed or gave
// fewer rows than expected. types: the parameters' types where the
// statement cannot infer them (none: the server's guess).
inline double libpqReadAllMs(PGconn *connection, const QString &sql,
                             const std::vector<std::string> &parameters, int leastRows,
                             const std::vector<Oid> &types = {})
{
    const QByteArray text = sql.toUtf8();
    std::vector<const char *> values;
    for (const std::string &each : parameters)
        values.push_back(each.c_str());
    const Clock::time_point start = Clock::now();
    PGresult *result =
        PQexecParams(connection, text.constData(), int(values.size()), types.empty() ? nullptr : types.data(),
                     values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) < leastRows) {
        std::fprintf(stderr, "bench: %s", PQresultErrorMessage(result));
        PQclear(result);
        return -1;
    }
    size_t read = 0;
    for (int row = 0; row < PQntuples(result); ++row)
        for (int column = 0; column < PQnfields(result); ++column)
            read += std::strlen(PQgetvalue(result, row, column));
    benchmark::DoNotOptimize(read);
    PQclear(result);
    return ms(Clock::now() - start);
}

// Runs the main event loop until the condition holds (true) or the time is
// up, looking every millisecond; the loop sleeps between events as a
// workstation's client does, so the main thread's CPU time is its work alone.
inline bool sleepInEventLoopUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return condition();
}

// A receiver of deliveries that remembers when it was last called.
class StampingListener : public QObject
{
public:
    void queryDidUpdate(const std::shared_ptr<QDQuery> &)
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

// A bare libpq connection LISTENing on one channel, held by a thread of its
// own that sleeps in poll() until a notification arrives and stamps the
// moment it has read it: the raw floor under every live figure, heard as
// the engine hears its tables.
class RawChannelListener
{
public:
    RawChannelListener(CorvanTest::TestDatabase &database, const QString &channel)
        : m_listener(database.connect())
    {
        if (!m_listener)
            return;
        PQclear(PQexec(m_listener.get(), QStringLiteral("LISTEN %1").arg(channel).toUtf8().constData()));
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] { listen(); });
    }
    ~RawChannelListener()
    {
        if (!m_thread.joinable())
            return;
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_stop);
    }

    bool isValid() const { return m_listener && m_thread.joinable(); }

    // How many reads have found notifications so far.
    int arrivals() const { return m_arrivals.load(); }

    // Waits until notifications have been read more than `before` times;
    // the moment of the last read (when none came in time: of an earlier
    // one, or the clock's epoch).
    Clock::time_point lastArrivalAfter(int before,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait_for(lock, timeout, [&] { return m_arrivals.load() > before; });
        return m_lastArrival;
    }

private:
    void listen()
    {
        PGconn *connection = m_listener.get();
        for (;;) {
            pollfd descriptors[2] = {{PQsocket(connection), POLLIN, 0}, {m_stop, POLLIN, 0}};
            ::poll(descriptors, 2, -1);
            if (descriptors[1].revents)
                return;
            if (!PQconsumeInput(connection))
                return;
            bool any = false;
            while (PGnotify *n = PQnotifies(connection)) {
                any = true;
                PQfreemem(n);
            }
            if (any) {
                const Clock::time_point now = Clock::now();
                {
                    std::lock_guard lock(m_mutex);
                    m_lastArrival = now;
                    ++m_arrivals;
                }
                m_arrived.notify_one();
            }
        }
    }

    CorvanTest::Connection m_listener;
    int m_stop = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::atomic<int> m_arrivals {0};
    Clock::time_point m_lastArrival;
};

// The raw round trip, measured as the engine's path is: a listener on a
// channel of its own (above); another connection commits a transaction that
// notifies the channel. The sample is the time from the return of that
// COMMIT to the listener's stamp, as the engine's figures run from the
// return of the writer's COMMIT to the listener. (A notification read on the
// committing thread right after the COMMIT returned would mostly be in the
// socket already, and the round trip would look like no time at all.)
class RawNotifyRoundTrip
{
public:
    RawNotifyRoundTrip(CorvanTest::TestDatabase &database, const QString &channel)
        : m_listener(database, channel)
        , m_sender(database.connect())
        , m_channel(channel)
    { }

    bool isValid() const { return m_sender && m_listener.isValid(); }

    // One round trip in milliseconds: a transaction that notifies the
    // channel commits, then the listener's thread reads the notification.
    double sample()
    {
        const int before = m_listener.arrivals();
        PQclear(PQexec(m_sender.get(), QStringLiteral("BEGIN; SELECT pg_notify('%1', '%2'); COMMIT")
                                           .arg(m_channel)
                                           .arg(++m_counter)
                                           .toUtf8()
                                           .constData()));
        const Clock::time_point committed = Clock::now();
        return ms(m_listener.lastArrivalAfter(before) - committed);
    }

private:
    RawChannelListener m_listener;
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
