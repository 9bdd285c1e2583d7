#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <optional>

class PersonGuarantorViewController;
class PersonSmallContactViewController;

// A patient's insurance settings under a small header of the patient.
class InsuranceSettingsViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit InsuranceSettingsViewController(QObject *parent = nullptr);
    ~InsuranceSettingsViewController() override;

    PersonSmallContactViewController *personSmallContactViewController() const { return m_header; }
    PersonGuarantorViewController *personGuarantorViewController() const { return m_guarantorView; }
    std::optional<CorvanPerson> currentPerson() const { return m_currentPerson; }
    // The header shows the patient; the settings follow the patient's row.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    // Saves the settings; only a successful save tells the delegate.
    void acceptPressed();

protected:
    void loadView() override;

private:
    PersonSmallContactViewController *m_header = nullptr;
    PersonGuarantorViewController *m_guarantorView = nullptr;
    std::optional<CorvanPerson> m_currentPerson;
};
