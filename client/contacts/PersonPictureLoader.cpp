/*
 * Loads and holds the pictures of a changing set of media items. The wanted IDs drive one live
 * query; its rows name a blob for each item, the blob is fetched if needed, decoded on a pool
 * thread, and the image is stored back on the main thread, where pictureChanged announces it.
 * m_entries holds one entry per item and is not touched by the worker. Since entries can vanish or
 * be replaced during a decode, a generation number ties each result to the entry that asked for
 * it. followRowsInView connects all this to a list, so that only rows near the visible part are
 * loaded.
 */
#include "contacts/PersonPictureLoader.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "ui/ConnectionAware.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"
#include "uilists/LiveRowSetBase.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>

namespace {

// The picture of a media item at row size: an edit before the original,
// a thumbnail before the whole file.
qint32 bestPictureBlobID(const CorvanMetablob &metablob)
{
    // Thumbnails outrank whole files, and within each pair the edit comes first: with a file
    // thumbnail 5 and edited data 8, the answer is 5. IDs of 0 or below are passed over, and 0 is
    // returned when none is left.
    for (const std::optional<qint32> &id : {metablob.editedThumbnailBlobID, metablob.fileThumbnailBlobID,
                                            metablob.editedDataBlobID, metablob.fileDataBlobID}) {
        if (id && *id > 0)
            return *id;
    }
    return 0;
}

} // namespace

PersonPictureLoader::PersonPictureLoader(QObject *parent)
    : QObject(parent)
{ }

PersonPictureLoader::~PersonPictureLoader()
{
    // The keys are copied first because release erases from m_entries, which would upset a loop
    // over the map itself. Releasing also aborts fetches still under way.
    const QList<qint32> held = m_entries.keys();
    for (qint32 metablobID : held)
        release(metablobID);
}

void PersonPictureLoader::setDataLayer(CorvanQueries *queries, BlobManager *blobManager)
{
    // followDataLayerOf calls this for either of two signals, so an unchanged pair must not throw
    // the loaded pictures away.
    if (m_queries == queries && m_blobManager == blobManager)
        return;
    // Entries hold blobs from the old manager, so they go before the new one is set.
    const QList<qint32> held = m_entries.keys();
    for (qint32 metablobID : held)
        release(metablobID);
    m_queries = queries;
    m_blobManager = blobManager;
    followWantedMetablobs();
}

void PersonPictureLoader::followDataLayerOf(ConnectionAware *owner)
{
    const auto follow = [this, owner] {
        setDataLayer(owner->queriesInstance(), owner->blobManagerInstance());
    };
    connect(owner->connectionNotifier(), &ConnectionNotifier::queriesInstanceChanged, this, follow);
    connect(owner->connectionNotifier(), &ConnectionNotifier::blobManagerInstanceChanged, this, follow);
    // The signals report only later changes; this call takes up the instances already there.
    follow();
}

void PersonPictureLoader::setWantedMetablobIDs(const QSet<qint32> &metablobIDs)
{
    // Scrolling calls this often, mostly with the same set; returning here keeps the running
    // query.
    if (metablobIDs == m_wanted)
        return;
    const QList<qint32> held = m_entries.keys();
    // Only what is no longer wanted goes. From {3, 7} to {7, 9}, item 3 is released, 7 keeps its
    // picture, and 9 gets an entry once the query reports it.
    for (qint32 metablobID : held) {
        if (!metablobIDs.contains(metablobID))
            release(metablobID);
    }
    m_wanted = metablobIDs;
    followWantedMetablobs();
}

void PersonPictureLoader::followWantedMetablobs()
{
    if (m_wanted.isEmpty() || !m_queries || !m_blobManager) {
        // Replacing the query with an empty one ends the updates when nothing is wanted or the
        // data layer is incomplete.
        m_query = {};
        return;
    }
    QList<qint32> ids(m_wanted.begin(), m_wanted.end());
    // A QSet has no fixed order; sorting gives equal sets the same text, so 7 and 3 become {3,7}.
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    for (qint32 id : ids)
        texts << QString::number(id);
    m_query =
        m_queries->typedMetablobBrowserViewDataWithMetablobIDs(QStringLiteral("{%1}").arg(texts.join(u',')));
    // The handler is set before start so that it is in place for the first result. An error leaves
    // the present entries and their pictures as they are.
    m_query.onUpdate(this, [this](const auto &rows, const QDError &error) {
        if (error.isNull())
            metablobsDidUpdate(rows);
    });
    m_query.start();
}

// Expects the complete result each time, because an entry whose item is not among the rows is
// dropped at the end.
void PersonPictureLoader::metablobsDidUpdate(const QDTypedQuery<CorvanMetablobResult>::Rows &rows)
{
    QSet<qint32> found;
    for (const auto &row : rows) {
        if (!row->metablob() || !row->metablob()->rowID)
            continue;
        const qint32 metablobID = *row->metablob()->rowID;
        if (!m_wanted.contains(metablobID))
            continue;
        found.insert(metablobID);
        const qint32 blobID = bestPictureBlobID(*row->metablob());
        auto it = m_entries.find(metablobID);
        // Same blob as before: the picture, or the fetch or decode under way, is kept, so
        // unrelated changes to the item cost nothing.
        if (it != m_entries.end() && it->blobID == blobID)
            continue;
        if (it != m_entries.end()) {
            // A different blob means a new picture. The old entry is erased and announced, so rows
            // stop showing the old image while the new one loads; a decode still running for it
            // finds no matching generation.
            release(metablobID);
            emit pictureChanged(metablobID);
        }
        Entry &entry = m_entries[metablobID];
        entry.blobID = blobID;
        // The entry stays even without a blob, recording that this item has been looked at.
        if (!blobID || !m_blobManager)
            continue;
        entry.blob = m_blobManager->blobWithBlobID(blobID);
        if (!entry.blob)
            continue;
        // The item's ID travels as user info and comes back in blobDidUpdate, which finds the
        // entry by it.
        entry.blob->addListener(this, metablobID);
        // A blob that is already loaded is decoded right away instead of being fetched again.
        if (entry.blob->status() == BlobStatusLoaded)
            startDecoding(metablobID, entry);
        else
            entry.blob->startFetchingData();
    }
    // A media item that is gone takes its picture with it.
    const QList<qint32> held = m_entries.keys();
    for (qint32 metablobID : held) {
        if (!found.contains(metablobID)) {
            release(metablobID);
            emit pictureChanged(metablobID);
        }
    }
}

void PersonPictureLoader::blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo)
{
    const qint32 metablobID = userInfo.toInt();
    auto it = m_entries.find(metablobID);
    // A notice may come late, for an entry that is gone, has moved on to another blob, or has
    // dropped its blob after decoding.
    if (it == m_entries.end() || it->blob != blob || !blob)
        return;
    // Generation 0 means no decode has begun, so repeated notices for a loaded blob start only
    // one.
    if (blob->status() == BlobStatusLoaded && it->generation == 0)
        startDecoding(metablobID, *it);
}

void PersonPictureLoader::startDecoding(qint32 metablobID, Entry &entry)
{
    const QUrl url = entry.blob ? entry.blob->cachedURL() : QUrl();
    // Without a local file the generation stays untouched, so a later notice can try again.
    if (!url.isLocalFile())
        return;
    // The counter is shared by all entries, so an entry recreated for the same item cannot match
    // an older decode: a result carrying 4 is dropped once the entry carries 5.
    const quint64 generation = ++m_generation;
    entry.generation = generation;
    const QString path = url.toLocalFile();
    const QSize side = m_pictureSize;
    // The loader may be destroyed while the worker runs; the worker only carries this pointer, and
    // it is tested back on the main thread.
    QPointer<PersonPictureLoader> self(this);
    // Decoding a photograph takes longer than a frame: never on the main
    // thread, and only at the size the row shows.
    QThreadPool::globalInstance()->start([self, path, side, metablobID, generation] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        // Scales to cover the wanted size with the proportions kept: 4000 x 3000 for a side of 100
        // x 100 is read as 133 x 100. An image that fits both ways, or whose size cannot be told
        // beforehand, is read as it is.
        if (full.isValid() && (full.width() > side.width() || full.height() > side.height()))
            reader.setScaledSize(full.scaled(side, Qt::KeepAspectRatioByExpanding));
        const QImage image = reader.read();
        // Posted to the application object because it lives on the main thread and does not depend
        // on the loader still existing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image, metablobID, generation] {
                if (!self)
                    return;
                auto it = self->m_entries.find(metablobID);
                if (it == self->m_entries.end() || it->generation != generation)
                    return;
                it->image = image;
                // The decoded picture is all a row needs: the handle goes.
                it->blob.reset();
                emit self->pictureChanged(metablobID);
            },
            Qt::QueuedConnection);
    });
}

// Emits nothing itself; callers announce the change where a row may still show the picture.
// Invalidates iterators to the entry.
void PersonPictureLoader::release(qint32 metablobID)
{
    auto it = m_entries.find(metablobID);
    if (it == m_entries.end())
        return;
    if (it->blob && it->blob->pending())
        it->blob->abort();
    m_entries.erase(it);
}

QImage PersonPictureLoader::picture(qint32 metablobID) const
{
    const auto it = m_entries.constFind(metablobID);
    // Null both for an unknown item and for one whose picture has not been decoded yet.
    return it == m_entries.constEnd() ? QImage() : it->image;
}

void PersonPictureLoader::followRowsInView(KRTableViewController *list, PictureOfRow pictureOf)
{
    followDataLayerOf(list);
    const auto wantRowsInView = [this, list, pictureOf] {
        // A table not laid out yet tells no rows: a screenful is taken.
        constexpr int Margin = 3;
        constexpr int Screenful = 12;
        KRTableView *table = list->tableView();
        const KRDataObjectList &rows = list->visibleItems();
        QSet<qint32> wanted;
        if (table && !rows.isEmpty()) {
            // With rows 20 to 31 in view, 17 to 34 are wanted. If no row is found at the bottom
            // edge, 12 rows from the first shown are assumed plus the margin, and the end of the
            // list caps the range.
            const int shownFirst = table->rowAt(0);
            const int shownLast = table->rowAt(table->viewport()->height() - 1);
            const int first = std::max(0, shownFirst - Margin);
            const int last =
                std::min(int(rows.size()) - 1,
                         (shownLast >= 0 ? shownLast : std::max(shownFirst, 0) + Screenful) + Margin);
            for (int index = first; index <= last; ++index)
                if (const std::optional<qint32> metablobID = pictureOf(*rows.at(index)))
                    wanted.insert(*metablobID);
        }
        setWantedMetablobIDs(wanted);
    };
    connect(list, &KRTableViewController::visibleItemsChanged, this, wantRowsInView);
    connect(list, &KRTableViewController::controllerTableViewDidScroll, this, wantRowsInView);
    // A new picture in a row that stays where it is.
    connect(list->rowSet(), &LiveRowSetBase::rowResultChanged, this, wantRowsInView);
    connect(this, &PersonPictureLoader::pictureChanged, list, [list, pictureOf](qint32 metablobID) {
        KRDataSourceArrayController *model = list->dataSource();
        const KRDataObjectList &rows = list->visibleItems();
        // The whole list is searched without stopping at the first match, since several rows may
        // share one picture. A row without a picture gives none, which equals no ID.
        for (qsizetype index = 0; model && index < rows.size(); ++index)
            if (pictureOf(*rows.at(index)) == metablobID)
                emit model->dataChanged(model->index(int(index), 0),
                                        model->index(int(index), model->columnCount() - 1));
    });
}
