/*
 * Defines the panel's constructor, which just passes the parent on to LocalizedNamePanelOf, and
 * its default destructor.
 */
#include "chart/LocalizedGroupingNamePanelController.h"

LocalizedGroupingNamePanelController::LocalizedGroupingNamePanelController(QObject *parent)
    : LocalizedNamePanelOf(parent)
{ }

LocalizedGroupingNamePanelController::~LocalizedGroupingNamePanelController() = default;
