#pragma once

#include "mediabrowser/ImageEditorViewController.h"
#include "records/CorvanMetablob.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>

class QWidget;

// The one window of the image editor, shown beside the other windows (not
// modally): KRWindowController::sharedInstance<ImageEditorPanelController>()
// ->showPanelWithCorvanMetablobs({metablob}). Closing it empties the editor.
class ImageEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ImageEditorPanelController(QObject *parent = nullptr);
    ~ImageEditorPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("ImageEditorPanelController"); }

    ImageEditorViewController *imageEditorViewController() const { return m_editor; }

    // Loads the editor with the media items; false when none was found.
    bool loadPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);
    // Loads and shows the window; false (and nothing shown) when loading
    // found nothing.
    bool showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);

    void resetPanel() override;

protected:
    void loadWindow() override;

private:
    QPointer<ImageEditorViewController> m_editor;
    QPointer<QWidget> m_viewSpace;
};
