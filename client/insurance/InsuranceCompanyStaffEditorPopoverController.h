/*
 * Declares a popover with no fields of its own: the base holds the editor, the typed accessor
 * finds it again, and a row set on the popover is forwarded to it.
 */
#pragma once

#include "insurance/InsuranceEditorPopoverController.h"
#include "records/CorvanInsuranceCompanyStaff.h"

#include <optional>

class InsuranceCompanyStaffEditorViewController;

// The identifier editor in a popover attached to its row.
class InsuranceCompanyStaffEditorPopoverController : public InsuranceEditorPopoverController
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffEditorPopoverController(QObject *parent = nullptr);

    void setCurrentInsuranceCompanyStaff(const std::optional<CorvanInsuranceCompanyStaff> &identifiers);
    InsuranceCompanyStaffEditorViewController *popoverInsuranceCompanyStaffEditorViewController() const;
};
