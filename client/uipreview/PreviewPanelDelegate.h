#pragma once

#include <QRect>

class PreviewItem;
class PreviewPanel;
class QEvent;

// Optional answers about the panel's events and its opening; held weakly,
// must be a QObject too.
class PreviewPanelDelegate
{
public:
    virtual ~PreviewPanelDelegate();
    // A key event reached the panel; true when the delegate handled it.
    virtual bool handleEvent(PreviewPanel *panel, QEvent *event);
    // The rectangle on the screen the panel opens from; an empty one: no
    // opening from anywhere in particular.
    virtual QRect sourceFrameOnScreenForPreviewItem(PreviewPanel *panel, PreviewItem *item);
};
