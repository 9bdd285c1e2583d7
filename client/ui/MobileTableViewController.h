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

    // Whether the list follows database changes while shown: a popover that
    // shows it then stays open until the list itself closes it.
    bool respondsToDatabaseUpdates() const { return m_respondsToDatabaseUpdates; }
    void setRespondsToDatabaseUpdates(bool responds) { m_respondsToDatabaseUpdates = responds; }
    // Set by the popover that shows the list.
    bool isInPopover() const { return m_isInPopover; }
    void setIsInPopover(bool inPopover) { m_isInPopover = inPopover; }

private:
    bool m_respondsToDatabaseUpdates = true;
    bool m_isInPopover = false;
};
