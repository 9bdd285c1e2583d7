#include "contacts/PersonSearchHost.h"

namespace {
PersonSearchHost *installedHost = nullptr;
} // namespace

PersonSearchHost::~PersonSearchHost() = default;

PersonSearchHost &PersonSearchHost::shared()
{
    static PersonSearchHost defaultHost;
    return installedHost ? *installedHost : defaultHost;
}

void PersonSearchHost::setShared(PersonSearchHost *host)
{
    installedHost = host;
}
