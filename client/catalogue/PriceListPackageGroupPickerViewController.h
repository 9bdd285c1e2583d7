#pragma once

#include "records/CorvanPriceListPackageGroup.h"
#include "uilists/KRListPickerViewController.h"

#include <optional>

class PriceListPackageGroupTableViewController;

// Picks a package group, or none (the none row), or nothing (the cancel
// row); a double click on a group accepts it. It keeps its list's live
// query and selection between showings.
class PriceListPackageGroupPickerViewController : public KRListPickerViewController
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupPickerViewController(QObject *parent = nullptr);
    ~PriceListPackageGroupPickerViewController() override;

    PriceListPackageGroupTableViewController *priceListPackageGroupTableViewController() const
    {
        return m_list;
    }
    std::optional<CorvanPriceListPackageGroup> selectedPriceListPackageGroup() const;

signals:
    void selectedPriceListPackageGroupChanged();

protected:
    void loadView() override;

private:
    PriceListPackageGroupTableViewController *m_list = nullptr;
};
