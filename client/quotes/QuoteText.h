#pragma once

#include <QString>

// What every quote screen says the same way: a catalogue text in the
// current language, a one-button alert, and the month of a quote's
// validity.
namespace QuoteText {

// A month of a quote's validity: 30 days, whatever the calendar says.
inline constexpr qint64 SecondsPerMonth = 2592000;

QString text(const char *key);
// The alert of the catalogue's title and message, with one button.
void runAlert(const char *title, const char *message);

} // namespace QuoteText
