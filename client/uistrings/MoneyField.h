#pragma once

#include "support/Decimal.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QObject;

// The amount and rate fields of the editors. A field takes at most two
// decimals for money and ten for a rate, a minus sign only where the
// editor allows one, and either decimal separator; what was typed is read
// as an exact decimal, never through a double, and amounts are shown to the
// cent.
//
// A total field sets the unit amount back: when its editing ends, the typed
// total goes to the editor's search (which may refuse it), and the field
// then shows the total the editor's values give, so it never keeps a total
// that nothing stored produces. A blank or unreadable total searches
// nothing.
namespace MoneyField {

inline constexpr int MoneyDecimals = 2;
inline constexpr int RateDecimals = 10;

void install(QLineEdit *field, int decimals = MoneyDecimals, bool allowSign = false);

// The amount typed; none for a blank or unreadable text.
std::optional<Decimal> value(const QString &typed);
// Money to the cent, a rate with at most its decimals (halves away from
// zero); empty for none.
QString text(const std::optional<Decimal> &value, int decimals = MoneyDecimals);
// Shows the amount, leaving alone a field being typed in that already reads
// as that amount.
void show(QLineEdit *field, const std::optional<Decimal> &value, int decimals = MoneyDecimals);

// Connects a total field to the editor: search(typed total) sets the unit
// amount (or refuses), shownTotal() is the total to show afterwards.
void connectTypedTotal(QLineEdit *totalField, const QObject *context,
                       std::function<void(const Decimal &typedTotal)> search,
                       std::function<std::optional<Decimal>()> shownTotal);

} // namespace MoneyField
