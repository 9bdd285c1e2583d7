#pragma once

#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListPackageItemEditorPopoverController.h"
#include "catalogue/PriceListPackageItemTableViewController_DataObject.h"
#include "records/CorvanPriceListPackage.h"
#include "uilists/KRTableViewControllerOf.h"

#include "records/CorvanPriceListItem.h"

#include <QList>
#include <QPointer>

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QDError;
class QMimeData;
class QLabel;
class QPushButton;

// The items of one package (currentPriceListPackage), live; empty while no
// package is chosen. Searched by product, price list, comment lines and
// charge lines; sorted by product or row ID. Every write on package items
// goes through here: each checks the right to edit the price lists itself,
// runs as one unit of work (a savepoint inside a caller's transaction) and
// says why it failed through its error.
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
    // Another server's data layer: a new query there, as on a refresh.
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    enum TransferType { CopyTransfer = 0, MoveTransfer = 1 };

    // Puts the price-list items into the package: an item the package holds
    // already gets one unit more, any other becomes a new package item of
    // the column's default units. False (nothing written) for no items or a
    // package without a row ID.
    bool insertCorvanPriceListItems(const QList<CorvanPriceListItem> &items,
                                    const std::optional<CorvanPriceListPackage> &package,
                                    QDError *error = nullptr);
    // One unit more on the item's row as it stands under its row lock, so
    // that two workstations raising the same item at once both count.
    bool incrementUnitsForPriceListPackageItem(const std::optional<CorvanPriceListPackageItem> &item,
                                               QDError *error = nullptr);
    // Copies (CopyTransfer) or moves the items into the target; an incoming
    // item replaces the target's item of the same price-list item, and items
    // already in the target are passed over.
    bool transferCorvanPriceListPackageItems(const QList<CorvanPriceListPackageItem> &items,
                                             const CorvanPriceListPackage &target, int transferType,
                                             QDError *error = nullptr);
    bool copyItemsFromPriceListPackage(const CorvanPriceListPackage &source,
                                       const CorvanPriceListPackage &target, QDError *error = nullptr);
    bool moveItemsFromPriceListPackage(const CorvanPriceListPackage &source,
                                       const CorvanPriceListPackage &target, QDError *error = nullptr);
    // Deletes every item or none; false for no items.
    bool deletePriceListPackageItems(const QList<CorvanPriceListPackageItem> &items,
                                     QDError *error = nullptr);

    // Asks, then deletes the selected item; a refusal is shown.
    void deleteSelectedPriceListPackageItem();
    // The units editor (or, for the price-list item, the item editor showing
    // the package's total after the edit) of the selected row.
    void showPriceListPackageItemEditorPopover(QWidget *sender);
    void showPriceListItemEditorPopover(QWidget *sender);
    // The price lists' window, from which items are dragged onto this list.
    void showPriceListPanel();
    // The sum of the shown rows' totals; none while no row is shown.
    std::optional<Decimal> grandTotalForCurrentPriceListPackage() const;
    // That sum below the list ("Grand Total: $70.00"), empty without it.
    QLabel *grandTotalLabel() const { return m_grandTotalLabel; }

    // Drops of dragged price-list items between rows: into the current
    // package (the row is not looked at). Only drags this program made are
    // taken.
    bool canDropData(const QMimeData *data, int row = -1) const;
    bool dropData(const QMimeData *data, int row = -1);
    // Puts dragged price-list items into the package (the right asked
    // here, a refusal shown); false when nothing was written.
    bool dropItemsIntoPriceListPackage(const QMimeData *data,
                                       const std::optional<CorvanPriceListPackage> &package);

    QPushButton *addButton() const { return m_addButton; }
    QPushButton *unitsButton() const { return m_unitsButton; }
    QPushButton *itemButton() const { return m_itemButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    PriceListPackageItemEditorPopoverController *priceListPackageItemEditorPopoverController() const
    {
        return m_unitsEditor;
    }
    PriceListItemEditorPopoverController *priceListItemEditorPopoverController() const
    {
        return m_itemEditor;
    }
    void updateButtons();
    void updateGrandTotal();

signals:
    void selectedPriceListPackageItemChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    // Every item of the source package, copied or moved.
    bool transferItemsFromPriceListPackage(const CorvanPriceListPackage &source,
                                           const CorvanPriceListPackage &target, int transferType,
                                           QDError *error);

    QPushButton *m_addButton = nullptr;
    QPushButton *m_unitsButton = nullptr;
    QPushButton *m_itemButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QLabel *m_grandTotalLabel = nullptr;
    QPointer<PriceListPackageItemEditorPopoverController> m_unitsEditor;
    QPointer<PriceListItemEditorPopoverController> m_itemEditor;
    std::optional<CorvanPriceListPackage> m_currentPriceListPackage;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
