#pragma once

#include "uipreview/PreviewPanelControl.h"

#include <QObject>

class KRTableViewController;

// The shared preview panel's controller, source and delegate for one list:
// the panel shows the list's selected preview items
// (selectedQuicklookItems), the arrow keys pressed in the panel move the
// list's selection, and each item zooms from its row. The list is its
// parent and the next responder of the list's view.
class KRTablePreview : public QObject, public PreviewPanelControl
{
    Q_OBJECT

public:
    explicit KRTablePreview(KRTableViewController *list);

    // The panel while the list controls it.
    PreviewPanel *panel() const { return previewPanel(); }
    // Opens the panel on the selected items, or closes it when it is open;
    // with nothing to show, a beep.
    void toggle();

    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;
    bool handleEvent(PreviewPanel *panel, QEvent *event) override;
    QRect sourceFrameOnScreenForPreviewItem(PreviewPanel *panel, PreviewItem *item) override;

private:
    KRTableViewController *m_list;
};
