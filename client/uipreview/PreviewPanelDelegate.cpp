/*
 * Supplies the delegate's defaults: no event is handled and no source rectangle given.
 */
#include "uipreview/PreviewPanelDelegate.h"

PreviewPanelDelegate::~PreviewPanelDelegate() = default;

bool PreviewPanelDelegate::handleEvent(PreviewPanel *, QEvent *)
{
    return false;
}

QRect PreviewPanelDelegate::sourceFrameOnScreenForPreviewItem(PreviewPanel *, PreviewItem *)
{
    return QRect();
}
