/*
 * Implements key access, comparison and archiving once for the result classes, driven by the table
 * that Derived::properties() returns. Key access goes through property(), which finds an entry by
 * name, and then through that entry's accessors; archiving hands the whole table to KeyedArchive.
 */
#pragma once

// The definitions of Result<Derived> and the property accessors. Only the
// generated sources of the result classes include this file, and
// instantiate Result<each class> there.

#include "records/KeyedArchive.h"
#include "records/Record.h"
#include "records/RecordValue.h"
#include "results/Result.h"
#include "results/ResultField.h"
#include "support/QDError.h"

#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QVariant>

#include <type_traits>

namespace ResultDetail {
inline const KeyedArchive::Kind &archiveKind()
{
    static const KeyedArchive::Kind kind {"result", "property", QStringLiteral("properties"),
                                          ResultError::Domain};
    return kind;
}

} // namespace ResultDetail

template<class Derived> const ResultProperty<Derived> *Result<Derived>::property(QAnyStringView name)
{
    // Built on the first call, once per Derived. It stores positions in the table, and the
    // returned pointer goes into the table itself, so properties() must refer to storage that
    // outlives the call.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> result;
        const auto properties = Derived::properties();
        for (qsizetype i = 0; i < qsizetype(properties.size()); ++i)
            result.insert(QString::fromLatin1(properties[i].name), i);
        return result;
    }();
    const auto found = index.constFind(name.toString());
    return found == index.cend() ? nullptr : &Derived::properties()[*found];
}

template<class Derived> QVariant Result<Derived>::value(const QString &key) const
{
    const Derived &self = static_cast<const Derived &>(*this);
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    // Splits at the first dot: "person.nameLast" has its dot at 6, so left(6) looks up "person"
    // and mid(7) passes "nameLast" on as the column.
    if (const ResultProperty<Derived> *p =
            property(dot < 0 ? QStringView(key) : QStringView(key).left(dot))) {
        if (dot < 0)
            return p->value(self);
        if (p->columnValue) {
            // Tests the optional, not the QVariant in it: a column that exists but is null is
            // returned as an invalid QVariant, while an unknown column falls through to
            // valueForUndefinedKey.
            if (std::optional<QVariant> v = p->columnValue(self, QStringView(key).mid(dot + 1)))
                return *v;
        }
    }
    return valueForUndefinedKey(key);
}

template<class Derived> bool Result<Derived>::isEqual(const QDResult *other) const
{
    // A null pointer or an object of another class makes the cast null, and so compares unequal.
    const Derived *typed = dynamic_cast<const Derived *>(other);
    return typed && static_cast<const Derived &>(*this) == *typed;
}

template<class Derived> QCborMap Result<Derived>::archive() const
{
    return KeyedArchive::archive<Derived, ResultProperty<Derived>>(
        static_cast<const Derived &>(*this), Derived::ClassName, Derived::properties(),
        &ResultProperty<Derived>::name, ResultDetail::archiveKind());
}

template<class Derived>
std::optional<Derived> Result<Derived>::unarchive(const QCborValue &archive, QDError *error)
{
    return KeyedArchive::unarchive<Derived, ResultProperty<Derived>>(
        archive, Derived::ClassName, Derived::properties(), &ResultProperty<Derived>::name,
        ResultDetail::archiveKind(), error);
}
