#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

class QDError;

// Property lists (XML and binary, version 1.0) to and from QVariant.
//
//   dictionary <-> QVariantMap (a QVariantHash is written as a dictionary too)
//   array      <-> QVariantList (a QStringList is written as an array)
//   string     <-> QString          data    <-> QByteArray
//   integer    <-> qint64           real    <-> double
//   boolean    <-> bool             date    <-> QDateTime (UTC)
//
// Decoded property lists are outside input: parse() refuses nesting deeper
// than maximumDepth and binary lists whose shared objects would expand to
// more than maximumNodeCount values, before the decoder ever sees them.
class PropertyList
{
public:
    enum class Format { Xml, Binary };

    static constexpr int maximumDepth = 512;
    static constexpr qint64 maximumNodeCount = 4'000'000;

    // Error domain and codes of the functions below.
    static inline const QString errorDomain = QStringLiteral("PropertyList");
    enum ErrorCode { NotSerializable = 1, NotAPropertyList = 2, TooDeep = 3, TooLarge = 4 };

    // The serialised bytes, or nothing when the value holds something a
    // property list cannot (an invalid QVariant, a type without a
    // property-list form, a string with a NUL character, a date outside the
    // range the format stores).
    static std::optional<QByteArray> serialize(const QVariant &value, Format format,
                                               QDError *error = nullptr);

    // The value of a property list in either format; an invalid QVariant
    // when the bytes are not one.
    static QVariant parse(const QByteArray &data, QDError *error = nullptr);
};
