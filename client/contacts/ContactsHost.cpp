#include "contacts/ContactsHost.h"

namespace {
ContactsHost *installedContactsHost = nullptr;
} // namespace

ContactsHost::~ContactsHost() = default;

ContactsHost &ContactsHost::shared()
{
    static ContactsHost defaultHost;
    return installedContactsHost ? *installedContactsHost : defaultHost;
}

void ContactsHost::setShared(ContactsHost *host)
{
    installedContactsHost = host;
}
