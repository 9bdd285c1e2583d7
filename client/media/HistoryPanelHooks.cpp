/*
 * Keeps the installed panel host, which is never deleted here, and hands out a default one while
 * none is set.
 */
#include "media/HistoryPanelHooks.h"

namespace {
HistoryPanelHost *installedHistoryPanelHost = nullptr;
} // namespace

HistoryPanelHost::~HistoryPanelHost() = default;

HistoryPanelHost &HistoryPanelHost::shared()
{
    static HistoryPanelHost defaultHost;
    return installedHistoryPanelHost ? *installedHistoryPanelHost : defaultHost;
}

void HistoryPanelHost::setShared(HistoryPanelHost *host)
{
    installedHistoryPanelHost = host;
}
