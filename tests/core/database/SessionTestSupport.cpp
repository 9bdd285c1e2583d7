#include "SessionTestSupport.h"

#include <QThread>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

// Daylight-saving cases need a zone that has them, and the session sends the
// workstation's zone to the server: the whole test program runs in Berlin.
const bool zoneSet = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

} // namespace

namespace CorvanTest {

bool finishConnecting(QDSession &session, int timeoutMs)
{
    Q_UNUSED(zoneSet);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (session.continuePollingConnection()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QThread::usleep(500);
    }
    return session.connected();
}

std::unique_ptr<QDSession> connectedSession(const TestDatabase &database)
{
    auto session = std::make_unique<QDSession>();
    const TestServer &server = database.server();
    if (!session->startConnectionToHost(server.hostAndPort(), database.name(), server.user, QString())
        || !finishConnecting(*session))
        return nullptr;
    return session;
}

} // namespace CorvanTest
