#pragma once

#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"
#include "uicontrols/DatePopoverController.h"
#include "uipreview/PreviewPanel.h"
#include "uipreview/PreviewPanelDelegate.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class MediaFileItem;
class PersonSmallContactViewController;
class KRImageView;
class QLabel;
class QPushButton;
class QStackedWidget;

// The sheet that captures one new history entry in two steps: first a voice
// recording or a typed note, then the captured entry with its date, staff
// member and location, which the user can preview. It writes nothing: the
// history import panel runs it and, on Accept, takes its item over.
class PatientEventEntryPanelController : public KRWindowController,
                                         public PreviewPanelDataSource,
                                         public PreviewPanelDelegate
{
    Q_OBJECT

public:
    static QString windowNibIdentifier() { return QStringLiteral("PatientEventEntryPanelController"); }

    // The voice recorder and the logged-in user's staff record are asked of
    // ChartHost; without a recorder the recording step is not offered.
    explicit PatientEventEntryPanelController(QObject *parent = nullptr);
    ~PatientEventEntryPanelController() override;

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    // The base class's sheet; with a default note the transcription sheet
    // opens on it at once, filled with the note.
    void runSheetForWindow(QWidget *parent, CompletionBlock block) override;

    MediaFileItem *mediaFileItem() const;
    // Hands the item over (the caller becomes its owner); a new one is made
    // at the next reset.
    MediaFileItem *takeMediaFileItem();
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    std::optional<CorvanPerson> fetchedPerson() const;
    const std::optional<QString> &defaultTranscription() const { return m_defaultTranscription; }
    void setDefaultTranscription(const std::optional<QString> &note) { m_defaultTranscription = note; }

    // A fetched chart, an item with a date, and a file or a transcription.
    bool canAccept() const override;
    QString dateButtonTitle() const;
    QString staffButtonTitle() const;
    QString locationButtonTitle() const;
    QImage capturedImage() const;
    // 1 or 2.
    int currentStep() const;

    void showVoiceRecordingPanel();
    void showTranscriptionPanel();
    void showPersonPickerPanel();
    void showDatePickerPopover(QWidget *sender);
    void togglePreviewPanel();

    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;
    // While the preview shows the entry, the space bar in it closes it
    // again, as on the sheet; the preview's own keys (Escape) stay its own,
    // so that they never reach the sheet and cancel the entry.
    bool handleEvent(PreviewPanel *panel, QEvent *event) override;
    // The captured file's icon on the screen; empty while it is not shown.
    QRect sourceFrameOnScreenForPreviewItem(PreviewPanel *panel, PreviewItem *item) override;

    QPushButton *recordingButton() const { return m_recordingButton; }
    QPushButton *noteButton() const { return m_noteButton; }
    DatePopoverController *datePopover() const { return m_datePopover; }
    // The captured entry's icon; the space bar on it previews the entry.
    KRImageView *capturedFileView() const { return m_capturedFileView; }

signals:
    void mediaFileItemChanged();

protected:
    void loadWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void newItem();
    void showStep(int step);
    void updateControls();

    QPointer<MediaFileItem> m_item;
    std::optional<CorvanPerson> m_currentPerson;
    std::optional<QString> m_defaultTranscription;
    QImage m_noDocumentImage;
    QPointer<PersonSmallContactViewController> m_pane;
    QPointer<DatePopoverController> m_datePopover;
    QStackedWidget *m_steps = nullptr;
    QLabel *m_titleLabel = nullptr;
    KRImageView *m_capturedFileView = nullptr;
    QList<QLabel *> m_labels;
    QPushButton *m_recordingButton = nullptr;
    QPushButton *m_noteButton = nullptr;
    QPushButton *m_recordAgainButton = nullptr;
    QPushButton *m_noteAgainButton = nullptr;
    QPushButton *m_dateButton = nullptr;
    QLabel *m_staffValue = nullptr;
    QLabel *m_locationValue = nullptr;
};
