#pragma once

#include <QByteArray>
#include <QVariant>

#include <algorithm>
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
// Decoded property lists are outside input. parse() refuses nesting deeper
// than maximumDepth, XML that declares its own entities, and lists that
// would cost their reader more than expansionAllowance() of their size. The
// binary format stores every object once and refers to it by index, so a
// small file can describe a value of billions of copies, which the decoder
// builds one by one. The cost is counted over the value as built, with
// shared objects expanded: expandedValueCost bytes per value plus its text
// or data, and decodingStepCost per value and level above it (the decoder
// checks a value's path to the top for loops). Ordinary lists cost a small
// multiple of their size; those that would cost more are refused before the
// decoder sees them.
class PropertyList
{
public:
    enum class Format { Xml, Binary };

    static constexpr int maximumDepth = 512;
    static constexpr qint64 expandedValueCost = 64;
    static constexpr qint64 decodingStepCost = 8;
    static constexpr qint64 minimumExpansionAllowance = 4 * 1024 * 1024;
    static constexpr qint64 expansionFactor = 64;
    // What decoding a list of that many bytes may cost at most.
    static constexpr qint64 expansionAllowance(qint64 size)
    {
        return std::max(minimumExpansionAllowance, expansionFactor * size);
    }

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
