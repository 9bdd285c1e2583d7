#pragma once

#include "catalogue/CatalogueEditorViewController.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackageItem.h"
#include "ui/FollowedRecordOf.h"

#include <optional>

class CorvanPriceListItemResult;
class CorvanPriceListPackageSummaryResult;
class CorvanPriceListResult;
class CorvanProductResult;
class PriceListItemFields;
class QLabel;
class QPushButton;

// Edits one stored price-list item, opened on the item or on a package item
// that holds it (then it also shows the package's grand total as the edit
// would make it). It follows the item's row while open: a change made
// elsewhere replaces the fields the user left alone, and the ones typed here
// stay, so Accept writes only those, guarded by the values read.
class PriceListItemEditorViewController : public CatalogueEditorViewController
{
    Q_OBJECT

public:
    explicit PriceListItemEditorViewController(QObject *parent = nullptr);
    ~PriceListItemEditorViewController() override;

    const std::optional<CorvanPriceListItem> &currentPriceListItem() const { return m_record.current(); }
    void setCurrentPriceListItem(const std::optional<CorvanPriceListItem> &item);
    const std::optional<CorvanPriceListPackageItem> &currentPriceListPackageItem() const
    {
        return m_currentPackageItem;
    }
    void setCurrentPriceListPackageItem(const std::optional<CorvanPriceListPackageItem> &packageItem);

    const std::optional<CorvanPriceListItem> &fetchedPriceListItem() const { return m_record.fetched(); }
    const std::optional<CorvanPriceListItem> &editedPriceListItem() const { return m_record.edited(); }
    // As a person's edit in the fields.
    void setEditedPriceListItem(const CorvanPriceListItem &item);

    std::optional<QString> priceListName() const;
    std::optional<QString> productName() const;
    std::optional<QString> editedPackageTotalString() const;

    bool canAccept() const override;
    bool saveChangesToDatabase() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    PriceListItemFields *fields() const { return m_fields; }

signals:
    void editedPriceListItemChanged();

protected:
    void loadView() override;

private:
    void openItem(const std::optional<CorvanPriceListItem> &item);
    void rowArrived(const std::optional<CorvanPriceListItem> &row);
    // The price list's and the product's queries follow the item as read
    // (asked again only for another list or product than before).
    void fetchedItemChanged(const std::optional<CorvanPriceListItem> &before);
    void showValues();

    std::optional<CorvanPriceListPackageItem> m_currentPackageItem;
    FollowedRecordOf<CorvanPriceListItem, CorvanPriceListItemResult> m_record;
    QDTypedQuery<CorvanPriceListResult> m_priceListQuery;
    QDTypedQuery<CorvanProductResult> m_productQuery;
    QDTypedQuery<CorvanPriceListPackageSummaryResult> m_packageQuery;

    PriceListItemFields *m_fields = nullptr;
    QLabel *m_priceListLabel = nullptr;
    QLabel *m_productLabel = nullptr;
    QLabel *m_packageTotalLabel = nullptr;
};
