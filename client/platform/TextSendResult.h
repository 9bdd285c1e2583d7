#pragma once

#include <QString>

// What became of a text message. The description is for the person at the
// desk and never holds the number, the text or the token.
struct TextSendResult
{
    enum class Status { Sent, Invalid, TooLong, NotConfigured, TimedOut, Failed };
    Status status = Status::Failed;
    QString description;

    bool sent() const { return status == Status::Sent; }
};
