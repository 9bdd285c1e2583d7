#pragma once

#include "support/Decimal.h"
#include "uistrings/AttributedString.h"

#include <QString>

#include <optional>

// What every quote screen says the same way: a catalogue text in the
// current language, a one-button alert, and the month of a quote's
// validity.
namespace QuoteText {

// A month of a quote's validity: 30 days, whatever the calendar says.
inline constexpr qint64 SecondsPerMonth = 2592000;

QString text(const char *key);
// The alert of the catalogue's title and message, with one button.
void runAlert(const char *title, const char *message);
// "<label>: <amount>", the amount in the money style (red below zero).
AttributedString moneyText(const char *labelKey, const std::optional<Decimal> &amount);
// "Duration: <hours and minutes>"; none without a duration.
std::optional<QString> durationText(const std::optional<qint64> &minutes);

} // namespace QuoteText
