/*
 * Holds the virtual destructor through which presenters are destroyed as the base.
 */
#include "uilists/SavePanelPresenter.h"

SavePanelPresenter::~SavePanelPresenter() = default;
