#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

// The request and answer lines of the services channel, shared by its two
// sides.
namespace ServicesChannel {

// Requests are one JSON object on a line; nothing larger is read.
inline constexpr qint64 MaximumRequestSize = 1 << 20;

inline QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace ServicesChannel
