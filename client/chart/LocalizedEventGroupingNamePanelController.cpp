/*
 * Defines the panel's constructor, which just passes the parent on to LocalizedNamePanelOf, and
 * its default destructor.
 */
#include "chart/LocalizedEventGroupingNamePanelController.h"

LocalizedEventGroupingNamePanelController::LocalizedEventGroupingNamePanelController(QObject *parent)
    : LocalizedNamePanelOf(parent)
{ }

LocalizedEventGroupingNamePanelController::~LocalizedEventGroupingNamePanelController() = default;
