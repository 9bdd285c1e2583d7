#pragma once

#include "uipreview/PreviewPanel.h"
#include "uipreview/PreviewPanelController.h"
#include "uipreview/PreviewPanelDataSource.h"
#include "uipreview/PreviewPanelDelegate.h"

#include <QPointer>
#include <QRect>

class QEvent;
class QWidget;

// The panel's controller, source and delegate for what one view shows: it
// takes charge while it has items to show, opens the panel from its view
// and closes it, and at its end lets the panel go while it is still the
// panel's source or delegate.
class PreviewPanelControl : public PreviewPanelController,
                            public PreviewPanelDataSource,
                            public PreviewPanelDelegate
{
public:
    ~PreviewPanelControl() override;

    // The panel while this controls it.
    PreviewPanel *previewPanel() const { return m_panel.data(); }

    bool acceptsPreviewPanelControl(PreviewPanel *panel) override;
    void beginPreviewPanelControl(PreviewPanel *panel) override;
    void endPreviewPanelControl(PreviewPanel *panel) override;

protected:
    // Drops this as the panel's source and delegate unless another took over.
    void letGoOfPreviewPanel(PreviewPanel *panel);
    // Closes the shared panel when it shows: true when it did.
    static bool closeShownPreviewPanel();
    // With items to show, focuses the view (the panel finds its controller
    // from the focused widget) and brings the panel to the front.
    void showPreviewPanelFrom(QWidget *view);
    void togglePreviewPanelFrom(QWidget *view);
    // The panel finds this only as the next responder of its view.
    bool isNextResponderOf(QWidget *view) const;
    void warnUnlessNextResponderOf(QWidget *view, const char *controllerName);
    // The panel's key presses (the arrow keys) go to the view, which moves
    // its selection.
    static bool forwardKeyPress(QEvent *event, QWidget *to);
    // A frame in the view's coordinates on screen; none once it is out of
    // the view's visible part.
    static QRect frameOnScreen(QWidget *view, const QRect &frame);

private:
    QPointer<PreviewPanel> m_panel;
};
