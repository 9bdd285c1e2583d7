#pragma once

#include "database/QDSession.h"

#include "TestDatabase.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline std::ostream &operator<<(std::ostream &out, const QString &text)
{
    return out << '"' << text.toStdString() << '"';
}

namespace CorvanTest {

// Drives a connection attempt to its end as the query manager would, with
// short waits between the steps. True when the session is connected.
bool finishConnecting(QDSession &session, int timeoutMs = 20000);

// A session connected to the suite's database as the test user.
std::unique_ptr<QDSession> connectedSession(const TestDatabase &database);

// A suite database and, for each test, a session connected to it.
class SessionTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        session = connectedSession(database());
        ASSERT_TRUE(session);
    }
    std::unique_ptr<QDSession> session;
};

// Everything written to standard error while `body` runs: the statement
// trace and the log lines.
template<typename Body> std::string capturedStderr(Body body)
{
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// Runs with the statement trace switched on.
template<typename Body> std::string tracedStderr(Body body)
{
    QDSessionDebuggingEnabled = true;
    std::string out = capturedStderr(body);
    QDSessionDebuggingEnabled = false;
    return out;
}

} // namespace CorvanTest
