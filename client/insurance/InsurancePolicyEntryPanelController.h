#pragma once

#include "insurance/InsurancePolicyForm.h"
#include "insurance/InsuranceSheetController.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"

#include <QString>

#include <optional>

class PersonSmallContactViewController;

// The window that builds a new policy for one person (shown in its header,
// the holder of the policy) and inserts it. One shared instance, reset at
// every opening.
class InsurancePolicyEntryPanelController : public InsuranceSheetController
{
    Q_OBJECT

public:
    explicit InsurancePolicyEntryPanelController(QObject *parent = nullptr);
    ~InsurancePolicyEntryPanelController() override;

    void resetPanel() override;
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const CorvanInsurancePolicy &insurancePolicy() const { return m_insurancePolicy; }
    // The policy's holder is always the person shown.
    void setInsurancePolicy(const CorvanInsurancePolicy &policy);
    std::optional<CorvanPerson> currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    bool canAccept() const override;
    // Validates and inserts the policy; a refused insert shows "Execution
    // Error" and keeps the window open.
    bool saveToDatabase();
    void acceptPressed();

    InsurancePolicyForm *form() const { return m_form; }

protected:
    void loadWindow() override;

private:
    void showPolicy();

    CorvanInsurancePolicy m_insurancePolicy;
    std::optional<CorvanPerson> m_currentPerson;
    PersonSmallContactViewController *m_header = nullptr;
    InsurancePolicyForm *m_form = nullptr;
};
