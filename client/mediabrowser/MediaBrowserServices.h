#pragma once

#include "mediabrowser/PersonFileGroupingPanelController.h"

// Lends the media browser's panels to the folders below it that need them,
// once at the program's start: the media store's choice of a target chart
// becomes the chart-and-grouping panel, which chooses its person with the
// given picker (the contact screens').
namespace MediaBrowserServices {

void install(PersonFileGroupingPanelController::PersonPicker personPicker);

} // namespace MediaBrowserServices
