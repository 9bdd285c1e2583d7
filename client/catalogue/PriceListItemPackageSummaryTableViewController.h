#pragma once

#include "catalogue/CatalogueSummaryListOf.h"
#include "catalogue/PriceListItemPackageSummaryTableViewController_DataObject.h"
#include "catalogue/PriceListPackageItemEditorPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageItem.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QDError;
class QPushButton;

// The actions on the package lines of one price-list item, which the item
// list's cells paint from their rows: the package shown in the package
// picker, the package item edited in its popover or deleted (after asking).
class PriceListItemPackageSummaryTableViewController
    : public CatalogueSummaryListOf<PriceListItemPackageSummaryTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PriceListItemPackageSummaryTableViewController(QObject *parent = nullptr);
    ~PriceListItemPackageSummaryTableViewController() override;

    void loadSortButton() override;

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

protected:
    void loadView() override;
    // It follows no record: the cells hold the lines.
    void followRecord(bool) override { }
    void retitle() override;
    const char *searchedKey() const override { return "packageName"; }

private:
    std::optional<CorvanPriceListPackageItem> packageItemForSender(QWidget *sender) const;
    void updateButtons() override;

    QPointer<PriceListPackagePickerPopoverController> m_packagePicker;
    QPointer<PriceListPackageItemEditorPopoverController> m_editorPopover;
};
