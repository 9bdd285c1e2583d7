/*
 * Defines the host's virtual destructor outside the header.
 */
#include "media/HistoryPanelHost.h"

HistoryPanelHost::~HistoryPanelHost() = default;
