/*
 * Hands out URLs for a preview and keeps the list of the copies made for it: previewItemURL adds a
 * path, previewItemURLWillLeaveProgram takes it off again, and the destructor removes the files
 * still listed.
 */
#include "uipreview/KRQuicklookItem.h"

#include "blobs/BlobManager.h"
#include "ui/DataLayerSource.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QFile>
#include <QFileInfo>

KRQuicklookItem::KRQuicklookItem(const QUrl &itemURL, const QString &itemTitle)
    : m_itemURL(itemURL)
    , m_itemTitle(itemTitle)
{ }

KRQuicklookItem::~KRQuicklookItem()
{
    for (const QString &path : std::as_const(m_copies))
        QFile::remove(path);
}

QUrl KRQuicklookItem::previewItemURL()
{
    DataLayerSource *source = DataLayerSource::sharedInstance();
    return previewItemURLWithBlobManager(source ? source->blobManagerInstance() : nullptr);
}

QUrl KRQuicklookItem::previewItemURLWithBlobManager(const BlobManager *blobManager)
{
    if (!blobManager || !blobManager->cacheContainsURL(m_itemURL))
        return m_itemURL;
    // The copy keeps the extension: for scan.pdf the new path is asked for with pdf, for a name
    // without one with nullopt.
    const QString suffix = QFileInfo(m_itemURL.toLocalFile()).suffix();
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingPathExtension(
        suffix.isEmpty() ? std::nullopt : std::optional<QString>(suffix));
    if (!path || !QFile::copy(m_itemURL.toLocalFile(), *path))
        return QUrl();
    // Listed only after a successful copy.
    m_copies.append(*path);
    return QUrl::fromLocalFile(*path);
}

void KRQuicklookItem::previewItemURLWillLeaveProgram(const QUrl &url)
{
    m_copies.removeAll(url.toLocalFile());
}
