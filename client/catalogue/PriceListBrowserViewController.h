#pragma once

#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "ui/KRViewController.h"

#include <optional>

class KRTableViewController;
class PriceListItemTableViewController;
class PriceListTableViewController;

// The price lists beside the items of the price list selected on the left;
// the right list follows the left one's selection at every change. A double
// click in either list is passed on as controllerTableViewDoubleClicked.
class PriceListBrowserViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PriceListBrowserViewController(QObject *parent = nullptr);
    ~PriceListBrowserViewController() override;

    PriceListTableViewController *priceListTableViewController() const { return m_priceLists; }
    PriceListItemTableViewController *priceListItemTableViewController() const { return m_items; }
    std::optional<CorvanPriceList> selectedPriceList() const;
    std::optional<CorvanPriceListItem> selectedPriceListItem() const;

signals:
    void selectedPriceListChanged();
    void selectedPriceListItemChanged();
    void controllerTableViewDoubleClicked(KRTableViewController *controller);

protected:
    void loadView() override;

private:
    PriceListTableViewController *m_priceLists = nullptr;
    PriceListItemTableViewController *m_items = nullptr;
};
