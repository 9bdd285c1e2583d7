#pragma once

// A web server of the tests on 127.0.0.1, standing in for the template,
// update and release services: each GET is answered by its path (query left
// off, percent-encoding undone) with a status, a body and a delay, or never
// (to run into a time-out); unknown paths get 404. Requests for a held path
// wait until it is released. Every request is kept with its headers.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

class WebServerStub : public QObject
{
public:
    struct Answer
    {
        Answer(int status = 200, QByteArray body = {}, int delayMilliseconds = 0, bool silent = false,
               QByteArray location = {})
            : status(status)
            , body(std::move(body))
            , delayMilliseconds(delayMilliseconds)
            , silent(silent)
            , location(std::move(location))
        { }

        int status;
        QByteArray body;
        int delayMilliseconds;
        bool silent; // never answers
        QByteArray location; // for a redirect
    };
    struct Request
    {
        QByteArray target; // path and query as sent
        QString path; // without the query, decoded: what the answer is found by
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    WebServerStub()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    // Paths are given as sent or decoded.
    void answer(const QString &path, const Answer &answer) { m_answers.insert(decoded(path), answer); }
    void serve(const QString &path, const QByteArray &body) { answer(path, Answer(200, body)); }
    void hold(const QString &path) { m_held.insert(decoded(path), {}); }
    // Answers the requests waiting for the path (those still connected) and
    // every later one.
    void release(const QString &path)
    {
        const QList<QPointer<QTcpSocket>> waiting = m_held.take(decoded(path));
        for (const QPointer<QTcpSocket> &socket : waiting)
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                respond(socket, decoded(path));
    }

    QUrl url(const QString &path = QString()) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    QUrl root() const { return url(QStringLiteral("/")); }

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> targets() const
    {
        QList<QByteArray> targets;
        for (const Request &request : m_requests)
            targets.append(request.target);
        return targets;
    }
    QStringList paths() const
    {
        QStringList paths;
        for (const Request &request : m_requests)
            paths.append(request.path);
        return paths;
    }

private:
    static QString decoded(const QString &path) { return QUrl::fromPercentEncoding(path.toUtf8()); }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.clear();
        Request request;
        request.target = lines.value(0).split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype query = request.target.indexOf('?');
        request.path = QUrl::fromPercentEncoding(query < 0 ? request.target : request.target.left(query));
        m_requests.append(request);
        if (m_held.contains(request.path)) {
            m_held[request.path].append(socket);
            return;
        }
        respond(socket, request.path);
    }

    void respond(QTcpSocket *socket, const QString &path)
    {
        const Answer answer = m_answers.value(path, Answer {404, "<html>Not Found</html>"});
        if (answer.silent)
            return;
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(answer.delayMilliseconds, this, [guard, answer] {
            if (!guard)
                return;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Stub\r\n";
            if (!answer.location.isEmpty())
                head += "Location: " + answer.location + "\r\n";
            guard->write(head + "Content-Length: " + QByteArray::number(answer.body.size())
                         + "\r\nConnection: close\r\n\r\n" + answer.body);
            guard->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, QList<QPointer<QTcpSocket>>> m_held;
    QList<Request> m_requests;
};
