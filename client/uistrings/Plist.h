#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property-list conversions of preferences: a value written as an XML
// property list (as bytes or UTF-8 text) and read back from either format.
// Anything that cannot be written or read gives none.
class Plist
{
public:
    static std::optional<QByteArray> objToPlistAsData(const QVariant &object);
    static std::optional<QString> objToPlistAsString(const QVariant &object);
    // An invalid QVariant for bytes that are no property list.
    static QVariant plistToObjectFromData(const std::optional<QByteArray> &data);
    static QVariant plistToObjectFromString(const std::optional<QString> &text);
};
