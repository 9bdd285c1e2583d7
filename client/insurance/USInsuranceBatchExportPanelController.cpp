/*
 * Runs a sheet that takes one batch, a sender and a receiver and turns the batch's claims into a
 * stored and exported claim file. Each choice starts a query for its row; deliveries call
 * showState(), which redraws from the fetched rows and announces that canAccept() may have
 * changed. Accepting works on copies of those rows: the sets are made first, then the user
 * confirms and picks a path, and after that the rows and the file are written around one
 * transaction. Messages and m_secrets gather during a run and feed the masked report offered at
 * its end.
 */
#include "insurance/USInsuranceBatchExportPanelController.h"

#include "insurance/HIPAABase.h"
#include "insurance/USInsuranceBatchExport.h"

#include "access/CorvanBatchInsuranceClaimResult.h"
#include "access/CorvanBatchResult.h"
#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanInsuranceCompanyStaffResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "contacts/ContactPickerPopoverController.h"
#include "database/QDTransactionScope.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanBatchInsuranceClaim.h"
#include "results/CorvanUsInsuranceClaimTableViewDataResult.h"
#include "results/CorvanUsInsurancePositiveCOBCountResult.h"
#include "support/PlaceholderFormatter.h"
#include "ui/AlertPresenter.h"
#include "ui/MessageCollector.h"
#include "ui/PlainLabels.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uilists/SavePanelPresenter.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shared by the claim file and the report: both hold patient data, so group and others get no
// access.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Gives none both while there are no rows yet and when the row was not found, so callers cannot
// tell the two apart. The empty list has to be ruled out first, because last() needs at least one
// element.
template<class Row, class Record> std::optional<Record> lastRecord(const QDTypedQuery<Row> &query)
{
    const auto rows = query.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->record();
}

// One claim of the batch as the making left it.
struct ProcessedClaim
{
    qint32 claimID = 0;
    // The link rows as read before the set was made. The transaction later hands them back as the
    // old side of its update, or as the rows to delete.
    QList<CorvanBatchInsuranceClaim> links;
    // The set; none when the claim leaves the batch.
    std::optional<QString> set;
};

// Keeps a value for maskedText() to search for. Blank values must stay out: QString::replace()
// with an empty search text would put the mask between all the characters of the report. The value
// is trimmed so that it is found whatever spaces surrounded it in the row.
void addSecret(QStringList &secrets, const std::optional<QString> &value)
{
    if (value && !value->trimmed().isEmpty() && !secrets.contains(value->trimmed()))
        secrets << value->trimmed();
}

void addSecrets(QStringList &secrets, const ClaimPerson &person)
{
    if (!person.person)
        return;
    addSecret(secrets, person.person->socialInsuranceNumber);
    addSecret(secrets, person.person->eiNumber);
}

} // namespace

USInsuranceBatchExportPanelController::USInsuranceBatchExportPanelController(QObject *parent)
    : InsuranceSheetController(parent)
{ }

USInsuranceBatchExportPanelController::~USInsuranceBatchExportPanelController() = default;

void USInsuranceBatchExportPanelController::setUp()
{
    // A repeated call ends here and leaves the batch, the choices and a running export as they
    // are.
    if (!setUpOnce())
        return;
    m_isProcessing = false;
    resetPanel();
}

void USInsuranceBatchExportPanelController::loadWindow()
{
    QVBoxLayout *layout = sheetColumn();
    Window *panel = window();
    m_titleLabel = boldLabel(panel);
    m_titleLabel->setObjectName(QStringLiteral("processBatchString"));
    layout->addWidget(m_titleLabel);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_staffLabel = plainLabel(panel);
    m_staffButton = new QPushButton(panel);
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    m_staffButton->setMinimumWidth(240);
    m_companyLabel = plainLabel(panel);
    m_companyButton = new QPushButton(panel);
    m_companyButton->setObjectName(QStringLiteral("insuranceCompanyButton"));
    form->addRow(m_staffLabel, m_staffButton);
    form->addRow(m_companyLabel, m_companyButton);
    layout->addLayout(form);
    m_missingLabel = plainLabel(panel);
    m_missingLabel->setObjectName(QStringLiteral("missingIdentifiers"));
    m_missingLabel->setWordWrap(true);
    layout->addWidget(m_missingLabel);
    m_progressBar = new QProgressBar(panel);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // A range from 0 to 0 makes Qt show a busy bar without a percentage; paintWritten() sets a
    // real range once there are rows to count.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    // Hidden while stopped; the space stays, so the window does not jump.
    QSizePolicy keep = m_progressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progressBar->setSizePolicy(keep);
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    layout->addStretch(1);
    addSheetButtons(
        layout, [this] { acceptPressed(); }, "exportTitle", "cancel");
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showBatchSenderPickerPopover(); });
    connect(m_companyButton, &QPushButton::clicked, this, [this] { showBatchReceiverPickerPopover(); });
    panel->resize(460, 240);
}

void USInsuranceBatchExportPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The language can be set before loadWindow() has built the labels; there is nothing to
    // relabel then.
    if (!m_titleLabel)
        return;
    m_staffLabel->setText(text("staffLabel") + QStringLiteral(":"));
    m_companyLabel->setText(text("insuranceCompanyLabel") + QStringLiteral(":"));
    window()->setWindowTitle(text("exportTitle"));
    // The title, the button texts and the missing identifiers are put together from translated
    // pieces, so they have to be built again in the new language too.
    showState();
}

void USInsuranceBatchExportPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentBatch(std::nullopt);
    setCurrentSender(std::nullopt);
    setCurrentReceiver(std::nullopt);
}

void USInsuranceBatchExportPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    // Setting the same values again is what reads the rows anew, since each setter replaces its
    // query. The sender and receiver setters also renew the query for the row that joins them.
    setCurrentBatch(m_currentBatch);
    setCurrentSender(m_currentSender);
    setCurrentReceiver(m_currentReceiver);
}

// Replaces a row's query, or just drops it when the row is not wanted. make runs inside this call
// and only when wanted is true, so a caller's lambda may capture by reference and dereference the
// optionals and the pointer that its condition has checked.
template<class Result, class Make>
void USInsuranceBatchExportPanelController::followRows(QDTypedQuery<Result> &query, bool wanted, Make make)
{
    // Dropped before the test, so that a choice taken back also loses its old row; otherwise the
    // fetched row would still be shown and accepted.
    query = {};
    if (!wanted)
        return;
    query = make();
    query.onUpdate(this, [this](const auto &, const QDError &) { showState(); });
    query.start();
}

void USInsuranceBatchExportPanelController::setCurrentBatch(const std::optional<CorvanBatch> &batch)
{
    m_currentBatch = batch;
    CorvanQueries *queries = queriesInstance();
    followRows(m_batchQuery, batch && batch->rowID && queries,
               [&] { return queries->typedBatchWithRowID(batch->rowID, false); });
    showState();
}

void USInsuranceBatchExportPanelController::setCurrentSender(const std::optional<CorvanStaff> &sender)
{
    m_currentSender = sender;
    CorvanQueries *queries = queriesInstance();
    const bool wanted = sender && sender->rowID && queries;
    followRows(m_batchSenderStaffQuery, wanted,
               [&] { return queries->typedStaffWithRowID(sender->rowID, false); });
    // A staff member's person row shares its row ID.
    followRows(m_batchSenderPersonQuery, wanted,
               [&] { return queries->typedPersonWithRowID(sender->rowID, false); });
    // Redraws as well: this call ends in showState(), which is why the setter does not call it
    // itself. The same holds for setCurrentReceiver().
    updateInsuranceCompanyStaffQuery();
}

void USInsuranceBatchExportPanelController::setCurrentReceiver(
    const std::optional<CorvanInsuranceCompany> &receiver)
{
    m_currentReceiver = receiver;
    CorvanQueries *queries = queriesInstance();
    followRows(m_batchReceiverQuery, receiver && receiver->rowID && queries,
               [&] { return queries->typedInsuranceCompanyWithRowID(receiver->rowID, false); });
    updateInsuranceCompanyStaffQuery();
}

void USInsuranceBatchExportPanelController::updateInsuranceCompanyStaffQuery()
{
    CorvanQueries *queries = queriesInstance();
    // The row with the ETIN belongs to a pair of company and staff member, so it is asked for once
    // both are known and asked for again when either changes.
    followRows(
        m_insuranceCompanyStaffQuery,
        m_currentReceiver && m_currentReceiver->rowID && m_currentSender && m_currentSender->rowID && queries,
        [&] {
            return queries->typedInsuranceCompanyStaffWithInsuranceCompanyID(m_currentReceiver->rowID,
                                                                             m_currentSender->rowID, false);
        });
    showState();
}

std::optional<CorvanBatch> USInsuranceBatchExportPanelController::fetchedBatch() const
{
    return lastRecord<CorvanBatchResult, CorvanBatch>(m_batchQuery);
}

std::optional<CorvanStaff> USInsuranceBatchExportPanelController::fetchedSenderStaff() const
{
    return lastRecord<CorvanStaffResult, CorvanStaff>(m_batchSenderStaffQuery);
}

std::optional<CorvanPerson> USInsuranceBatchExportPanelController::fetchedSenderPerson() const
{
    return lastRecord<CorvanPersonResult, CorvanPerson>(m_batchSenderPersonQuery);
}

std::optional<CorvanInsuranceCompany> USInsuranceBatchExportPanelController::fetchedReceiver() const
{
    return lastRecord<CorvanInsuranceCompanyResult, CorvanInsuranceCompany>(m_batchReceiverQuery);
}

std::optional<CorvanInsuranceCompanyStaff>
USInsuranceBatchExportPanelController::fetchedInsuranceCompanyStaff() const
{
    return lastRecord<CorvanInsuranceCompanyStaffResult, CorvanInsuranceCompanyStaff>(
        m_insuranceCompanyStaffQuery);
}

QString USInsuranceBatchExportPanelController::processBatchString() const
{
    if (!m_currentBatch || !m_currentBatch->rowID)
        return QString();
    return PlaceholderFormatter::format(text("processBatchNumberAlert"),
                                        {QString::number(*m_currentBatch->rowID)});
}

QString USInsuranceBatchExportPanelController::staffButtonTitle() const
{
    // The staff label wins over the person's name. The person row has a query of its own and may
    // arrive after the staff row; until then the button says that the name is not set, and the
    // next delivery corrects it.
    const std::optional<CorvanStaff> staff = fetchedSenderStaff();
    if (!staff)
        return text("selectStaffTitle");
    if (staff->label && !staff->label->isEmpty())
        return *staff->label;
    const std::optional<CorvanPerson> person = fetchedSenderPerson();
    const QString name =
        person ? KRDataToString::fullNameStringOrCompanyNameForCorvanContact(*person) : QString();
    return name.isEmpty() ? text("nameNotSet") : name;
}

QString USInsuranceBatchExportPanelController::insuranceCompanyButtonTitle() const
{
    const std::optional<CorvanInsuranceCompany> company = fetchedReceiver();
    if (!company)
        return text("selectInsuranceCompanyTitle");
    const QString name = KRDataToString::companyNameOrFullNameStringForCorvanContact(*company);
    return name.isEmpty() ? text("nameNotSet") : name;
}

QStringList USInsuranceBatchExportPanelController::missingIdentifiers() const
{
    QStringList missing;
    const std::optional<CorvanStaff> sender = fetchedSenderStaff();
    const std::optional<CorvanInsuranceCompany> receiver = fetchedReceiver();
    // An empty list therefore does not mean that the identifiers are there, only that none is
    // known to be missing. canAccept() tests the two rows separately for this reason.
    if (!sender || !receiver)
        return missing;
    const std::optional<CorvanInsuranceCompanyStaff> identifiers = fetchedInsuranceCompanyStaff();
    // The fetched record is wrapped so that the same function judges it here and in the export;
    // the sheet and the file then agree on what counts as an ETIN.
    Fetched<CorvanInsuranceCompanyStaff> row;
    row.value = identifiers;
    if (!USInsuranceBatchExport::senderIdentifier(row))
        missing << PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                                {text("etinTitle"), text("notFound")});
    Fetched<CorvanInsuranceCompany> company;
    company.value = receiver;
    // A company without an NPI gives none, while one whose NPI is blank can give an empty text;
    // both are reported as missing.
    if (const X12Value npi = USInsuranceBatchExport::receiverIdentifier(company); !npi || npi->isEmpty())
        // The receiving company's NPI, not the sender's: named after it.
        missing << PlaceholderFormatter::format(
            QStringLiteral("%@: %@"),
            {receiver->nameCompany.value_or(text("insuranceCompanyLabel")), text("npiNotSet")});
    return missing;
}

bool USInsuranceBatchExportPanelController::canAccept() const
{
    if (m_isProcessing)
        return false;
    // Asks the fetched rows, not the choices made: right after a pick the row is still on its way,
    // and accepting has to wait for its delivery.
    const std::optional<CorvanBatch> batch = fetchedBatch();
    const std::optional<CorvanStaff> sender = fetchedSenderStaff();
    const std::optional<CorvanInsuranceCompany> receiver = fetchedReceiver();
    // A file without the sender's ETIN or the payer's NPI is refused by the
    // payer: its envelope would name nobody.
    return batch && batch->rowID && sender && sender->rowID && receiver && receiver->rowID
           && missingIdentifiers().isEmpty();
}

void USInsuranceBatchExportPanelController::showState()
{
    // The setters and the query deliveries can get here before the window is built.
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(processBatchString());
    m_staffButton->setText(staffButtonTitle());
    m_companyButton->setText(insuranceCompanyButtonTitle());
    const QStringList missing = missingIdentifiers();
    m_missingLabel->setText(missing.join(QStringLiteral("\n")));
    m_missingLabel->setVisible(!missing.isEmpty());
    CorvanColors::markMissingEssentialData(m_missingLabel, !missing.isEmpty());
    CorvanColors::markMissingEssentialData(m_staffLabel, !fetchedSenderStaff());
    CorvanColors::markMissingEssentialData(m_companyLabel, !fetchedReceiver());
    // Sent on each redraw, whether or not the answer differs, because any delivered row may change
    // what canAccept() returns.
    emit canAcceptChanged();
}

void USInsuranceBatchExportPanelController::showBatchSenderPickerPopover()
{
    if (!m_currentBatch)
        return;
    // The pick comes back later through a callback, when the controller may be gone; the guarded
    // pointer then reads as null and the choice is dropped.
    QPointer<USInsuranceBatchExportPanelController> self(this);
    StaffPicking::pickActive(m_staffButton, fetchedSenderStaff(),
                             [self](const std::optional<CorvanStaff> &chosen) {
                                 if (self)
                                     self->setCurrentSender(chosen);
                             });
}

void USInsuranceBatchExportPanelController::showBatchReceiverPickerPopover()
{
    if (!m_currentBatch)
        return;
    if (!m_contactPicker) {
        m_contactPicker = new ContactPickerPopoverController(this);
        m_contactPicker->setContactType(3);
    }
    const std::optional<CorvanInsuranceCompany> current = fetchedReceiver();
    m_contactPicker->selectItemWithRowID(current && current->rowID ? std::optional<qint64>(*current->rowID)
                                                                   : std::nullopt);
    QPointer<USInsuranceBatchExportPanelController> self(this);
    m_contactPicker->popInAttachedToCenterOfView(m_companyButton, [self](int code) {
        // Code 0 leaves the receiver as it was. Any other code takes over the selection, and an
        // empty selection then clears the receiver.
        if (!self || code == 0 || !self->m_contactPicker)
            return;
        const QList<std::shared_ptr<const CorvanContact>> chosen =
            self->m_contactPicker->selectedCorvanContacts();
        const std::optional<qint32> rowID =
            chosen.isEmpty() ? std::nullopt : KRContactManager::rowIDForCorvanContact(chosen.first().get());
        std::optional<CorvanInsuranceCompany> company;
        if (rowID) {
            // A company with nothing but its row ID is enough, because setCurrentReceiver() reads
            // the full row by that ID and the sheet shows the row read.
            company = CorvanInsuranceCompany();
            company->rowID = rowID;
        }
        self->setCurrentReceiver(company);
    });
}

void USInsuranceBatchExportPanelController::acceptPressed()
{
    // canAccept() is asked again at the moment of the press. After a failed or cancelled export
    // the sheet stays open with its choices, so the user can try once more.
    if (canAccept() && processCurrentBatch())
        closeWithCode(1);
}

void USInsuranceBatchExportPanelController::setProcessing(bool processing)
{
    // Must be set before canAcceptChanged() goes out, as canAccept() refuses while it is true;
    // that keeps a second run from starting during the first.
    m_isProcessing = processing;
    if (m_progressBar) {
        // Busy until the rows are written.
        m_progressBar->setRange(0, 0);
        m_progressBar->setVisible(processing);
        m_progressBar->repaint();
    }
    // Restarted at both ends of a run, so the first extra painting is due 50 ms after the start.
    m_paintClock.start();
    emit canAcceptChanged();
}

void USInsuranceBatchExportPanelController::keepPainting()
{
    // Input stays out, so nothing can be clicked meanwhile. The bar is
    // painted here as well: the update its animation asks for waits for a
    // timer of the window system, which one pass of the event loop may not
    // reach, so that the window went unpainted for three passes at times.
    if (!paintIsDue())
        return;
    // Query deliveries may still arrive here and replace the fetched rows. The export is not
    // disturbed by that, since it works on the copies processCurrentBatch() took.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_progressBar && m_progressBar->isVisible())
        m_progressBar->repaint();
}

bool USInsuranceBatchExportPanelController::paintIsDue()
{
    // Asking also restarts the clock, so a caller that gets true has to paint. With steps 20 ms
    // apart, the calls at 20 and 40 ms get false and the one at 60 ms gets true, which keeps the
    // painting from slowing a long batch.
    if (!m_paintClock.isValid() || m_paintClock.elapsed() >= 50) {
        m_paintClock.start();
        return true;
    }
    return false;
}

void USInsuranceBatchExportPanelController::paintWritten(qsizetype written, qsizetype total)
{
    // Inside the transaction no event may run (a handler's statement would
    // join it): the bar, now counting the rows written, is painted directly.
    if (!m_progressBar || !paintIsDue())
        return;
    // Leaves the busy display for a counted one. With three claims the loop reports 0, 1 and 2 of
    // 3 before each claim, and the call after the batch row reports 3 of 3; a call that comes too
    // soon after the last painting is skipped.
    m_progressBar->setRange(0, int(total));
    m_progressBar->setValue(int(written));
    m_progressBar->repaint();
}

bool USInsuranceBatchExportPanelController::processCurrentBatch()
{
    // Copies, so that a delivery handled during the export cannot change the rows under it.
    const std::optional<CorvanBatch> batch = fetchedBatch();
    const std::optional<CorvanStaff> sender = fetchedSenderStaff();
    const std::optional<CorvanInsuranceCompany> receiver = fetchedReceiver();
    if (!batch || !batch->rowID || !sender || !sender->rowID || !receiver || !receiver->rowID)
        return false;
    // Messages and secrets belong to one run and are cleared together at its start. They are kept
    // after its end, because the report is built from them then.
    MessageCollector::sharedMessageCollector()->resetMessages();
    m_secrets.clear();
    setProcessing(true);
    const bool done = exportHIPAAStringForBatch(*batch, *sender, *receiver);
    setProcessing(false);
    // Offered after failure too, when the reasons matter most, and after the busy state has ended,
    // so that the bar does not run behind the question.
    offerReport();
    return done;
}

QString USInsuranceBatchExportPanelController::reportText() const
{
    return maskedText(MessageCollector::sharedMessageCollector()->messages().join(QStringLiteral("\n")));
}

QString USInsuranceBatchExportPanelController::maskedText(QString report) const
{
    // The numbers read during this run are replaced first, in whatever form they were stored; the
    // patterns below catch hyphenated ones that were not collected.
    for (const QString &secret : m_secrets)
        report.replace(secret, HIPAABase::maskedNumber(secret));
    // Numbers of these forms from rows not read here (a loop's own line).
    static const QRegularExpression ssn(QStringLiteral("\\b\\d{3}-\\d{2}-\\d{4}\\b"));
    static const QRegularExpression ein(QStringLiteral("\\b\\d{2}-\\d{7}\\b"));
    // The forms are three, two and four digits, as in 123-45-6789, and two and seven, as in
    // 12-3456789. The word boundaries keep a longer run of digits, such as 1123-45-6789, from
    // being taken for one of them.
    for (const QRegularExpression *pattern : {&ssn, &ein}) {
        QRegularExpressionMatch match;
        qsizetype from = 0;
        while ((match = pattern->match(report, from)).hasMatch()) {
            report.replace(match.capturedStart(), match.capturedLength(),
                           HIPAABase::maskedNumber(match.captured()));
            from = match.capturedEnd();
        }
    }
    return report;
}

void USInsuranceBatchExportPanelController::offerReport()
{
    // The first button is "no", so its code ends the method here; changing the order of the
    // buttons changes what this test means.
    const int answer = AlertPresenter::shared().runModal(
        {text("viewReportTitle"), text("viewProcessReportConfirmationAlert"), {text("no"), text("yes")}});
    if (answer == AlertPresenter::FirstButtonReturn)
        return;
    // Patient data: the process's private folder, readable by the user only.
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingFileName(
        text("defaultReportFileName"), QStringLiteral("txt"));
    bool opened = false;
    if (path) {
        QSaveFile file(*path);
        if (file.open(QIODevice::WriteOnly)) {
            // Set before the text is written, so the patient data does not lie in the file with
            // wider permissions even for a moment.
            file.setPermissions(OwnerOnly);
            file.write(reportText().toUtf8());
            // The result of write() need not be tested by itself: QSaveFile remembers a write
            // error and commit() then returns false. Either failure, or no program to open the
            // file, leads to the program's own window.
            opened =
                file.commit() && PreviewPanel::openFileWithDefaultApplication(QUrl::fromLocalFile(*path));
        }
    }
    if (!opened)
        showReportWindow();
}

void USInsuranceBatchExportPanelController::showReportWindow()
{
    // No desktop program took the report: the program shows it itself, so
    // the reasons are never out of reach.
    if (!m_reportWindow) {
        m_reportWindow = new QDialog(window());
        m_reportWindow->setObjectName(QStringLiteral("USInsuranceBatchExportReport"));
        m_reportWindow->resize(640, 480);
        auto *layout = new QVBoxLayout(m_reportWindow);
        auto *report = new QPlainTextEdit(m_reportWindow);
        report->setReadOnly(true);
        report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        layout->addWidget(report);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_reportWindow);
        connect(buttons, &QDialogButtonBox::rejected, m_reportWindow, &QDialog::close);
        layout->addWidget(buttons);
    }
    m_reportWindow->setWindowTitle(text("viewReportTitle"));
    // The window is made once and kept, so the text is set at each showing; otherwise it would
    // still hold the report of an earlier run.
    m_reportWindow->findChild<QPlainTextEdit *>()->setPlainText(reportText());
    m_reportWindow->show();
    m_reportWindow->raise();
}

QString USInsuranceBatchExportPanelController::chooseFileForBatch(qint32 batchID) const
{
    SavePanelPresenter::Request request;
    request.directory = QDir::homePath() + QStringLiteral("/Desktop");
    request.proposedName = PlaceholderFormatter::format(
        QStringLiteral("%@ %@"), {text("defaultInsuranceBatchExportFileName"), QString::number(batchID)});
    request.allowedFileTypes = {QStringLiteral("txt")};
    // Both callers take an empty path as no place chosen and write nothing.
    return SavePanelPresenter::shared().runModal(request, window());
}

namespace {

// The claim file, written beside its place and put there only on commit().
class StagedFile
{
public:
    explicit StagedFile(const QString &path)
        : m_file(path)
    { }
    bool write(const QString &text)
    {
        // QSaveFile writes to a temporary file, so an existing file at the path stays whole until
        // commit().
        if (!m_file.open(QIODevice::WriteOnly))
            return false;
        m_file.setPermissions(OwnerOnly);
        const QByteArray bytes = text.toUtf8();
        // Compared with the number of UTF-8 bytes, since a character may take more than one.
        // flush() brings out a full disk or a similar error here, while the caller can still roll
        // back its transaction.
        return m_file.write(bytes) == bytes.size() && m_file.flush();
    }
    bool commit() { return m_file.commit(); }
    void cancel() { m_file.cancelWriting(); }

private:
    QSaveFile m_file;
};

} // namespace

// Writes the text stored by an earlier export, without making any set again. False covers a failed
// read, nothing stored and no place chosen; only the failed read is explained here, the rest is
// left to the caller's message.
bool USInsuranceBatchExportPanelController::exportStringForBatch(const CorvanBatch &batch)
{
    CorvanQueries *queries = queriesInstance();
    if (!batch.rowID || !queries)
        return false;
    QDError error;
    // Read again instead of using the batch passed in, whose text may be out of date by now.
    const auto rows = queries->typedBatchWithRowID(batch.rowID, false).execute(&error);
    if (!rows) {
        AlertPresenter::shared().runModal(
            {text("executionErrorTitle"), text("commandCouldNotBeCompletedBecauseOfNoConnection"), {}});
        return false;
    }
    if (rows->isEmpty() || !rows->first()->batch() || !rows->first()->batch()->hipaaString
        || rows->first()->batch()->hipaaString->isEmpty())
        return false;
    const QString path = chooseFileForBatch(*batch.rowID);
    if (path.isEmpty())
        return false;
    StagedFile file(path);
    if (!file.write(*rows->first()->batch()->hipaaString)) {
        file.cancel();
        return false;
    }
    return file.commit();
}

bool USInsuranceBatchExportPanelController::exportHIPAAStringForBatch(const CorvanBatch &batch,
                                                                      const CorvanStaff &sender,
                                                                      const CorvanInsuranceCompany &receiver)
{
    CorvanQueries *queries = queriesInstance();
    if (!batch.rowID || !sender.rowID || !receiver.rowID || !queries)
        return false;
    const qint32 batchID = *batch.rowID;
    const QString batchText = QString::number(batchID);
    MessageCollector *collector = MessageCollector::sharedMessageCollector();
    const auto alert = [](const QString &title, const QString &message, const QStringList &buttons = {}) {
        return AlertPresenter::shared().runModal({title, message, buttons});
    };
    const auto line = [&](const char *key, const QString &argument) {
        return PlaceholderFormatter::format(text(key), {argument});
    };

    // 1. Made before: write it again, make it again, or nothing.
    if (batch.dateSent) {
        // The answers go by position: the first cancels, the second writes the stored text again,
        // and the third falls through to the steps below, which make the sets anew and replace
        // what was stored.
        const int answer = alert(
            text("alreadyExportedTitle"), line("batchAlreadyExportedExportAgainConfirmationAlert", batchText),
            {text("cancel"), text("exportSavedBatchTitle"), text("reprocessBatchTitle")});
        if (answer == AlertPresenter::FirstButtonReturn)
            return false;
        if (answer == AlertPresenter::FirstButtonReturn + 1) {
            const bool written = exportStringForBatch(batch);
            if (written)
                alert(text("success"), line("batchNumberWasSuccessfullyExportedAlert", batchText));
            else
                alert(text("attention"), line("batchNumberWasNotExportedAlert", batchText));
            return written;
        }
    }

    // 2. The claims.
    QDError error;
    // The list is kept to the end: the transaction compares it with a second reading to learn
    // whether the batch has changed meanwhile.
    const auto claimRows = queries->typedUsInsuranceClaimTableViewDataWithBatchID(batchID).execute(&error);
    keepPainting();
    if (!claimRows) {
        alert(text("executionErrorTitle"), text("commandCouldNotBeCompletedBecauseOfNoConnection"));
        return false;
    }
    if (claimRows->isEmpty()) {
        alert(text("noAssociatedClaimsTitle"),
              line("batchHasNoAssociatedClaimsCannotBeExportedAlert", batchText));
        return false;
    }

    // 3 and 4. Every claim made, or set aside, before anything is written.
    collector->resetMessages();
    collector->addMessage(line("beginProcessingBatchNumberAlert", batchText));
    // Taken once and used for each set and the envelope, so one file does not carry several times
    // however long the making lasts.
    const QDateTime now = QDateTime::currentDateTime();
    const Fetched<CorvanInsuranceCompany> company =
        HIPAAGenerator::fetchInsuranceCompany(*queries, receiver.rowID);
    const X12Value receiverID = USInsuranceBatchExport::receiverIdentifier(company);
    keepPainting();
    // From here on success can only fall to false. The loop still goes through the remaining
    // claims after that, so the report covers the whole batch and not just the first trouble.
    bool success = !company.failed && company.value.has_value();
    QList<ProcessedClaim> processed;
    QString sets;
    quint64 made = 0;
    for (const auto &row : *claimRows) {
        keepPainting();
        ProcessedClaim claim;
        claim.claimID = row->insuranceClaim.rowID.value_or(0);
        const QString claimText = QString::number(claim.claimID);
        // Empty, not null: the collector drops a null line.
        collector->addMessage(QStringLiteral(""));
        collector->addMessage(line("processingClaimNumberAlert", claimText));
        const auto links = queries->typedBatchInsuranceClaimsWithBatchID(batchID, claim.claimID).execute();
        // Without its link rows a claim could not be stored, so the failed read stops the export
        // later on. The claim is still made for the sake of its messages.
        if (!links)
            success = false;
        for (const auto &link : links.value_or(decltype(links)::value_type()))
            if (link->record())
                claim.links << *link->record();
        const auto cob =
            queries->typedUsInsurancePositiveCOBCountWithInsuranceClaimID(claim.claimID).execute();
        // A count that cannot be read is not taken as zero: the claim is made, but the export as a
        // whole fails instead of sending a claim that may not belong in the file.
        if (!cob || cob->isEmpty() || !cob->first()->cobCount) {
            qWarning("Could not properly count if there are COB attached to Claim %d", claim.claimID);
            success = false;
        } else if (*cob->first()->cobCount >= 1) {
            const QString message = line("claimNumberHasCOBWillBeRemovedFromBatchAlert", claimText);
            collector->addMessage(message);
            alert(text("executionErrorTitle"), message);
            // Listed without a set, which makes the transaction delete its links. Leaving it out
            // of the list would keep it in the batch although the file lacks it.
            processed << claim;
            continue;
        }
        const ClaimRecords records =
            HIPAAGenerator::fetchClaimRecords(*queries, claim.claimID, std::nullopt, receiver.rowID);
        // Collected before the set is made, because the alerts further down already mask their
        // text with these values and do not wait for the report.
        addSecrets(m_secrets, records.doctor);
        addSecrets(m_secrets, records.subscriber);
        addSecrets(m_secrets, records.patient);
        addSecrets(m_secrets, records.otherSubscriber);
        // Marks where this claim's messages begin. With 7 messages now and 2 added by the writer,
        // mid(7) gives just those two.
        const qsizetype linesBefore = collector->messages().size();
        QStringList notices;
        // made grows only after a set succeeds, so a claim set aside leaves no gap: after two sets
        // made and one claim dropped, the next set is again tried as number 3.
        claim.set = USInsuranceBatchExport::setForClaim(records, receiverID, made + 1, now, &notices);
        if (claim.set) {
            collector->addMessage(line("claimNumberWasSuccessfullyMadeAlert", claimText));
            ++made;
            sets += *claim.set;
            // A value cut to fit reaches the payer changed: the user sees
            // how, not only the report.
            if (!notices.isEmpty())
                alert(text("attention"), line("claimNumberWasMadeWithShortenedValuesAlert", claimText)
                                             + QStringLiteral("\n\n")
                                             + maskedText(notices.join(QStringLiteral("\n"))));
        } else {
            const QString message = line("claimNumberCouldNotBeMadeWillBeRemovedFromBatchAlert", claimText);
            // The writer's lines for this claim name the value that stopped
            // it: the user learns what to mend without opening the report.
            const QStringList why = collector->messages().mid(linesBefore);
            collector->addMessage(message);
            alert(text("executionErrorTitle"),
                  why.isEmpty()
                      ? message
                      : message + QStringLiteral("\n\n") + maskedText(why.join(QStringLiteral("\n"))));
        }
        processed << claim;
    }
    keepPainting();

    // A file of no claim is of no use to the payer: it is not made.
    if (made == 0) {
        HIPAABase::report(
            QStringLiteral("No claim of batch %1 could be generated, so no claim file was written.")
                .arg(batchID));
        success = false;
    }

    // 5. The last question before the file's place.
    if (success
        && alert(text("attention"),
                 PlaceholderFormatter::format(
                     text("createdNumberOfClaimsFromTotalClaimsContinueWithExportConfirmationAlert"),
                     {QString::number(made), QString::number(claimRows->size())}),
                 {text("continueString"), text("cancel")})
               != AlertPresenter::FirstButtonReturn)
        success = false;

    // 6 and 7. The envelope.
    X12Value interchange;
    if (success) {
        // Read afresh with its own failure flag, as the row behind the sheet may have changed
        // since it was shown. A failed read leaves no interchange and ends the export before a
        // path is asked for.
        const Fetched<CorvanInsuranceCompanyStaff> identifiers =
            HIPAAGenerator::fetchInsuranceCompanyStaff(*queries, receiver.rowID, sender.rowID);
        interchange = identifiers.failed ? std::nullopt
                                         : USInsuranceBatchExport::interchangeWithSets(
                                             batchID, USInsuranceBatchExport::senderIdentifier(identifiers),
                                             receiverID, sets, made, now);
        success = interchange.has_value();
    }

    keepPainting();
    // Asked before the transaction opens, so that the batch is not locked while the user thinks
    // about a file name.
    const QString path = success ? chooseFileForBatch(batchID) : QString();
    success = success && !path.isEmpty();

    // 8. One short transaction: the batch locked and its claims read again,
    // so that a claim another workstation added or took out meanwhile fails
    // the export instead of being left out of the file or written in it.
    bool written = false;
    if (success) {
        // ok is carried through the whole block: once it is false, the remaining statements are
        // skipped and the end of the block rolls back. No alert is shown while the transaction is
        // open, since a dialog would run events and hold the lock; the outcome is told afterwards.
        QDTransactionScope scope(*queries);
        bool ok = scope.isActive();
        const auto locked = ok ? queries->typedBatchWithRowID(batchID, true).execute() : std::nullopt;
        ok = ok && locked && !locked->isEmpty();
        paintWritten(0, processed.size());
        if (ok) {
            const auto again = queries->typedUsInsuranceClaimTableViewDataWithBatchID(batchID).execute();
            paintWritten(0, processed.size());
            // This now is the list of claims as read under the lock and hides the export time of
            // the same name within this block.
            QList<qint32> before, now;
            for (const auto &row : *claimRows)
                before << row->insuranceClaim.rowID.value_or(0);
            for (const auto &row : again.value_or(decltype(again)::value_type()))
                now << row->insuranceClaim.rowID.value_or(0);
            // The order counts as well as the members: claims 11, 12 against 12, 11 fail the
            // export, because the sets were joined and numbered in the first order.
            ok = again && before == now;
        }
        qsizetype done = 0;
        for (const ProcessedClaim &claim : std::as_const(processed)) {
            paintWritten(done++, processed.size());
            if (!ok)
                break;
            for (const CorvanBatchInsuranceClaim &link : claim.links) {
                // A claim without a set leaves the batch here, together with the rest of the
                // changes. Deleting its links earlier would have taken it out even if the user had
                // then cancelled.
                if (!claim.set) {
                    ok = queries->deleteRowForBatchInsuranceClaim(link);
                } else {
                    CorvanBatchInsuranceClaim changed = link;
                    // Each link gets its own claim's set, while the batch row below gets the whole
                    // interchange.
                    changed.hipaaString = *claim.set;
                    ok = queries->updateExistingBatchInsuranceClaim(link, changed).has_value();
                }
                // Leaves the loop over the links only; the test at the top of the outer loop then
                // stops the claims.
                if (!ok)
                    break;
            }
        }
        if (ok) {
            CorvanBatch changed = batch;
            // This stored text is what exportStringForBatch() writes out later, and dateSent is
            // what makes the next run ask before it processes the batch again.
            changed.hipaaString = *interchange;
            changed.dateSent = Timestamp::currentLocal();
            changed.companyID = receiver.rowID;
            ok = queries->updateExistingBatch(batch, changed).has_value();
        }
        paintWritten(processed.size(), processed.size());
        StagedFile file(path);
        // The full text is on its way to disk before the commit, so that a write error still rolls
        // the rows back. What remains after the commit is putting the finished file in its place.
        ok = ok && file.write(*interchange);
        // The rows are committed before the file appears. The other order could leave a claim file
        // at the chosen path that the database knows nothing about.
        if (ok && scope.commit()) {
            written = file.commit();
            if (!written) {
                // The rows stand; the file can be written again from them.
                alert(text("attention"), line("batchNumberWasNotExportedAlert", batchText));
                return false;
            }
        } else {
            // A commit that failed may have ended the transaction already, so the rollback depends
            // on its state.
            if (scope.isActive())
                scope.rollback();
            file.cancel();
        }
    }
    if (written) {
        alert(text("success"), line("batchNumberWasSuccessfullyMadeAlert", batchText));
        return true;
    }
    // Reached by each failure after the claims were read and also by a cancelled confirmation or
    // file choice, so it says only that the batch was not made; the reasons stand in the earlier
    // alerts and the report.
    alert(text("executionErrorTitle"), line("batchNumberWasNotCreatedAlert", batchText));
    return false;
}
