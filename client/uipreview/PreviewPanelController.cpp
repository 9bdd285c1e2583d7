/*
 * Defines the controller interface's virtual destructor out of line.
 */
#include "uipreview/PreviewPanelController.h"

PreviewPanelController::~PreviewPanelController() = default;
