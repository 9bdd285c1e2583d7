/*
 * Runs a screen on which a dictation's recording or scanned page is transcribed. Choosing a
 * dictation starts a query for its row and loads its media item through a MetablobDataObject; both
 * answers arrive later through callbacks. For each of the two records a fetched copy (the row as
 * last read or written) and an edited copy are held: differences between them mean unsaved work,
 * and the fetched copy is handed to the update as its guard. Typed text goes into the edited media
 * item and is written on leaving, while status and staff are written when picked. Change signals
 * lead back to updateInterface, which redraws the labels and buttons.
 */
#include "chart/DictationEditorViewController.h"

#include "access/CorvanDictationResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanQueries.h"
#include "chart/AudioPlaybackViewController.h"
#include "chart/ChartPreferences.h"
#include "database/QDTransactionScope.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/StaffPicking.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDictationEditor, "corvan.chart.dictationeditor")

namespace {

// A dictation without a status is shown, and stored at its next save, as
// waiting for transcription.
constexpr qint64 pendingTranscriptionStatus = 1;

} // namespace

DictationEditorViewController::DictationEditorViewController(QObject *parent)
    : KRViewController(parent)
{ }

DictationEditorViewController::~DictationEditorViewController()
{
    // The player is created in loadView, so it is null when the view was never built. It is a
    // child of this controller, and QObject deletes children only after this body has run, so the
    // pointer is still valid here.
    if (m_audioPlayback)
        m_audioPlayback->setCurrentAudioAsset(QUrl());
}

QString DictationEditorViewController::text(const char *key) const
{
    // Without a string table the key itself is shown, so a label is never blank for that reason.
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode())
                   : QString::fromLatin1(key);
}

// Builds the widgets first, connects the signals to updateInterface after that, and draws the
// first state last. That order matters because updateInterface checks only m_statusLabel, the
// first widget made here, before it uses the others.
void DictationEditorViewController::loadView()
{
    QWidget *view = this->view();
    auto *layout = new QVBoxLayout(view);
    auto *top = new QHBoxLayout;
    m_statusLabel = plainLabel(view);
    m_statusButton = create<KRPopUpButton>(view);
    m_statusButton->setAction(KRPopUpButton::Action::None);
    m_statusButton->setRemovesNullItemIfNotSelected(false);
    m_statusButton->loadDictationStatusType();
    connect(m_statusButton, &KRPopUpButton::itemPicked, this,
            &DictationEditorViewController::dictationStatusSelectionDidChange);
    m_staffLabel = plainLabel(view);
    m_staffButton = new QPushButton(view);
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    top->addWidget(m_statusLabel);
    top->addWidget(m_statusButton, 1);
    top->addSpacing(12);
    top->addWidget(m_staffLabel);
    top->addWidget(m_staffButton, 1);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    // The three pages share one place, and setTranscriptionSubviewMode brings one of them forward
    // by its pointer, so a page must have been added to this stack before it can be shown.
    m_mediaSpace = new QStackedWidget(view);
    m_nonTranscriptionView = new QWidget(m_mediaSpace);
    // Without a dictation the whole editor would be blank: this says why.
    auto *noneLayout = new QVBoxLayout(m_nonTranscriptionView);
    m_noDictationLabel = plainLabel(m_nonTranscriptionView);
    m_noDictationLabel->setAlignment(Qt::AlignCenter);
    m_noDictationLabel->setForegroundRole(QPalette::PlaceholderText);
    noneLayout->addWidget(m_noDictationLabel);
    m_pdfTranscriptionView = new QWidget(m_mediaSpace);
    auto *pdfLayout = new QVBoxLayout(m_pdfTranscriptionView);
    m_pageView = new QLabel(m_pdfTranscriptionView);
    m_pageView->setAlignment(Qt::AlignCenter);
    m_pageView->setMinimumSize(240, 300);
    pdfLayout->addWidget(m_pageView, 1);
    m_audioTranscriptionView = new QWidget(m_mediaSpace);
    auto *audioLayout = new QVBoxLayout(m_audioTranscriptionView);
    m_audioPlayback = create<AudioPlaybackViewController>();
    m_audioPlayback->setParent(this);
    audioLayout->addWidget(m_audioPlayback->view());
    m_hintLabel = plainLabel(m_audioTranscriptionView);
    m_hintLabel->setWordWrap(true);
    audioLayout->addWidget(m_hintLabel);
    audioLayout->addStretch(1);
    m_mediaSpace->addWidget(m_nonTranscriptionView);
    m_mediaSpace->addWidget(m_pdfTranscriptionView);
    m_mediaSpace->addWidget(m_audioTranscriptionView);
    m_textView = new QPlainTextEdit(view);
    // Room for a typed line of a letter beside the player, however small
    // the window first opens.
    m_textView->setMinimumWidth(m_textView->fontMetrics().averageCharWidth() * 50);
    // Key presses in the text view pass through eventFilter first, so the player can be worked
    // without leaving the text.
    m_textView->installEventFilter(this);
    // textChanged is also emitted when the program sets the text. The flag keeps
    // showTranscriptionInTextView from feeding the text it is just showing back in as if it had
    // been typed.
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showingTranscription)
            setTranscriptionString(m_textView->toPlainText());
    });
    middle->addWidget(m_mediaSpace, 1);
    middle->addWidget(m_textView, 2);
    layout->addLayout(middle, 1);

    m_createdLabel = plainLabel(view);
    m_modifiedLabel = plainLabel(view);
    layout->addWidget(m_createdLabel);
    layout->addWidget(m_modifiedLabel);

    connect(m_audioPlayback, &AudioPlaybackViewController::audioIsPlayingChanged, this,
            &DictationEditorViewController::updateInterface);
    connect(this, &DictationEditorViewController::fetchedDictationChanged, this,
            &DictationEditorViewController::updateInterface);
    connect(this, &DictationEditorViewController::editedMetablobChanged, this,
            &DictationEditorViewController::updateInterface);
    // Staff names on the button and in the created and modified lines are looked up in this shared
    // list, so they have to be drawn again when it changes.
    connect(&Globals::sharedInstance(), &Globals::allStaffRowsChanged, this,
            &DictationEditorViewController::updateInterface);
    setTranscriptionSubviewMode(NoTranscriptionView);
    updateTranscriptionSubview();
    updateInterface();
}

void DictationEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class has to take the new code first, because the strings drawn by updateInterface
    // are looked up with currentLanguageCode().
    KRViewController::setCurrentLanguageCode(languageCode);
    updateInterface();
}

// --- Derived values -------------------------------------------------------

QString DictationEditorViewController::transcriptionString() const
{
    return m_editedMetablob && m_editedMetablob->transcription ? *m_editedMetablob->transcription : QString();
}

void DictationEditorViewController::setTranscriptionString(const QString &text)
{
    // Without a loaded media item there is nothing to hold the text, so it is dropped; the text
    // view is read-only in that state.
    if (!m_editedMetablob)
        return;
    // An emptied text is stored as an empty text, not as none.
    const QString stored = text.isNull() ? QStringLiteral("") : text;
    // An absent transcription is not equal to an empty one: nullopt against "" goes on and counts
    // as an edit, while "" against "" stops here.
    if (m_editedMetablob->transcription == stored)
        return;
    m_editedMetablob->transcription = stored;
    // When the call comes from typing, the view already holds this text and is left alone. It is
    // refilled only when another caller sets the transcription.
    if (m_textView && m_textView->toPlainText() != stored)
        showTranscriptionInTextView();
    emit transcriptionStringChanged();
    emit canAcceptChanged();
}

QString DictationEditorViewController::createdString() const
{
    if (!m_fetchedDictation)
        return QString();
    const CorvanDictation &record = *m_fetchedDictation;
    // A missing date is passed on as an invalid QDateTime and a staff list not yet loaded as an
    // empty one. No string from the helper becomes an empty label.
    return KRDataToString::createdOnCreatedByStringForCreationDate(
               record.dateCreated ? record.dateCreated->toLocalDateTime() : QDateTime(), record.createdBy,
               record.rowID, currentLanguageCode(),
               Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()))
        .value_or(QString());
}

QString DictationEditorViewController::modifiedString() const
{
    if (!m_fetchedDictation)
        return QString();
    const CorvanDictation &record = *m_fetchedDictation;
    return KRDataToString::modifiedOnModifiedByStringForModificationDate(
               record.dateModified ? record.dateModified->toLocalDateTime() : QDateTime(), record.modifiedBy,
               std::nullopt, currentLanguageCode(),
               Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()))
        .value_or(QString());
}

std::optional<QString> DictationEditorViewController::staffButtonTitle() const
{
    if (!m_editedDictation)
        return std::nullopt;
    // A staff ID for which no label is found, for instance before the staff rows are loaded, falls
    // through to the same title as no choice at all.
    if (m_editedDictation->pendingStaffID) {
        if (const std::optional<QString> label =
                Globals::sharedInstance().labelForStaffWithRowID(*m_editedDictation->pendingStaffID))
            return label;
    }
    return text("selectStaffTitle");
}

std::optional<QString> DictationEditorViewController::audioPlaybackControlString() const
{
    // The hint depends on there being a recording to play, not on the page shown. The part about
    // the arrow keys is added only during playback, since eventFilter takes those keys only then.
    if (!m_noteMetablobDataObject || m_noteMetablobDataObject->movieAsset().isEmpty())
        return std::nullopt;
    QString hint = text("whileTypingPlayPauseWithControlSpacebarLabel");
    if (m_audioPlayback && m_audioPlayback->audioIsPlaying())
        hint += QStringLiteral("  -  ") + text("stepForwardBackWithRightLeftArrowLabel");
    return hint;
}

bool DictationEditorViewController::canAccept() const
{
    // Both records must be loaded and the dictation must have a status and a media item before
    // changes can be accepted. After that, one difference between an edited copy and its fetched
    // copy is enough.
    if (!m_editedDictation || !m_editedMetablob || !m_editedDictation->pendingStatus
        || !m_editedDictation->metablobID)
        return false;
    return m_editedDictation != m_fetchedDictation || m_editedMetablob != m_fetchedMetablob;
}

// --- Choosing a dictation ---------------------------------------------------

void DictationEditorViewController::setCurrentDictation(const std::optional<CorvanDictation> &dictation)
{
    // Two dictations count as the same only by a row ID that is present, so one without an ID
    // takes the full path below.
    if (dictation && m_currentDictation && dictation->rowID
        && dictation->rowID == m_currentDictation->rowID) {
        // The list re-ran its query: the same dictation, nothing to save or load.
        m_currentDictation = dictation;
        return;
    }
    // This has to come before anything is replaced: it works on the fetched and edited media item,
    // which setNoteMetablobDataObject clears further down.
    saveTranscriptionBeforeLeaving();
    m_currentDictation = dictation;
    // The empty fetched copy is also a mark: dictationRowsDidUpdate treats the next row as a first
    // arrival and takes its status and staff, instead of keeping those edited here.
    m_fetchedDictation.reset();
    if (dictation && dictation->rowID) {
        startViewQuery(*dictation->rowID);
    } else {
        m_viewQuery = QDTypedQuery<CorvanDictationResult>();
        m_editedDictation.reset();
    }
    const std::optional<qint32> metablobID = dictation ? dictation->metablobID : std::nullopt;
    if (!metablobID) {
        // No media item clears the page, the player and the text at once, through
        // metablobDataObjectDidUpdate(nullptr). When the new dictation has the same media item as
        // the last, neither branch runs and the loaded object and its text stay.
        setNoteMetablobDataObject(nullptr);
    } else if (!m_noteMetablobDataObject || m_noteMetablobDataObject->metablobRowID() != metablobID) {
        auto *model = create<MetablobDataObject>(this);
        model->setDelegate(this);
        // The object becomes the current one before it is told to load, because
        // metablobDataObjectDidUpdate ignores answers from an object that is not current.
        setNoteMetablobDataObject(model);
        model->loadWithMetablobRowID(metablobID);
    }
    emit currentDictationChanged();
    emit fetchedDictationChanged();
    emit canAcceptChanged();
}

bool DictationEditorViewController::saveTranscriptionBeforeLeaving()
{
    // Each pass tries the save again. A refused save is first answered by reading the row: if it
    // had changed, the loop retries with the new row as guard and no failure alert. If the row is
    // unchanged or unreadable, the user decides, and only the first button leads to another pass.
    for (;;) {
        // Fetched anew on each pass, so that a retry does not depend on the instance the failed
        // attempt used.
        CorvanQueries *queries = queriesInstance();
        if (saveEditedMetablobToDatabaseWithQueries(queries))
            return true;
        if (rebaseOnStoredMetablob(queries))
            continue;
        AlertPresenter::Alert alert;
        alert.messageText = text("executionErrorTitle");
        alert.informativeText = text("transcriptionNotSavedAlert");
        alert.buttonTitles = {text("tryAgainLabel"), text("discardLabel")};
        if (AlertPresenter::shared().runModal(alert) != AlertPresenter::FirstButtonReturn)
            return false;
    }
}

bool DictationEditorViewController::rebaseOnStoredMetablob(CorvanQueries *queries)
{
    if (!queries || !m_fetchedMetablob || !m_editedMetablob || !m_fetchedMetablob->rowID)
        return false;
    QDError error;
    const auto rows = queries->typedMetablobWithRowID(m_fetchedMetablob->rowID, false).execute(&error);
    if (!rows || rows->size() != 1 || !rows->first()->metablob())
        return false;
    const CorvanMetablob stored = *rows->first()->metablob();
    // An unchanged row means the save failed for another reason. Returning false here sends the
    // caller on to its alert instead of retrying the same update without end.
    if (stored == *m_fetchedMetablob)
        return false;
    // Another workstation changed the media item after it was read here.
    // The text typed here goes over the row as it is now; when the other
    // workstation changed the transcription too, only if the user says so.
    const bool theirText = stored.transcription != m_fetchedMetablob->transcription
                           && stored.transcription != m_editedMetablob->transcription;
    // Starting from the stored row keeps the other workstation's changes to the remaining fields;
    // only the transcription is laid over it. If the user takes the other text, both copies end up
    // equal and the caller's next save succeeds without writing.
    CorvanMetablob working = stored;
    if (!theirText || userKeepsOwnChanges())
        working.transcription = m_editedMetablob->transcription;
    m_fetchedMetablob = stored;
    m_editedMetablob = working;
    return true;
}

void DictationEditorViewController::dictationRowsDidUpdate(
    const QList<std::shared_ptr<const CorvanDictationResult>> &rows)
{
    // Anything but exactly one readable row, such as a deleted dictation, leaves nothing to edit:
    // both copies are emptied, and updateInterface then disables the status and staff buttons.
    if (rows.size() != 1 || !rows.first()->record()) {
        m_fetchedDictation.reset();
        m_editedDictation.reset();
        emit fetchedDictationChanged();
        emit canAcceptChanged();
        updateInterface();
        return;
    }
    // Remembered before the update and given back after it, so that a row arriving in the middle
    // of typing does not move the keyboard focus. Only a widget in this view's window is given the
    // focus again.
    QWidget *focused = QApplication::focusWidget();
    const CorvanDictation arrived = *rows.first()->record();
    // setCurrentDictation empties the fetched copy, so a value here means that a row of this same
    // dictation was already shown.
    const bool refresh = m_fetchedDictation.has_value();
    CorvanDictation working = arrived;
    if (refresh && m_editedDictation) {
        // A refresh (after a save here, or a change at another workstation)
        // keeps the status and staff member this editor works with; another
        // workstation's shows when the dictation is chosen again.
        working.pendingStatus = m_editedDictation->pendingStatus;
        working.pendingStaffID = m_editedDictation->pendingStaffID;
    }
    m_fetchedDictation = arrived;
    m_editedDictation = working;
    // Only a first arrival sets the button. Since the save reads the status back from the button,
    // a row without one gets tag 1 selected here, and the next save finds 1 against none and
    // writes it.
    if (!refresh)
        m_statusButton->selectItemWithTag(arrived.pendingStatus.value_or(pendingTranscriptionStatus));
    if (focused && view() && view()->window()->isAncestorOf(focused))
        focused->setFocus();
    emit fetchedDictationChanged();
    emit canAcceptChanged();
    updateInterface();
}

bool DictationEditorViewController::userKeepsOwnChanges()
{
    AlertPresenter::Alert alert;
    alert.messageText = text("dictationChangedElsewhereAlert");
    alert.buttonTitles = {text("keepMyChangesLabel"), text("takeTheirChangesLabel")};
    return AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn;
}

void DictationEditorViewController::setNoteMetablobDataObject(MetablobDataObject *dataObject)
{
    // Deletion is put off to the event loop, since this may be running while the old object is
    // still in use. A late answer from it fails the comparison in metablobDataObjectDidUpdate.
    if (m_noteMetablobDataObject && m_noteMetablobDataObject != dataObject)
        m_noteMetablobDataObject->deleteLater();
    m_noteMetablobDataObject = dataObject;
    m_fetchedMetablob.reset();
    // The working copy is the previous media item's (its text was saved on
    // leaving it): kept, it would be saved against nothing, or over the new
    // media item, before the new one has arrived.
    if (m_editedMetablob) {
        m_editedMetablob.reset();
        showTranscriptionInTextView();
        emit editedMetablobChanged();
    }
    // With null this clears the screen. With a new object whose rows have not arrived it returns
    // early, and the object's own callback finishes the work later.
    metablobDataObjectDidUpdate(dataObject);
}

// Called both by the media object when its rows change and directly by setNoteMetablobDataObject.
// It merges the arrived row with the text typed here, then brings the page, the player, the
// visible page of the stack and the text up to date.
void DictationEditorViewController::metablobDataObjectDidUpdate(MetablobDataObject *dataObject)
{
    if (dataObject != m_noteMetablobDataObject)
        return;
    if (!dataObject) {
        m_fetchedMetablob.reset();
        m_editedMetablob.reset();
        if (m_pageView)
            m_pageView->clear();
        m_audioPlayback->setCurrentAudioAsset(QUrl());
        updateTranscriptionSubview();
        showTranscriptionInTextView();
        emit editedMetablobChanged();
        emit canAcceptChanged();
        return;
    }
    const std::optional<CorvanMetablob> arrived = dataObject->fetchedMetablob();
    // The media row and its blob are both needed; until the two are there, the screen stays as it
    // is.
    if (!arrived || !dataObject->fetchedCorvanBlob())
        return;
    const std::optional<CorvanMetablob> previous = m_fetchedMetablob;
    CorvanMetablob working = *arrived;
    bool showArrivedText = true;
    // There is something to merge only when an earlier version was read and is being edited.
    // Otherwise the arrived row is taken whole.
    if (previous && m_editedMetablob) {
        const bool theirs = arrived->transcription != previous->transcription;
        const bool mine = m_editedMetablob->transcription != previous->transcription;
        // Read as "A": with "AB" typed and "A" arriving, the typed text stays. With nothing typed
        // and "AC" arriving, "AC" is shown without a question. With "AB" typed and "AC" arriving,
        // the user chooses. The question is the last operand, so it is asked only when both sides
        // changed the text and differ.
        if (!theirs
            || (mine && m_editedMetablob->transcription != arrived->transcription && userKeepsOwnChanges())) {
            working.transcription = m_editedMetablob->transcription;
            showArrivedText = false;
        }
    }
    // The arrived row becomes the guard even when the typed text is kept. The next save is then
    // compared with the row as it stands now, and the typed text still differs from it and counts
    // as unsaved.
    m_fetchedMetablob = arrived;
    m_editedMetablob = working;
    if (showArrivedText || !m_textView || m_textView->toPlainText() != transcriptionString())
        showTranscriptionInTextView();
    if (m_pageView) {
        const QImage page = dataObject->bestImage();
        m_pageView->setPixmap(page.isNull()
                                  ? QPixmap()
                                  : QPixmap::fromImage(page).scaled(m_pageView->size(), Qt::KeepAspectRatio,
                                                                    Qt::SmoothTransformation));
    }
    m_audioPlayback->setCurrentAudioAsset(dataObject->movieAsset());
    updateTranscriptionSubview();
    emit editedMetablobChanged();
    emit transcriptionStringChanged();
    emit canAcceptChanged();
}

void DictationEditorViewController::showTranscriptionInTextView()
{
    if (!m_textView)
        return;
    m_showingTranscription = true;
    const QString shown = transcriptionString();
    // Setting equal text again would reset the undo history and the caret, so the view is left
    // alone when it already shows the text.
    if (m_textView->toPlainText() != shown) {
        const int caret = m_textView->textCursor().position();
        m_textView->setPlainText(shown);
        QTextCursor cursor = m_textView->textCursor();
        // The caret keeps its position where the new text is long enough: at 40 in a text of 25
        // characters it goes to the end, 25. A position past the end would be refused by
        // QTextCursor.
        cursor.setPosition(std::min<int>(caret, int(shown.size())));
        m_textView->setTextCursor(cursor);
    }
    // Typing is possible only while there is a working copy to receive it, so nothing can be typed
    // between two media items.
    m_textView->setReadOnly(!m_editedMetablob);
    m_showingTranscription = false;
}

void DictationEditorViewController::updateTranscriptionSubview()
{
    quint64 mode = NoTranscriptionView;
    if (m_noteMetablobDataObject && m_noteMetablobDataObject->isCorvanPDFType())
        mode = PDFTranscriptionView;
    else if (m_noteMetablobDataObject && m_noteMetablobDataObject->isCorvanAudioType())
        mode = AudioTranscriptionView;
    setTranscriptionSubviewMode(mode);
}

void DictationEditorViewController::setTranscriptionSubviewMode(quint64 mode)
{
    m_transcriptionSubviewMode = mode;
    // Before loadView there is only the mode to remember; the widgets are set up when the view is
    // built.
    if (!m_mediaSpace)
        return;
    QWidget *shown = mode == PDFTranscriptionView     ? m_pdfTranscriptionView
                     : mode == AudioTranscriptionView ? m_audioTranscriptionView
                                                      : m_nonTranscriptionView;
    m_mediaSpace->setCurrentWidget(shown);
    // The text view is hidden along with the media, so with nothing to transcribe only the page
    // for that case fills the middle.
    m_textView->setVisible(mode != NoTranscriptionView);
}

// --- Connection --------------------------------------------------------------

void DictationEditorViewController::refreshInterface()
{
    if (!m_currentDictation || !m_currentDictation->rowID)
        return;
    // The fetched copy is kept, unlike in setCurrentDictation, so the answer counts as a refresh
    // and the status and staff edited here survive it.
    startViewQuery(*m_currentDictation->rowID);
}

void DictationEditorViewController::startViewQuery(qint32 dictationRowID)
{
    CorvanQueries *queries = queriesInstance();
    // Assigning replaces the query for the previous row. Without a connection an empty query takes
    // its place.
    m_viewQuery = queries ? queries->typedDictationWithRowID(dictationRowID, false)
                          : QDTypedQuery<CorvanDictationResult>();
    // Attached before start(), so that the first rows already find their handler.
    m_viewQuery.onUpdate(this, [this](const auto &rows, const QDError &) { dictationRowsDidUpdate(rows); });
    m_viewQuery.start();
}

void DictationEditorViewController::resetPanel()
{
    // Going through the normal change of dictation means that typed text is saved, or the user
    // asked about it, before the panel empties.
    setCurrentDictation(std::nullopt);
}

// --- Status and staff ----------------------------------------------------------

void DictationEditorViewController::dictationStatusSelectionDidChange()
{
    saveEditedDictationToDatabaseWithQueries(queriesInstance());
}

void DictationEditorViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender || !m_editedDictation)
        return;
    // The picker may answer after this controller is gone; the QPointer is then null and the
    // answer is dropped.
    QPointer<DictationEditorViewController> self(this);
    StaffPicking::pickActive(sender, std::optional<qint64>(m_editedDictation->pendingStaffID),
                             [self](const std::optional<CorvanStaff> &staff) {
                                 if (self)
                                     self->setPendingStaff(staff ? staff->rowID : std::nullopt);
                             });
}

void DictationEditorViewController::setPendingStaff(std::optional<qint32> staffRowID)
{
    if (!m_editedDictation)
        return;
    // No staff member clears the field, and that too is saved at once.
    m_editedDictation->pendingStaffID = staffRowID;
    saveEditedDictationToDatabaseWithQueries(queriesInstance());
    emit canAcceptChanged();
    updateInterface();
}

// --- Saving --------------------------------------------------------------------

bool DictationEditorViewController::saveEditedDictationToDatabaseWithQueries(CorvanQueries *queries)
{
    // Nothing loaded counts as saved, while only one of the two copies present counts as a
    // failure, because an update needs both the old and the new row.
    if (!m_editedDictation && !m_fetchedDictation)
        return true;
    if (!m_editedDictation || !m_fetchedDictation || !queries)
        return false;
    // The button is the source of the status, so it is read at each save. A tag of 1 is stored as
    // 1; 0 or less is stored as no status.
    const qint64 tag = m_statusButton ? m_statusButton->selectedTag() : 0;
    m_editedDictation->pendingStatus = tag > 0 ? std::optional<qint32>(qint32(tag)) : std::nullopt;
    // A rejected record is not written, but the edited copy keeps its values.
    if (!RecordValidation::validate(*m_editedDictation))
        return false;
    if (m_editedDictation == m_fetchedDictation)
        return true;
    const std::optional<CorvanDictation> stored =
        queries->updateExistingDictation(*m_fetchedDictation, *m_editedDictation);
    if (!stored)
        return false;
    // The row as written is what the next save is guarded by: a second
    // change made before the refresh arrives would otherwise be refused.
    m_fetchedDictation = *stored;
    m_editedDictation = *stored;
    emit fetchedDictationChanged();
    return true;
}

bool DictationEditorViewController::saveEditedMetablobToDatabaseWithQueries(CorvanQueries *queries)
{
    if (!m_editedMetablob && !m_fetchedMetablob)
        return true;
    // Tested before the connection, so text that was not changed can be left without a question
    // even when there is no database to write to.
    if (m_editedMetablob == m_fetchedMetablob)
        return true;
    if (!m_editedMetablob || !m_fetchedMetablob || !queries)
        return false;
    const std::optional<CorvanMetablob> stored =
        queries->updateExistingMetablob(*m_fetchedMetablob, *m_editedMetablob);
    if (!stored)
        return false;
    // The row now holds what was typed; a later save is guarded by it.
    m_fetchedMetablob = *stored;
    m_editedMetablob = *stored;
    return true;
}

void DictationEditorViewController::saveEdits()
{
    CorvanQueries *queries = queriesInstance();
    saveEditedDictationToDatabaseWithQueries(queries);
    saveEditedMetablobToDatabaseWithQueries(queries);
}

// Puts both saves under one scope, so that the two rows are written together or not at all.
// Without a connection it reports failure even when nothing was edited.
bool DictationEditorViewController::saveChangesToDatabase()
{
    CorvanQueries *queries = queriesInstance();
    bool saved = false;
    if (queries) {
        QDTransactionScope scope(*queries);
        // The two results are kept in variables so that the second save is attempted even when the
        // first fails.
        const bool dictationSaved = saveEditedDictationToDatabaseWithQueries(queries);
        const bool metablobSaved = saveEditedMetablobToDatabaseWithQueries(queries);
        // Success needs both saves, and a commit if the scope is active; when it is not, there is
        // nothing to commit here and the two results decide alone.
        saved = dictationSaved && metablobSaved && (!scope.isActive() || scope.commit());
        if (!saved)
            scope.rollback();
    }
    // The alert waits until the scope has ended, so no transaction stays open while the dialog
    // waits for the user.
    if (!saved) {
        AlertPresenter::Alert alert;
        alert.messageText = text("executionErrorTitle");
        alert.informativeText = text("commandCouldNotBeCompleted");
        AlertPresenter::shared().runModal(alert);
    }
    return saved;
}

void DictationEditorViewController::showDictationAutoSavedAlert()
{
    ChartPreferences &preferences = ChartPreferences::shared();
    if (preferences.transcriptionAutosaveAlertSuppressPreference())
        return;
    AlertPresenter::Alert alert;
    alert.messageText = text("transcriptionsAreAutosavedTitle");
    alert.informativeText = text("transcriptionsAreAutosavedAlert");
    alert.style = AlertPresenter::Style::Informational;
    // The answer carries the state of the check box, and only a ticked box is stored; otherwise
    // the message appears again next time.
    const AlertPresenter::Answer answer =
        AlertPresenter::shared().runModalWithCheckBox(alert, text("doNotShowThisMessageAgainAlert"));
    if (answer.suppressionButtonChecked)
        preferences.setTranscriptionAutosaveAlertSuppressPreference(true);
}

// --- Keys ------------------------------------------------------------------------

bool DictationEditorViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Control-Space plays and pauses; while it plays, the arrows step
        // the recording instead of the caret.
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
            m_audioPlayback->togglePlayback();
            // Returning true ends the event here, so no space is typed into the transcription.
            return true;
        }
        // Only the plain moves of the caret (a character, or to the line's
        // end): with Shift they select, with Control or Alt they move by
        // words, and those stay the text's.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = held == Qt::NoModifier;
        // End and Home are also taken with Control or Meta held alone, so Control-End steps
        // forward during playback, while Shift-End still selects text.
        const bool toLineEnd = plain || held == Qt::ControlModifier || held == Qt::MetaModifier;
        if (m_audioPlayback->audioIsPlaying()) {
            if ((plain && key->key() == Qt::Key_Right) || (toLineEnd && key->key() == Qt::Key_End)) {
                m_audioPlayback->stepForward();
                return true;
            }
            if ((plain && key->key() == Qt::Key_Left) || (toLineEnd && key->key() == Qt::Key_Home)) {
                m_audioPlayback->stepBackward();
                return true;
            }
        }
    }
    // Everything not taken above goes on to the base class, including bare arrow keys while the
    // recording is stopped.
    return KRViewController::eventFilter(watched, event);
}

void DictationEditorViewController::updateInterface()
{
    // The language can be set before the view is built, and there are no widgets to fill then.
    if (!m_statusLabel)
        return;
    m_statusLabel->setText(text("stateLabel"));
    m_staffLabel->setText(text("staffLabel"));
    const std::optional<QString> staff = staffButtonTitle();
    m_staffButton->setText(staff.value_or(text("selectStaffTitle")));
    // Status and staff can be changed only once the dictation's row has arrived, since the edited
    // copy is what receives them.
    m_staffButton->setEnabled(m_editedDictation.has_value());
    m_statusButton->setEnabled(m_editedDictation.has_value());
    m_createdLabel->setText(createdString());
    m_modifiedLabel->setText(modifiedString());
    m_hintLabel->setText(audioPlaybackControlString().value_or(QString()));
    // The message depends on the chosen dictation, not on its media: a dictation with neither PDF
    // nor audio shows the same page with an empty label.
    m_noDictationLabel->setText(m_currentDictation ? QString() : text("noDictationSelectedLabel"));
}
