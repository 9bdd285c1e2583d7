#pragma once

#include "catalogue/CatalogueSummaryListOf.h"
#include "catalogue/PriceListItemPackageSummaryTableViewController_DataObject.h"
#include "catalogue/PriceListPackageItemEditorPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageItem.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QDError;
class QPushButton;

// The packages that hold one price-list item: a line per package item with
// the package's name and the units. The lines follow the item's live query,
// or lines an item list hands in (its rows already hold them); no search
// hides a line. From a line the package is shown in the package picker, the
// package item edited in its popover or deleted (after asking).
class PriceListItemPackageSummaryTableViewController
    : public CatalogueSummaryListOf<PriceListItemPackageSummaryTableViewController_DataObject>
{
    Q_OBJECT
    Q_PROPERTY(
        QString priceListPackageButtonTitle READ priceListPackageButtonTitle NOTIFY visibleItemsChanged)

public:
    using Results = QList<std::shared_ptr<const CorvanSummarizedPriceListPackageItemDataResult>>;

    explicit PriceListItemPackageSummaryTableViewController(QObject *parent = nullptr);
    ~PriceListItemPackageSummaryTableViewController() override;

    void loadSortButton() override;

    const std::optional<CorvanPriceListItem> &currentPriceListItem() const { return m_currentPriceListItem; }
    // With a stored item the lines follow its package items' live query;
    // without, the list has no query of its own and is empty.
    void setCurrentPriceListItem(const std::optional<CorvanPriceListItem> &item);
    // Lines handed in instead of a query.
    const Results &corvanSummarizedPriceListPackageItemDataResults() const { return m_results; }
    void setCorvanSummarizedPriceListPackageItemDataResults(const Results &results);

    // "Price List Package" while a line shows, else "Add To Price List
    // Package".
    QString priceListPackageButtonTitle() const;
    // The package of every line, in line order.
    QList<CorvanPriceListPackage> priceListPackages() const;

    // Line actions; the line is the one holding the sender, else the
    // selected one.
    void showPriceListPackageItemForMyRow(QWidget *sender);
    void editPriceListPackageItemForMyRow(QWidget *sender);
    void deleteMyRow(QWidget *sender);
    // The same for a given package item, the popover attached below anchor
    // within view (a button drawn inside a list's row).
    void showPriceListPackageItem(const CorvanPriceListPackageItem &item, QWidget *view, const QRect &anchor);
    void editPriceListPackageItem(const CorvanPriceListPackageItem &item, QWidget *view, const QRect &anchor);

    // Asks, then deletes; true only when the items went. Refusals (no right,
    // the database) are shown.
    bool
    confirmAndPermanentlyDeleteCorvanPriceListPackageItems(const QList<CorvanPriceListPackageItem> &items);
    // Deletes in order as one unit of work (inside a caller's transaction,
    // the caller commits); false at the first refusal, whose reason *error
    // receives, and nothing is deleted.
    bool permanentlyDeleteCorvanPriceListPackageItems(const QList<CorvanPriceListPackageItem> &items,
                                                      QDError *error = nullptr);

    PriceListPackagePickerPopoverController *packagePickerPopover() const { return m_packagePicker; }
    PriceListPackageItemEditorPopoverController *packageItemEditorPopover() const { return m_editorPopover; }

signals:
    void currentPriceListItemChanged();

protected:
    void loadView() override;
    // Typing into the search field hides no line.
    bool rowPassesFilter(const KRDataObject &) const override { return true; }

    void followRecord(bool keep) override
    {
        setCurrentPriceListItem(keep ? m_currentPriceListItem : std::nullopt);
    }
    void retitle() override;
    const char *searchedKey() const override { return "packageName"; }

private:
    std::optional<CorvanPriceListPackageItem> packageItemForSender(QWidget *sender) const;
    void updateButtons() override;

    std::optional<CorvanPriceListItem> m_currentPriceListItem;
    Results m_results;
    QPointer<PriceListPackagePickerPopoverController> m_packagePicker;
    QPointer<PriceListPackageItemEditorPopoverController> m_editorPopover;
};
