#include "media/MediaHost.h"

namespace {
MediaHost *installedMediaHost = nullptr;
} // namespace

MediaHost::~MediaHost() = default;

MediaHost &MediaHost::shared()
{
    static MediaHost defaultHost;
    return installedMediaHost ? *installedMediaHost : defaultHost;
}

void MediaHost::setShared(MediaHost *host)
{
    installedMediaHost = host;
}
