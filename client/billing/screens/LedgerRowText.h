#pragma once

#include "support/DateFormatter.h"
#include "support/Decimal.h"
#include "uistrings/AttributedString.h"

#include <QString>
#include <QVariant>

#include <optional>

class Timestamp;

// The cell texts that the patient's and the office's ledger rows both
// format, so that a sum reads the same in either ledger.
namespace LedgerRowText {

QVariant textValue(const std::optional<QString> &text);
QVariant attrValue(const std::optional<AttributedString> &text);
QVariant decimalValue(const std::optional<Decimal> &value);
std::optional<Decimal> decimalOf(const std::optional<qint64> &value);
// The text without its attributes; empty for none.
QString plain(const std::optional<AttributedString> &text);
// The whole text centred, its other attributes dropped.
AttributedString centred(const QString &text);
AttributedString money(const QString &prefix, const Decimal &value);
std::optional<AttributedString> moneyOrNone(const QString &prefix, const std::optional<Decimal> &value);
std::optional<AttributedString> unitsOrNone(const QString &prefix, const std::optional<qint64> &value);
// The day of a transaction's timestamp in a date style (no time) and
// language; empty for the null timestamp.
QString dateText(const Timestamp &when, DateFormatter::Style style, const QString &languageCode);

} // namespace LedgerRowText
