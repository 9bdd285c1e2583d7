#include "mediabrowser/MediaBrowserHost.h"

MediaBrowserHost::~MediaBrowserHost() = default;
