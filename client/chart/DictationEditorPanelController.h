#pragma once

#include "ui/KRWindowController.h"

class DictationEditorViewController;

// The transcription editor as a sheet over the history, for an event that
// already has a dictation. Closing it in any way (either button, Escape,
// the window's close button) saves the dictation and then the
// transcription: transcriptions are autosaved, so no way out drops what was
// typed. Main thread.
class DictationEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit DictationEditorPanelController(QObject *parent = nullptr);
    ~DictationEditorPanelController() override;

    DictationEditorViewController *dictationEditorViewController() const { return m_editor; }
    void setUp() override;
    void resetPanel() override { }
    // Saves, then closes as every panel does.
    void closeWithCode(int code);

protected:
    void loadWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DictationEditorViewController *m_editor = nullptr;
    QWidget *m_holderView = nullptr;
};
