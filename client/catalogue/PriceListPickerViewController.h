#pragma once

#include "records/CorvanPriceList.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class PriceListTableViewController;

// Picks a price list, or none (the none row), or nothing (the cancel row);
// a double click on a price list accepts it.
class PriceListPickerViewController : public KRListPickerViewController
{
    Q_OBJECT

public:
    explicit PriceListPickerViewController(QObject *parent = nullptr);
    ~PriceListPickerViewController() override;

    PriceListTableViewController *priceListTableViewController() const { return m_list; }
    std::optional<CorvanPriceList> selectedPriceList() const;
    // Selects exactly that price list; none, or one not listed, leaves no
    // row selected. A list not loaded yet is filled at once first.
    void selectItemWithRowID(std::optional<qint64> rowID);

signals:
    void selectedPriceListChanged();

protected:
    void loadView() override;

private:
    PriceListTableViewController *m_list = nullptr;
};
