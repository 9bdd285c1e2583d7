#pragma once

#include "contacts/ContactDetailTableViewController.h"

// The table of the small person pane and the contact popover's pane: its
// link lines in the small system font.
class SmallContactDetailTableViewController : public ContactDetailTableViewController
{
    Q_OBJECT

public:
    explicit SmallContactDetailTableViewController(QObject *parent = nullptr);
    static SmallContactDetailTableViewController *sharedInstance();
};
