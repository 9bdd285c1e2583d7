#pragma once

#include "uipreview/PreviewPanelController.h"
#include "uipreview/PreviewPanelDataSource.h"

// A controller that only feeds the panel its items (no delegate): it takes
// charge as the panel's data source, and on leaving it lets go only while
// it still is that source, so that a controller which took over meanwhile
// keeps the panel. Must be a QObject too.
class PreviewPanelSourceController : public PreviewPanelController, public PreviewPanelDataSource
{
public:
    void beginPreviewPanelControl(PreviewPanel *panel) override;
    void endPreviewPanelControl(PreviewPanel *panel) override;
};
