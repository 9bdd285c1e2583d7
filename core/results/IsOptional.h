#pragma once

#include <optional>
#include <type_traits>

namespace ResultDetail {

// Whether T is a std::optional: a result's value member, not a record.
template<class T> struct IsOptional : std::false_type
{
};
template<class T> struct IsOptional<std::optional<T>> : std::true_type
{
};

} // namespace ResultDetail
