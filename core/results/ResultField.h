/*
 * Turns one member pointer into the function pointers of a ResultProperty entry. Whether the
 * member is a std::optional is settled at compile time, and if constexpr drops the branch that
 * would not compile for the other kind. A property table calls record() or value() once per
 * member; its entries then reach the member through the accessors stored there.
 */
#pragma once

#include "records/RecordColumn.h"
#include "records/RecordValue.h"
#include "results/IsOptional.h"
#include "results/ResultProperty.h"

#include <QAnyStringView>
#include <QCborValue>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <utility>

// The accessors of one member of a result class, a record or a value, for
// the generated property tables:
//     ResultField<CorvanSearchViewDataResult, &CorvanSearchViewDataResult::person>::record("person",
//     "person") ResultField<CorvanSearchViewDataResult,
//     &CorvanSearchViewDataResult::balance>::value("balance", TypeOid::Numeric)
template<class R, auto Member> struct ResultField
{
    using Type = std::remove_cvref_t<decltype(std::declval<const R &>().*Member)>;
    // Type has to be stripped of const and reference first: the member of a const R & is a const
    // lvalue, which IsOptional would not match.
    static constexpr bool IsValue = ResultDetail::IsOptional<Type>::value;

    static QVariant get(const R &result)
    {
        if constexpr (IsValue)
            return RecordValue::toVariant(result.*Member);
        else
            return QVariant::fromValue(result.*Member);
    }
    static std::optional<QVariant> column(const R &result, QAnyStringView property)
    {
        if constexpr (IsValue) {
            return std::nullopt;
        } else {
            const RecordColumn<Type> *entry = Type::column(property);
            if (!entry)
                return std::nullopt;
            return entry->value(result.*Member);
        }
    }
    static QCborValue archive(const R &result)
    {
        if constexpr (IsValue)
            return RecordValue::toCbor(result.*Member);
        else
            return QCborValue((result.*Member).archive());
    }
    static bool unarchive(R &result, const QCborValue &value)
    {
        if constexpr (IsValue) {
            return RecordValue::fromCbor(value, result.*Member);
        } else {
            // An undefined value resets the record to a default one and counts as success; a CBOR
            // null is left to Type::unarchive to judge.
            if (value.isUndefined()) {
                result.*Member = Type();
                return true;
            }
            // Decoded into a local first, so that a refused archive leaves the member as it was.
            std::optional<Type> record = Type::unarchive(value);
            if (!record)
                return false;
            result.*Member = std::move(*record);
            return true;
        }
    }

    static constexpr ResultProperty<R> record(const char *name, const char *tableName)
    {
        static_assert(!IsValue);
        return {name, tableName, 0, &get, &column, &archive, &unarchive};
    }
    static constexpr ResultProperty<R> value(const char *name, quint32 typeOid)
    {
        static_assert(IsValue);
        return {name, nullptr, typeOid, &get, nullptr, &archive, &unarchive};
    }
};
