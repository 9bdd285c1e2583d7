#pragma once

#include <QString>

#include <optional>

// One postal address (the address book's keys: street, city, state, ZIP,
// country).
struct ABAddress
{
    std::optional<QString> street;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> zip;
    std::optional<QString> country;
    bool isEmpty() const { return !street && !city && !state && !zip && !country; }
    friend bool operator==(const ABAddress &, const ABAddress &) = default;
};
