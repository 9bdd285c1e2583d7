/*
 * A presenter hands itself to forget as it is destroyed.
 */
#include "media/OpenPanelPresenter.h"

OpenPanelPresenter::~OpenPanelPresenter()
{
    forget(this);
}
