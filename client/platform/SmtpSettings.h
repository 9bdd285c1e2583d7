#pragma once

#include <QString>
#include <QtGlobal>

// Where and how the office's mail leaves: an SMTP server reached over TLS,
// either from the start (port 465) or after STARTTLS (port 587). There is no
// setting for clear text: a login or a patient's message never crosses the
// network unencrypted.
struct SmtpSettings
{
    enum class Security { StartTls, Tls };

    QString host;
    quint16 port = 587;
    Security security = Security::StartTls;
    QString userName; // no login when empty
    QString password;
    // A further trust anchor (an office's own authority) in PEM; the
    // system's authorities otherwise.
    QString caFile;
    int connectTimeoutMs = 15000;
    // The most one message may take, from connecting to the server's answer.
    int totalTimeoutMs = 60000;

    bool isComplete() const { return !host.isEmpty() && port != 0; }
};
