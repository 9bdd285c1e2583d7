#pragma once

#include "contacts/ContactDetailTableViewController.h"

// The table of the big person pane.
class BigContactDetailTableViewController : public ContactDetailTableViewController
{
    Q_OBJECT

public:
    explicit BigContactDetailTableViewController(QObject *parent = nullptr);
    static BigContactDetailTableViewController *sharedInstance();
};
