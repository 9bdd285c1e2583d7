#pragma once

#include "uipreview/PreviewItem.h"

#include <QtGlobal>

#include <memory>

class PreviewPanel;

// Where the panel gets its items; held weakly, must be a QObject too.
class PreviewPanelDataSource
{
public:
    virtual ~PreviewPanelDataSource();
    virtual qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) = 0;
    virtual std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) = 0;
};
