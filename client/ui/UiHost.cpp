#include "ui/UiHost.h"

namespace {
UiHost *installedUiHost = nullptr;
} // namespace

UiHost::~UiHost() = default;

UiHost &UiHost::shared()
{
    static UiHost defaultHost;
    return installedUiHost ? *installedUiHost : defaultHost;
}

void UiHost::setShared(UiHost *host)
{
    installedUiHost = host;
}
