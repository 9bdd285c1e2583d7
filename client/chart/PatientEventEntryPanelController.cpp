/*
 * Builds one history entry in a MediaFileItem that the panel holds until it is taken over. A
 * recording or a note fills the item in a completion callback, which then shows step 2;
 * updateControls redraws the controls from the item, and canAcceptChanged tells listeners to ask
 * canAccept again. The controls exist once loadWindow has run, while the item exists from
 * construction. After takeMediaFileItem there is no item until the next resetPanel, so the methods
 * allow for a null one. The shared preview panel borrows the item and has to let go of it before
 * it is replaced.
 */
#include "chart/PatientEventEntryPanelController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "chart/ChartHost.h"

#include "chart/MediaFileItem.h"
#include "chart/TranscriptionPanelController.h"

#include "contacts/ContactInfoViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/KRImageView.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uicontrols/DatePopoverController.h"
#include "uiimages/ImageResources.h"
#include "uistrings/KRDataToString.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

LocalizedStrings *entryPanelStrings()
{
    return LocalizedStrings::sharedInstance();
}

} // namespace

MediaFileItem *PatientEventEntryPanelController::mediaFileItem() const
{
    return m_item;
}

PatientEventEntryPanelController::PatientEventEntryPanelController(QObject *parent)
    : KRWindowController(parent)
{
    m_noDocumentImage = ImageResources::imageNamed(QStringLiteral("question_document_image"));
    // The item is made here, not in loadWindow, so that it can be read and filled before the
    // window exists.
    newItem();
}

PatientEventEntryPanelController::~PatientEventEntryPanelController()
{
    if (PreviewPanel::sharedPreviewPanelExists()) {
        PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
        // Each role is cleared only if this object still holds it, since another controller may
        // have taken the shared panel over. Left in place, the panel would keep a pointer to a
        // destroyed object.
        if (panel->dataSource() == this)
            panel->setDataSource(nullptr);
        if (panel->delegate() == this)
            panel->setDelegate(nullptr);
    }
}

void PatientEventEntryPanelController::loadWindow()
{
    Window *window = this->window();
    window->setObjectName(windowNibIdentifier());
    // Brings the window's key presses to eventFilter, which handles the space bar in step 2.
    window->installEventFilter(this);
    auto *layout = new QVBoxLayout(window);
    m_titleLabel = boldLabel(window);
    layout->addWidget(m_titleLabel);
    // Keeps the place of the person pane between the title and the steps; the pane itself is
    // created further down.
    auto *paneSpace = new QWidget(window);
    auto *paneLayout = new QVBoxLayout(paneSpace);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(paneSpace);

    m_steps = new QStackedWidget(window);
    // Step 1: how the entry is made.
    auto *step1 = new QWidget(m_steps);
    auto *step1Layout = new QHBoxLayout(step1);
    m_recordingButton = new QPushButton(step1);
    m_noteButton = new QPushButton(step1);
    for (QPushButton *button : {m_recordingButton, m_noteButton}) {
        button->setMinimumHeight(64);
        step1Layout->addWidget(button);
    }
    m_steps->addWidget(step1);
    // Step 2: the entry captured.
    auto *step2 = new QWidget(m_steps);
    auto *step2Layout = new QHBoxLayout(step2);
    // The space bar on the captured file's icon previews it, as on the
    // window.
    m_capturedFileView = new KRImageView(step2);
    m_capturedFileView->setFixedSize(96, 96);
    m_capturedFileView->setAlignment(Qt::AlignCenter);
    step2Layout->addWidget(m_capturedFileView);
    auto *values = new QGridLayout;
    // Rows 0, 1 and 2 are date, staff and location. The keys in setCurrentLanguageCode and the
    // values added to column 1 below follow the same order, so change all three together.
    for (int row = 0; row < 3; ++row) {
        m_labels.append(new QLabel(step2));
        values->addWidget(m_labels.last(), row, 0);
    }
    m_dateButton = new QPushButton(step2);
    m_staffValue = plainLabel(step2);
    m_locationValue = plainLabel(step2);
    values->addWidget(m_dateButton, 0, 1);
    values->addWidget(m_staffValue, 1, 1);
    values->addWidget(m_locationValue, 2, 1);
    auto *again = new QHBoxLayout;
    m_recordAgainButton = new QPushButton(step2);
    m_noteAgainButton = new QPushButton(step2);
    again->addWidget(m_recordAgainButton);
    again->addWidget(m_noteAgainButton);
    values->addLayout(again, 3, 0, 1, 2);
    values->setColumnStretch(1, 1);
    step2Layout->addLayout(values, 1);
    m_steps->addWidget(step2);
    layout->addWidget(m_steps, 1);

    // updateControls and setCurrentLanguageCode take an existing accept button as the sign that
    // the controls are built. Whatever they touch must therefore be created above this call.
    addSheetButtons(layout, {}, "accept");

    m_pane = create<PersonSmallContactViewController>(this);
    paneLayout->addWidget(m_pane->view());
    connect(m_pane, &ContactInfoViewController::personPicked, this,
            [this](const CorvanPerson &person) { setCurrentPerson(person); });
    // canAccept depends on the person the pane has fetched, so a change in the pane can enable or
    // disable the accept button without any change to the item.
    connect(m_pane, &ContactInfoViewController::contactChanged, this, [this] {
        updateControls();
        emit canAcceptChanged();
    });
    for (QPushButton *button : {m_recordingButton, m_recordAgainButton})
        connect(button, &QPushButton::clicked, this,
                &PatientEventEntryPanelController::showVoiceRecordingPanel);
    for (QPushButton *button : {m_noteButton, m_noteAgainButton})
        connect(button, &QPushButton::clicked, this,
                &PatientEventEntryPanelController::showTranscriptionPanel);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    connect(m_capturedFileView, &KRImageView::spacebarPressed, this,
            &PatientEventEntryPanelController::togglePreviewPanel);
    window->resize(460, 320);
    resetPanel();
}

void PatientEventEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class comes first because updateControls, at the end, reads currentLanguageCode()
    // for the date title.
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = entryPanelStrings();
    if (!strings || !acceptButton())
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    m_titleLabel->setText(text("selectChartForPatientHistoryImportTitle"));
    window()->setWindowTitle(text("selectChartForPatientHistoryImportTitle"));
    m_recordingButton->setText(text("recordingLabel"));
    m_recordAgainButton->setText(text("recordingLabel"));
    m_noteButton->setText(text("noteLabel"));
    m_noteAgainButton->setText(text("noteLabel"));
    const char *keys[] = {"dateLabel", "staffLabel", "locationLabel"};
    for (int index = 0; index < m_labels.size() && index < 3; ++index)
        m_labels[index]->setText(text(keys[index]));
    // The date, staff and location texts depend on the language too.
    updateControls();
}

// --- The item -------------------------------------------------------------------------------------

void PatientEventEntryPanelController::newItem()
{
    // The parent test spares an item that has been given another owner. deleteLater keeps the old
    // item valid until the event loop runs again, in case code further up the call stack still
    // uses it.
    if (m_item && m_item->parent() == this)
        m_item->deleteLater();
    m_item = new MediaFileItem(this);
    m_item->setProposedEventDate(QDateTime::currentDateTime());
    // Staff row 1 is the office's own login, never a staff member of an entry.
    const std::optional<CorvanStaff> staff = ChartHost::shared().currentUserStaff();
    // For example, a user with staff row 7 is proposed as the entry's staff member; with row 1, or
    // without a staff record, the sheet shows the title that asks for a staff member.
    if (staff && staff->rowID && *staff->rowID != 1)
        m_item->setProposedStaff(staff);
    connect(m_item, &MediaFileItem::imageVersionChanged, this, [this] {
        updateControls();
        emit canAcceptChanged();
    });
    emit mediaFileItemChanged();
}

MediaFileItem *PatientEventEntryPanelController::takeMediaFileItem()
{
    MediaFileItem *item = m_item;
    if (!item)
        return nullptr;
    // Disconnected first, so that what the new owner does with the item no longer redraws this
    // panel. Clearing the parent then ends Qt's ownership; otherwise the item would be destroyed
    // together with the panel.
    disconnect(item, nullptr, this, nullptr);
    item->setParent(nullptr);
    m_item = nullptr;
    return item;
}

void PatientEventEntryPanelController::resetPanel()
{
    // The preview must not outlive the item it shows.
    if (PreviewPanel::sharedPreviewPanelExists()
        && PreviewPanel::sharedPreviewPanel()->dataSource() == this) {
        PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
        panel->orderOut();
        panel->setDataSource(nullptr);
        if (panel->delegate() == this)
            panel->setDelegate(nullptr);
    }
    // A default note lasts until the next reset, so it has to be set after it. Loading the window
    // counts as a reset too, as loadWindow ends with one.
    m_defaultTranscription.reset();
    // The new item must be in place before the controls are redrawn from it. The current person is
    // left as it is: a reset replaces the entry, not the chart.
    newItem();
    showStep(1);
    updateControls();
}

void PatientEventEntryPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // This is the person asked for; the one that counts for canAccept is the one the pane has
    // fetched, see fetchedPerson.
    m_currentPerson = person;
    if (m_pane)
        m_pane->setCurrentContact(person ? &*person : nullptr);
    updateControls();
    emit canAcceptChanged();
}

std::optional<CorvanPerson> PatientEventEntryPanelController::fetchedPerson() const
{
    const CorvanPerson *fetched = m_pane ? m_pane->fetchedPerson() : nullptr;
    return fetched ? std::optional<CorvanPerson>(*fetched) : std::nullopt;
}

bool PatientEventEntryPanelController::canAccept() const
{
    // The transcription is tested for being present, not for having text, so a present but empty
    // one is enough. Staff and location may be missing.
    return fetchedPerson() && m_item && m_item->proposedEventDate().isValid()
           && (!m_item->fileURL().isEmpty() || m_item->proposedTranscription());
}

QString PatientEventEntryPanelController::dateButtonTitle() const
{
    if (!m_item)
        return QString();
    if (m_item->proposedEventDate().isValid())
        return KRDataToString::mediumStyleDateStringForDate(m_item->proposedEventDate(),
                                                            currentLanguageCode());
    LocalizedStrings *strings = entryPanelStrings();
    return strings ? strings->selectDateTitle() : QString();
}

QString PatientEventEntryPanelController::staffButtonTitle() const
{
    if (!m_item)
        return QString();
    const std::optional<CorvanStaff> &staff = m_item->proposedStaff();
    // A staff record with a missing or empty label is shown as if none were chosen, so that the
    // field is not blank.
    if (staff && staff->label && !staff->label->isEmpty())
        return *staff->label;
    LocalizedStrings *strings = entryPanelStrings();
    return strings ? strings->selectStaffTitle() : QString();
}

QString PatientEventEntryPanelController::locationButtonTitle() const
{
    if (!m_item)
        return QString();
    const std::optional<CorvanLocation> &location = m_item->proposedLocation();
    // A location without a row ID counts as not chosen.
    if (location && location->rowID)
        return KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*location);
    LocalizedStrings *strings = entryPanelStrings();
    return strings ? strings->selectLocationTitle() : QString();
}

QImage PatientEventEntryPanelController::capturedImage() const
{
    QFileIconProvider icons;
    // A file wins over a note. The picture is the system's icon for the file's type, not a view of
    // its content.
    if (m_item && !m_item->fileURL().isEmpty())
        return icons.icon(QFileInfo(m_item->fileURL().toLocalFile())).pixmap(64, 64).toImage();
    if (m_item && m_item->proposedTranscription())
        return ImageResources::iconForFileExtension(QStringLiteral("txt")).pixmap(64, 64).toImage();
    return m_noDocumentImage;
}

int PatientEventEntryPanelController::currentStep() const
{
    // The stack counts from 0 and the steps from 1, so index 1 is step 2. Before the window is
    // loaded the answer is 1.
    return m_steps ? m_steps->currentIndex() + 1 : 1;
}

void PatientEventEntryPanelController::showStep(int step)
{
    if (!m_steps)
        return;
    // Any value other than 2 shows step 1.
    const int index = step == 2 ? 1 : 0;
    // Only the shown step counts for the window's size.
    for (int i = 0; i < m_steps->count(); ++i) {
        // A stacked widget's size hint covers its largest page; the Ignored policy takes the
        // hidden page out of that reckoning.
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_steps->widget(i)->setSizePolicy(policy, policy);
    }
    m_steps->setCurrentIndex(index);
    // The window takes the step's size, keeping its top edge and its
    // horizontal centre.
    Window *window = this->window();
    const QRect before = window->geometry();
    // Makes the layout work out its sizes again after the policy change; otherwise sizeHint could
    // still answer for the step shown before.
    if (window->layout())
        window->layout()->activate();
    const QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
    if (size == before.size())
        return;
    // For example, a window at x 100 and 460 wide that becomes 400 wide moves to 100 + 230 - 200 =
    // 130, so its centre stays at 330. A hidden window has no place to keep and is just resized.
    if (window->isVisible())
        window->setGeometry(
            QRect(QPoint(before.x() + before.width() / 2 - size.width() / 2, before.y()), size));
    else
        window->resize(size);
}

void PatientEventEntryPanelController::updateControls()
{
    if (!acceptButton())
        return;
    const bool canRecord = ChartHost::shared().canRecordVoice();
    m_recordingButton->setEnabled(canRecord);
    m_recordAgainButton->setEnabled(canRecord);
    m_dateButton->setText(dateButtonTitle());
    m_staffValue->setText(staffButtonTitle());
    m_locationValue->setText(locationButtonTitle());
    const QImage image = capturedImage();
    // A null image is passed on unscaled, since Qt warns about scaling one; the view then gets an
    // empty pixmap.
    m_capturedFileView->setPixmap(QPixmap::fromImage(
        image.isNull() ? image : image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    acceptButton()->setEnabled(canAccept());
}

// --- Steps -------------------------------------------------------------------------------------------

void PatientEventEntryPanelController::runSheetForWindow(QWidget *parent, CompletionBlock block)
{
    // The entry sheet is opened first, because the transcription sheet is attached to this panel's
    // window.
    KRWindowController::runSheetForWindow(parent, std::move(block));
    if (!m_defaultTranscription)
        return;
    const std::optional<QString> note = m_defaultTranscription;
    showTranscriptionPanel();
    // Has to follow showTranscriptionPanel, which resets the shared sheet and fills it from the
    // item; set earlier, the note would be overwritten.
    KRWindowController::sharedInstance<TranscriptionPanelController>()->setCorvanStringValue(note);
}

void PatientEventEntryPanelController::showVoiceRecordingPanel()
{
    ChartHost &host = ChartHost::shared();
    if (!host.canRecordVoice())
        return;
    // The recorder may finish after this panel has been destroyed; the guarded pointer is then
    // null and the callback does nothing. The item is tested as well, since it may have been taken
    // over meanwhile.
    QPointer<PatientEventEntryPanelController> self(this);
    host.recordVoice(window(), [self](bool accepted, const QUrl &file) {
        if (!self || !accepted || !self->m_item)
            return;
        self->m_item->setFileURL(file);
        // The recorder handed its file over: it is the entry's own, and
        // goes once the entry is stored.
        self->m_item->setRemovesFileAfterUpload(!file.isEmpty());
        // An entry holds a recording or a note, not both, so a new recording drops the note.
        self->m_item->setProposedTranscription(std::nullopt);
        // An accepted recording without a file leaves the step unchanged, and with the note gone
        // as well the entry cannot be accepted.
        if (!self->m_item->fileURL().isEmpty())
            self->showStep(2);
        self->updateControls();
        emit self->canAcceptChanged();
    });
}

void PatientEventEntryPanelController::showTranscriptionPanel()
{
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    // The sheet is a shared instance and may hold the text of an earlier use, so it is reset
    // before it gets the item's note. A note made before thus comes up again for editing.
    sheet->resetPanel();
    sheet->setCorvanStringValue(m_item ? m_item->proposedTranscription() : std::nullopt);
    QPointer<PatientEventEntryPanelController> self(this);
    sheet->runSheetForWindow(window(), [self, sheet](int code) {
        // Any code other than 1 leaves the item as it was, including a recording made earlier.
        if (!self || code != 1 || !self->m_item)
            return;
        MediaFileItem *item = self->m_item;
        item->setProposedTranscription(sheet->corvanStringValue());
        // A recording made before is dropped; the note is dated now.
        item->setFileURL(QUrl());
        item->setProposedFileName(std::nullopt);
        item->setProposedEventDate(QDateTime::currentDateTime());
        // If the sheet is accepted without a transcription, the item ends up with neither file nor
        // note: the step stays and the accept button is disabled.
        if (item->proposedTranscription())
            self->showStep(2);
        self->updateControls();
        emit self->canAcceptChanged();
    });
}

void PatientEventEntryPanelController::showPersonPickerPanel()
{
    if (m_pane)
        m_pane->showPersonPickerPanel();
}

void PatientEventEntryPanelController::showDatePickerPopover(QWidget *sender)
{
    if (!sender || !m_item)
        return;
    // m_datePopover is used without a test right after this call, which therefore has to leave it
    // set.
    DatePopoverController::requiredDate(m_datePopover, this, false);
    // Set at each opening, so that the popover starts from the item's present date and not from
    // the last one picked.
    m_datePopover->setDateValue(m_item->proposedEventDate());
    QPointer<PatientEventEntryPanelController> self(this);
    m_datePopover->popInAttachedToCenterOfView(sender, [self](int code) {
        if (!self || !self->m_item || !self->m_datePopover || code == KRPopoverController::Cancel)
            return;
        const QDateTime date = self->m_datePopover->selectedDate();
        // An invalid date is ignored and the former one stays, as canAccept requires a valid date.
        if (date.isValid())
            self->m_item->setProposedEventDate(date);
        self->updateControls();
    });
}

// --- Preview ---------------------------------------------------------------------------------------

void PatientEventEntryPanelController::togglePreviewPanel()
{
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    // Closes the preview only when it shows this panel's entry. If it is open for another
    // controller, the code below takes it over instead.
    if (panel->isVisible() && panel->dataSource() == this) {
        panel->orderOut();
        return;
    }
    panel->setDataSource(this);
    panel->setDelegate(this);
    panel->makeKeyAndOrderFront();
    // The panel may already have been open with another source's items, so it is told to ask
    // again.
    panel->reloadData();
}

qsizetype PatientEventEntryPanelController::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    // Uses the same test for content as canAccept: one item with a file or a note, otherwise none.
    return m_item && (!m_item->fileURL().isEmpty() || m_item->proposedTranscription()) ? 1 : 0;
}

// The pointer shares an empty owner, so it has no reference count and deletes nothing. It does not
// keep the item alive either, which is why resetPanel detaches the preview before replacing the
// item. The cast picks the PreviewItem part of the object.
std::shared_ptr<PreviewItem> PatientEventEntryPanelController::previewItemAtIndex(PreviewPanel *, qsizetype)
{
    if (!m_item)
        return nullptr;
    // The panel keeps the item while it lives; it does not own it.
    return std::shared_ptr<PreviewItem>(std::shared_ptr<void>(), static_cast<PreviewItem *>(m_item.data()));
}

bool PatientEventEntryPanelController::handleEvent(PreviewPanel *, QEvent *event)
{
    // The type is tested before the cast to QKeyEvent below, which is valid for key events alone.
    // Returning false leaves the event to the preview panel.
    if (event->type() != QEvent::KeyPress || !window())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Space)
        return false;
    togglePreviewPanel();
    return true;
}

QRect PatientEventEntryPanelController::sourceFrameOnScreenForPreviewItem(PreviewPanel *, PreviewItem *)
{
    // isVisible stays true for a view that is wholly clipped or covered, so the visible region is
    // tested too.
    if (!m_capturedFileView || !m_capturedFileView->isVisible()
        || m_capturedFileView->visibleRegion().isEmpty())
        return QRect();
    return QRect(m_capturedFileView->mapToGlobal(QPoint(0, 0)), m_capturedFileView->size());
}

bool PatientEventEntryPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // The space bar gets here when the window itself receives it, for instance after the focused
    // control has ignored it; a focused button still uses it as a click. In step 1 there is no
    // entry to preview, so the key goes on to the base class.
    if (watched == window() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && currentStep() == 2) {
        togglePreviewPanel();
        return true;
    }
    return KRWindowController::eventFilter(watched, event);
}
