#include "interchange/InterchangeHost.h"

namespace {
InterchangeHost *installedInterchangeHost = nullptr;
} // namespace

InterchangeHost::~InterchangeHost() = default;

InterchangeHost &InterchangeHost::shared()
{
    static InterchangeHost defaultHost;
    return installedInterchangeHost ? *installedInterchangeHost : defaultHost;
}

void InterchangeHost::setShared(InterchangeHost *host)
{
    installedInterchangeHost = host;
}
