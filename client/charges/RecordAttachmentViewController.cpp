/*
 * Shows a record's attachments in a media browser that is filled only from a live query, and
 * offers three ways to add more. loadView, refreshInterface and resetPanel all end in
 * recordChanged, which drops the old query, builds one for the current record and updates the
 * buttons. Chosen files, dropped files and chart copies are passed to the subclass's virtual
 * methods once a stored record is confirmed. None of these paths touches the browser itself: an
 * addition appears when the query reports new results.
 */
#include "charges/RecordAttachmentViewController.h"

#include "database/QDQuery.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "records/CorvanPerson.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ViewSpace.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using Attachments = RecordAttachmentViewController;

namespace {

// The local files of a drop; anything else it carries is ignored.
QStringList recordAttachmentDroppedPaths(const QMimeData *data)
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

Attachments::RecordAttachmentViewController(QObject *parent)
    : KRViewController(parent)
{ }

Attachments::~RecordAttachmentViewController()
{
    // The query is shared through viewQuery() and may outlive this controller. Its handler reads
    // m_browser and m_viewQuery, so it is cut off before those members are destroyed.
    disconnect(m_queryConnection);
}

void Attachments::loadView()
{
    QWidget *root = view();
    root->setObjectName(QString::fromLatin1(metaObject()->className()));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_browser = create<MetablobBrowserViewController>();
    m_browser->setParent(this);
    m_browser->setActionButtonHidden(true);
    m_browser->setSortButtonHidden(true);
    m_browser->setZoomSliderHidden(true);
    m_browser->setAutomaticallyHideHeader(true);
    m_browser->setViewColorMode(2);
    m_browser->setAllowsMultipleSelection(true);
    m_browser->setZoomValue(1.0);
    m_browserViewSpace = addViewSpace(layout, m_browser->view(), 1);
    // Files dropped on the browser come here.
    m_browser->browserView()->setAcceptDrops(true);
    m_browser->browserView()->viewport()->setAcceptDrops(true);
    // Qt delivers drags over a scroll area to its viewport, so the filter sits there and
    // eventFilter compares against the same widget.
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
    connect(m_addFilesButton, &QPushButton::clicked, this, &Attachments::importFilesFromFileSystem);
    connect(m_addFromChartButton, &QPushButton::clicked, this, &Attachments::addAttachmentFromMediaView);
    connect(m_browser, &MetablobBrowserViewController::metablobDataObjectsChanged, this,
            &Attachments::updateButtons);
    // The buttons have no text until this call. recordChanged comes last because results that
    // arrived before m_browser existed were skipped by the query's handler.
    setCurrentLanguageCode(currentLanguageCode());
    recordChanged();
}

void Attachments::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The language may be set before the view is loaded; loadView then calls this again with the
    // current code.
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
    // The media picker opens without a record too (for no patient then),
    // and copies nothing.
    m_addFromChartButton->setEnabled(true);
}

void Attachments::recordChanged()
{
    // The previous query may still be held elsewhere, and its later results must not trigger a
    // refill for the new record.
    disconnect(m_queryConnection);
    // A query needs both a stored record and a queries instance; if either is missing, the old
    // query is released and none takes its place.
    m_viewQuery = hasStoredRecord() && queriesInstance() ? makeAttachmentQuery() : nullptr;
    if (m_viewQuery) {
        // Connected before start(), so the first results cannot be missed. A query without results
        // counts as an empty list.
        m_queryConnection = connect(m_viewQuery.get(), &QDQuery::resultsChanged, this, [this] {
            if (m_browser && m_viewQuery)
                m_browser->setQueryDesignerResultsArray(m_viewQuery->results().value_or(QDResultList()));
        });
        m_viewQuery->registerForTableChanges();
        m_viewQuery->start();
    }
    // Without a query nothing would ever replace the previous record's items, so they are cleared
    // here. With one, the browser is left to the query's results.
    if (m_browser && !m_viewQuery)
        m_browser->setQueryDesignerResultsArray({});
    updateButtons();
}

void Attachments::refreshInterface()
{
    KRViewController::refreshInterface();
    recordChanged();
}

void Attachments::resetPanel()
{
    KRViewController::resetPanel();
    // The record has to go first: recordChanged asks hasStoredRecord() and would otherwise build a
    // query for the old record again.
    forgetRecord();
    recordChanged();
}

double Attachments::zoomValue() const
{
    // Before the view is loaded the answer is 1.0, the same zoom loadView gives the new browser.
    return m_browser ? m_browser->zoomValue() : 1.0;
}

void Attachments::setZoomValue(double value)
{
    if (m_browser)
        m_browser->setZoomValue(value);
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
    // Asks hasRecord(), not hasStoredRecord(), so that files for a record not yet stored are
    // accepted and then reported by importFilesAtPaths instead of being refused silently.
    return hasRecord() && !paths.isEmpty();
}

bool Attachments::importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion)
{
    if (!canImportFilesAtPaths(paths))
        return false;
    if (!hasStoredRecord()) {
        // The media store takes no file for a record without a row ID; the
        // user hears which files did not go, as after a failed upload.
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        for (const QString &path : paths) {
            AlertPresenter::Alert failure;
            failure.messageText =
                strings ? strings->textForKey(QStringLiteral("executionErrorTitle")) : QString();
            failure.informativeText = PlaceholderFormatter::format(
                strings ? strings->textForKey(QStringLiteral("fileUploadFailedAlert")) : QString(),
                {QFileInfo(path).fileName()});
            AlertPresenter::shared().runModal(failure);
        }
        // True means the files were dealt with, not that they were stored: two files dropped on an
        // unstored record give two alerts, one after the other, and true.
        return true;
    }
    // Each file that fails to upload is named by the media store's own
    // alert; another here would say it twice.
    importFiles(paths, [deleteSourceFilesAfterCompletion](bool success, const QString &path) {
        // Runs per file, and a source is removed only after its own upload succeeded. The callback
        // captures the flag alone, not this controller, so it does not depend on the controller
        // still being there.
        if (success && deleteSourceFilesAfterCompletion && !path.isEmpty())
            QFile::remove(path);
    });
    return true;
}

bool Attachments::importFilesFromFileSystem()
{
    // Stricter than canImportFilesAtPaths: the open panel is not shown at all for a record that is
    // not stored.
    if (!canImportFilesFromFileSystem())
        return false;
    showFilePicker();
    return true;
}

void Attachments::addAttachmentFromMediaView()
{
    // Without a record the picker shows no patient's media, and what is
    // picked there is not copied.
    const std::optional<qint32> patientID = hasStoredRecord() ? recordPatientID() : std::nullopt;
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    picker->window();
    // The picker is shared: another screen may have left it to one choice.
    picker->metablobPickerViewController()->setAllowsMultipleSelection(true);
    CorvanPerson patient;
    patient.rowID = patientID;
    picker->setCurrentPerson(patient);
    // The sheet's answer arrives through a callback, by which time this controller may be gone;
    // the QPointer is then null and nothing is copied.
    QPointer<Attachments> self(this);
    picker->runSheetForWindow(view() ? view()->window() : nullptr, [self, picker](int code) {
        const QList<CorvanMetablob> picked = picker->selectedCorvanMetablobs();
        // hasStoredRecord() is asked again because the record may have been dropped or changed
        // while the sheet was open. Any code other than 1 copies nothing.
        if (self && code == 1 && !picked.isEmpty() && self->hasStoredRecord())
            self->copyMetablobs(picked);
    });
}

bool Attachments::eventFilter(QObject *watched, QEvent *event)
{
    if (m_browser && watched == m_browser->browserView()->viewport()) {
        // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves both. A
        // drag with only web links yields no paths and goes on to the base class; one with a link
        // and a file is accepted for the file.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (canImportFilesAtPaths(recordAttachmentDroppedPaths(drag->mimeData()))) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // Dropped files stay where they were.
            if (importFilesAtPaths(recordAttachmentDroppedPaths(drop->mimeData()), false)) {
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return KRViewController::eventFilter(watched, event);
}
