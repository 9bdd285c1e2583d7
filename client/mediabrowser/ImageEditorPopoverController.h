#pragma once

#include "records/CorvanMetablob.h"
#include "ui/KRPopoverController.h"

#include <QList>

class ImageEditorViewController;

// The image editor in a popover, which each media browser keeps for its
// selected images. The editor answers database updates, so the popover
// closes only through its own controls, not by a click elsewhere.
class ImageEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit ImageEditorPopoverController(QObject *parent = nullptr);
    ~ImageEditorPopoverController() override;

    // The editor (null once something else is the popover's content).
    ImageEditorViewController *popoverImageEditorViewController() const;
    // Hands the media items to the editor; its answer.
    bool loadWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);

private:
    ImageEditorViewController *m_editor = nullptr;
};
