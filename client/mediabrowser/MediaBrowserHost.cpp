/*
 * Defines the host's and its panes' virtual destructors out of line.
 */
#include "mediabrowser/MediaBrowserHost.h"

MediaBrowserHost::~MediaBrowserHost() = default;

MediaBrowserHost::ContactPane::~ContactPane() = default;

MediaBrowserHost::MetablobTagsPane::~MetablobTagsPane() = default;
