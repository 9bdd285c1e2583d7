/*
 * Wraps an image editor as the content of a popover and forwards media items to whichever editor
 * is the content at that moment.
 */
#include "mediabrowser/ImageEditorPopoverController.h"

#include "mediabrowser/ImageEditorViewController.h"

#include <QWidget>

ImageEditorPopoverController::ImageEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<ImageEditorViewController>();
    m_editor->setParent(this);
    m_editor->view()->resize(760, 640);
    setPopoverViewController(m_editor);
}

ImageEditorPopoverController::~ImageEditorPopoverController()
{
    // Closing comes before the content is taken away, so the popover is not left open around
    // nothing while it is being destroyed.
    closeWithReturnCode(0);
    setPopoverViewController(nullptr);
}

ImageEditorViewController *ImageEditorPopoverController::popoverImageEditorViewController() const
{
    return qobject_cast<ImageEditorViewController *>(popoverViewController());
}

bool ImageEditorPopoverController::loadWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    ImageEditorViewController *editor = popoverImageEditorViewController();
    return editor && editor->loadWithCorvanMetablobs(metablobs);
}
