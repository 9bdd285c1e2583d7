#pragma once

#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class PriceListBrowserViewController;

// Picks a price-list item (and its price list) in the price-list browser,
// with the none and cancel rows; a double click in either list accepts.
class PriceListBrowserPickerViewController : public KRListPickerViewController
{
    Q_OBJECT

public:
    explicit PriceListBrowserPickerViewController(QObject *parent = nullptr);
    ~PriceListBrowserPickerViewController() override;

    PriceListBrowserViewController *priceListBrowserViewController() const { return m_browser; }
    std::optional<CorvanPriceList> selectedPriceList() const;
    std::optional<CorvanPriceListItem> selectedPriceListItem() const;
    // Select exactly that row (none clears); a list without rows yet is
    // filled at once first. Select the price list first, then its item.
    void selectPriceListWithRowID(std::optional<qint64> rowID);
    void selectPriceListItemWithRowID(std::optional<qint64> rowID);

signals:
    void selectedPriceListChanged();
    void selectedPriceListItemChanged();

protected:
    void loadView() override;
    // The item, then the price list.
    void clearChoice() override;

private:
    PriceListBrowserViewController *m_browser = nullptr;
};
