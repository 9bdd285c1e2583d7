/*
 * The asking side of the channel: names the socket, probes for a listening client and sends it one
 * request. request() checks all files before it connects, then writes one line and blocks until
 * one line comes back, whose error text decides the exit status.
 */
#include "platform/ServicesChannel.h"

#include "platform/ServicesChannelWire.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTextStream>

#include <unistd.h>

namespace ServicesChannel {

QString serverName()
{
    // The user ID keeps the names of two users apart: 1000 gives "corvan-services-1000".
    return QStringLiteral("corvan-services-%1").arg(getuid());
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
        // One unfit file ends the call before anything is sent, so no part of the list is handled.
        if (!info.exists() || !info.isFile() || info.isSymLink()) {
            err << fileNotFoundText << Qt::endl;
            return 1;
        }
        // The client may run in another working directory, and the server refuses relative paths.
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
    // The timeout starts anew with each piece of data, so the whole wait can last longer than
    // timeoutMs.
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
