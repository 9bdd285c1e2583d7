#pragma once

// An HTTPS server on the loopback for the tests and benchmarks of clients of
// outside services: a throwaway authority and server certificate made with
// openssl in a private folder, HTTP/1.1 requests read whole (headers and a
// Content-Length body), each answered by the reply the test set. It runs on
// the thread that made it; that thread's event loop must turn while a client
// waits.

#include "ThrowawayCertificates.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class LocalHttpsServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        // No answer at all: the client's time-out ends the wait.
        bool silent = false;
        QByteArray contentType = "application/json";
    };

    // The process's one authority and key pair, or a pair of its own (a
    // server no client was told to trust).
    enum class Keys { SharedInProcess, OwnPair };

    explicit LocalHttpsServer(Keys keys = Keys::SharedInProcess)
    {
        if (!m_folder.isValid()
            || !(keys == Keys::OwnPair ? makeThrowawayCertificates(m_folder.path()) : makeCertificates()))
            return;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(read(QStringLiteral("server.pem"))));
        tls.setPrivateKey(QSslKey(read(QStringLiteral("server.key")), QSsl::Rsa));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, &m_server, [this] { accept(); });
        m_ready = m_server.listen(QHostAddress::LocalHost);
    }

    bool isReady() const { return m_ready; }
    quint16 port() const { return m_server.serverPort(); }
    QString baseURL() const { return QStringLiteral("https://localhost:%1").arg(port()); }
    // The authority the clients trust for this server.
    QList<QSslCertificate> authority() const { return {QSslCertificate(read(QStringLiteral("ca.pem")))}; }
    QSslCertificate certificate() const { return QSslCertificate(read(QStringLiteral("server.pem"))); }

    void setReply(const Reply &reply)
    {
        QMutexLocker lock(&m_mutex);
        m_reply = reply;
    }
    QList<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

private:
    QByteArray read(const QString &name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One authority and key pair for every server of the process: the web
    // engine reads the key it trusts once, when it starts, and the servers
    // of later tests in the same process must show that key too.
    bool makeCertificates()
    {
        static QTemporaryDir shared;
        static const bool made = shared.isValid() && makeThrowawayCertificates(shared.path());
        if (!made)
            return false;
        for (const QString &name : {QStringLiteral("ca.pem"), QStringLiteral("ca.key"),
                                    QStringLiteral("server.pem"), QStringLiteral("server.key")})
            if (!QFile::copy(shared.filePath(name), m_folder.filePath(name)))
                return false;
        return true;
    }

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                // Several requests may come over one kept-alive connection.
                while (std::optional<Request> request = take(*buffer))
                    answer(socket, *request);
            });
        }
    }

    // The first whole request of the buffer, taken out of it.
    static std::optional<Request> take(QByteArray &buffer)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < end + 4 + length)
            return std::nullopt;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        return request;
    }

    void answer(QTcpSocket *socket, const Request &request)
    {
        Reply reply;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
            reply = m_reply;
        }
        if (reply.silent)
            return;
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        text += "Content-Type: " + reply.contentType + "\r\n";
        text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        text += reply.body;
        socket->write(text);
    }

    QTemporaryDir m_folder;
    QSslServer m_server;
    bool m_ready = false;
    mutable QMutex m_mutex;
    Reply m_reply;
    QList<Request> m_requests;
};
