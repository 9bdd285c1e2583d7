#pragma once

#include <QString>

// What became of a send. The description is for the person at the desk; it
// never holds the password, the body or the addresses.
struct MailSendResult
{
    enum class Status {
        Sent,
        InvalidMessage, // a header would carry a line break, an address is malformed, a file is unreadable
        NotConfigured,
        ConnectFailed,
        TlsFailed, // no STARTTLS offered, or the certificate is not trusted
        LoginRefused,
        RecipientRefused,
        TimedOut,
        Failed,
    };
    Status status = Status::Failed;
    QString description;

    bool sent() const { return status == Status::Sent; }
};
