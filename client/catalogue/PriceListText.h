#pragma once

#include <QString>

// The price-list screens' texts: a catalogue key in the current language
// (the key itself without a catalogue).
namespace PriceListText {
QString text(const char *key);
} // namespace PriceListText
