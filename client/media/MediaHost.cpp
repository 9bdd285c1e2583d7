/*
 * Defines the host's virtual destructor outside its header.
 */
#include "media/MediaHost.h"

MediaHost::~MediaHost() = default;
