#pragma once

#include "catalogue/PriceListPackageItemTableViewController_DataObject.h"
#include "records/CorvanPriceListPackage.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

class KRSortTypeAndOrderPopUpButton;

// The items of one package (currentPriceListPackage), live; empty while no
// package is chosen. Searched by product, price list, comment lines and
// charge lines; sorted by product or row ID.
class PriceListPackageItemTableViewController
    : public KRTableViewControllerOf<PriceListPackageItemTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PriceListPackageItemTableViewController(QObject *parent = nullptr);
    ~PriceListPackageItemTableViewController() override;

    const std::optional<CorvanPriceListPackage> &currentPriceListPackage() const
    {
        return m_currentPriceListPackage;
    }
    void setCurrentPriceListPackage(const std::optional<CorvanPriceListPackage> &package);
    // The package item of the selected row; none without a selection.
    std::optional<CorvanPriceListPackageItem> selectedPriceListPackageItem() const;

    void refreshInterface() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

signals:
    void selectedPriceListPackageItemChanged();

protected:
    void loadView() override;

private:
    std::optional<CorvanPriceListPackage> m_currentPriceListPackage;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
