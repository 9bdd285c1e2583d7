/*
 * Puts one view's items into the shared preview panel. Beginning control stores the panel and
 * registers this object as its source and delegate; the destructor detaches whatever panel is
 * still held. Showing depends on the focus and responder chain, which the two next-responder
 * methods check.
 */
#include "uipreview/PreviewPanelControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

PreviewPanelControl::~PreviewPanelControl()
{
    // The QPointer turns null when the panel is destroyed first, so a dead panel is never touched
    // here.
    if (m_panel)
        letGoOfPreviewPanel(m_panel);
}

bool PreviewPanelControl::acceptsPreviewPanelControl(PreviewPanel *panel)
{
    return numberOfPreviewItemsInPreviewPanel(panel) > 0;
}

void PreviewPanelControl::beginPreviewPanelControl(PreviewPanel *panel)
{
    m_panel = panel;
    panel->setDataSource(this);
    panel->setDelegate(this);
}

void PreviewPanelControl::endPreviewPanelControl(PreviewPanel *)
{
    m_panel.clear();
}

void PreviewPanelControl::letGoOfPreviewPanel(PreviewPanel *panel)
{
    // The roles are tested one by one, since another object may have taken only one of them.
    if (panel->dataSource() == this)
        panel->setDataSource(nullptr);
    if (panel->delegate() == this)
        panel->setDelegate(nullptr);
}

bool PreviewPanelControl::closeShownPreviewPanel()
{
    if (!PreviewPanel::sharedPreviewPanelExists() || !PreviewPanel::sharedPreviewPanel()->isVisible())
        return false;
    PreviewPanel::sharedPreviewPanel()->orderOut();
    return true;
}

void PreviewPanelControl::showPreviewPanelFrom(QWidget *view)
{
    // The item count is asked with a null panel here, so implementations must cope with one.
    if (!acceptsPreviewPanelControl(nullptr))
        return;
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    if (view)
        view->setFocus(Qt::OtherFocusReason);
    panel->makeKeyAndOrderFront();
}

void PreviewPanelControl::togglePreviewPanelFrom(QWidget *view)
{
    if (!closeShownPreviewPanel())
        showPreviewPanelFrom(view);
}

bool PreviewPanelControl::isNextResponderOf(QWidget *view) const
{
    QObject *next = view ? PreviewPanel::nextResponder(view) : nullptr;
    return view && dynamic_cast<const PreviewPanelController *>(next) == this;
}

void PreviewPanelControl::warnUnlessNextResponderOf(QWidget *view, const char *controllerName)
{
    QObject *next = view ? PreviewPanel::nextResponder(view) : nullptr;
    if (!isNextResponderOf(view))
        qWarning("Corvan Developer Alert: the %s is not the next responder of its view (%p), so the preview "
                 "panel cannot find it; set it with PreviewPanel::setNextResponder when the view is made.",
                 controllerName, static_cast<void *>(next));
}

bool PreviewPanelControl::forwardKeyPress(QEvent *event, QWidget *to)
{
    if (event->type() != QEvent::KeyPress || !to)
        return false;
    // sendEvent() does not take ownership, so the copy is freed here. The result is true even if
    // the view ignores the key.
    const std::unique_ptr<QKeyEvent> copy(static_cast<QKeyEvent *>(event)->clone());
    QCoreApplication::sendEvent(to, copy.get());
    return true;
}

QRect PreviewPanelControl::frameOnScreen(QWidget *view, const QRect &frame)
{
    // A partly visible frame is returned whole, not clipped.
    if (!view || !frame.intersects(view->rect()))
        return {};
    return QRect(view->mapToGlobal(frame.topLeft()), frame.size());
}
