#pragma once

#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/AttributedString.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <optional>

// Small text helpers the insurance lists and rows share.
namespace InsuranceListTexts {

// A catalogue text in the shared catalogue's current language.
inline QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

// A catalogue text in the current language of the row's catalogue (the
// shared one when the row has none).
inline QString text(LocalizedStrings *strings, const char *key)
{
    if (!strings)
        strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

// The texts present, joined by line breaks, none after the last.
inline AttributedString joined(const QList<std::optional<AttributedString>> &lines)
{
    AttributedString text;
    bool first = true;
    for (const auto &line : lines) {
        if (!line)
            continue;
        if (!first)
            text.append(QStringLiteral("\n"));
        text.append(*line);
        first = false;
    }
    return text;
}

// The same, none when no text is present.
inline std::optional<AttributedString> joinedOrNone(const QList<std::optional<AttributedString>> &lines)
{
    const bool any =
        std::any_of(lines.begin(), lines.end(), [](const auto &line) { return line.has_value(); });
    return any ? std::optional(joined(lines)) : std::nullopt;
}

// "Label: ", the catalogue key's text before a labelled value.
inline QString labelPrefix(LocalizedStrings *strings, const char *key)
{
    return PlaceholderFormatter::format(QStringLiteral("%@: "), {text(strings, key)});
}

// The amount after the key's label (bare without a key); none without an
// amount.
inline std::optional<AttributedString> labelledMoney(LocalizedStrings *strings, const char *key,
                                                     const std::optional<Decimal> &value)
{
    if (!value)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(key ? labelPrefix(strings, key) : QString(),
                                                                  value);
}

inline std::optional<QString> plain(const std::optional<AttributedString> &text)
{
    return text ? std::optional<QString>(text->string()) : std::nullopt;
}

inline QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

inline QDateTime localTime(const std::optional<Timestamp> &stamp)
{
    return stamp ? stamp->toLocalDateTime() : QDateTime();
}

// When and by whom a stored row was created, and last modified, in the
// current language of the row's catalogue, with the staff's names.
template<class Record>
std::optional<QString> createdOnByString(const Record &record, LocalizedStrings *strings)
{
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        localTime(record.dateCreated), record.createdBy, record.rowID,
        strings ? strings->currentLanguageCode() : QString(),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

template<class Record>
std::optional<QString> modifiedOnByString(const Record &record, LocalizedStrings *strings)
{
    return KRDataToString::modifiedOnModifiedByStringForModificationDate(
        localTime(record.dateModified), record.modifiedBy, std::nullopt,
        strings ? strings->currentLanguageCode() : QString(),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

} // namespace InsuranceListTexts
