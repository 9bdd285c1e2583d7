#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// The status line and headers of an HTTP reply.
struct ServicesHttpResponse
{
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl url;

    QByteArray header(const QByteArray &name) const;
};
