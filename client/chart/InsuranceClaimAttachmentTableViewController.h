#pragma once

#include "chart/InsuranceClaimAttachmentTableView_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

// The media items attached to the claim shown, newest first.
class InsuranceClaimAttachmentTableViewController
    : public KRTableViewControllerOf<InsuranceClaimAttachmentTableView_DataObject>
{
    Q_OBJECT

public:
    using KRTableViewControllerOf::KRTableViewControllerOf;

protected:
    void loadView() override;
};
