#pragma once

#include "database/QDTypedQuery.h"
#include "media/MetablobDataObject.h"
#include "records/CorvanDictation.h"
#include "records/CorvanMetablob.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

class AudioPlaybackViewController;
class CorvanDictationResult;
class CorvanQueries;
class KRPopUpButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The transcription editor: the media of one dictation (the recording in a
// player, or the scanned page) beside a text view for its transcription,
// with the dictation's status and the staff member it waits for. Status and
// staff are saved at once; the transcription when the user moves on to
// another dictation (or the screen that holds the editor closes).
//
// A refresh of the dictation's row keeps the status and staff member this
// editor works with; another workstation's show when the dictation is
// chosen again. The transcription typed here is never lost without the
// user's word: a save that fails asks to try again or to discard the text,
// and a refresh that brings another workstation's change of a text edited
// here asks whether to keep the text typed here or take theirs. A refresh
// that meets no typing here simply shows the other workstation's text.
// Main thread.
class DictationEditorViewController : public KRViewController, public MetablobDataObjectDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString transcriptionString READ transcriptionString WRITE setTranscriptionString NOTIFY
                   transcriptionStringChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)

public:
    enum TranscriptionSubviewMode : quint64 {
        NoTranscriptionView = 0,
        PDFTranscriptionView = 1,
        AudioTranscriptionView = 2
    };

    explicit DictationEditorViewController(QObject *parent = nullptr);
    ~DictationEditorViewController() override;

    const std::optional<CorvanDictation> &currentDictation() const { return m_currentDictation; }
    // Another dictation (or none) first saves the transcription of this one.
    void setCurrentDictation(const std::optional<CorvanDictation> &dictation);

    const std::optional<CorvanDictation> &fetchedDictation() const { return m_fetchedDictation; }
    const std::optional<CorvanDictation> &editedDictation() const { return m_editedDictation; }
    const std::optional<CorvanMetablob> &fetchedMetablob() const { return m_fetchedMetablob; }
    const std::optional<CorvanMetablob> &editedMetablob() const { return m_editedMetablob; }
    MetablobDataObject *noteMetablobDataObject() const { return m_noteMetablobDataObject.data(); }
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery.query(); }

    QString transcriptionString() const;
    void setTranscriptionString(const QString &text);
    QString createdString() const;
    QString modifiedString() const;
    std::optional<QString> staffButtonTitle() const;
    std::optional<QString> audioPlaybackControlString() const;
    bool canAccept() const override;
    quint64 transcriptionSubviewMode() const { return m_transcriptionSubviewMode; }
    void setTranscriptionSubviewMode(quint64 mode);
    void updateTranscriptionSubview();

    AudioPlaybackViewController *audioPlaybackViewController() const { return m_audioPlayback; }
    KRPopUpButton *dictationStatusButton() const { return m_statusButton; }
    QPlainTextEdit *transcriptionTextView() const { return m_textView; }
    QPushButton *staffButton() const { return m_staffButton; }

    void refreshInterface() override;
    void resetPanel() override;

    void dictationStatusSelectionDidChange();
    void showStaffPickerPopover(QWidget *sender);
    // The picked staff member becomes the one the dictation waits for, saved at once.
    void setPendingStaff(std::optional<qint32> staffRowID);

    // Success when nothing needed writing or the guarded update wrote it.
    bool saveEditedDictationToDatabaseWithQueries(CorvanQueries *queries);
    bool saveEditedMetablobToDatabaseWithQueries(CorvanQueries *queries);
    // Both saves, each on its own, as the screen that holds the editor
    // closes or moves on; a failed one is not reported here.
    void saveEdits();
    // Both saves in one transaction; an alert on failure.
    bool saveChangesToDatabase();
    void showDictationAutoSavedAlert();

    void metablobDataObjectDidUpdate(MetablobDataObject *dataObject) override;

signals:
    void transcriptionStringChanged();
    void canAcceptChanged();
    void currentDictationChanged();
    void fetchedDictationChanged();
    void editedMetablobChanged();

protected:
    void loadView() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the dictation's row (the live query of the screen).
    void startViewQuery(qint32 dictationRowID);
    void dictationRowsDidUpdate(const QList<std::shared_ptr<const CorvanDictationResult>> &rows);
    void setNoteMetablobDataObject(MetablobDataObject *dataObject);
    // Saves the typed transcription before leaving it; on failure asks to
    // try again or discard. False when the user would rather not leave.
    bool saveTranscriptionBeforeLeaving();
    // After a failed save: when the stored media item is not the one read
    // here, it becomes the one read, the working copy keeping the text typed
    // here (unless the other workstation changed the text too and the user
    // takes theirs). False when the row could not be read or is unchanged.
    bool rebaseOnStoredMetablob(CorvanQueries *queries);
    // Whether the user keeps the changes made here over another
    // workstation's.
    bool userKeepsOwnChanges();
    void showTranscriptionInTextView();
    void updateInterface();
    QString text(const char *key) const;

    std::optional<CorvanDictation> m_currentDictation;
    QDTypedQuery<CorvanDictationResult> m_viewQuery;
    std::optional<CorvanDictation> m_fetchedDictation;
    std::optional<CorvanDictation> m_editedDictation;
    QPointer<MetablobDataObject> m_noteMetablobDataObject;
    std::optional<CorvanMetablob> m_fetchedMetablob;
    std::optional<CorvanMetablob> m_editedMetablob;
    quint64 m_transcriptionSubviewMode = NoTranscriptionView;
    bool m_showingTranscription = false;

    AudioPlaybackViewController *m_audioPlayback = nullptr;
    KRPopUpButton *m_statusButton = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QPushButton *m_staffButton = nullptr;
    QLabel *m_staffLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_createdLabel = nullptr;
    QLabel *m_modifiedLabel = nullptr;
    QLabel *m_noDictationLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_pageView = nullptr;
    QStackedWidget *m_mediaSpace = nullptr;
    QWidget *m_audioTranscriptionView = nullptr;
    QWidget *m_pdfTranscriptionView = nullptr;
    QWidget *m_nonTranscriptionView = nullptr;
};
