#pragma once

#include "contacts/ContactInfoViewController.h"

// A person's big contact pane, in the patient view's header: fetches its
// contact at once, with the big detail table.
class PersonBigContactViewController : public ContactInfoViewController
{
    Q_OBJECT
public:
    explicit PersonBigContactViewController(QObject *parent = nullptr);

protected:
    ContactDetailTableViewController *makeDetailTable() override;
    int nameFontPointSize() const override { return 17; }
};
