#pragma once

#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <optional>

class InsurancePolicyTableViewController;
class PersonSmallContactViewController;

// Makes a small contact header of the insurance screens as tall as what it
// shows, without the person picker (the screen's person is given).
void fitInsuranceContactHeader(PersonSmallContactViewController *header);

// A person's policies under a small header of the person; a double click on
// a policy accepts.
class PatientInsurancePolicyViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PatientInsurancePolicyViewController(QObject *parent = nullptr);
    ~PatientInsurancePolicyViewController() override;

    PersonSmallContactViewController *personSmallContactViewController() const { return m_header; }
    InsurancePolicyTableViewController *insurancePolicyTableViewController() const { return m_list; }
    std::optional<CorvanPerson> currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

protected:
    void loadView() override;

private:
    PersonSmallContactViewController *m_header = nullptr;
    InsurancePolicyTableViewController *m_list = nullptr;
    std::optional<CorvanPerson> m_currentPerson;
};
