#pragma once

// The template web server of the tests, on 127.0.0.1: each GET is answered
// by its path with a body (200), or with 404; every path asked for is kept.
// Requests for a held path wait until it is released.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

class TemplateServerStub : public QObject
{
public:
    TemplateServerStub()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    void serve(const QString &path, const QByteArray &body) { m_bodies.insert(path, body); }
    void hold(const QString &path) { m_held.insert(path, {}); }
    // Answers the requests waiting for the path (those still connected) and
    // every later one.
    void release(const QString &path)
    {
        const QList<QPointer<QTcpSocket>> waiting = m_held.take(path);
        for (const QPointer<QTcpSocket> &socket : waiting)
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                answer(socket, path);
    }
    // The server's root, the manager's template server address.
    QUrl root() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    const QStringList &paths() const { return m_paths; }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        buffer.clear();
        const QString path = QUrl::fromPercentEncoding(target);
        m_paths.append(path);
        if (m_held.contains(path)) {
            m_held[path].append(socket);
            return;
        }
        answer(socket, path);
    }

    void answer(QTcpSocket *socket, const QString &path)
    {
        const bool found = m_bodies.contains(path);
        const QByteArray body = found ? m_bodies.value(path) : QByteArray("<html>Not Found</html>");
        socket->write((found ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n"))
                      + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                      + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_bodies;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, QList<QPointer<QTcpSocket>>> m_held;
    QStringList m_paths;
};
