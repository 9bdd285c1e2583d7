#pragma once

#include "ui/KRViewController.h"

class ContactListTableViewController;
class InsuranceCompanyStaffTableViewController;

// The insurance companies beside the staff identifiers of the one chosen:
// choosing a company lists its rows, choosing none empties the list.
class InsuranceCompanyStaffViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit InsuranceCompanyStaffViewController(QObject *parent = nullptr);
    ~InsuranceCompanyStaffViewController() override;

    ContactListTableViewController *contactListTableViewController() const { return m_companies; }
    InsuranceCompanyStaffTableViewController *insuranceCompanyStaffTableViewController() const
    {
        return m_identifiers;
    }

protected:
    void loadView() override;

private:
    void followSelectedCompany();

    ContactListTableViewController *m_companies = nullptr;
    InsuranceCompanyStaffTableViewController *m_identifiers = nullptr;
};
