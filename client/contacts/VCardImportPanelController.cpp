/*
 * Runs a vCard import in two stages that share one processing flag, one progress bar and one
 * cancel flag. VCardReading::start reads the cards, and its callbacks drive the progress and fill
 * the list. startImporting then stores the listed rows one by one: importNext queues itself until
 * the rows run out or a cancel is seen, and finishImport settles the transaction. The state of an
 * import lives in a VCardImportRun, kept alive by the queued calls. A cancel during work only sets
 * the flag; the stage that sees it ends the work and closes the panel.
 */
#include "contacts/VCardImportPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactDuplicatesTableViewController.h"
#include "contacts/VCardTableViewController.h"
#include "contacts/VCardTableViewController_DataObject.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

// One import: the rows in displayed order, the ones not yet imported, and
// the transaction (none when the caller's was open already).
struct VCardImportRun
{
    KRDataObjectList rows;
    // Starts as a copy of rows and loses each card that was stored. rows itself stays unchanged,
    // so that next and the total in the summary keep their meaning.
    KRDataObjectList remaining;
    qsizetype next = 0;
    int imported = 0;
    std::unique_ptr<QDTransactionScope> transaction;
};

VCardImportPanelController::VCardImportPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

VCardImportPanelController::~VCardImportPanelController() = default;

void VCardImportPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("VCardImportPanelController"));
    panel->resize(760, 460);
    auto *layout = new QVBoxLayout(panel);
    m_titleLabel = boldLabel(panel);
    layout->addWidget(m_titleLabel);

    m_vCardList = create<VCardTableViewController>(this);
    m_duplicatesList = create<ContactDuplicatesTableViewController>(this);
    auto *split = new QSplitter(Qt::Horizontal, panel);
    split->addWidget(m_vCardList->view());
    split->addWidget(m_duplicatesList->view());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    // The duplicates list always shows the stored contacts that resemble
    // the selected card.
    connect(m_vCardList, &VCardTableViewController::selectedContactChanged, this, [this] {
        const std::optional<CorvanPerson> contact = m_vCardList->selectedContact();
        m_duplicatesList->setCurrentContact(contact ? &*contact : nullptr);
    });
    connect(m_vCardList, &VCardTableViewController::canImportChanged, this,
            &VCardImportPanelController::canImportChanged);
    // canAccept answers with canImport, so each change must also go out under the signal that
    // belongs to canAccept.
    connect(this, &VCardImportPanelController::canImportChanged, this,
            &VCardImportPanelController::canAcceptChanged);

    m_progressBar = new QProgressBar(panel);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    // The bar shows running work only.
    m_progressBar->setVisible(false);
    m_messageField = plainLabel(panel);
    m_messageField->setObjectName(QStringLiteral("progressMessage"));
    layout->addWidget(m_progressBar);
    layout->addWidget(m_messageField);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    m_staffButton = new QPushButton(panel);
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    buttons->addWidget(m_staffButton);
    // The part with the sheet buttons takes the spare width beside the staff button.
    buttons->setStretchFactor(
        addSheetButtons(
            buttons, [this] { startImporting(); }, "import", "cancel", [this] { cancelPressed(); }),
        1);
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
}

void VCardImportPanelController::setUp()
{
    // A second pass would empty a list already in use through resetPanel.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    // Escape and the close button are Cancel: while cards are read or
    // imported they stop the work, which closes the panel itself.
    window()->setCloseHandler([this](int code) {
        if (m_isProcessing)
            cancelPressed();
        else
            closeWithCode(code);
    });
    // Kind 0 stands for none chosen yet: the heading stays empty and the staff button hidden until
    // updatePanelWithVCardArray sets a kind.
    m_currentContactType = 0;
    retranslate();
    resetPanel();
}

void VCardImportPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setIsProcessing(false);
    setCurrentStaff(std::nullopt);
    if (m_vCardList)
        m_vCardList->resetPanel();
}

void VCardImportPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void VCardImportPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The staff button is made in loadWindow, so a null one means there are no widgets to label
    // yet.
    if (!strings || !m_staffButton)
        return;
    window()->setWindowTitle(strings->vCardImportTitle());
    m_titleLabel->setText(importContactTypeMessage().value_or(QString()));
    m_staffButton->setText(staffButtonTitle());
    // Doctors are chosen for patients, and only where the program offers
    // its staff picker.
    m_staffButton->setVisible(m_currentContactType == 1 && StaffPicking::hasPicker());
}

std::optional<QString> VCardImportPanelController::importContactTypeMessage() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return std::nullopt;
    switch (m_currentContactType) {
    case 1:
        return strings->patientVCardImportTitle();
    case 2:
        return strings->locationVCardImportTitle();
    case 3:
        return strings->insuranceCompanyVCardImportTitle();
    case 4:
        return strings->supplierVCardImportTitle();
    case 5:
        return strings->referrerVCardImportTitle();
    default:
        return std::nullopt;
    }
}

bool VCardImportPanelController::canImport() const
{
    // False during reading and importing too, which is why setIsProcessing also announces a change
    // of canImport.
    return m_vCardList && m_vCardList->canImport() && !m_isProcessing;
}

void VCardImportPanelController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    if (m_staffButton)
        m_staffButton->setText(staffButtonTitle());
}

// Without a chosen doctor the button shows the prompt. A doctor whose label is missing or empty
// gets the "name not set" text, as the button would otherwise be blank.
QString VCardImportPanelController::staffButtonTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    if (!m_currentStaff)
        return strings->selectDoctorTitle();
    return m_currentStaff->label && !m_currentStaff->label->isEmpty() ? *m_currentStaff->label
                                                                      : strings->nameNotSet();
}

void VCardImportPanelController::showStaffPickerPopover(QWidget *sender)
{
    // The picker may answer after the panel has been destroyed; the guarded pointer is null then
    // and the answer is dropped.
    QPointer<VCardImportPanelController> self(this);
    StaffPicking::pickActive(sender, m_currentStaff, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCurrentStaff(staff);
    });
}

void VCardImportPanelController::setIsProcessing(bool processing)
{
    // An unchanged value emits nothing, so resetPanel can clear the flag whether or not work was
    // running.
    if (processing == m_isProcessing)
        return;
    m_isProcessing = processing;
    if (m_progressBar)
        m_progressBar->setVisible(processing);
    emit isProcessingChanged();
    emit canImportChanged();
}

void VCardImportPanelController::setProgress(int value, const QString &message)
{
    // The values are stored before the signal goes out, so a listener to progressChanged reads the
    // new ones.
    m_progressValue = value;
    m_progressMessage = message;
    if (m_progressBar) {
        // The range is set anew with each step because every stage has its own maximum, which must
        // be stored before the stage's first call.
        m_progressBar->setRange(0, m_progressMaxValue);
        m_progressBar->setValue(value);
        m_messageField->setText(message);
        // Shown at once: the main thread is busy between the steps.
        m_progressBar->repaint();
        m_messageField->repaint();
    }
    emit progressChanged();
}

void VCardImportPanelController::updatePanelWithVCardArray(const QList<QByteArray> &vCardArray, quint32 type)
{
    resetPanel();
    // The kind must be stored before retranslate, which derives the heading and the staff button's
    // visibility from it. The reset comes first, so that cards and doctor of an earlier drop do
    // not carry over.
    m_currentContactType = type;
    retranslate();
    startLoadingWithVCardArray(vCardArray, type);
}

void VCardImportPanelController::startLoadingWithVCardArray(const QList<QByteArray> &vCardArray, quint32 type)
{
    // The reader is given the cancel flag itself, so a cancelPressed during reading reaches it.
    // The three callbacks follow the reading: the first brings the maximum, the second each step,
    // the last the rows and the refusals.
    VCardReading::start(
        vCardArray, type, this, m_cancelProcessingPressed,
        [this](int maximum) {
            m_progressMaxValue = maximum;
            setIsProcessing(true);
            setProgress(0, QString());
        },
        [this](const VCardReading::Progress &progress) { setProgress(progress.index, progress.message); },
        [this](const KRDataObjectList &rows, bool cancelled, const QStringList &refused) {
            // Clears the message but leaves the bar's value where the reading stopped.
            setProgress(m_progressValue, QString());
            setIsProcessing(false);
            // A cancelled reading closes the panel without showing the rows read so far or any
            // refusals.
            if (cancelled) {
                closeWithCode(0);
                return;
            }
            LocalizedStrings *strings = sharedLocalizedStrings();
            // The cards refused unread, one bullet each, below the alert's
            // own text.
            QStringList refusals;
            for (const QString &reason : refused)
                refusals << QStringLiteral("\u2022 ") + reason;
            // With no usable card, a single alert carries the general text and the refusals
            // together, and the list is left alone.
            if (rows.isEmpty()) {
                QString text = strings ? strings->vCardImportNoValidCardsAlert() : QString();
                if (!refusals.isEmpty())
                    text += QStringLiteral("\n\n") + refusals.join(u'\n');
                AlertPresenter::shared().runModal({strings ? strings->vCardImportTitle() : QString(),
                                                   text,
                                                   {},
                                                   AlertPresenter::Style::Warning});
                return;
            }
            // The list is filled before the alert, so the usable cards are already there while the
            // refusals are being read.
            m_vCardList->showCards(rows);
            if (!refusals.isEmpty())
                AlertPresenter::shared().runModal({strings ? strings->vCardImportTitle() : QString(),
                                                   refusals.join(u'\n'),
                                                   {},
                                                   AlertPresenter::Style::Warning});
        });
}

void VCardImportPanelController::startImporting()
{
    // Two runs must not overlap: they would share the cancel flag, the progress values and the
    // list.
    if (!m_vCardList || m_isProcessing)
        return;
    auto run = std::make_shared<VCardImportRun>();
    run->rows = m_vCardList->controllerArrangedObjects();
    if (run->rows.isEmpty())
        return;
    run->remaining = run->rows;
    // A cancel left over from earlier work would end this run before its first card.
    m_cancelProcessingPressed->store(false);
    // One more than the cards, so the bar is not full while the last one is being stored: three
    // cards run as 1/4, 2/4 and 3/4.
    m_progressMaxValue = int(run->rows.size()) + 1;
    setIsProcessing(true);
    setProgress(0, QString());
    // Every card goes into one transaction, which stays open until the user
    // keeps or undoes the import; inside the caller's, the caller decides.
    CorvanQueries *queries = queriesInstance();
    if (queries && !queries->transactionInProgress()) {
        run->transaction = std::make_unique<QDTransactionScope>(*queries);
        // A scope that did not become active is dropped. From here on, a null transaction means
        // the panel has nothing of its own to commit or roll back.
        if (!run->transaction->isActive())
            run->transaction.reset();
    }
    // One card per turn of the event loop, so that progress shows and a
    // cancel takes effect before the next card.
    QTimer::singleShot(0, this, [this, run] { importNext(run); });
}

void VCardImportPanelController::importNext(std::shared_ptr<VCardImportRun> run)
{
    // The cancel and the end of the list both lead to finishImport, which tests the flag again
    // itself. A cancel pressed during the last card therefore still counts as one.
    if (m_cancelProcessingPressed->load() || run->next >= run->rows.size()) {
        if (m_cancelProcessingPressed->load())
            qInfo("cancel conversion pressed");
        finishImport(run);
        return;
    }
    // next moves on before the card is stored, so a failing card is passed over and not tried
    // again. It also makes the progress count from 1.
    const auto row = std::static_pointer_cast<VCardTableViewController_DataObject>(run->rows[run->next++]);
    setProgress(int(run->next), QStringLiteral("%1/%2 %3")
                                    .arg(run->next)
                                    .arg(m_progressMaxValue)
                                    .arg(VCardReading::processingText(row->contact())));
    // An empty result means the card was not stored. Its row then stays in remaining and is still
    // listed after the import is kept.
    if (const auto written = row->importCardData()) {
        run->remaining.removeOne(std::static_pointer_cast<KRDataObject>(row));
        ++run->imported;
        // Imported patients get the chosen doctor, in the same transaction.
        CorvanQueries *queries = queriesInstance();
        if (m_currentStaff && m_currentStaff->rowID && queries) {
            // One card can write several records. Only persons take a doctor, so the cast skips
            // the others; the update gets the record as written beside the changed copy.
            for (const auto &record : *written) {
                if (const auto *person = dynamic_cast<const CorvanPerson *>(record.get())) {
                    CorvanPerson withDoctor = *person;
                    withDoctor.doctorID = qint32(*m_currentStaff->rowID);
                    queries->updateExistingPerson(*person, withDoctor);
                }
            }
        }
    }
    QTimer::singleShot(0, this, [this, run] { importNext(run); });
}

void VCardImportPanelController::finishImport(const std::shared_ptr<VCardImportRun> &run)
{
    setProgress(m_progressValue, QString());
    // Cleared before any alert or closing: with the flag still set, the window's close button
    // would only ask for another cancel.
    setIsProcessing(false);
    // A cancel rolls back without asking. When the run has no transaction of its own, the cards
    // stored so far are left as they are.
    if (m_cancelProcessingPressed->load()) {
        if (run->transaction)
            run->transaction->rollback();
        closeWithCode(0);
        emit importFinished();
        return;
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    QString summary = strings ? strings->vCardImportAlertFormat() : QString();
    // The format uses numbered "%1$@" placeholders, which QString::arg does not understand: it
    // would replace "%1" and leave "$@" behind. With 3 of 5 cards stored, "%1$@" becomes 3 and
    // "%2$@" becomes 5.
    summary.replace(QStringLiteral("%1$@"), QString::number(run->imported));
    summary.replace(QStringLiteral("%2$@"), QString::number(run->rows.size()));
    // Below the counts, the cards not stored and what of the stored ones
    // no field holds, in list order; a long list is cut, the list's status
    // column still marks every card that failed.
    constexpr qsizetype LongestNoteList = 15;
    QStringList notes;
    for (const auto &object : std::as_const(run->rows)) {
        const auto *row = static_cast<const VCardTableViewController_DataObject *>(object.get());
        // A bullet each: a long line wraps in the alert.
        if ((row->processed() || !row->canImportCard()) && !row->statusNote().isEmpty())
            notes.append(QStringLiteral("\u2022 ") + row->statusNote());
    }
    // Exactly 15 notes are shown in full; 20 become the first 15 and a line with an ellipsis.
    if (notes.size() > LongestNoteList) {
        notes.resize(LongestNoteList);
        notes.append(QStringLiteral("\u2026"));
    }
    if (!notes.isEmpty())
        summary += QStringLiteral("\n\n") + notes.join(u'\n');
    // The question is asked while the transaction is still open, so either answer can be carried
    // out.
    const int answer = AlertPresenter::shared().runModal(
        {strings ? strings->vCardImportTitle() : QString(),
         summary,
         {strings ? strings->cancel() : QString(), strings ? strings->yes() : QString()},
         AlertPresenter::Style::Informational});
    // Cancel is the first button, so FirstButtonReturn undoes the import and any other answer
    // keeps it.
    if (answer != AlertPresenter::FirstButtonReturn) {
        // Stays true without a transaction, as there is then no commit that could fail.
        bool kept = true;
        if (run->transaction)
            kept = run->transaction->commit();
        if (kept) {
            // After a kept import only the cards that failed remain, ready for another try. When
            // the commit is refused the list keeps all its rows, since none was stored.
            m_vCardList->setItems(run->remaining);
        } else {
            // The server refused the commit: nothing was kept, say so.
            AlertPresenter::shared().runModal({strings ? strings->vCardImportTitle() : QString(),
                                               strings ? strings->commandCouldNotBeCompleted() : QString(),
                                               {},
                                               AlertPresenter::Style::Warning});
        }
        m_vCardList->updateCanImport();
    } else if (run->transaction) {
        run->transaction->rollback();
    }
    // Sent after the commit or rollback, so listeners find the outcome settled.
    emit importFinished();
}

void VCardImportPanelController::cancelPressed()
{
    // While work runs, the panel is neither emptied nor closed here: the running stage does the
    // closing once it sees the flag. When idle, the list and the chosen doctor are cleared before
    // the panel closes with code 0.
    if (m_isProcessing) {
        m_cancelProcessingPressed->store(true);
        return;
    }
    resetPanel();
    closeWithCode(0);
}
