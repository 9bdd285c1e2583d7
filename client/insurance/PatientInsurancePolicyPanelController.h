#pragma once

#include "insurance/InsuranceSheetController.h"
#include "insurance/PatientInsurancePolicyViewController.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"

#include <QString>

#include <optional>

// The window of a person's policies, run as a sheet: OK (or a double click
// on a policy) closes it with 1, Cancel with 0. The caller reads the
// selected policy when it closes.
class PatientInsurancePolicyPanelController : public InsuranceSheetController
{
    Q_OBJECT

public:
    explicit PatientInsurancePolicyPanelController(QObject *parent = nullptr);
    ~PatientInsurancePolicyPanelController() override;

    void resetPanel() override;

    PatientInsurancePolicyViewController *insurancePolicyViewController() const { return m_view; }
    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const;

protected:
    void loadWindow() override;

private:
    PatientInsurancePolicyViewController *m_view = nullptr;
};
