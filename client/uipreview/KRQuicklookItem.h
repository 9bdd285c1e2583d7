#pragma once

#include "uipreview/PreviewPanel.h"

#include <QImage>
#include <QStringList>

class BlobManager;

// A preview item for a stored document: a file, a title and the panel's
// display state. A file inside the blob cache is never handed to the panel
// itself: every previewItemURL makes a fresh copy, under a new name with the
// same extension, in the process's private temporary folder (0700, removed
// when the program ends); the copy goes when the item does, unless it was
// handed to another program. Any other URL is answered as it is; a failed
// copy answers an empty URL.
class KRQuicklookItem : public PreviewItem
{
public:
    KRQuicklookItem() = default;
    KRQuicklookItem(const QUrl &itemURL, const QString &itemTitle);
    ~KRQuicklookItem() override;
    KRQuicklookItem(const KRQuicklookItem &) = delete;
    KRQuicklookItem &operator=(const KRQuicklookItem &) = delete;

    QUrl itemURL() const { return m_itemURL; }
    void setItemURL(const QUrl &url) { m_itemURL = url; }
    QString itemTitle() const { return m_itemTitle; }
    void setItemTitle(const QString &title) { m_itemTitle = title; }
    QVariant itemDisplayState() const { return m_itemDisplayState; }
    void setItemDisplayState(const QVariant &state) { m_itemDisplayState = state; }
    QImage transitionImage() const { return m_transitionImage; }
    void setTransitionImage(const QImage &image) { m_transitionImage = image; }

    // The cache of the current connection's blob manager decides what is
    // copied; null: nothing is (tests give one of their own).
    QUrl previewItemURL() override;
    QUrl previewItemURLWithBlobManager(const BlobManager *blobManager);
    QString previewItemTitle() override { return m_itemTitle; }
    QVariant previewItemDisplayState() override { return m_itemDisplayState; }

    // The copies this item made that still exist.
    QStringList temporaryCopies() const { return m_copies; }
    // A copy handed to another program stays past the item's life (it goes
    // with the private folder).
    void previewItemURLWillLeaveProgram(const QUrl &url) override;

private:
    QUrl m_itemURL;
    QString m_itemTitle;
    QVariant m_itemDisplayState;
    QImage m_transitionImage;
    QStringList m_copies;
};
