/*
 * Holds the row code shared by the kinds of links: member pointers pick the link and the entry out
 * of the result at compile time, and Derived supplies the key of the name.
 */
#pragma once

#include "chart/OptionalRowValues.h"
#include "uilists/KRDataObject.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A catalogue entry tagged on one media item: the result's link row (Link)
// and its entry (EntryMember), whose name Derived lists under NameKey.
template<class Derived, class R, class Link, Link R::*LinkMember, auto EntryMember>
class MetablobLinkRowOf : public KRDataObjectOf<Derived, R>
{
public:
    static std::optional<qint64> rowIDForResult(const R &result)
    {
        return OptionalRowValues::optionalRowID((result.*LinkMember).rowID);
    }
    std::optional<Link> link() const
    {
        return this->result() ? std::optional<Link>(this->result()->*LinkMember) : std::nullopt;
    }
    std::optional<QString> entryName() const
    {
        // Empty in two cases: the row has no result, or the entry has no name.
        return this->result() ? (this->result()->*EntryMember).name : std::nullopt;
    }
    QVariant valueForKey(const QString &key) const override
    {
        // Derived is still incomplete when this base is named, but NameKey is looked up only when
        // the body is instantiated, by which time it is known.
        if (key == Derived::NameKey)
            return OptionalRowValues::optionalText(entryName());
        return KRDataObject::valueForKey(key);
    }
    std::optional<QStringList> csvFriendlyStringData() const override
    {
        return QStringList {this->prefixedRowIDString().value_or(QString()), entryName().value_or(QString())};
    }
};
