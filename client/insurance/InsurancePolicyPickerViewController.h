#pragma once

#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class InsurancePolicyTableViewController;

// Picks one policy of one person, optionally none (the none row) and with a
// cancel row; its holder reads selectedInsurancePolicy.
class InsurancePolicyPickerViewController : public KRListPickerViewController
{
    Q_OBJECT

public:
    explicit InsurancePolicyPickerViewController(QObject *parent = nullptr);
    ~InsurancePolicyPickerViewController() override;

    InsurancePolicyTableViewController *insurancePolicyTableViewController() const { return m_list; }
    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    std::optional<CorvanInsurancePolicy> selectedInsurancePolicy() const;

protected:
    void loadView() override;

private:
    InsurancePolicyTableViewController *m_list = nullptr;
};
