#pragma once

#include "contacts/ContactInfoViewController.h"

// The contact pane of the popovers and side panes: the smaller name and
// the small detail table.
class SmallContactInfoViewController : public ContactInfoViewController
{
    Q_OBJECT
public:
    using ContactInfoViewController::ContactInfoViewController;

protected:
    ContactDetailTableViewController *makeDetailTable() override;
    int nameFontPointSize() const override { return 12; }
};
