/*
 * Shows the attachments of one stored reminder in a media browser, and adds or removes them
 * through the media store. setCurrentReminder starts a query that is registered for table changes;
 * its results fill the browser, whose change signal then refits the cells and updates the buttons.
 * The file panels and drops on the browser meet in importFilesAtPaths, while the chart picker and
 * the removal hand their items to the media store directly. Each way to add first asks
 * canImportFilesFromFileSystem, so the current reminder decides what is offered. The reminder may
 * be set before the view is loaded, which is why the browser and buttons are checked for null.
 */
#include "scheduling/ReminderAttachmentViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "scheduling/ScheduleSetupForms.h"
#include "scheduling/SchedulingHost.h"
#include "ui/Beeper.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using ReminderAttachments = ReminderAttachmentViewController;

namespace {

QString reminderAttachmentText(const char *key)
{
    return ScheduleSetupForms::text(key);
}

// Local files of a drop; anything else it carries is ignored.
QStringList droppedPaths(const QMimeData *data)
{
    // A drop of one local file and one web link gives one path; web links alone give an empty
    // list, which canImportFilesAtPaths refuses.
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

ReminderAttachments::ReminderAttachmentViewController(QObject *parent)
    : KRViewController(parent)
{ }

ReminderAttachments::~ReminderAttachmentViewController()
{
    // The query is shared through viewQuery() and may outlive this object. Cutting the connection
    // first keeps its handler from running while the members it reads are being destroyed.
    disconnect(m_queryConnection);
}

void ReminderAttachments::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("ReminderAttachmentViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_browser = create<MetablobBrowserViewController>();
    m_browser->setParent(this);
    m_browser->setAllowsMultipleSelection(true);
    m_browser->setActionButtonHidden(true);
    m_browser->setSortButtonHidden(true);
    m_browser->setZoomSliderHidden(true);
    m_browser->setAutomaticallyHideHeader(true);
    // The colours of panels and attachment lists, not those of a chart.
    m_browser->setViewColorMode(2);
    // A cell grows with the zoom in a straight line between these two.
    KRImageBrowserView *grid = m_browser->browserView();
    // The two ends of the zoom are tried once to measure the cells; fitCellsToPane works out zooms
    // from these sizes. The browser is left at 1.0 until the first resize or change of its items
    // calls fitCellsToPane.
    m_browser->setZoomValue(0.0);
    m_smallestCell = grid->cellSize();
    m_browser->setZoomValue(1.0);
    m_largestCell = grid->cellSize();
    layout->addWidget(m_browser->view(), 1);
    // The browser takes no drops itself: files dropped on it come here.
    m_browser->browserView()->setAcceptDrops(true);
    m_browser->browserView()->viewport()->setAcceptDrops(true);
    // In a Qt scroll area, drops and resizes of the visible part arrive at the viewport, so the
    // filter sits there and not on the browser view.
    m_browser->browserView()->viewport()->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    m_addFilesButton = new QPushButton(root);
    m_addFilesButton->setObjectName(QStringLiteral("addAttachmentFilesButton"));
    m_addFolderButton = new QPushButton(root);
    m_addFolderButton->setObjectName(QStringLiteral("addAttachmentFolderButton"));
    m_addFromChartButton = new QPushButton(root);
    m_addFromChartButton->setObjectName(QStringLiteral("addAttachmentFromChartButton"));
    m_removeButton = new QPushButton(root);
    m_removeButton->setObjectName(QStringLiteral("removeAttachmentButton"));
    for (QPushButton *button : {m_addFilesButton, m_addFolderButton, m_addFromChartButton, m_removeButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_addFilesButton, &QPushButton::clicked, this, [this] { importFilesFromFileSystem(); });
    connect(m_addFolderButton, &QPushButton::clicked, this, [this] { importFolderFromFileSystem(); });
    connect(m_addFromChartButton, &QPushButton::clicked, this, [this] { addAttachmentFromMediaView(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeSelectedAttachments(); });
    connect(m_browser, &MetablobBrowserViewController::selectionChanged, this,
            &ReminderAttachments::updateButtons);
    // The number of attachments decides the best cell size, so a changed list needs a new fit as
    // well as new button states.
    connect(m_browser, &MetablobBrowserViewController::metablobDataObjectsChanged, this, [this] {
        fitCellsToPane();
        updateButtons();
    });
    updateButtons();
}

void ReminderAttachments::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The buttons exist from loadView on; a language set earlier has nothing to label yet.
    if (!m_addFilesButton)
        return;
    m_addFilesButton->setText(reminderAttachmentText("addAttachmentsLabel"));
    m_addFolderButton->setText(reminderAttachmentText("addAttachmentFolderTitle"));
    m_addFromChartButton->setText(reminderAttachmentText("patientMediaToolbarPaletteLabel"));
    m_removeButton->setText(reminderAttachmentText("removeLabel"));
}

void ReminderAttachments::updateButtons()
{
    // setCurrentReminder also ends here and may run before loadView has made the buttons.
    if (!m_addFilesButton)
        return;
    const bool can = canImportFilesFromFileSystem();
    m_addFilesButton->setEnabled(can);
    m_addFolderButton->setEnabled(can);
    // The person shown in the main window may change meanwhile: whose chart
    // is offered is settled when the button is pressed.
    m_addFromChartButton->setEnabled(can);
    m_removeButton->setEnabled(hasSelectedFiles());
}

void ReminderAttachments::setCurrentReminder(const std::optional<CorvanReminder> &reminder)
{
    m_currentReminder = reminder;
    // Cut before the query is replaced, so that a late result for the previous reminder can't fill
    // the browser.
    disconnect(m_queryConnection);
    CorvanQueries *queries = queriesInstance();
    if (reminder && reminder->rowID && queries) {
        m_viewQuery = queries->reminderAttachmentWithReminderID(reminder->rowID);
        // The handler reads m_viewQuery when it runs, not a captured pointer, which would make the
        // query keep itself alive. Results that are not there yet count as an empty list.
        m_queryConnection = connect(m_viewQuery.get(), &QDQuery::resultsChanged, this, [this] {
            if (m_browser && m_viewQuery)
                m_browser->setQueryDesignerResultsArray(m_viewQuery->results().value_or(QDResultList()));
        });
        // Registered and connected before the start, so that neither a first result nor a table
        // change right after it is missed.
        m_viewQuery->registerForTableChanges();
        m_viewQuery->start();
    } else {
        m_viewQuery.reset();
    }
    // Without a query no resultsChanged will come, so the list of the previous reminder has to be
    // emptied here.
    if (m_browser && !m_viewQuery)
        m_browser->setQueryDesignerResultsArray({});
    updateButtons();
}

void ReminderAttachments::refreshInterface()
{
    // Running the setter again with the same reminder builds a new query. The argument is the
    // member itself, which the setter merely assigns to itself.
    setCurrentReminder(m_currentReminder);
}

void ReminderAttachments::resetPanel()
{
    setCurrentReminder(std::nullopt);
}

bool ReminderAttachments::canImportFilesFromFileSystem() const
{
    // An attachment refers to its reminder by row ID, so a reminder that has none yet can't take
    // files.
    return m_currentReminder && m_currentReminder->rowID;
}

bool ReminderAttachments::hasFiles() const
{
    return m_browser && !m_browser->metablobDataObjects().isEmpty();
}

bool ReminderAttachments::hasSelectedFiles() const
{
    return m_browser && !m_browser->selectedMetablobDataObjects().isEmpty();
}

QList<CorvanReminderAttachment> ReminderAttachments::selectedAttachments() const
{
    QList<CorvanReminderAttachment> attachments;
    if (!m_browser)
        return attachments;
    // Items that carry no attachment row are passed over, so the result can be shorter than the
    // browser's selection.
    for (MetablobDataObject *item : m_browser->selectedMetablobDataObjects()) {
        if (const std::optional<CorvanReminderAttachment> attachment = item->reminderAttachment())
            attachments << *attachment;
    }
    return attachments;
}

bool ReminderAttachments::canImportFilesAtPaths(const QStringList &paths) const
{
    return canImportFilesFromFileSystem() && !paths.isEmpty();
}

bool ReminderAttachments::importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion)
{
    // This check also guarantees that m_currentReminder has a value where it is dereferenced
    // below.
    if (!canImportFilesAtPaths(paths))
        return false;
    // A file that fails is named by the media store's own alert ("Execution
    // Error", the file's name); another here would say it twice. A failure
    // without a file is a declined size question or a choice with nothing
    // to import, which the user has seen.
    KRMetablobManager::sharedInstance().importAttachmentFiles(
        paths, *m_currentReminder, [deleteSourceFilesAfterCompletion](const MediaImportResult &result) {
            const QString path = result.sourceFileURL.toLocalFile();
            // A moved file goes only once its copy is stored.
            if (result.success && deleteSourceFilesAfterCompletion && !path.isEmpty())
                QFile::remove(path);
        });
    // True means that the paths were handed to the media store. Whether a file was stored is told
    // to the callback above, not to the caller.
    return true;
}

bool ReminderAttachments::importFilesFromFileSystem()
{
    return importChosenFromFileSystem(false);
}

bool ReminderAttachments::importFolderFromFileSystem()
{
    return importChosenFromFileSystem(true);
}

bool ReminderAttachments::importChosenFromFileSystem(bool folder)
{
    if (!canImportFilesFromFileSystem())
        return false;
    OpenPanelPresenter::Request request;
    request.title = reminderAttachmentText("importAttachmentTitle");
    // The panel offers either files, several at once, or one single folder, but not a mixture of
    // both.
    request.canChooseFiles = !folder;
    request.canChooseDirectories = folder;
    request.allowsMultipleSelection = !folder;
    const QStringList paths =
        OpenPanelPresenter::shared().runModal(request, view() ? view()->window() : nullptr);
    // The sources are kept: files picked in the panel are copied, not moved. An empty choice
    // imports nothing and returns false.
    return !paths.isEmpty() && importFilesAtPaths(paths, false);
}

void ReminderAttachments::addAttachmentFromMediaView()
{
    if (!canImportFilesFromFileSystem())
        return;
    // Settled before the picker opens, since without a person there is no chart to choose from;
    // the beep is then the only answer.
    const std::optional<qint32> personID = chartPersonID();
    if (!personID) {
        Beeper::shared().beep();
        return;
    }
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    picker->window();
    // The picker is shared: another screen may have left it to one choice.
    picker->metablobPickerViewController()->setAllowsMultipleSelection(true);
    // The picker is given a person with nothing but the row ID filled in.
    CorvanPerson patient;
    patient.rowID = personID;
    picker->setCurrentPerson(patient);
    // Copied, so that the media go to the reminder for which the sheet was opened, even if another
    // one becomes current while it is up.
    const CorvanReminder reminder = *m_currentReminder;
    picker->runSheetForWindow(view() ? view()->window() : nullptr, [picker, reminder](int code) {
        const QList<CorvanMetablob> picked = picker->selectedCorvanMetablobs();
        // Both are needed: the sheet was accepted and something was picked. A cancelled sheet may
        // still have a selection.
        if (code == 1 && !picked.isEmpty())
            KRMetablobManager::sharedInstance().copyCorvanMetablobs(picked, reminder);
    });
}

std::optional<qint32> ReminderAttachments::chartPersonID() const
{
    // The reminder's patient; for a reminder without one, the person the
    // main window shows.
    if (m_currentReminder && m_currentReminder->personID)
        return m_currentReminder->personID;
    const std::optional<CorvanPerson> shown = SchedulingHost::shared().currentPerson();
    // A shown person without a row ID gives no chart either, and addAttachmentFromMediaView then
    // beeps.
    return shown ? shown->rowID : std::nullopt;
}

bool ReminderAttachments::removeSelectedAttachments()
{
    const QList<CorvanReminderAttachment> attachments = selectedAttachments();
    // An empty selection ends here, before the question is asked.
    return !attachments.isEmpty()
           && KRMetablobManager::sharedInstance().confirmAndPermanentlyDeleteAttachments(attachments);
}

void ReminderAttachments::fitCellsToPane()
{
    if (!m_browser)
        return;
    // The pane beside the notes is a narrow strip: at the browser's own
    // zoom its cells are larger than the strip, and an attachment would lie
    // out of sight. Here the zoom is the largest at which every attachment
    // fits the pane, in the best number of columns; with too many to fit at
    // the smallest cells, the pane scrolls.
    KRImageBrowserView *grid = m_browser->browserView();
    const int spacing = grid->cellSpacing();
    // Three spacings are kept back in both directions as slack around the cells, beyond the gaps
    // between them that the loop subtracts.
    const int room = 3 * spacing;
    const QSize space = grid->viewport()->size() - QSize(room, room);
    // At least 1, so that the loop runs for an empty browser too and gives the zoom for a single
    // cell.
    const int count = std::max<qsizetype>(1, m_browser->metablobDataObjects().size());
    // Turns a cell length into a zoom: with cells from 50 to 150, a length of 95 gives (95 - 50) /
    // 100 = 0.45. A length below the smallest gives a negative zoom. A side that doesn't grow with
    // the zoom gives 1.0 and so sets no limit, which also avoids a division by zero.
    const auto fit = [](int space, int smallest, int largest) {
        return largest > smallest ? double(space - smallest) / double(largest - smallest) : 1.0;
    };
    double zoom = 0.0;
    // Example: a space of 200 by 100, spacing 10, three attachments and square cells from 50 to
    // 150. One column gives min(1.5, -0.24), two give min(0.45, -0.05), three give min(0.1, 0.5).
    // The best is 0.1, with three columns.
    for (int columns = 1; columns <= count; ++columns) {
        // Rounded up, so that a last row that is partly filled counts: 5 attachments in 2 columns
        // need 3 rows.
        const int rows = (count + columns - 1) / columns;
        const int width = (space.width() - (columns - 1) * spacing) / columns;
        const int height = (space.height() - (rows - 1) * spacing) / rows;
        // A cell must fit in both directions, so the smaller zoom counts for a number of columns,
        // and the largest of these wins. Starting from 0.0 drops the negative ones.
        zoom = std::max(zoom, std::min(fit(width, m_smallestCell.width(), m_largestCell.width()),
                                       fit(height, m_smallestCell.height(), m_largestCell.height())));
    }
    // A large pane with few attachments can give more than 1.0, beyond the measured range.
    m_browser->setZoomValue(std::clamp(zoom, 0.0, 1.0));
}

bool ReminderAttachments::eventFilter(QObject *watched, QEvent *event)
{
    if (m_browser && watched == m_browser->browserView()->viewport()) {
        // The resize is not consumed: it goes on to the base class below, and the viewport still
        // lays itself out.
        if (event->type() == QEvent::Resize)
            fitCellsToPane();
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves
            // the two. Returning true keeps the viewport from answering the drag itself.
            auto *drag = static_cast<QDropEvent *>(event);
            if (canImportFilesAtPaths(droppedPaths(drag->mimeData()))) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // The import checks the paths and the reminder again, as the reminder may have changed
            // since the drag entered. Dropped files stay where they were.
            if (importFilesAtPaths(droppedPaths(drop->mimeData()), false)) {
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return KRViewController::eventFilter(watched, event);
}
