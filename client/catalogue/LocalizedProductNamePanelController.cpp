#include "catalogue/LocalizedProductNamePanelController.h"

LocalizedProductNamePanelController::LocalizedProductNamePanelController(QObject *parent)
    : LocalizedNamePanelOf(parent)
{ }

LocalizedProductNamePanelController::~LocalizedProductNamePanelController() = default;
