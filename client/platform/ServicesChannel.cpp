#include "platform/ServicesChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>

#include <sys/socket.h>
#include <unistd.h>

namespace ServicesChannel {

namespace {

// Requests are one JSON object on a line; nothing larger is read.
constexpr qint64 MaximumRequestSize = 1 << 20;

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

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QString serverName()
{
    return QStringLiteral("corvan-services-%1").arg(getuid());
}

Server::Server(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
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
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaximumRequestSize)
            socket->abort();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(socket->readLine(MaximumRequestSize));
    const QJsonObject request = document.object();
    QStringList files;
    for (const QJsonValue &file : request.value(QStringLiteral("files")).toArray())
        files << file.toString();
    // Outside input: only existing regular files, by absolute path.
    bool valid = document.isObject() && !files.isEmpty();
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

bool clientIsListening(const QString &name, int timeoutMs)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(timeoutMs);
}

int request(const QString &service, const QStringList &files, QTextStream &err,
            const QString &fileNotFoundText, const QString &noClientText, const QString &name, int timeoutMs)
{
    QJsonArray paths;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.exists() || !info.isFile() || info.isSymLink()) {
            err << fileNotFoundText << Qt::endl;
            return 1;
        }
        paths << info.absoluteFilePath();
    }
    if (paths.isEmpty()) {
        err << fileNotFoundText << Qt::endl;
        return 1;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        err << noClientText << Qt::endl;
        return 1;
    }
    socket.write(line({{QStringLiteral("service"), service}, {QStringLiteral("files"), paths}}));
    if (!socket.waitForBytesWritten(timeoutMs)) {
        err << noClientText << Qt::endl;
        return 1;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            err << noClientText << Qt::endl;
            return 1;
        }
    }
    const QString error = QJsonDocument::fromJson(socket.readLine(MaximumRequestSize))
                              .object()
                              .value(QStringLiteral("error"))
                              .toString();
    if (error.isEmpty())
        return 0;
    err << error << Qt::endl;
    return 1;
}

} // namespace ServicesChannel
