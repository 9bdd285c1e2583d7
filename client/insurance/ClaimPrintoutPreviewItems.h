#pragma once

#include "records/CorvanInsuranceClaim.h"

#include <QHash>
#include <QList>

#include <memory>

class PreviewItem;

// The preview panel's items of claims' CMS-1500 printouts, shared by the
// lists that preview them: one item per claim with a printout, in the
// claims' order (a claim without one adds nothing). The same printout
// answers the same item while it stays asked for, so the panel finds its
// row again; a printout no longer asked for stops being fetched.
class ClaimPrintoutPreviewItems
{
public:
    ClaimPrintoutPreviewItems();
    ~ClaimPrintoutPreviewItems();
    ClaimPrintoutPreviewItems(const ClaimPrintoutPreviewItems &) = delete;
    ClaimPrintoutPreviewItems &operator=(const ClaimPrintoutPreviewItems &) = delete;

    QList<std::shared_ptr<PreviewItem>> itemsForClaims(const QList<CorvanInsuranceClaim> &claims);

private:
    class PrintoutPreviewItem;
    // By the printout's media item row ID.
    QHash<qint32, std::shared_ptr<PrintoutPreviewItem>> m_items;
};
