#pragma once

#include <QByteArray>
#include <QString>

class QDError;

// The TLS identity of one database cluster: a new 2048-bit RSA key and a
// self-signed X.509 version 3 certificate for it, made when the cluster is
// set up, so that no two installations share a key.
class ServerCertificate
{
public:
    static inline const QString ErrorDomain = QStringLiteral("ServerCertificate");
    static constexpr int KeyBits = 2048;
    static constexpr int ValidityDays = 3650;

    // The key as an unencrypted PEM block ("server.key") and the certificate
    // as its text description followed by its PEM block ("server.crt").
    static bool generate(const QString &commonName, QByteArray *privateKeyPem, QByteArray *certificateText,
                         QDError *error);
};
