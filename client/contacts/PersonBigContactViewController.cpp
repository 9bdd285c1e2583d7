/*
 * Sets a contact pane to fetch its contact synchronously and supplies the big detail table through
 * the makeDetailTable override.
 */
#include "contacts/PersonBigContactViewController.h"

#include "contacts/BigContactDetailTableViewController.h"

PersonBigContactViewController::PersonBigContactViewController(QObject *parent)
    : ContactInfoViewController(parent)
{
    setFetchContactSynchronously(true);
}

ContactDetailTableViewController *PersonBigContactViewController::makeDetailTable()
{
    return create<BigContactDetailTableViewController>(this);
}
