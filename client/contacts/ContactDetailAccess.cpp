/*
 * Looks up a contact's kind, row ID and names, leaving the first two to KRContactManager and
 * reading the names from the record itself.
 */
#include "contacts/ContactDetailAccess.h"

#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"

ContactKind contactKindOf(const CorvanContact *contact)
{
    return ContactKind(KRContactManager::contactTypeForContact(contact));
}

std::optional<qint32> contactRowIDOf(const CorvanContact *contact)
{
    return contact ? KRContactManager::rowIDForCorvanContact(contact) : std::nullopt;
}

QVariant contactNameForKey(const CorvanContact &contact, QStringView key)
{
    const std::optional<QString> *name = nullptr;
    if (key == QLatin1String("nameLast"))
        name = &contact.nameLast;
    else if (key == QLatin1String("nameFirst"))
        name = &contact.nameFirst;
    else if (key == QLatin1String("nameCompany"))
        name = &contact.nameCompany;
    // An unset name gives an invalid QVariant; one set to empty text stays valid.
    return name && *name ? QVariant(**name) : QVariant();
}
