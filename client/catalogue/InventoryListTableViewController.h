#pragma once

#include "catalogue/InventoryListTableViewController_DataObject.h"
#include "records/CorvanInventory.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>

#include <optional>

class KRSortTypeAndOrderPopUpButton;

// The units of stock it is given, by row ID, live: what a charge holds or
// what is on hand for it. An empty list, or units without row IDs, shows
// nothing.
class InventoryListTableViewController
    : public KRTableViewControllerOf<InventoryListTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit InventoryListTableViewController(QObject *parent = nullptr);
    ~InventoryListTableViewController() override;

    const QList<CorvanInventory> &currentCorvanInventory() const { return m_inventory; }
    void setCurrentCorvanInventory(const QList<CorvanInventory> &inventory);

    // The units of the selected rows, and of the one selected row.
    QList<CorvanInventory> selectedCorvanInventory() const;
    std::optional<CorvanInventory> onlySelectedInventory() const;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

protected:
    void loadView() override;

private:
    QList<CorvanInventory> m_inventory;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
