#include "insurance/ClaimPrintoutPreviewItems.h"

#include "media/MetablobDataObject.h"
#include "ui/ConnectionAware.h"
#include "uipreview/PreviewItem.h"

#include <QSet>

// A claim's printout as the preview panel sees it: the media item's own
// view model, which fetches the file and hands the panel a private copy of
// it once it is there.
class ClaimPrintoutPreviewItems::PrintoutPreviewItem : public PreviewItem
{
public:
    explicit PrintoutPreviewItem(qint32 metablobRowID)
        : m_printout(create<MetablobDataObject>(), [](MetablobDataObject *object) { object->deleteLater(); })
    {
        m_printout->loadWithMetablobRowID(metablobRowID);
    }
    QUrl previewItemURL() override { return m_printout->previewItemURL(); }
    QString previewItemTitle() override { return m_printout->previewItemTitle(); }

private:
    std::shared_ptr<MetablobDataObject> m_printout;
};

ClaimPrintoutPreviewItems::ClaimPrintoutPreviewItems() = default;

ClaimPrintoutPreviewItems::~ClaimPrintoutPreviewItems() = default;

QList<std::shared_ptr<PreviewItem>>
ClaimPrintoutPreviewItems::itemsForClaims(const QList<CorvanInsuranceClaim> &claims)
{
    QList<std::shared_ptr<PreviewItem>> items;
    QSet<qint32> kept;
    for (const CorvanInsuranceClaim &claim : claims) {
        if (!claim.cms1500PrintoutMetablobID)
            continue;
        const qint32 printout = *claim.cms1500PrintoutMetablobID;
        std::shared_ptr<PrintoutPreviewItem> &item = m_items[printout];
        if (!item)
            item = std::make_shared<PrintoutPreviewItem>(printout);
        kept.insert(printout);
        items << item;
    }
    m_items.removeIf([&](const auto &entry) { return !kept.contains(entry.key()); });
    return items;
}
