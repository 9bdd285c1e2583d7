#pragma once

#include "catalogue/PriceListPackageGroupTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

class KRSortTypeAndOrderPopUpButton;

// The package groups, live: searched by name, sorted by name without
// accents or by row ID.
class PriceListPackageGroupTableViewController
    : public KRTableViewControllerOf<PriceListPackageGroupTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupTableViewController(QObject *parent = nullptr);
    ~PriceListPackageGroupTableViewController() override;

    // The group of the selected row; none without a selection.
    std::optional<CorvanPriceListPackageGroup> selectedPriceListPackageGroup() const;

    void refreshInterface() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

signals:
    void selectedPriceListPackageGroupChanged();

protected:
    void loadView() override;

private:
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
