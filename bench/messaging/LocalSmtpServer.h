#pragma once

// The messaging benchmarks' mail server: the tests' local SMTP stand-in with
// STARTTLS and a login, started once per process, and the settings of a
// transport that logs in to it.

#include "FakeSmtpServer.h"

#include "platform/SmtpMailTransport.h"

namespace LocalSmtpServer {

inline FakeSmtpServer &server()
{
    static FakeSmtpServer instance;
    return instance;
}

inline SmtpSettings settings()
{
    SmtpSettings made;
    made.host = QStringLiteral("127.0.0.1");
    made.port = server().port();
    made.userName = QLatin1String(FakeSmtpServer::UserName);
    made.password = QLatin1String(FakeSmtpServer::Password);
    made.caFile = server().caFile();
    return made;
}

} // namespace LocalSmtpServer
