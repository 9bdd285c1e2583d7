/*
 * Converts values to property lists and back; the string variants go through the byte variants
 * with UTF-8 in between, so both share one set of rules for missing input.
 */
#include "uistrings/Plist.h"

#include "support/PropertyList.h"

std::optional<QByteArray> Plist::objToPlistAsData(const QVariant &object)
{
    // An invalid QVariant is no value, so nothing is serialized.
    if (!object.isValid())
        return std::nullopt;
    return PropertyList::serialize(object, PropertyList::Format::Xml);
}

std::optional<QString> Plist::objToPlistAsString(const QVariant &object)
{
    const std::optional<QByteArray> data = objToPlistAsData(object);
    if (!data)
        return std::nullopt;
    return QString::fromUtf8(*data);
}

QVariant Plist::plistToObjectFromData(const std::optional<QByteArray> &data)
{
    // No data gives an invalid QVariant, without calling the parser.
    if (!data)
        return {};
    return PropertyList::parse(*data);
}

QVariant Plist::plistToObjectFromString(const std::optional<QString> &text)
{
    if (!text)
        return {};
    return plistToObjectFromData(text->toUtf8());
}
