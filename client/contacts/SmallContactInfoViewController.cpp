/*
 * Makes the small detail table for the contact pane, handing the pane to create.
 */
#include "contacts/SmallContactInfoViewController.h"

#include "contacts/SmallContactDetailTableViewController.h"

ContactDetailTableViewController *SmallContactInfoViewController::makeDetailTable()
{
    return create<SmallContactDetailTableViewController>(this);
}
