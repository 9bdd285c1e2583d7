#include "ui/KRDataToString.h"

#include "records/CorvanAddress.h"
#include "records/CorvanContact.h"

#include <QStringList>

namespace {

// Trimmed of spaces and tabs at both ends; none when nothing is left.
std::optional<QString> normalized(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    qsizetype begin = 0, end = text->size();
    const auto blank = [&](qsizetype i) { return text->at(i) == u' ' || text->at(i) == u'\t'; };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    if (begin == end)
        return std::nullopt;
    return text->mid(begin, end - begin);
}

void addIfPresent(QStringList &parts, const std::optional<QString> &part)
{
    if (part)
        parts.append(*part);
}

} // namespace

QString KRDataToString::fullNameStringForCorvanContact(const CorvanContact &contact)
{
    const std::optional<QString> last = normalized(contact.nameLast);
    std::optional<QString> married = normalized(contact.nameMarried);
    if (married && last)
        married = QLatin1Char('(') + *married + QLatin1Char(')');
    QStringList parts;
    addIfPresent(parts, normalized(contact.nameTitle));
    addIfPresent(parts, normalized(contact.nameFirst));
    addIfPresent(parts, normalized(contact.nameMiddle));
    addIfPresent(parts, last);
    addIfPresent(parts, married);
    addIfPresent(parts, normalized(contact.nameSuffix));
    return parts.join(QLatin1Char(' '));
}

QString KRDataToString::companyNameOrFullNameStringForCorvanContact(const CorvanContact &contact)
{
    if (const std::optional<QString> company = normalized(contact.nameCompany))
        return *company;
    return fullNameStringForCorvanContact(contact);
}

std::optional<QString> KRDataToString::fullLinearAddressStringForCorvanAddress(const CorvanAddress &address)
{
    std::optional<QString> street = address.street;
    if (street)
        street->replace(QLatin1Char('\n'), QStringLiteral("   "));
    QStringList parts;
    addIfPresent(parts, normalized(street));
    addIfPresent(parts, normalized(address.city));
    addIfPresent(parts, normalized(address.state));
    addIfPresent(parts, normalized(address.postalCode));
    addIfPresent(parts, normalized(address.country));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("     "));
}
