/*
 * Adds to the base table only one shared instance, made on the first call of sharedInstance and
 * handed out again by later calls.
 */
#include "contacts/BigContactDetailTableViewController.h"

BigContactDetailTableViewController::BigContactDetailTableViewController(QObject *parent)
    : ContactDetailTableViewController(parent)
{ }

BigContactDetailTableViewController *BigContactDetailTableViewController::sharedInstance()
{
    static BigContactDetailTableViewController *instance = create<BigContactDetailTableViewController>();
    return instance;
}
