/*
 * Keeps a list of files to import, the views that show it and the stored files still being fetched
 * for it in step. Dropping an item changes only the list, the selection and the pictures;
 * itemsChanged() then passes the result to the model, the controls and the listeners, so each
 * batch of drops ends with that call. Stored files go through startFetching(), startAllFetches()
 * and takeFetch(), where m_generation sorts out answers meant for an earlier showing. Whether an
 * item is already being written is asked of the subclass through isItemOnItsWay(), and such items
 * are left alone by the removals here.
 */
#include "chart/FileImportPanelController.h"

#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "chart/MediaFileItemListModel.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "media/ImportFileGate.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QBoxLayout>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

PersonSmallContactViewController *FileImportPanelController::personSmallContactViewController() const
{
    return m_pane;
}

FileImportPanelController::FileImportPanelController(QObject *parent)
    : KRWindowController(parent)
{
    m_pool = new QThreadPool(this);
    m_pool->setMaxThreadCount(1);
}

FileImportPanelController::~FileImportPanelController()
{
    // The subclass part is already gone here, so a task still running may use only what this class
    // holds. Waiting now, and not leaving it to the deletion of the child pool, lets such a task
    // end while these members still exist.
    m_pool->waitForDone();
}

KRMetablobManager &FileImportPanelController::metablobManager() const
{
    // m_manager is a QPointer: once a manager set by the caller is destroyed, the shared one takes
    // over again.
    return m_manager ? *m_manager : KRMetablobManager::sharedInstance();
}

// --- Layout ---------------------------------------------------------------------------------------

QLabel *FileImportPanelController::addMessageLabel(QBoxLayout *layout)
{
    // The layout must already belong to a widget, or parentWidget() is null and the label starts
    // without a parent.
    m_messageLabel = boldLabel(layout->parentWidget());
    layout->addWidget(m_messageLabel);
    return m_messageLabel;
}

void FileImportPanelController::setUpItemBrowser(QListView *browser, const QSize &iconSize,
                                                 const QSize &gridSize)
{
    browser->setViewMode(QListView::IconMode);
    browser->setResizeMode(QListView::Adjust);
    browser->setMovement(QListView::Static);
    browser->setUniformItemSizes(true);
    browser->setIconSize(iconSize);
    browser->setGridSize(gridSize);
    browser->setWordWrap(true);
    browser->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileImportPanelController::setItemBrowser(QAbstractItemView *browser, MediaFileItemListModel *model)
{
    m_itemBrowser = browser;
    m_itemList = model;
    // setModel() gives the view a new selection model, so the connection has to come after it;
    // made earlier, it would listen to the old one. Both members are set before that because
    // selectionFromView() uses them without a null check.
    browser->setModel(model);
    connect(browser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileImportPanelController::selectionFromView);
}

QDateTimeEdit *FileImportPanelController::newDateField(QWidget *parent)
{
    auto *field = new QDateTimeEdit(parent);
    field->setCalendarPopup(true);
    // The lowest value stands for no item: it reads as nothing.
    field->setSpecialValueText(QStringLiteral(" "));
    // Done before the connection below, so blanking the new field is not taken for an edit.
    field->setDateTime(field->minimumDateTime());
    connect(field, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &date) {
        MediaFileItem *item = selectedItem();
        if (item && !m_showingSelection && item->canEdit())
            item->setProposedEventDate(date);
    });
    return field;
}

void FileImportPanelController::showItemDate(QDateTimeEdit *field, const MediaFileItem *item)
{
    if (!field)
        return;
    const QDateTime date = item ? item->proposedEventDate() : QDateTime();
    // This emits dateTimeChanged when the value differs. Being static, the method cannot set
    // m_showingSelection, so a caller showing a field from newDateField() must set it around the
    // call, or the shown date is written back into the selected item.
    field->setDateTime(date.isValid() ? date : field->minimumDateTime());
}

QWidget *FileImportPanelController::newSpace(QWidget *parent)
{
    auto *space = new QWidget(parent);
    auto *layout = new QVBoxLayout(space);
    layout->setContentsMargins(0, 0, 0, 0);
    return space;
}

PersonSmallContactViewController *FileImportPanelController::addPersonPane(QWidget *space)
{
    m_pane = create<PersonSmallContactViewController>(this);
    // The space needs a layout already, as newSpace() gives it.
    space->layout()->addWidget(m_pane->view());
    connect(m_pane, &ContactInfoViewController::personPicked, this,
            [this](const CorvanPerson &person) { setCurrentPerson(person); });
    return m_pane;
}

// --- Entry points, chart and message --------------------------------------------------------------

bool FileImportPanelController::showPanelWithFilePaths(const QStringList &paths,
                                                       const std::optional<CorvanPerson> &person)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        if (!path.isEmpty())
            urls.append(QUrl::fromLocalFile(path));
    return showPanelWithFileURLs(urls, person);
}

void FileImportPanelController::setMessage(const QString &message)
{
    m_message = message;
    m_messageSetByCaller = true;
    updateControls();
    emit messageChanged();
}

void FileImportPanelController::showPersonPickerPanel()
{
    if (m_pane)
        m_pane->showPersonPickerPanel();
}

// --- Items ------------------------------------------------------------------------------------------

void FileImportPanelController::dropItem(MediaFileItem *item)
{
    // The item leaves the containers first, and itemWillLeave() still gets a live object. Only
    // items parented to this panel are deleted, and only back in the event loop, so pointers in a
    // caller's loop stay valid. The model may hold the pointer until itemsChanged(), which must
    // therefore run before control returns to the event loop.
    m_items.removeOne(item);
    m_selectedObjects.removeOne(item);
    m_thumbnails.remove(item);
    itemWillLeave(item);
    item->setDelegate(nullptr);
    if (item->parent() == this)
        item->deleteLater();
}

void FileImportPanelController::itemsChanged()
{
    if (m_itemList)
        m_itemList->follow(m_items);
    updateControls();
    emit itemArrayChanged();
    emit canAcceptChanged();
}

void FileImportPanelController::mediaFileItemDidUpdate(MediaFileItem *item)
{
    if (m_itemList)
        m_itemList->itemChanged(item);
}

void FileImportPanelController::closeIfEmpty()
{
    // An empty list is not enough: with a fetch pending, closing would shut the panel before its
    // item arrives.
    if (m_items.isEmpty() && !itemsAreLoading())
        closeWithCode(0);
}

void FileImportPanelController::removeItemsAtIndexes(const QList<int> &indexes)
{
    // Rows become pointers before anything is dropped, so no index needs adjusting as the list
    // shrinks. With A, B and C listed, rows 0 and 2 give A and C; if C is on its way, only A goes.
    const QList<MediaFileItem *> doomed =
        m_itemList ? m_itemList->itemsAt(indexes) : QList<MediaFileItem *>();
    for (MediaFileItem *item : doomed)
        if (!isItemOnItsWay(item))
            dropItem(item);
    itemsChanged();
    closeIfEmpty();
}

void FileImportPanelController::selectionFromView()
{
    setSelectedObjects(m_itemList->selectedItems(m_itemBrowser->selectionModel()));
}

void FileImportPanelController::dropItemsNotOnTheirWay()
{
    // Loops over a copy, since dropItem() takes entries out of m_items. The model is not told
    // here; the caller calls itemsChanged() once the new items are in.
    for (MediaFileItem *item : QList<MediaFileItem *>(m_items))
        if (!isItemOnItsWay(item))
            dropItem(item);
}

QList<QUrl> FileImportPanelController::existingFiles(const QList<QUrl> &urls)
{
    // Ordinary files only; links, pipes, devices and sockets are named to
    // the person as left out, folders and vanished paths skipped.
    QStringList paths;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    const QStringList found = ImportFileGate::filesOrTold(paths, false);
    QList<QUrl> files;
    // The panels list ordinary files only: a package folder is skipped.
    for (const QString &path : found)
        if (CheckedFile::refusalOf(path) == CheckedFile::Refusal::None)
            files.append(QUrl::fromLocalFile(path));
    return files;
}

QList<QPointer<MediaFileItem>> FileImportPanelController::itemsToWrite() const
{
    // A snapshot: an item the media store refuses at once leaves the list
    // while Accept goes on through the others.
    QList<QPointer<MediaFileItem>> items;
    // The QPointers turn null if an item is deleted during the loop over them, so each must be
    // tested before use.
    for (MediaFileItem *item : m_items)
        if (!isItemOnItsWay(item))
            items.append(item);
    return items;
}

bool FileImportPanelController::hasItemToWrite() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [this](MediaFileItem *item) { return !isItemOnItsWay(item); });
}

// --- Alerts -----------------------------------------------------------------------------------------

void FileImportPanelController::showAlert(const QString &title, const QString &text)
{
    AlertPresenter::Alert alert;
    alert.messageText = title;
    alert.informativeText = text;
    AlertPresenter::shared().runModal(alert);
}

void FileImportPanelController::reportUploadFailure(const QString &fileName)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (!strings)
        return;
    showAlert(strings->executionErrorTitle(),
              PlaceholderFormatter::format(strings->fileUploadFailedAlert(),
                                           {fileName.isEmpty() ? strings->unknown() : fileName}));
}

void FileImportPanelController::reportNothingLoaded()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    showAlert(strings ? strings->failedToLoadFilesTitle() : QString(),
              strings ? strings->failedToLoadFilesAlert() : QString());
    // Closes whatever is in the list, unlike closeIfEmpty(), so call it only when no item is left
    // to keep.
    closeWithCode(0);
}

// --- Stored files -----------------------------------------------------------------------------------

bool FileImportPanelController::startFetching(const CorvanMetablob &metablob)
{
    BlobManager *blobs = blobManagerInstance();
    const std::shared_ptr<Blob> blob =
        blobs && metablob.fileDataBlobID ? blobs->blobWithBlobID(*metablob.fileDataBlobID) : nullptr;
    if (!blob)
        return false;
    QVariantMap info;
    // Stamps the request with the current showing for takeFetch() to compare. A missing stamp
    // would read as 0 there, while m_generation begins at 1.
    info.insert(QStringLiteral("generation"), m_generation);
    blob->addListener(this, info);
    // Only registers the fetch; startAllFetches() begins it. With the listener and the entry in
    // place first, even an immediate answer finds its entry.
    m_fetches.append({blob, metablob});
    return true;
}

std::optional<FileImportPanelController::PendingFetch>
FileImportPanelController::takeFetch(const std::shared_ptr<Blob> &blob, const QVariant &userInfo)
{
    // Only this showing's own blobs: a late answer for a panel closed since
    // (or opened again, for another chart) is dropped.
    if (!blob || userInfo.toMap().value(QStringLiteral("generation")).toULongLong() != m_generation)
        return std::nullopt;
    const auto found = std::find_if(m_fetches.begin(), m_fetches.end(),
                                    [&](const PendingFetch &pending) { return pending.blob == blob; });
    if (found == m_fetches.end())
        return std::nullopt;
    // Copied before the erase, which invalidates the iterator. The signal follows the erase, so a
    // listener asking blobsAreLoading() after the last fetch gets false.
    const PendingFetch fetch = *found;
    m_fetches.erase(found);
    emit blobsAreLoadingChanged();
    return fetch;
}

void FileImportPanelController::startAllFetches()
{
    // Loops over a copy because a blob that answers at once would lead to takeFetch() erasing from
    // m_fetches. The copy also keeps the blobs alive meanwhile.
    for (const PendingFetch &pending : QList<PendingFetch>(m_fetches))
        pending.blob->startFetchingData();
}

void FileImportPanelController::renewFetches()
{
    // Set aside because startFetching() appends to m_fetches. Blobs are asked for anew by ID, and
    // since takeFetch() compares pointers, an answer from a replaced blob no longer matches, even
    // with the same generation.
    const QList<PendingFetch> old = m_fetches;
    m_fetches.clear();
    for (const PendingFetch &pending : old)
        startFetching(pending.metablob);
    startAllFetches();
}
