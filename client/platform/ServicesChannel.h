#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The desktop's stand-in for a system Services menu: a desktop entry's
// actions run `Corvan --service <name> FILE...`, which hands the request to
// the client already running for the same user over a local socket and
// prints what went wrong, if anything.
//
// The socket is open to its owner alone (its file's permissions), and the
// server also checks the peer's user ID, so another user of the machine
// cannot attach files to this user's records. A request carries the
// service's name and absolute paths of existing regular files; a handler's
// answer is an error text (empty for done).
namespace ServicesChannel {

// The socket's name for the user running the program.
QString serverName();

// Whether a client of this user answers under the name: a second start
// hands its files to it instead of opening a window of its own.
bool clientIsListening(const QString &name = serverName(), int timeoutMs = 1000);

// The helper side: checks the files (existing regular files only, made
// absolute), sends the request to the running client and waits for its
// answer. Writes the error text to err and answers the exit status: 0 when
// done, 1 otherwise. noClientText is printed when no client listens.
int request(const QString &service, const QStringList &files, QTextStream &err,
            const QString &fileNotFoundText, const QString &noClientText, const QString &name = serverName(),
            int timeoutMs = 30000);

} // namespace ServicesChannel

// The server, after serverName(), which it listens under by default.
#include "platform/Server.h"
