#pragma once

#include "ui/KRWindowController.h"

class PriceListItemTableViewController;
class PriceListTableViewController;

// The window of Tools → Price List: the office's price lists beside the
// items of the one selected, with the packages that hold each item shown.
class PriceListWindowController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListWindowController(QObject *parent = nullptr);
    ~PriceListWindowController() override;

    PriceListTableViewController *priceListTableViewController() const { return m_lists; }
    PriceListItemTableViewController *priceListItemTableViewController() const { return m_items; }

protected:
    void loadWindow() override;

private:
    PriceListTableViewController *m_lists = nullptr;
    PriceListItemTableViewController *m_items = nullptr;
};
