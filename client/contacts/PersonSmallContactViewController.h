#pragma once

#include "contacts/ContactInfoViewController.h"

// A person's small contact pane: fetches its contact at once, with the
// small detail table.
class PersonSmallContactViewController : public ContactInfoViewController
{
    Q_OBJECT
public:
    explicit PersonSmallContactViewController(QObject *parent = nullptr);

protected:
    ContactDetailTableViewController *makeDetailTable() override;
    int nameFontPointSize() const override { return 12; }
};
