/*
 * Chooses, by contact type number, which of the data layer's queries a contact list runs, and
 * prepares names for the likeness ones. Both choosers hand the query back without starting it and
 * give null for a number that has no table. The likeness chooser first passes all three names
 * through the escaping, so callers give it the contact's names as stored.
 */
#include "contacts/ContactListQueries.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactDetailAccess.h"
#include "database/QDQuery.h"
#include "records/CorvanContact.h"

namespace ContactListQueries {

std::shared_ptr<QDQuery> allRowsQuery(CorvanQueries &queries, quint64 type)
{
    switch (ContactKind(type)) {
    case ContactKind::Person:
        return queries.allPersonRows();
    case ContactKind::Location:
        return queries.allLocationRows();
    case ContactKind::InsuranceCompany:
        return queries.allInsuranceCompanyRows();
    case ContactKind::Supplier:
        return queries.allSupplierRows();
    case ContactKind::Referrer:
        return queries.allReferrerRows();
    case ContactKind::None:
        // None leaves the switch here and an unlisted number matches no case, so both end at the
        // null below, which callers must expect.
        break;
    }
    return nullptr;
}

QString likeEscaped(const std::optional<QString> &name)
{
    QString escaped(QLatin1String(""));
    if (!name)
        return escaped;
    escaped.reserve(name->size());
    // One pass over the original characters, so an added backslash is not escaped again: "A_B 5%"
    // becomes "A\_B 5\%", and a single typed backslash becomes two.
    for (const QChar c : *name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

std::shared_ptr<QDQuery> nameLikenessQuery(CorvanQueries &queries, quint64 type, const CorvanContact &contact)
{
    // The names are escaped for every kind alike; a missing one is sent as empty text and not left
    // out.
    const QString company = likeEscaped(contact.nameCompany);
    const QString first = likeEscaped(contact.nameFirst);
    const QString last = likeEscaped(contact.nameLast);
    switch (ContactKind(type)) {
    case ContactKind::Person:
        return queries.contactPersonWithNameCompanyLike(company, first, last);
    case ContactKind::Location:
        return queries.contactLocationWithNameCompanyLike(company, first, last);
    case ContactKind::InsuranceCompany:
        return queries.contactInsuranceCompanyWithNameCompanyLike(company, first, last);
    case ContactKind::Supplier:
        return queries.contactSupplierWithNameCompanyLike(company, first, last);
    case ContactKind::Referrer:
        return queries.contactReferrerWithNameCompanyLike(company, first, last);
    case ContactKind::None:
        break;
    }
    return nullptr;
}

} // namespace ContactListQueries
