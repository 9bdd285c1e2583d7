/*
 * Configures a contact pane to fetch synchronously and supplies its detail table.
 */
#include "contacts/PersonSmallContactViewController.h"

#include "contacts/SmallContactDetailTableViewController.h"

PersonSmallContactViewController::PersonSmallContactViewController(QObject *parent)
    : ContactInfoViewController(parent)
{
    // Set during construction, so it already applies when the creator hands over a contact.
    setFetchContactSynchronously(true);
}

ContactDetailTableViewController *PersonSmallContactViewController::makeDetailTable()
{
    return create<SmallContactDetailTableViewController>(this);
}
