/*
 * Hosts the image editor in a window of its own: loadWindow builds the window around the editor's
 * view, and the load and show methods pass media items on to that editor. Loading comes before
 * showing, so a list that yields nothing does not bring the window up.
 */
#include "mediabrowser/ImageEditorPanelController.h"

#include "mediabrowser/ImageEditorViewController.h"
#include "ui/KRViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

ImageEditorPanelController::ImageEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ImageEditorPanelController::~ImageEditorPanelController()
{
    deleteEmbeddedViewController(m_editor);
}

void ImageEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(820, 700);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_viewSpace = new QWidget(panel);
    auto *spaceLayout = new QVBoxLayout(m_viewSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewSpace);
    m_editor = create<ImageEditorViewController>();
    m_editor->setDelegate(this);
    spaceLayout->addWidget(m_editor->view());
}

bool ImageEditorPanelController::loadPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // An empty list is refused here and leaves the editor's content as it was; emptying goes
    // through resetPanel, which calls the editor directly.
    if (metablobs.isEmpty() || !m_editor)
        return false;
    return m_editor->loadWithCorvanMetablobs(metablobs);
}

bool ImageEditorPanelController::showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    if (!loadPanelWithCorvanMetablobs(metablobs))
        return false;
    showWindow();
    return true;
}

void ImageEditorPanelController::resetPanel()
{
    // Closing the window empties the editor.
    if (m_editor)
        m_editor->loadWithCorvanMetablobs({});
}
