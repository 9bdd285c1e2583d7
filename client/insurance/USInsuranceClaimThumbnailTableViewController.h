#pragma once

#include "records/CorvanInsuranceClaim.h"
#include "uilists/KRThumbnailTableViewController.h"

#include <QList>

#include <memory>

class ClaimPrintoutPreviewItems;
class USInsuranceClaimTableViewController;

// The narrow list beside a patient's claims: the claims the claim list
// shows, in its order and under its search, one selection for both. The
// space bar previews the CMS-1500 printouts of the selected claims (a claim
// without one adds nothing); the delete key deletes the selected claims as
// the claim list does, asking first.
class USInsuranceClaimThumbnailTableViewController : public KRThumbnailTableViewController
{
    Q_OBJECT

public:
    explicit USInsuranceClaimThumbnailTableViewController(QObject *parent = nullptr);
    ~USInsuranceClaimThumbnailTableViewController() override;

    USInsuranceClaimTableViewController *insuranceFatClaimTableViewController() const;
    void setInsuranceFatClaimTableViewController(USInsuranceClaimTableViewController *list);

    // The claim list's selection (none without a list).
    QList<CorvanInsuranceClaim> selectedInsuranceClaims() const;
    // One item per selected claim with a printout, in selection order. The
    // same printout answers the same item while it stays selected, so the
    // preview panel can find its row again.
    QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const override;

protected:
    void loadView() override;
    void deleteInController() override;

private:
    std::unique_ptr<ClaimPrintoutPreviewItems> m_printouts;
};
