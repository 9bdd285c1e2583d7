/*
 * Fills a menu with the templates of one kind and turns a chosen one into a merged document. A
 * click runs through choose, which takes a snapshot of the data, and startDownload, which queues
 * it with the template's blob; blobDidUpdate passes the cached file on, and the merge runs in the
 * background until finishMerge. m_downloads holds the choices that still wait for their file,
 * m_running counts the merges under way. A reset of the blobs starts waiting downloads again, an
 * abort drops them.
 */
#include "officefiles/TemplatePrintout.h"

#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "documents/KRMailMergeManager.h"
#include "officefiles/FilesNavigationRepresentedObject.h"
#include "officefiles/OfficeFileMenuItems.h"
#include "results/CorvanSummarizedOfficeFileNodeDescendentsResult.h"
#include "uipreview/PreviewPanel.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <utility>

QMenu *TemplatePrintout::menu() const
{
    return m_menu.data();
}

TemplatePrintout::TemplatePrintout(OfficeFilesTemplatesManager::TemplateKind kind, QMenu *menu,
                                   QObject *parent, OfficeFilesTemplatesManager *templates)
    : MobileObject(parent)
    , m_kind(kind)
    , m_menu(menu)
    , m_templates(templates)
{
    // The items present now are the caller's. They must be noted before the first rebuild, which
    // removes the items it does not find in this list.
    if (menu)
        for (QAction *item : menu->actions())
            m_keptItems.append(item);
    connect(&this->templates(), &OfficeFilesTemplatesManager::templateMenuChanged, this,
            [this](OfficeFilesTemplatesManager::TemplateKind changed) {
                if (changed == m_kind)
                    rebuild();
            });
    rebuild();
}

TemplatePrintout::~TemplatePrintout()
{
    // A blob is shared and can outlive this object, so it must not keep it as its listener.
    for (const Download &download : std::as_const(m_downloads))
        if (download.blob)
            download.blob->setListener(nullptr);
}

OfficeFilesTemplatesManager &TemplatePrintout::templates() const
{
    return m_templates ? *m_templates : OfficeFilesTemplatesManager::sharedInstance();
}

void TemplatePrintout::setEmptyText(const QString &text)
{
    if (m_emptyText == text)
        return;
    m_emptyText = text;
    rebuild();
}

void TemplatePrintout::setWindow(QWidget *window)
{
    // The items carry the window in their represented objects, so a new window needs a rebuild.
    m_window = window;
    rebuild();
}

void TemplatePrintout::rebuild()
{
    QMenu *menu = m_menu.data();
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        if (std::any_of(m_keptItems.begin(), m_keptItems.end(),
                        [item](const QPointer<QAction> &kept) { return kept == item; }))
            continue;
        menu->removeAction(item);
        // An action does not own its submenu, so that is deleted on its own. Only children of this
        // menu are deleted, and with deleteLater, so that an item whose click led here stays valid
        // until the event loop runs again.
        if (QMenu *submenu = item->menu(); submenu && submenu->parent() == menu)
            submenu->deleteLater();
        if (item->parent() == menu)
            item->deleteLater();
    }
    // The window set by the caller comes first, then the one around the menu's parent widget;
    // without either the items get no parent window.
    QWidget *window = m_window               ? m_window.data()
                      : menu->parentWidget() ? menu->parentWidget()->window()
                                             : nullptr;
    const OfficeFileMenuAction merge = [this](QAction *item) { choose(item); };
    bool offersTemplate = false;
    // This menu lives only until the end of the function, so its items are copied.
    const std::unique_ptr<QMenu> source = templates().templateMenu(m_kind);
    for (const QAction *item : source->actions()) {
        QAction *copy = OfficeFileMenuItems::copyItem(item, menu);
        // Separators do not count as templates: a menu with nothing else still gets the empty
        // text.
        if (copy->isSeparator())
            continue;
        offersTemplate = true;
        // An item that brings its own target or action keeps it.
        if (!OfficeFileMenuItems::target(copy) && !OfficeFileMenuItems::hasAction(copy))
            OfficeFileMenuItems::setTargetAndAction(copy, this, merge);
        const OfficeFileMenuObject object = OfficeFileMenuItems::representedObject(copy);
        if (const auto *navigation = std::get_if<std::shared_ptr<FilesNavigationRepresentedObject>>(&object);
            navigation && *navigation && window)
            (*navigation)->setParentWindow(window);
    }
    // The files of subfolders too; the folder commands keep their screens.
    OfficeFilesTemplatesManager::forItemsWithOfficeFileNodeNodeMetablobFileObjectsSetTarget(this, merge,
                                                                                            menu);
    if (!offersTemplate && !m_emptyText.isEmpty()) {
        QAction *none = menu->addAction(m_emptyText);
        none->setEnabled(false);
    }
    emit menuRebuilt();
}

// True means that the download has begun, not that a document was made.
bool TemplatePrintout::choose(QAction *item)
{
    const OfficeFileMenuObject object = OfficeFileMenuItems::representedObject(item);
    const auto *row = std::get_if<OfficeFileMenuRow>(&object);
    if (!row || !*row || !(*row)->metablob.fileDataBlobID || !m_snapshot)
        return false;
    // First of all: the screen may change its selection while the template
    // travels, the printout keeps what was chosen now.
    Merge merge = m_snapshot();
    // An empty snapshot means there is nothing to merge, so no download starts.
    if (!merge)
        return false;
    if (!templates().canMergeOfficeFileNode((*row)->officeFileNode, true))
        return false;
    return startDownload(*(*row)->metablob.fileDataBlobID, (*row)->metablob.languageCode.value_or(QString()),
                         std::move(merge));
}

bool TemplatePrintout::startDownload(qint32 fileDataBlobID, const QString &languageCode, Merge merge)
{
    BlobManager *blobs = blobManagerInstance();
    if (!blobs || !merge)
        return false;
    const std::shared_ptr<Blob> blob = blobs->blobWithBlobID(fileDataBlobID);
    if (!blob)
        return false;
    // Queued before the fetch starts: a report made during startFetchingData must already find the
    // entry.
    m_downloads.append({blob, fileDataBlobID, languageCode, std::move(merge)});
    blob->addListener(this, QVariant(fileDataBlobID));
    blob->startFetchingData();
    return true;
}

void TemplatePrintout::blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &)
{
    // Reports during the transfer are only progress; the entries wait for the one that ends it.
    if (!blob || blob->pending())
        return;
    // The same template chosen twice shares one handle: every printout
    // waiting for it goes on.
    QList<Download> arrived;
    // The index moves on only when nothing was taken, since takeAt shifts the next entry into its
    // place. With A, B, A waiting and A arrived, both A are taken and B stays. Taking them out
    // first also means that a second report of the blob does not merge them again.
    for (qsizetype i = 0; i < m_downloads.size();) {
        if (m_downloads.at(i).blob == blob)
            arrived.append(m_downloads.takeAt(i));
        else
            ++i;
    }
    // Not in the cache (aborted, failed): no printout.
    const QUrl file = arrived.isEmpty() ? QUrl() : blob->cachedURL();
    // With an empty URL continueWithFile returns at once, so a failed download just leaves the
    // queue.
    for (Download &download : arrived)
        continueWithFile(file, download.languageCode, std::move(download.merge));
}

void TemplatePrintout::continueWithFile(const QUrl &file, const QString &languageCode, Merge merge)
{
    if (!file.isLocalFile() || !merge)
        return;
    if (!m_beforeMerge) {
        mergeInBackground(file, languageCode, std::move(merge));
        return;
    }
    // The step before the merge may call back much later, when this object is gone; the guarded
    // pointer then ends the matter without a merge.
    QPointer<TemplatePrintout> self(this);
    m_beforeMerge(file.toLocalFile(), languageCode, merge, [self, file, languageCode](Merge completed) {
        if (self)
            self->mergeInBackground(file, languageCode, std::move(completed));
    });
}

void TemplatePrintout::mergeInBackground(const QUrl &file, const QString &languageCode, Merge merge)
{
    // Checked again, because the step before the merge can hand back an empty merge, which ends
    // the printout here.
    if (!file.isLocalFile() || !merge)
        return;
    ++m_running;
    // The signal marks only the change between idle and busy: two overlapping merges count 1, 2,
    // 1, 0 and emit it twice, at the first 1 and at the 0.
    if (m_running == 1)
        emit processingChanged();
    const QString path = file.toLocalFile();
    // The work gets its own copies of the merge, path and language and uses no member of this
    // object; only the finishing step does.
    KRMailMergeManager::mergeInBackground(
        [merge = std::move(merge), path, languageCode] { return merge(path, languageCode); }, this,
        [this](const QString &merged) { finishMerge(merged); });
}

void TemplatePrintout::finishMerge(const QString &merged)
{
    if (m_running > 0) {
        --m_running;
        if (m_running == 0)
            emit processingChanged();
    }
    // A finish handler is told of an empty path too; without a handler an empty path opens
    // nothing.
    if (m_finished)
        m_finished(merged);
    else if (!merged.isEmpty())
        PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(merged));
}

void TemplatePrintout::resetActiveBlobs()
{
    MobileObject::resetActiveBlobs();
    // The same server again: the downloads cut by the lost connection start
    // over on the new blob manager, with what was chosen at the click.
    QList<Download> pending = std::exchange(m_downloads, {});
    // The queue was emptied beforehand because startDownload appends to it; this loop walks only
    // the old entries.
    for (Download &download : pending) {
        if (download.blob)
            download.blob->setListener(nullptr);
        // Only the blob's ID is used again, to get a new handle. A download that cannot start is
        // dropped.
        startDownload(download.blobID, download.languageCode, std::move(download.merge));
    }
}

void TemplatePrintout::abortActiveBlobs()
{
    MobileObject::abortActiveBlobs();
    // Another server: its templates mean nothing here.
    dropDownloads();
}

void TemplatePrintout::dropDownloads()
{
    // Merges already running are not touched, as they have their file.
    for (const Download &download : std::as_const(m_downloads))
        if (download.blob)
            download.blob->setListener(nullptr);
    m_downloads.clear();
}
