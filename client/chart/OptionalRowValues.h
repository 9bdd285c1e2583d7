#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The values that the media item and check-list rows hand their lists: a
// missing value is an invalid variant, which sorts first and shows blank.
namespace OptionalRowValues {

inline std::optional<qint64> optionalRowID(const std::optional<qint32> &rowID)
{
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

inline QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

inline QVariant optionalNumber(const std::optional<qint64> &number)
{
    return number ? QVariant(*number) : QVariant();
}

} // namespace OptionalRowValues
