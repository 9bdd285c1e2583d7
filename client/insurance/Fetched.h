#pragma once

#include <optional>

// One record as a fetch left it: none when there is no such row (or nothing
// to look up), `failed` when the query itself failed.
template<class T> struct Fetched
{
    std::optional<T> value;
    bool failed = false;

    const T *operator->() const { return &*value; }
    explicit operator bool() const { return value.has_value(); }
};
