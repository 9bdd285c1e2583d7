/*
 * Gives the contact detail table the small text font when it is constructed and hands out one
 * shared instance, created on first request.
 */
#include "contacts/SmallContactDetailTableViewController.h"

SmallContactDetailTableViewController::SmallContactDetailTableViewController(QObject *parent)
    : ContactDetailTableViewController(parent)
{
    setTextFont(smallTextFont());
}

SmallContactDetailTableViewController *SmallContactDetailTableViewController::sharedInstance()
{
    static SmallContactDetailTableViewController *instance = create<SmallContactDetailTableViewController>();
    return instance;
}
