/*
 * Values of mixed kinds are put in order and turned into text here. compareValues tries nulls
 * first, then numbers, then two values of one kind, and last falls back on the text from
 * descriptionText, so a change to that text can also change the sort order. Numbers go on to
 * compareNumbers, which picks integer, Decimal or double arithmetic. The functions keep no
 * changing state.
 */
#include "uilists/KeyPathValueSource.h"

#include "database/QDResult.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <optional>

KeyPathValueSource::~KeyPathValueSource() = default;

namespace {

// Only operator< is needed of T; when neither value is less, they count as equal.
template<class T> int sign(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// ULongLong is left out because its upper half does not fit the qint64 that callers convert to;
// decimalOf treats it apart.
bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

std::optional<Decimal> decimalOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (value.typeId() == QMetaType::ULongLong) {
        const qulonglong number = value.toULongLong();
        // 9223372036854775807 still fits qint64; one more would turn negative in the cast, so
        // larger numbers go through their digits.
        if (number <= qulonglong(std::numeric_limits<qint64>::max()))
            return Decimal(qint64(number));
        return Decimal::fromString(QString::number(number));
    }
    if (isIntegral(value))
        return Decimal(value.toLongLong());
    return Decimal::fromDouble(value.toDouble());
}

int compareNumbers(const QVariant &a, const QVariant &b)
{
    if (isIntegral(a) && isIntegral(b))
        return sign(a.toLongLong(), b.toLongLong());
    // One such operand is enough to take both sides through Decimal; if either cannot be
    // converted, the doubles below decide.
    const bool decimal = a.metaType() == QMetaType::fromType<Decimal>()
                         || b.metaType() == QMetaType::fromType<Decimal>()
                         || a.typeId() == QMetaType::ULongLong || b.typeId() == QMetaType::ULongLong;
    if (decimal) {
        const std::optional<Decimal> x = decimalOf(a), y = decimalOf(b);
        if (x && y)
            return sign(*x, *y);
    }
    const double x = a.toDouble(), y = b.toDouble();
    // NaN sorts after every number, and equal to itself.
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
    return sign(x, y);
}

} // namespace

// Takes off one prefix only: "self.self.a" becomes "self.a", and a bare "self" stays as it is.
QString KeyPathValues::keyPathRelativeToSelf(const QString &keyPath)
{
    static const QString self = QStringLiteral("self.");
    return keyPath.startsWith(self) ? keyPath.mid(self.size()) : keyPath;
}

bool KeyPathValues::isNumber(const QVariant &value)
{
    return isIntegral(value) || value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::Double
           || value.typeId() == QMetaType::Float || value.metaType() == QMetaType::fromType<Decimal>();
}

int KeyPathValues::compareValues(const QVariant &a, const QVariant &b)
{
    // Only an invalid QVariant counts as null; a valid one holding an empty string is compared as
    // text.
    const bool aNull = !a.isValid(), bNull = !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    // Tested before the types are compared, so that an Int and a Double meet by value; as text, 10
    // would come before 9.
    if (isNumber(a) && isNumber(b))
        return compareNumbers(a, b);
    if (a.metaType() == b.metaType()) {
        if (a.metaType() == QMetaType::fromType<Timestamp>())
            return sign(a.value<Timestamp>(), b.value<Timestamp>());
        switch (a.typeId()) {
        case QMetaType::QDate:
            return sign(a.toDate(), b.toDate());
        case QMetaType::QDateTime:
            return sign(a.toDateTime(), b.toDateTime());
        case QMetaType::Bool:
            return sign(a.toBool(), b.toBool());
        default:
            break;
        }
    }
    // Mixed kinds end here: true against the integer 1 is "1" against "1", so equal, while the
    // number 5 sorts after the text "10". QString's result may be any integer and is reduced to
    // -1, 0 or 1.
    const int c = descriptionText(a).compare(descriptionText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString KeyPathValues::descriptionText(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return value.value<Timestamp>().toString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        // QVariant's own text would be "true" or "false".
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // The fewest digits that read back as the same double: 0.1 gives "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return value.toString();
    }
}
