#include "mediabrowser/MediaBrowserHost.h"

namespace {
MediaBrowserHost *installedMediaBrowserHost = nullptr;
} // namespace

MediaBrowserHost::~MediaBrowserHost() = default;

MediaBrowserHost &MediaBrowserHost::shared()
{
    static MediaBrowserHost defaultHost;
    return installedMediaBrowserHost ? *installedMediaBrowserHost : defaultHost;
}

void MediaBrowserHost::setShared(MediaBrowserHost *host)
{
    installedMediaBrowserHost = host;
}
