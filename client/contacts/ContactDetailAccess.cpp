#include "contacts/ContactDetailAccess.h"

#include "interchange/KRContactManager.h"

ContactKind contactKindOf(const CorvanContact *contact)
{
    return ContactKind(KRContactManager::contactTypeForContact(contact));
}

std::optional<qint32> contactRowIDOf(const CorvanContact *contact)
{
    return contact ? KRContactManager::rowIDForCorvanContact(contact) : std::nullopt;
}
