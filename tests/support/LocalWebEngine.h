#pragma once

// Qt WebEngine in the tests, on pages of a LocalHttpsServer and never of the
// network: the engine is told to let the server's throwaway key pass (its
// SPKI hash pinned, no other certificate), and to run without Chromium's
// sandbox, which refuses to start as root (the tests' containers). The
// engine reads both once, when the process's first web view is made: call
// this before. The program itself sets neither.

#include "LocalHttpsServer.h"

#include <QCryptographicHash>
#include <QSslKey>

inline void letWebEngineTrustLocalServer(const LocalHttpsServer &server)
{
    const QByteArray key = server.certificate().publicKey().toDer();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--ignore-certificate-errors-spki-list="
                + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toBase64());
}
