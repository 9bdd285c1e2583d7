#pragma once

#include <QString>

#include <optional>

class CorvanAddress;
class CorvanContact;
class Decimal;
class QDate;
class QDateTime;
class QLocale;

// The display strings of records that screens, printouts and exports share,
// so that a name or an address reads the same everywhere. Every name and
// address part is normalised first: trimmed of spaces and tabs at both ends
// (line breaks stay), and absent when nothing is left. Absent parts are
// skipped before joining.
class KRDataToString
{
public:
    // Title, first, middle and last name, the married name (in brackets after
    // a last name, bare without one) and the suffix, joined by blanks; empty
    // when the contact has no name part.
    static QString fullNameStringForCorvanContact(const CorvanContact &contact);
    // The company name; the full name when there is none.
    static QString companyNameOrFullNameStringForCorvanContact(const CorvanContact &contact);

    // One line: the street with each line break turned into three blanks,
    // then the city, state, postal code and country, joined by five blanks;
    // none when no part is present.
    static std::optional<QString> fullLinearAddressStringForCorvanAddress(const CorvanAddress &address);
    // The first name and last name, or the company name when there is no
    // name at all.
    static QString firstNameLastNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact);

    // Money and quantities follow the workstation's locale (`locale`),
    // whatever the language of a document, through ICU: the amount in the
    // locale's currency style (symbol, grouping, fraction digits; negative
    // amounts with the locale's minus sign, not in parentheses), the
    // quantity in the plain number style (no grouping, no fraction digits).
    // The prefix comes first; nothing follows it for no value.
    static QString moneyStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                         const QLocale &locale);
    static QString unitsStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                         const QLocale &locale);

    // Dates in the styles of the locale of a language code ("en", "fr"), the
    // workstation's locale for an empty code; empty for an invalid date.
    // Calendar dates stand for 12:00 of their day.
    static QString mediumStyleDateStringForDate(const QDateTime &date, const QString &languageCode);
    static QString longStyleDateStringForDate(const QDateTime &date, const QString &languageCode);
    static QString fullStyleDateStringForDate(const QDateTime &date, const QString &languageCode);
    static QString shortStyleTimeStringForDate(const QDateTime &date, const QString &languageCode);
    // "%@ @ %@" of the medium date and the short time.
    static QString mediumStyleDateAndTimeStringForDate(const QDateTime &date, const QString &languageCode);
};
