#pragma once

// A certificate authority and a server certificate for the loopback, made
// with openssl in the folder given (ca.pem, ca.key, server.pem, server.key),
// for the tests' local TLS servers. Nothing leaves the folder.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

inline bool makeThrowawayCertificates(const QString &dir)
{
    const auto run = [&dir](const QStringList &arguments) {
        QProcess openssl;
        openssl.setWorkingDirectory(dir);
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    };
    QFile extensions(dir + QStringLiteral("/ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    extensions.close();
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                "-days", "2", "-subj", "/CN=Corvan Test Authority"})
           && run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                   "-subj", "/CN=localhost"})
           && run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                   "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext"});
}
