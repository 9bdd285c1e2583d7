#pragma once

#include "text/LocalizedText.h"

#include <QAnyStringView>
#include <QVariant>
#include <QtGlobal>

#include <optional>
#include <span>

class QDError;

// The rules of the record kinds as data: one KeyRule per checked property, in
// the order in which a whole record is checked. Shared by the protocol
// (RecordValidation.cpp) and the tables of the kinds (KindRules.cpp).
namespace RecordValidation {

enum class RuleKind : quint8 {
    TrimmedOptionalText, // trimmed at both ends, blank becomes null; accepts
    RequiredText, // a trimmed copy must not be empty; the value stays untrimmed
    RequiredTrimmedText, // trimmed, then must not be empty
    RequiredTrimmedTextOrNull, // the same, and a blank value becomes null before it fails
    RequiredValue, // anything but null, unchanged
    OptionalCode, // null accepts; blank becomes null and accepts; else goes to the uniqueness check
    DefaultInteger, // null becomes `first`; accepts
    DefaultDecimalZero, // null becomes decimal 0; accepts
    ZeroMeansNone, // what is not a number, and 0, become null; accepts
    GreaterThan, // an integer above `first`
    Range, // an integer from `first` to `last`
    DetailType, // a detail's type code: 1 to `last` or custom; `other` is the kind's code for other
    CustomTypeName, // a detail's custom label, kept with the code `other`
};

// The uniqueness counts; each runs on a copy of the record that carries the
// proposed value.
enum class Uniqueness : quint8 {
    None,
    DiagnosisName,
    DiagnosisCode,
    ProductName,
    ProductCode,
    ProductInPriceList,
    ItemInPackage, // refused with the package's own message, which names no field
};

struct KeyRule
{
    const char *key;
    RuleKind kind;
    std::optional<LocalizedText> label = std::nullopt; // none for rules that cannot fail
    qint32 first = 0;
    qint32 last = 0;
    qint32 other = 0;
    Uniqueness uniqueness = Uniqueness::None;
};

// The code of a custom label in every detail type vocabulary.
inline constexpr qint32 CustomTypeCode = 20;
// What a detail without a type is taken for: home, in all four vocabularies.
inline constexpr qint32 DefaultDetailTypeCode = 2;

class RecordAccess;

const KeyRule *ruleForKey(std::span<const KeyRule> rules, QAnyStringView key);
// One key validator: the rule on the proposed value.
bool validateKey(const KeyRule &rule, const RecordAccess &record, QVariant &value, QDError *error);
// The refusal of a value the property cannot hold: the invalid-value message
// with the rule's label, or with the key where no rule names one.
bool refuseUnstorable(const KeyRule *rule, QAnyStringView key, QDError *error);
// Every rule in order on the record's values; the first refusal is shown.
bool validateRecord(std::span<const KeyRule> rules, const RecordAccess &record);

} // namespace RecordValidation
