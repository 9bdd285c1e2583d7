/*
 * Exports a list of persons as one vCard file or one CSV contact list while a sheet shows progress
 * and offers a cancel button. Both entry points check their input, open the sheet and fill a
 * shared job with three closures: one builds a person's bytes, one collects them, one finishes. A
 * thread pool worker builds person by person and posts every other step to the main thread, so
 * widgets, collected data and the delegate are touched only there. Cancelling merely raises an
 * atomic flag that controller and job share, and the closing step decides from that flag whether
 * anything is written to the destination.
 */
#include "interchange/VCardConversionPanelController.h"

#include "interchange/InterchangeHost.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "interchange/ContactKinds.h"
#include "interchange/PrivateFiles.h"
#include "results/CorvanPersonContactDataMaxRowsCountResult.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PermissionRefusal.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uilists/KRCSVWriter.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// A finished export whose file could not be written: the user is told which
// file and the system's reason, once the sheet has gone.
void reportUnwrittenFile(const QString &path, const QString &problem)
{
    // Without the string catalogue there is no text to show, so the failure goes unannounced here;
    // the delegate is still called by the closing step.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (!strings)
        return;
    QString details = strings->fileCouldNotBeSaved();
    if (!path.isEmpty())
        details += QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
    if (!problem.isEmpty())
        details += QStringLiteral("\n") + problem;
    AlertPresenter::shared().runModal(
        {strings->fileCouldNotBeSavedTitle(), details, {}, AlertPresenter::Style::Warning});
}

// Copies out the contacts that are CorvanPerson objects, in list order, and silently drops the
// others. The job therefore owns its own list, whatever the caller later does with the contacts. A
// list without a single person gives an empty result, which canStart refuses.
QList<CorvanPerson> personsAmong(const KRContactList &contacts)
{
    QList<CorvanPerson> persons;
    for (const auto &contact : contacts) {
        if (const auto *person = dynamic_cast<const CorvanPerson *>(contact.get()))
            persons.append(*person);
    }
    return persons;
}

// A maximum the query left unset counts as zero, so that detail kind gets no columns.
qint64 countOf(const std::optional<qint64> &count)
{
    return count.value_or(0);
}

} // namespace

// One running export: what the worker and the main thread share until the
// closing step has run.
struct VCardConversionPanelController::Export
{
    QList<CorvanPerson> persons;
    QUrl destination;
    // The delegate, and a guard that notices when a QObject delegate goes.
    VCardConversionPanelControllerDelegate *delegate = nullptr;
    // Becomes null by itself when the delegate is destroyed, but is also null from the start for a
    // delegate that is no QObject. The flag below keeps the two cases apart.
    QPointer<QObject> delegateObject;
    bool delegateIsObject = false;
    // Shared rather than referred to through the controller, because resetPanel gives the
    // controller a new flag and the controller may be gone before the worker ends.
    std::shared_ptr<std::atomic<bool>> cancel;
    // Built on the worker for one person; false stops the export as
    // cancelled. The main-thread part of the step follows through appendOnMain.
    std::function<std::optional<QByteArray>(const CorvanPerson &)> build;
    // Runs on the main thread once for each built person, in person order, so what it appends to
    // needs no lock.
    std::function<void(const QByteArray &)> appendOnMain;
    // Runs on the main thread after the last append, also after a cancel, and does the clean-up,
    // the closing of the sheet and the call to the delegate.
    std::function<void(bool cancelled)> finish;

    // Gives null for a QObject delegate that has been destroyed and for a missing one, so callers
    // must test the result. A delegate that is no QObject cannot be watched and has to outlive the
    // export.
    VCardConversionPanelControllerDelegate *liveDelegate() const
    {
        return delegateIsObject && !delegateObject ? nullptr : delegate;
    }
};

VCardConversionPanelController::VCardConversionPanelController(QObject *parent)
    : KRWindowController(parent)
    , m_cancel(std::make_shared<std::atomic<bool>>(false))
{ }

// Destroying the controller does not raise the cancel flag. The posted steps keep the job alive,
// so a running export still writes its file and calls its delegate, only without a sheet.
VCardConversionPanelController::~VCardConversionPanelController() = default;

bool VCardConversionPanelController::mayExportContactData()
{
    return InterchangeHost::shared().mayExportContactData();
}

void VCardConversionPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("VCardConversionPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_titleLabel = boldLabel(panel);
    m_progressBar = new QProgressBar(panel);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMinimumWidth(380);
    m_messageField = plainLabel(panel);
    // A long name is cut at the end rather than widening the sheet.
    m_messageField->setMinimumWidth(380);
    m_messageField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *buttons = new QDialogButtonBox(panel);
    // Created without text, which retranslate supplies. The click is connected directly to
    // cancelConversion, so the button by itself does not close the sheet.
    m_cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_messageField);
    layout->addWidget(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &VCardConversionPanelController::cancelConversion);
}

void VCardConversionPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    // Escape and the close button ask the running export to stop; the export
    // closes the sheet itself once the person being built is done.
    window()->setCloseHandler([this](int code) {
        if (m_isProcessing)
            cancelConversion();
        else
            closeWithCode(code);
    });
    retranslate();
    resetPanel();
}

// Falls back to the key itself when there is no string catalogue, so a label is never blank for
// that reason.
QString VCardConversionPanelController::text(const char *key) const
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(property, currentLanguageCode()) : property;
}

void VCardConversionPanelController::retranslate()
{
    // The language can be set before the window has been built; setUp calls this again once the
    // labels exist.
    if (!m_titleLabel)
        return;
    const QString title = text("processingCardsLabel");
    m_titleLabel->setText(title);
    window()->setWindowTitle(title);
    m_cancelButton->setText(text("cancel"));
}

void VCardConversionPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void VCardConversionPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // A new flag: a worker of an earlier export still holding the old one
    // keeps its own outcome.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // A placeholder range until run sets the real one from the number of persons.
    m_progressMaxValue = 100;
    m_progressValue = 0;
    m_progressMessage.clear();
    if (m_progressBar) {
        // Indeterminate and still: a bar without a range would keep moving
        // while nothing runs.
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(0);
        m_progressBar->update();
        m_messageField->clear();
    }
    emit progressChanged();
}

// Only raises the flag and returns at once. The worker looks at it before each person, so the one
// being built is still completed and the sheet stays open until the closing step.
void VCardConversionPanelController::cancelConversion()
{
    *m_cancel = true;
}

// The state set here decides three things: whether canStart accepts another export, whether
// closing the window means cancelling, and whether the cancel button can be pressed.
void VCardConversionPanelController::setProcessing(bool processing)
{
    m_isProcessing = processing;
    if (m_cancelButton)
        m_cancelButton->setEnabled(processing);
    emit progressChanged();
}

void VCardConversionPanelController::setProgress(double value, const QString &message)
{
    m_progressValue = value;
    m_progressMessage = message;
    if (m_progressBar) {
        // The range has to be set before the value, since QProgressBar ignores a value outside its
        // range. After resetPanel the range is 0 to 1, so a value of 2 would otherwise be dropped.
        m_progressBar->setRange(0, int(m_progressMaxValue));
        m_progressBar->setValue(int(value));
        // Painted at once instead of waiting for the next paint event, so that the bar and the
        // name below change together with the step.
        m_progressBar->repaint();
        m_messageField->setText(message);
        m_messageField->repaint();
    }
    emit progressChanged();
}

// Unusable arguments, a running export or a list without persons are refused silently. The
// permission is checked last, so the user sees the refusal message only for an export that could
// otherwise have started.
bool VCardConversionPanelController::canStart(QWidget *window, const KRContactList &contacts,
                                              const QUrl &url) const
{
    if (!window || m_isProcessing || !url.isLocalFile() || personsAmong(contacts).isEmpty())
        return false;
    if (!mayExportContactData()) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        refuseWithoutPermission(strings ? strings->invalidPermissionsToExportFiles() : QString());
        return false;
    }
    return true;
}

std::shared_ptr<VCardConversionPanelController::Export>
VCardConversionPanelController::makeExport(const KRContactList &contacts, const QUrl &url,
                                           VCardConversionPanelControllerDelegate *delegate) const
{
    auto job = std::make_shared<Export>();
    job->persons = personsAmong(contacts);
    job->destination = url;
    job->delegate = delegate;
    job->delegateObject = dynamic_cast<QObject *>(delegate);
    // Recorded while the delegate is known to be alive; later a null guard alone could not tell a
    // destroyed QObject from a delegate that never was one.
    job->delegateIsObject = !job->delegateObject.isNull();
    job->cancel = m_cancel;
    return job;
}

// Has to come before makeExport: resetPanel replaces the cancel flag, and a job made earlier would
// hold the old one and never notice the cancel button.
void VCardConversionPanelController::begin(QWidget *parent)
{
    setUp();
    resetPanel();
    runSheetForWindow(parent, {});
}

// Returns false when nothing was started, and then the delegate is not called. With true, the
// outcome comes through the delegate from the closing step.
bool VCardConversionPanelController::showModalSheetForWindowConvertVCardFromCorvanPersons(
    QWidget *window, const KRContactList &contacts, const QUrl &saveToURL,
    VCardConversionPanelControllerDelegate *delegate)
{
    if (!canStart(window, contacts, saveToURL))
        return false;
    begin(window);
    const std::shared_ptr<Export> job = makeExport(contacts, saveToURL, delegate);
    // The cards grow one at a time in the private temporary folder and are
    // copied to the destination once.
    const std::optional<QString> temporaryPath =
        CorvanStringAdditions::temporaryPathByUsingPathExtension(u"vcf"_qs);
    // An empty path means that no temporary file could be named. The cards are then dropped as
    // they arrive, and the closing step reports the destination as not saved, without a system
    // reason.
    const QString temporary = temporaryPath.value_or(QString());
    job->build = [](const CorvanPerson &person) {
        return KRContactManager::sharedInstance().vCardFromCorvanPersons({person});
    };
    job->appendOnMain = [temporary](const QByteArray &card) {
        if (!temporary.isEmpty())
            PrivateFiles::append(temporary, card);
    };
    QPointer<VCardConversionPanelController> self = this;
    // The job owns this closure, so it holds the job only weakly; a strong pointer would make the
    // job keep itself alive for ever. The lock succeeds because the posted step that calls finish
    // holds the job.
    job->finish = [self, weakJob = std::weak_ptr<Export>(job), temporary](bool cancelled) {
        const std::shared_ptr<Export> running = weakJob.lock();
        std::optional<QUrl> written;
        QString problem;
        if (!cancelled && !temporary.isEmpty()) {
            QFile cards(temporary);
            if (!cards.open(QIODevice::ReadOnly))
                problem = cards.errorString();
            else if (PrivateFiles::write(running->destination.toLocalFile(), cards.readAll(), &problem))
                written = running->destination;
        }
        // Removed after success, failure and cancel alike, since the temporary file holds contact
        // data.
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        if (self)
            self->closeWithCode(cancelled ? 0 : 1);
        if (!cancelled && !written)
            reportUnwrittenFile(running->destination.toLocalFile(), problem);
        // Asked last, so a delegate destroyed at any time before this point is skipped. A failed
        // write arrives as a save without a URL, whereas the CSV export reports it through its
        // cancel call.
        if (VCardConversionPanelControllerDelegate *delegate = running->liveDelegate()) {
            if (cancelled)
                delegate->vCardConversionPanelControllerDidCancelConversionAtURL(self, running->destination);
            else
                delegate->vCardConversionPanelControllerDidSaveVCardConversionAtURL(self, written);
        }
    };
    run(job);
    return true;
}

// Works like the vCard export, but first needs a database query for the column widths and collects
// the rows in memory instead of a temporary file.
bool VCardConversionPanelController::showModalSheetForWindowExportCSVContactListFromCorvanPersons(
    QWidget *window, const KRContactList &contacts, bool showPhoneData, bool showAddressData,
    bool showEmailData, bool showWebsiteData, bool showMessagingData, const QUrl &saveToURL,
    VCardConversionPanelControllerDelegate *delegate)
{
    if (!canStart(window, contacts, saveToURL))
        return false;
    begin(window);
    const std::shared_ptr<Export> job = makeExport(contacts, saveToURL, delegate);

    // Every person's rows get the same column groups: the widest of each
    // chosen detail kind over all the persons, read before anything else.
    QStringList rowIDs;
    // Persons without a row ID are left out of the query but still exported. The IDs 4 and 9 are
    // passed as "{4,9}".
    for (const CorvanPerson &person : job->persons) {
        if (person.rowID)
            rowIDs.append(QString::number(*person.rowID));
    }
    std::optional<QDResultList> counts;
    QDError error;
    CorvanQueries *queries = publishedQueries();
    if (queries && !rowIDs.isEmpty())
        counts = queries->personContactDataMaxRowsCountWithPersonIDs(u'{' + rowIDs.join(u',') + u'}')
                     ->executeWithAvailableSessionUsingError(&error);
    // Also reached when there is no query object or no person has a row ID. The worker has not
    // been started, so the sheet is closed and the delegate called right here, and the result is
    // still true because the sheet was opened.
    if (!counts) {
        qWarning().noquote() << QStringLiteral("%1 cntError - %2")
                                    .arg(QString::fromLatin1(metaObject()->className()), error.description());
        closeWithCode(0);
        if (VCardConversionPanelControllerDelegate *live = job->liveDelegate())
            live->vCardConversionPanelControllerDidCancelConversionAtURL(this, std::nullopt);
        return true;
    }
    quint32 widths[5] = {0, 0, 0, 0, 0};
    if (!counts->isEmpty()) {
        // The cast is unchecked and relies on this query giving rows of exactly this type.
        const auto &maxima = static_cast<const CorvanPersonContactDataMaxRowsCountResult &>(*counts->last());
        const bool chosen[5] = {showPhoneData, showAddressData, showEmailData, showWebsiteData,
                                showMessagingData};
        const qint64 counted[5] = {countOf(maxima.phoneMaxCount), countOf(maxima.addressMaxCount),
                                   countOf(maxima.emailMaxCount), countOf(maxima.websiteMaxCount),
                                   countOf(maxima.messagingMaxCount)};
        // A kind that was not chosen gets width 0 whatever was counted, and a negative count is
        // raised to 0 before the unsigned conversion. With at most 3 phones and 2 addresses
        // counted but only phones chosen, the widths begin 3, 0.
        for (int i = 0; i < 5; ++i)
            widths[i] = chosen[i] ? quint32(std::max<qint64>(counted[i], 0)) : 0;
    }

    // Captures copies of the widths and the flag, not the job, which owns this closure and would
    // otherwise keep itself alive.
    job->build = [widths = std::to_array(widths),
                  cancel = job->cancel](const CorvanPerson &person) -> std::optional<QByteArray> {
        const std::optional<QList<QStringList>> built =
            KRContactManager::sharedInstance().csvFriendlyStringDataFromCorvanPersons(
                {person}, widths[0], widths[1], widths[2], widths[3], widths[4]);
        if (!built || built->isEmpty()) {
            // One failed person gives up the whole list. Raising the flag stops the worker before
            // the next person and, if this was the last one, still makes the closing step treat
            // the export as cancelled, so no partial list is written.
            qWarning("VCardConversionPanelController Email CSV Export ran into network problems");
            *cancel = true;
            return std::nullopt;
        }
        QList<KRCSVWriter::Row> lines;
        for (const QStringList &cells : *built) {
            QVariantList fields;
            for (const QString &cell : cells)
                fields.append(cell);
            lines.append(fields);
        }
        return KRCSVWriter::csvData(lines);
    };
    // Shared by the append and finish closures, both of which run on the main thread. Nothing
    // reaches the disk before the closing step, so a cancel leaves no file to remove.
    auto csv = std::make_shared<QByteArray>();
    job->appendOnMain = [csv](const QByteArray &lines) { csv->append(lines); };
    QPointer<VCardConversionPanelController> self = this;
    job->finish = [self, weakJob = std::weak_ptr<Export>(job), csv](bool cancelled) {
        const std::shared_ptr<Export> running = weakJob.lock();
        std::optional<QString> writtenPath;
        QString target = running->destination.toLocalFile();
        QString problem;
        if (!cancelled) {
            // An existing file is never replaced: the export takes the first
            // free numbered name beside it.
            target = CorvanStringAdditions::emptyPathByAppendingNumberToPathIfNeeded(target).value_or(target);
            if (PrivateFiles::write(target, *csv, &problem))
                writtenPath = target;
        }
        if (self)
            self->closeWithCode(cancelled ? 0 : 1);
        // The caller hears a cancel, as for a stop; the user learns here
        // that the list was not saved, and why.
        if (!cancelled && !writtenPath)
            reportUnwrittenFile(target, problem);
        if (VCardConversionPanelControllerDelegate *delegate = running->liveDelegate()) {
            if (writtenPath)
                delegate->vCardConversionPanelControllerDidSaveEmailCSVFileExportAtURL(
                    self, QUrl::fromLocalFile(*writtenPath));
            else
                delegate->vCardConversionPanelControllerDidCancelEmailCSVFileExportAtURL(
                    self, running->destination);
        }
    };
    run(job);
    return true;
}

void VCardConversionPanelController::run(const std::shared_ptr<Export> &job)
{
    // One step more than there are persons, kept for the closing step. For three persons the range
    // is 0 to 4, the messages count 1/4 to 3/4, and the bar is not yet full while the file is
    // being written.
    const qsizetype total = job->persons.size() + 1;
    m_progressMaxValue = double(total);
    if (m_progressBar) {
        m_progressBar->setRange(0, int(total));
        m_progressBar->setValue(0);
    }
    setProcessing(true);
    setProgress(0, QString());
    QPointer<VCardConversionPanelController> self = this;
    const QString format = text("processingContactNameTruncatedAlert");
    // The worker hands each step to the main thread in order, so the cards
    // arrive in person order and the closing step comes after the last.
    QThreadPool::globalInstance()->start([self, job, total, format] {
        // Queued calls to one receiver run in the order they were posted. The application object
        // is the receiver rather than the controller, so the steps still run after the controller
        // has gone.
        auto onMain = [](std::function<void()> step) {
            if (QCoreApplication *application = QCoreApplication::instance())
                QMetaObject::invokeMethod(application, std::move(step), Qt::QueuedConnection);
        };
        qsizetype index = 0;
        for (const CorvanPerson &person : job->persons) {
            ++index;
            if (*job->cancel) {
                qInfo("cancel conversion pressed");
                break;
            }
            const QString name = KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(person);
            // The name goes in with the last arg call, so a percent sign followed by a digit in a
            // name is not taken for a placeholder.
            const QString message =
                QStringLiteral("%1/%2 %3").arg(index).arg(total).arg(QString(format).replace(u"%@"_qs, name));
            // Posted before the building starts, so the sheet names the person being worked on.
            // The guard is tested inside the step, on the main thread, where the controller lives.
            onMain([self, index, message] {
                if (self)
                    self->setProgress(double(index), message);
            });
            // A missing result adds nothing and does not end the loop by itself; only the flag
            // does, which the CSV builder raises before it returns none.
            const std::optional<QByteArray> data = job->build(person);
            if (data)
                onMain([job, data = *data] { job->appendOnMain(data); });
        }
        onMain([self, job] {
            if (self) {
                if (self->m_progressBar)
                    self->m_progressBar->update();
                // Must come before finish: the delegate called from there may start the next
                // export, which canStart would refuse while this one still counted as running.
                self->setProcessing(false);
            }
            // The flag is read now, not when the worker ended, so a cancel pressed after the last
            // person was built still prevents the file from being written.
            job->finish(*job->cancel);
        });
    });
}
