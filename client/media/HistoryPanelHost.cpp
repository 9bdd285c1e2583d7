#include "media/HistoryPanelHooks.h"

HistoryPanelHost::~HistoryPanelHost() = default;
