#pragma once

#include "insurance/USInsuranceModuleViewController.h"
#include "records/CorvanPerson.h"

#include <optional>

class QPushButton;
class USInsuranceChargeSummaryTableViewController;
class USInsuranceClaimThumbnailTableViewController;

// The patient's insurance tab: while the US module is on, the patient's
// claims, the narrow list of the same claims beside them, and the charges
// and attachments of the one chosen below them, with the patient's
// insurance settings and policies a button away; while off, the offer to
// switch it on. It follows the patient the main window shows.
class PatientUSInsuranceViewController : public USInsuranceModuleViewController
{
    Q_OBJECT

public:
    explicit PatientUSInsuranceViewController(QObject *parent = nullptr);
    ~PatientUSInsuranceViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // Reads the patient's claims at once and chooses the claim alone.
    void selectClaim(qint32 claimRowID);

    USInsuranceChargeSummaryTableViewController *insuranceChargeSummaryTableViewController() const
    {
        return m_charges;
    }
    USInsuranceClaimThumbnailTableViewController *insuranceClaimThumbnailTableViewController() const
    {
        return m_thumbnails;
    }
    QPushButton *deleteClaimButton() const { return m_deleteClaimButton; }
    QPushButton *insuranceSettingsButton() const { return m_settingsButton; }
    QPushButton *insurancePolicyButton() const { return m_policyButton; }

protected:
    void loadView() override;

private:
    void retranslate() override;
    void followSelection();

    std::optional<CorvanPerson> m_currentPerson;
    USInsuranceChargeSummaryTableViewController *m_charges = nullptr;
    USInsuranceClaimThumbnailTableViewController *m_thumbnails = nullptr;
    QPushButton *m_deleteClaimButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QPushButton *m_policyButton = nullptr;
};
