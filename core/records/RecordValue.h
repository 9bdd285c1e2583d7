#pragma once

#include "support/Decimal.h"
#include "support/Timestamp.h"

#include <QDate>
#include <QString>

#include <optional>

class QCborValue;
class QVariant;

// The conversions of a record's column values (std::optional of the column's
// C++ type, nullopt for NULL) to and from QVariant (key access by property
// name) and CBOR (archives). A null value is an invalid QVariant and an
// undefined QCborValue. fromVariant and fromCbor accept only values of the
// column's own kind and leave the target unchanged otherwise: an archive may
// come from outside (a pasteboard), and a key path must not turn a text into
// a number by accident.
//
// Archive forms: integers as CBOR integers, booleans as CBOR booleans, texts
// as text strings; decimals as decimal fractions (tag 4: [exponent,
// mantissa], the mantissa a bignum when it exceeds 64 bits), so that they
// keep every digit and their scale; dates as RFC 8943 full dates (tag 1004,
// "YYYY-MM-DD"); timestamps as the array [full date, microseconds of the
// day].
namespace RecordValue {

QVariant toVariant(const std::optional<qint32> &value);
QVariant toVariant(const std::optional<qint64> &value);
QVariant toVariant(const std::optional<bool> &value);
QVariant toVariant(const std::optional<QString> &value);
QVariant toVariant(const std::optional<Decimal> &value);
QVariant toVariant(const std::optional<Timestamp> &value);
QVariant toVariant(const std::optional<QDate> &value);

// An invalid QVariant, a null Timestamp or an invalid QDate clear the
// value. Integers of any width are taken when they fit; a Decimal column also
// takes an integer.
bool fromVariant(const QVariant &variant, std::optional<qint32> &value);
bool fromVariant(const QVariant &variant, std::optional<qint64> &value);
bool fromVariant(const QVariant &variant, std::optional<bool> &value);
bool fromVariant(const QVariant &variant, std::optional<QString> &value);
bool fromVariant(const QVariant &variant, std::optional<Decimal> &value);
bool fromVariant(const QVariant &variant, std::optional<Timestamp> &value);
bool fromVariant(const QVariant &variant, std::optional<QDate> &value);

QCborValue toCbor(const std::optional<qint32> &value);
QCborValue toCbor(const std::optional<qint64> &value);
QCborValue toCbor(const std::optional<bool> &value);
QCborValue toCbor(const std::optional<QString> &value);
QCborValue toCbor(const std::optional<Decimal> &value);
QCborValue toCbor(const std::optional<Timestamp> &value);
QCborValue toCbor(const std::optional<QDate> &value);

// An undefined or null CBOR value clears the value.
bool fromCbor(const QCborValue &cbor, std::optional<qint32> &value);
bool fromCbor(const QCborValue &cbor, std::optional<qint64> &value);
bool fromCbor(const QCborValue &cbor, std::optional<bool> &value);
bool fromCbor(const QCborValue &cbor, std::optional<QString> &value);
bool fromCbor(const QCborValue &cbor, std::optional<Decimal> &value);
bool fromCbor(const QCborValue &cbor, std::optional<Timestamp> &value);
bool fromCbor(const QCborValue &cbor, std::optional<QDate> &value);

} // namespace RecordValue
