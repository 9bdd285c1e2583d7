#pragma once

#include "billing/screens/OfficeSummaryViewController.h"

class InventoryTableViewController;

// The office inventory screen: the stock movements under the header's date
// range, with the opening and closing balances ("-" while a search hides
// units) and the value entered and removed below. The list's own range
// controls give way to the header's; its + button still opens the entry
// sheet.
class OfficeInventoryViewController : public OfficeSummaryViewController
{
    Q_OBJECT

public:
    explicit OfficeInventoryViewController(QObject *parent = nullptr);
    ~OfficeInventoryViewController() override;

    InventoryTableViewController *inventoryTableViewController() const { return m_list; }
    void showInventoryEntryPanel();

    void refreshInterface() override;
    void resetPanel() override;

protected:
    void loadView() override;
    DateRangeList *dateRangeList() const override;
    QList<MoneyLine> moneyLines() const override;

private:
    InventoryTableViewController *m_list = nullptr;
};
