#include "billing/screens/TransactionAttachmentViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "text/LocalizedStrings.h"

#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using Attachments = TransactionAttachmentViewController;

namespace {

// The local files of a drop; anything else it carries is ignored.
QStringList droppedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace

Attachments::TransactionAttachmentViewController(QObject *parent)
    : KRViewController(parent)
{ }

Attachments::~TransactionAttachmentViewController()
{
    disconnect(m_queryConnection);
}

void Attachments::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("TransactionAttachmentViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_browserViewSpace = new QWidget(root);
    auto *space = new QVBoxLayout(m_browserViewSpace);
    space->setContentsMargins(0, 0, 0, 0);
    m_browser = create<MetablobBrowserViewController>();
    m_browser->setParent(this);
    m_browser->setActionButtonHidden(true);
    m_browser->setSortButtonHidden(true);
    m_browser->setZoomSliderHidden(true);
    m_browser->setAutomaticallyHideHeader(true);
    m_browser->setViewColorMode(2);
    m_browser->setAllowsMultipleSelection(true);
    m_browser->setZoomValue(1.0);
    space->addWidget(m_browser->view());
    layout->addWidget(m_browserViewSpace, 1);
    // Files dropped on the browser come here.
    m_browser->browserView()->setAcceptDrops(true);
    m_browser->browserView()->viewport()->setAcceptDrops(true);
    m_browser->browserView()->viewport()->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 4);
    m_addFilesButton = new QPushButton(root);
    m_addFilesButton->setObjectName(QStringLiteral("addAttachmentFilesButton"));
    m_addFromChartButton = new QPushButton(root);
    m_addFromChartButton->setObjectName(QStringLiteral("addAttachmentFromChartButton"));
    buttons->addWidget(m_addFilesButton);
    buttons->addWidget(m_addFromChartButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_addFilesButton, &QPushButton::clicked, this, &Attachments::addAttachmentFromFileSystem);
    connect(m_addFromChartButton, &QPushButton::clicked, this, &Attachments::addAttachmentFromMediaView);
    connect(m_browser, &MetablobBrowserViewController::metablobDataObjectsChanged, this,
            &Attachments::updateButtons);
    updateButtons();
}

void Attachments::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_addFilesButton)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    m_addFilesButton->setText(
        strings->localizedStringForProperty(QStringLiteral("addAttachmentsLabel"), languageCode));
    m_addFromChartButton->setText(
        strings->localizedStringForProperty(QStringLiteral("patientMediaToolbarPaletteLabel"), languageCode));
}

void Attachments::updateButtons()
{
    if (!m_addFilesButton)
        return;
    const bool can = canImportFilesFromFileSystem();
    m_addFilesButton->setEnabled(can);
    m_addFromChartButton->setEnabled(can && m_current->patientID.has_value());
}

void Attachments::setCurrentPatientTransaction(const std::optional<CorvanPatientTransaction> &transaction)
{
    m_current = transaction;
    disconnect(m_queryConnection);
    CorvanQueries *queries = queriesInstance();
    if (transaction && transaction->rowID && queries) {
        m_viewQuery = queries->patientTransactionAttachmentWithPatientTransactionID(transaction->rowID);
        m_queryConnection = connect(m_viewQuery.get(), &QDQuery::resultsChanged, this, [this] {
            if (m_browser && m_viewQuery)
                m_browser->setQueryDesignerResultsArray(m_viewQuery->results().value_or(QDResultList()));
        });
        m_viewQuery->registerForTableChanges();
        m_viewQuery->start();
    } else {
        m_viewQuery.reset();
    }
    if (m_browser && !m_viewQuery)
        m_browser->setQueryDesignerResultsArray({});
    updateButtons();
}

void Attachments::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentPatientTransaction(std::optional<CorvanPatientTransaction>(m_current));
}

void Attachments::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentPatientTransaction(std::nullopt);
}

double Attachments::zoomValue() const
{
    return m_browser ? m_browser->zoomValue() : 1.0;
}

void Attachments::setZoomValue(double value)
{
    if (m_browser)
        m_browser->setZoomValue(value);
}

bool Attachments::canImportFilesFromFileSystem() const
{
    // A transaction not yet stored has nothing to hang an attachment on.
    return m_current && m_current->rowID;
}

bool Attachments::hasFiles() const
{
    return m_browser && !m_browser->metablobDataObjects().isEmpty();
}

bool Attachments::hasSelectedFiles() const
{
    return m_browser && !m_browser->selectedMetablobDataObjects().isEmpty();
}

bool Attachments::canImportFilesAtPaths(const QStringList &paths) const
{
    return canImportFilesFromFileSystem() && !paths.isEmpty();
}

bool Attachments::importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion)
{
    if (!canImportFilesAtPaths(paths))
        return false;
    // Each file that fails to upload is named by the media store's own
    // alert; another here would say it twice.
    KRMetablobManager::sharedInstance().importAttachmentFiles(
        paths, *m_current, [deleteSourceFilesAfterCompletion](const MediaImportResult &result) {
            const QString path = result.sourceFileURL.toLocalFile();
            if (result.success && deleteSourceFilesAfterCompletion && !path.isEmpty())
                QFile::remove(path);
        });
    return true;
}

bool Attachments::importFilesFromFileSystem()
{
    if (!canImportFilesFromFileSystem())
        return false;
    KRMetablobManager::sharedInstance().showFilePickerForImportingAttachmentFilesForPatientTransaction(
        *m_current, {});
    return true;
}

void Attachments::addAttachmentFromFileSystem()
{
    importFilesFromFileSystem();
}

void Attachments::addAttachmentFromMediaView()
{
    if (!canImportFilesFromFileSystem() || !m_current->patientID)
        return;
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    picker->window();
    // The picker is shared: another screen may have left it to one choice.
    picker->metablobPickerViewController()->setAllowsMultipleSelection(true);
    CorvanPerson patient;
    patient.rowID = m_current->patientID;
    picker->setCurrentPerson(patient);
    const CorvanPatientTransaction transaction = *m_current;
    picker->runSheetForWindow(view() ? view()->window() : nullptr, [picker, transaction](int code) {
        const QList<CorvanMetablob> picked = picker->selectedCorvanMetablobs();
        if (code == 1 && !picked.isEmpty())
            KRMetablobManager::sharedInstance().copyCorvanMetablobs(picked, transaction);
    });
}

bool Attachments::eventFilter(QObject *watched, QEvent *event)
{
    if (m_browser && watched == m_browser->browserView()->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (canImportFilesAtPaths(droppedPaths(drag->mimeData()))) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // Dropped files stay where they were.
            if (importFilesAtPaths(droppedPaths(drop->mimeData()), false)) {
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return KRViewController::eventFilter(watched, event);
}
