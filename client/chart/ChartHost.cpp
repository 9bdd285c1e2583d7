#include "chart/ChartHost.h"

namespace {
ChartHost *installedChartHost = nullptr;
} // namespace

ChartHost::~ChartHost() = default;

ChartHost &ChartHost::shared()
{
    static ChartHost defaultHost;
    return installedChartHost ? *installedChartHost : defaultHost;
}

void ChartHost::setShared(ChartHost *host)
{
    installedChartHost = host;
}
