#include "chart/PersonInfoSummaryHost.h"

namespace {
PersonInfoSummaryHost *installedSummaryHost = nullptr;
} // namespace

PersonInfoSummaryHost::~PersonInfoSummaryHost() = default;

PersonInfoSummaryHost &PersonInfoSummaryHost::shared()
{
    static PersonInfoSummaryHost defaultHost;
    return installedSummaryHost ? *installedSummaryHost : defaultHost;
}

void PersonInfoSummaryHost::setShared(PersonInfoSummaryHost *host)
{
    installedSummaryHost = host;
}
