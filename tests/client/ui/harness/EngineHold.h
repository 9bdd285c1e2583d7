#pragma once

#include "EngineTestSupport.h"
#include "OtherWorkstation.h"

#include "database/QDQueryManager.h"

#include <chrono>
#include <memory>
#include <thread>

// Stops the client's live-query engine behind what is queued now: a query
// waiting for an advisory lock another workstation holds (until it lets go
// or its connection closes). hold() returns once the engine waits in it, so
// every run queued before has been computed and handed over without the
// event loop turning: none of them has been delivered yet. A screen's write
// made then is followed by deliveries computed before it.
class EngineHold
{
public:
    EngineHold(OtherWorkstation &workstation, CorvanTest::TestDatabase &database, QDQueryManager &manager)
        : m_workstation(workstation)
        , m_database(database)
        , m_manager(manager)
    { }

    // False when the engine did not come to wait in time.
    bool hold()
    {
        if (!m_workstation.exec(QStringLiteral("SELECT pg_advisory_lock(4711)")))
            return false;
        m_query = EngineTest::makeQuery(
            m_manager, QStringLiteral("SELECT 1 AS n FROM pg_advisory_xact_lock_shared(4711)"), {},
            QDResultClass::of<EngineTest::ValuesResult<&numberFields>>());
        m_query->start();
        for (int turn = 0; turn < 1000; ++turn) {
            if (m_database.scalar(
                    QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'advisory' "
                                   "AND query LIKE '%pg_advisory_xact_lock_shared(4711)%'"))
                == QStringLiteral("1"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool release() { return m_workstation.exec(QStringLiteral("SELECT pg_advisory_unlock(4711)")); }
    // The holding query: it finishes once released.
    const std::shared_ptr<QDQuery> &query() const { return m_query; }

private:
    static const QList<QDResult_FieldDescription> &numberFields()
    {
        static const QList<QDResult_FieldDescription> fields = {
            QDResult_FieldDescription::fieldDescriptionWithName("n")};
        return fields;
    }

    OtherWorkstation &m_workstation;
    CorvanTest::TestDatabase &m_database;
    QDQueryManager &m_manager;
    std::shared_ptr<QDQuery> m_query;
};
