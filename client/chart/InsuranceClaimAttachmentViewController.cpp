/*
 * Shows the media attached to one insurance claim and adds more, from files or from the patient's
 * media. setCurrentInsuranceClaim() is the centre: it stores the claim, builds the query the list
 * follows and updates the buttons. Adding is possible only while the current claim has a row id,
 * and each adding path checks this before it reads the claim. The additions themselves go through
 * KRMetablobManager; nothing is put into the list by hand here.
 */
#include "chart/InsuranceClaimAttachmentViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/KRWindowController.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

// The view.

InsuranceClaimAttachmentViewController::InsuranceClaimAttachmentViewController(QObject *parent)
    : KRViewController(parent)
{ }

InsuranceClaimAttachmentViewController::~InsuranceClaimAttachmentViewController()
{
    // The list is deleted here, while this object's own members still exist, and not later by the
    // QObject base that is its parent. Deleting null does nothing, so a view that was never loaded
    // is fine.
    delete m_list.data();
}

void InsuranceClaimAttachmentViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("InsuranceClaimAttachmentViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browserViewSpace = new QWidget(view);
    auto *spaceLayout = new QVBoxLayout(m_browserViewSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browserViewSpace, 1);
    m_list = create<InsuranceClaimAttachmentTableViewController>();
    m_list->setParent(this);
    spaceLayout->addWidget(m_list->view());
    auto *buttons = new QHBoxLayout;
    m_addFilesButton = new QPushButton(view);
    m_addMediaButton = new QPushButton(view);
    buttons->addWidget(m_addFilesButton);
    buttons->addWidget(m_addMediaButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_addFilesButton, &QPushButton::clicked, this, [this] { addAttachmentFromFileSystem(); });
    connect(m_addMediaButton, &QPushButton::clicked, this, [this] { addAttachmentFromMediaView(); });
    // Passes list changes on, so an owner can ask hasFiles() again when rows come or go.
    connect(m_list, &KRTableViewController::itemsChanged, this,
            &InsuranceClaimAttachmentViewController::hasFilesChanged);
    updateButtons();
}

void InsuranceClaimAttachmentViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The language may be set before loadView() has made the buttons.
    if (!strings || !m_addFilesButton)
        return;
    m_addFilesButton->setText(
        strings->localizedStringForProperty(QStringLiteral("addAttachmentsLabel"), currentLanguageCode()));
    m_addMediaButton->setText(strings->localizedStringForProperty(
        QStringLiteral("patientMediaToolbarPaletteLabel"), currentLanguageCode()));
}

void InsuranceClaimAttachmentViewController::updateButtons()
{
    // Claims can be set before the view is loaded. The two buttons are made together, so testing
    // one is enough. Both follow the same rule, since either way of adding needs a stored claim.
    if (m_addFilesButton) {
        m_addFilesButton->setEnabled(canImportFilesFromFileSystem());
        m_addMediaButton->setEnabled(canImportFilesFromFileSystem());
    }
}

void InsuranceClaimAttachmentViewController::setCurrentInsuranceClaim(
    const std::optional<CorvanInsuranceClaim> &claim)
{
    // refreshInterface() passes this very member in, so the assignment can be a self-assignment;
    // the argument still holds the claim afterwards.
    m_currentInsuranceClaim = claim;
    CorvanQueries *queries = queriesInstance();
    // A claim without a row id stays current but has no query, so the list is empty and the
    // buttons are off.
    if (claim && claim->rowID && queries) {
        m_viewQuery = queries->insuranceClaimAttachmentMetablobsWithInsuranceClaimID(claim->rowID);
        // Asks the query to follow table changes, so that newly stored attachments can show up
        // without the claim being set again.
        m_viewQuery->registerForTableChanges();
    } else {
        m_viewQuery.reset();
    }
    // The list listens to and starts the query; without one it empties.
    if (m_list)
        m_list->setViewQuery(m_viewQuery);
    updateButtons();
}

void InsuranceClaimAttachmentViewController::refreshInterface()
{
    // Setting the same claim again builds a new query, which is what reloads the list.
    setCurrentInsuranceClaim(m_currentInsuranceClaim);
}

void InsuranceClaimAttachmentViewController::resetPanel()
{
    setCurrentInsuranceClaim(std::nullopt);
}

bool InsuranceClaimAttachmentViewController::hasFiles() const
{
    // Answers from the rows now listed, not from the database, so it is false before the view is
    // loaded.
    return m_list && !m_list->items().isEmpty();
}

bool InsuranceClaimAttachmentViewController::hasSelectedFiles() const
{
    return m_list && m_list->hasSelectedRows();
}

bool InsuranceClaimAttachmentViewController::canImportFilesFromFileSystem() const
{
    // Attachments are tied to the claim by its id, so a claim that has not been saved yet cannot
    // take any.
    return m_currentInsuranceClaim.has_value() && m_currentInsuranceClaim->rowID.has_value();
}

bool InsuranceClaimAttachmentViewController::canImportFilesAtPaths(const QStringList &paths) const
{
    return canImportFilesFromFileSystem() && !paths.isEmpty();
}

// Returns true once the import has been handed over, not once files are stored; success or failure
// of a file is known only in the callback.
bool InsuranceClaimAttachmentViewController::importFilesAtPaths(const QStringList &paths,
                                                                bool deleteSourceFilesAfterCompletion)
{
    if (!canImportFilesAtPaths(paths))
        return false;
    QPointer<InsuranceClaimAttachmentViewController> self(this);
    KRMetablobManager::sharedInstance().importAttachmentFiles(
        paths, *m_currentInsuranceClaim,
        [self, deleteSourceFilesAfterCompletion](const MediaImportResult &result) {
            const QString path = result.sourceFileURL.toLocalFile();
            if (result.success) {
                // A moved file goes only once its copy is stored.
                if (deleteSourceFilesAfterCompletion && !path.isEmpty())
                    QFile::remove(path);
                return;
            }
            LocalizedStrings *strings = LocalizedStrings::sharedInstance();
            AlertPresenter::Alert alert;
            alert.messageText = strings->executionErrorTitle();
            alert.informativeText =
                PlaceholderFormatter::format(strings->fileUploadFailedAlert(), {QFileInfo(path).fileName()});
            // The alert names the file that failed. Its source is left in place even when deletion
            // was asked for, because the removal sits in the success branch.
            AlertPresenter::shared().runModal(alert);
        });
    return true;
}

bool InsuranceClaimAttachmentViewController::importFilesFromFileSystem()
{
    if (!canImportFilesFromFileSystem())
        return false;
    // The true returned below says the picker was requested, not that the user chose a file.
    KRMetablobManager::sharedInstance().showFilePickerForImportingAttachmentFiles(*m_currentInsuranceClaim,
                                                                                  {});
    return true;
}

void InsuranceClaimAttachmentViewController::addAttachmentFromFileSystem()
{
    importFilesFromFileSystem();
}

void InsuranceClaimAttachmentViewController::addAttachmentFromMediaView()
{
    if (!canImportFilesFromFileSystem())
        return;
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    picker->window();
    // The picker is shared: another screen may have left it to one choice.
    picker->metablobPickerViewController()->setAllowsMultipleSelection(true);
    // The claim's patient, not the person the main window shows.
    CorvanPerson patient;
    // Only the row id is filled in, so the picker gets the patient's identity but no name or other
    // details.
    patient.rowID = m_currentInsuranceClaim->patientID;
    picker->setCurrentPerson(patient);
    // A copy, because the callback runs when the sheet ends and the current claim may have changed
    // by then. The picked media still go to the claim for which the sheet was opened.
    const CorvanInsuranceClaim claim = *m_currentInsuranceClaim;
    picker->runSheetForWindow(view()->window(), [picker, claim](int code) {
        const QList<CorvanMetablob> picked = picker->selectedCorvanMetablobs();
        // Any code other than 1, or an empty selection, leaves the claim as it was.
        if (code == 1 && !picked.isEmpty())
            KRMetablobManager::sharedInstance().copyCorvanMetablobs(picked, claim);
    });
}
