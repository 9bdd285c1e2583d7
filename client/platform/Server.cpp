/*
 * Accepts requests over a local socket and passes them to the handler. Each connection has its
 * user checked first; after that answer() runs whenever data arrives, does nothing until a whole
 * line is there, then checks the files, calls the handler and writes its text back. One connection
 * carries one request, and the server closes it after the answer.
 */
#include "platform/Server.h"

#include "platform/ServicesChannelWire.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace ServicesChannel {

namespace {

// The kernel supplies the user ID, not the peer's message. A failed query counts as another user.
bool peerIsThisUser(QLocalSocket *socket)
{
    struct ucred credentials
    {
    };
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

Server::Server(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Connected before the user check, so that a socket aborted there is deleted too.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

Server::~Server() = default;

bool Server::listen(const QString &name)
{
    if (m_server->listen(name))
        return true;
    // A socket file left by a client that ended without closing it.
    QLocalSocket probe;
    // A socket file that accepts a connection belongs to a live server and stays; only after a
    // failed probe is it removed and the name tried again.
    probe.connectToServer(name);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

QString Server::fullServerName() const
{
    return m_server->fullServerName();
}

void Server::answer(QLocalSocket *socket)
{
    // Part of a line stays buffered until the next readyRead; more than 1 MiB (1 << 20 bytes)
    // without a line end drops the connection.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaximumRequestSize)
            socket->abort();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(socket->readLine(MaximumRequestSize));
    // Broken JSON or an array gives an empty object here, hence no files and an invalid request.
    const QJsonObject request = document.object();
    QStringList files;
    for (const QJsonValue &file : request.value(QStringLiteral("files")).toArray())
        files << file.toString();
    // Outside input: only existing regular files, by absolute path.
    bool valid = document.isObject() && !files.isEmpty();
    // One unfit path refuses the whole request; an entry that is no string becomes an empty path
    // and fails as well.
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        valid = valid && info.isAbsolute() && info.isFile() && !info.isSymLink();
    }
    const QString error = valid ? m_handler(request.value(QStringLiteral("service")).toString(), files)
                                : QStringLiteral("invalid request");
    socket->write(line({{QStringLiteral("error"), error}}));
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace ServicesChannel
