#pragma once

#include "access/CorvanMetablobResult.h"
#include "blobs/BlobListener.h"
#include "database/QDTypedQuery.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class Blob;
class BlobManager;
class ConnectionAware;
class CorvanQueries;
class KRDataObject;
class KRTableViewController;
class QDQuery;

// The pictures of the rows a list paints. The list names the media items
// of its visible rows (setWantedMetablobIDs, after every scroll and change
// of rows); the loader follows those media items with one live query,
// brings each one's best picture through the blob cache, decodes it at row
// size on a worker thread and announces it (pictureChanged). Pictures of
// rows that scrolled out are let go at once: their transfers abort and
// their images are dropped. One query for all wanted items, never one per
// row.
class PersonPictureLoader : public QObject, public BlobListener
{
    Q_OBJECT

public:
    explicit PersonPictureLoader(QObject *parent = nullptr);
    ~PersonPictureLoader() override;

    // The data layer and blob manager to load through; none stops loading.
    void setDataLayer(CorvanQueries *queries, BlobManager *blobManager);
    // Loads through the owner's data layer and blob manager, as each comes,
    // changes or goes (the blob manager may come after the data layer).
    void followDataLayerOf(ConnectionAware *owner);
    // The size a picture is decoded to (it keeps its proportions).
    void setPictureSize(const QSize &size) { m_pictureSize = size; }

    void setWantedMetablobIDs(const QSet<qint32> &metablobIDs);
    // Wants the pictures of the list's rows in view and a few around them,
    // as the rows change and scroll (pictureOf names a row's media item),
    // and redraws a row when its picture arrives; loads through the list's
    // data layer (followDataLayerOf).
    using PictureOfRow = std::function<std::optional<qint32>(const KRDataObject &row)>;
    void followRowsInView(KRTableViewController *list, PictureOfRow pictureOf);
    const QSet<qint32> &wantedMetablobIDs() const { return m_wanted; }
    // The decoded picture of a wanted media item; null until it has arrived.
    QImage picture(qint32 metablobID) const;
    // The number of pictures held (decoded or on their way).
    qsizetype heldPictureCount() const { return m_entries.size(); }
    // The live query of the wanted media items; null when none is wanted.
    const std::shared_ptr<QDQuery> &metablobQuery() const { return m_query.query(); }

    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

signals:
    void pictureChanged(qint32 metablobID);

private:
    struct Entry
    {
        qint32 blobID = 0;
        std::shared_ptr<Blob> blob;
        QImage image;
        quint64 generation = 0;
    };
    void followWantedMetablobs();
    void metablobsDidUpdate(const QDTypedQuery<CorvanMetablobResult>::Rows &rows);
    void startDecoding(qint32 metablobID, Entry &entry);
    void release(qint32 metablobID);

    QPointer<CorvanQueries> m_queries;
    QPointer<BlobManager> m_blobManager;
    QSet<qint32> m_wanted;
    QHash<qint32, Entry> m_entries;
    QDTypedQuery<CorvanMetablobResult> m_query;
    QSize m_pictureSize {40, 40};
    quint64 m_generation = 0;
};
