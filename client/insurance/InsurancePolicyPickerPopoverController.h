#pragma once

#include "insurance/InsurancePolicyPickerViewController.h"
#include "records/CorvanInsurancePolicy.h"
#include "ui/KRPopoverController.h"

#include <optional>

// The picker in a popover; the list's add, edit and delete buttons are
// hidden (a picker only picks). Its completion hears 1 on accept, 0 on
// cancel; the caller then reads the selection.
class InsurancePolicyPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit InsurancePolicyPickerPopoverController(QObject *parent = nullptr);
    ~InsurancePolicyPickerPopoverController() override;

    InsurancePolicyPickerViewController *insurancePolicyPickerViewController() const { return m_picker; }
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const;
    // Selects exactly that policy (nothing for none or a policy not listed).
    void selectItemWithRowID(std::optional<qint64> rowID);

private:
    InsurancePolicyPickerViewController *m_picker = nullptr;
};
