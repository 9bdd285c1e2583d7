#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One answer of a web service. Every request ends in one: a reply, an
// error or a time-out.
struct WebReply
{
    bool transportError = false; // no answer: refused, aborted, timed out
    int status = 0; // the HTTP status, 0 without one
    QByteArray body;
    QUrl finalURL; // the address the request finally reached, after redirects
    QString errorString; // what went wrong, for the log; empty when nothing did

    // An answer with a 2xx status.
    bool succeeded() const { return !transportError && status >= 200 && status < 300; }
};
