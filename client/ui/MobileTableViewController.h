#pragma once

#include "ui/MobileViewController.h"

// The connection-aware base of the list controllers: a view controller with
// the same set-up and hooks; the list machinery builds on it.
class MobileTableViewController : public MobileViewController
{
    Q_OBJECT

public:
    explicit MobileTableViewController(QObject *parent = nullptr);
    ~MobileTableViewController() override;
};
