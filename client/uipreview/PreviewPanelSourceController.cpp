/*
 * Registers the controller as data source when control begins and withdraws it at the end if still
 * registered.
 */
#include "uipreview/PreviewPanelSourceController.h"

#include "uipreview/PreviewPanel.h"

void PreviewPanelSourceController::beginPreviewPanelControl(PreviewPanel *panel)
{
    panel->setDataSource(this);
}

void PreviewPanelSourceController::endPreviewPanelControl(PreviewPanel *panel)
{
    if (panel->dataSource() == this)
        panel->setDataSource(nullptr);
}
