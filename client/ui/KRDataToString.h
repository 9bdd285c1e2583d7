#pragma once

#include <QString>

#include <optional>

class CorvanAddress;
class CorvanContact;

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
};
