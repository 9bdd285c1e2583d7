#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <optional>

class InsuranceModuleSwitch;
class QLabel;
class QPushButton;
class USInsuranceChargeSummaryTableViewController;
class USInsuranceClaimTableViewController;

// The patient's insurance tab: while the US module is on, the patient's
// claims with the charges of the one chosen below them; while off, the
// offer to switch it on. It follows the patient the main window shows.
class PatientUSInsuranceViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PatientUSInsuranceViewController(QObject *parent = nullptr);
    ~PatientUSInsuranceViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    bool insuranceModuleEnabled() const { return m_insuranceModuleEnabled; }
    void setInsuranceModuleEnabled(bool enabled);
    // Reads the patient's claims at once and chooses the claim alone.
    void selectClaim(qint32 claimRowID);

    USInsuranceClaimTableViewController *insuranceClaimTableViewController() const { return m_claims; }
    USInsuranceChargeSummaryTableViewController *insuranceChargeSummaryTableViewController() const
    {
        return m_charges;
    }
    QWidget *moduleEnabledView() const { return m_enabledView; }
    QWidget *moduleDisabledView() const { return m_disabledView; }
    QPushButton *enableModuleButton() const { return m_enableButton; }
    QPushButton *deleteClaimButton() const { return m_deleteClaimButton; }
    QPushButton *newClaimButton() const { return m_newClaimButton; }
    QPushButton *duplicateClaimButton() const { return m_duplicateClaimButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void enableModuleRequested();

protected:
    void loadView() override;

private:
    void updateView();
    void retranslate();
    void followSelection();

    std::optional<CorvanPerson> m_currentPerson;
    bool m_insuranceModuleEnabled = false;
    USInsuranceClaimTableViewController *m_claims = nullptr;
    USInsuranceChargeSummaryTableViewController *m_charges = nullptr;
    InsuranceModuleSwitch *m_stack = nullptr;
    QWidget *m_enabledView = nullptr;
    QWidget *m_disabledView = nullptr;
    QPushButton *m_enableButton = nullptr;
    QLabel *m_disabledTitle = nullptr;
    QPushButton *m_deleteClaimButton = nullptr;
    QPushButton *m_newClaimButton = nullptr;
    QPushButton *m_duplicateClaimButton = nullptr;
};
