#pragma once

#include "records/CorvanInsuranceCompanyStaff.h"
#include "ui/KRPopoverController.h"

#include <optional>

class InsuranceCompanyStaffEditorViewController;

// The identifier editor in a popover attached to its row.
class InsuranceCompanyStaffEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffEditorPopoverController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffEditorPopoverController() override;

    void setCurrentInsuranceCompanyStaff(const std::optional<CorvanInsuranceCompanyStaff> &identifiers);
    InsuranceCompanyStaffEditorViewController *popoverInsuranceCompanyStaffEditorViewController() const;
};
