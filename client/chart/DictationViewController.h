#pragma once

#include "ui/KRViewController.h"

class DictationEditorViewController;
class DictationTableViewController;
class QSplitter;

// The dictation pool screen: the list of dictations beside the editor of
// the selected one. Selecting another row saves the transcription typed so
// far. Main thread.
class DictationViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit DictationViewController(QObject *parent = nullptr);
    ~DictationViewController() override;

    DictationTableViewController *dictationTableViewController() const { return m_table; }
    DictationEditorViewController *dictationEditorViewController() const { return m_editor; }

    // Saves the editor's dictation, then its transcription, each by its own
    // statement; for the quit of a connected client.
    void saveEdit();
    // The editor's notice that transcriptions are saved by themselves
    // (unless the user suppressed it). The main toolbar calls it by name the
    // first time it shows the screen in the process.
    Q_INVOKABLE void showDictationAutoSavedAlert();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitListWidth();

    DictationTableViewController *m_table = nullptr;
    DictationEditorViewController *m_editor = nullptr;
    QSplitter *m_splitter = nullptr;
    bool m_dividerMoved = false;
};
