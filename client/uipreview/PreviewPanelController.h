#pragma once

class PreviewPanel;

// An object that can take charge of the panel (a list controller). The
// panel looks for one along the responder chain of the focused widget (see
// PreviewPanel::setNextResponder) when it is brought to the front, and asks
// it first.
class PreviewPanelController
{
public:
    virtual ~PreviewPanelController();
    virtual bool acceptsPreviewPanelControl(PreviewPanel *panel) = 0;
    // The controller sets itself as data source and delegate here.
    virtual void beginPreviewPanelControl(PreviewPanel *panel) = 0;
    virtual void endPreviewPanelControl(PreviewPanel *panel) = 0;
};
